// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The real file and folder dialog behind win::RunFileDialog (internal to the
// window layer; its tests look at it).
#include "platform/win/MessageBox.h"

#include <QFileDialog>
#include <memory>

namespace win::detail {

// The dialog as the caller sees it: over its owner's window, and wide enough
// that the list shows its dates whole.
std::unique_ptr<QFileDialog> MakeFileDialog(const FileDialogRequest& request);

} // namespace win::detail

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The standard controls, each in its own file pair (see ControlClass.h).
#include "platform/win/Button.h"
#include "platform/win/ColorButton.h"
#include "platform/win/ComboBox.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/Edit.h"
#include "platform/win/ImageList.h"
#include "platform/win/ListBox.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/ProgressCtrl.h"
#include "platform/win/RichEditCtrl.h"
#include "platform/win/SliderCtrl.h"
#include "platform/win/SpinButtonCtrl.h"
#include "platform/win/ToolBar.h"
#include "platform/win/ToolTipCtrl.h"
#include "platform/win/Static.h"

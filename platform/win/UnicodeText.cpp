// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/UnicodeText.h"

#include <QString>

namespace win {

std::string ToLower(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }
// The number of letters can change, "ß" becoming "SS", so positions in the old text may not fit.
std::string ToUpper(const std::string& text) { return QString::fromStdString(text).toUpper().toStdString(); }
std::string Trim(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }
// "é", two bytes, counts 1; an emoji of four bytes counts 2.
int TextLength(const std::string& text) { return int(QString::fromStdString(text).size()); }

} // namespace win

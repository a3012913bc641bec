// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

namespace win {

// Reads and writes text, HTML and raw format data through Qt's clipboard, converting between UTF-8
// strings and QString. Each function first checks that the application object is a
// QGuiApplication, because a console-only Qt application has no clipboard; writers then return
// false and readers an empty string.
bool SetClipboardText(const std::string& text)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(QString::fromStdString(text));
    return true;
}

std::string GetClipboardText()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text().toStdString() : std::string();
}

bool SetClipboardHtml(const std::string& htmlFormat, const std::string& fragment, const std::string& text)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    // setMimeData replaces the whole content and takes ownership, so all three forms go into one
    // object, which is not deleted here.
    auto* data = new QMimeData;
    // The bytes are copied unchanged, which keeps the byte offsets in the header valid.
    data->setData("HTML Format", QByteArray::fromStdString(htmlFormat));
    data->setHtml(QString::fromStdString(fragment));
    data->setText(QString::fromStdString(text));
    clipboard->setMimeData(data);
    return true;
}

std::string GetClipboardData(const std::string& format)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data ? data->data(QString::fromStdString(format)).toStdString() : std::string();
}

} // namespace win

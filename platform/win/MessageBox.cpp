// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/MessageBox.h"

#include "platform/win/EndSignals.h"
#include "platform/win/FileDialogImpl.h"
#include "platform/win/Wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QDateTime>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QTreeView>
#include <QMessageBox>
#include <QString>

#include <cstdio>

namespace win {
namespace {

// Turns Windows-style requests for message boxes and file dialogs into Qt dialogs, or into an
// answer with no window at all. A request is logged first, then offered to the installed answerer;
// if that does not settle it, a headless display gets a fixed fallback, and otherwise the Qt
// dialog runs modally. The answerers and the logs are function-local statics, created on first use
// and shared by the whole program. Message boxes read the button set, icon and default button from
// separate bit groups of the type, and the same rule gives the default button on screen and the
// headless answer.
MessageBoxAnswerer& answerer()
{
    static MessageBoxAnswerer a;
    return a;
}

std::vector<MessageBoxRequest>& log()
{
    static std::vector<MessageBoxRequest> l;
    return l;
}

FileDialogAnswerer& fileAnswerer()
{
    static FileDialogAnswerer a;
    return a;
}

std::vector<FileDialogRequest>& fileLog()
{
    static std::vector<FileDialogRequest> l;
    return l;
}

// The buttons of a type, in the order Windows shows them.
std::vector<int> buttons(UINT type)
{
    // The low four bits choose the set. The order matters beyond the looks, because
    // DefaultMessageBoxResult uses the default-button number as an index into this list. MB_OK and
    // unlisted values fall to the single OK.
    switch (type & 0xf) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL:
    case MB_RETRYQUIT: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
    }
}

// Each id has a Qt button of its own, which lets MessageBox turn the pressed button back into an
// id by comparing.
QMessageBox::StandardButton toQt(int id)
{
    switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

} // namespace

bool IsHeadless()
{
    // Tested before the platform name is asked for: without an application object, or once the
    // display is closed, no dialog can be shown whatever the platform.
    if (!qApp || DisplayClosed())
        return true;
    const QString p = QGuiApplication::platformName();
    return p == "offscreen" || p == "minimal";
}

std::optional<int> AskAnswerer(const MessageBoxRequest& request)
{
    // Logged before the answerer runs, so a box raised from inside the answerer comes later in the
    // log than the one being answered.
    log().push_back(request);
    // Copied: the answerer may install another one while it runs.
    MessageBoxAnswerer a = answerer();
    if (a)
        return a(request);
    // A missing answerer looks the same to the caller as one that declines: the next rule decides.
    return std::nullopt;
}

MessageBoxAnswerer SetMessageBoxAnswerer(MessageBoxAnswerer a)
{
    // The old function is moved out before its slot is overwritten, so the caller can install it
    // again afterwards.
    MessageBoxAnswerer old = std::move(answerer());
    answerer() = std::move(a);
    return old;
}

const std::vector<MessageBoxRequest>& MessageBoxLog() { return log(); }
void ClearMessageBoxLog() { log().clear(); }

FileDialogAnswerer SetFileDialogAnswerer(FileDialogAnswerer a)
{
    FileDialogAnswerer old = std::move(fileAnswerer());
    fileAnswerer() = std::move(a);
    return old;
}

const std::vector<FileDialogRequest>& FileDialogLog() { return fileLog(); }
void ClearFileDialogLog() { fileLog().clear(); }

std::string QtFileFilter(const std::string& filter)
{
    // "Text (*.txt)|*.txt|All (*.*)|*.*||" splits into label, pattern, label, pattern and two
    // empty parts, and comes out as "Text (*.txt);;All (*)".
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    // Labels and patterns alternate, so a label with no part after it is dropped. The empty label
    // left by the closing "||" ends the loop.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        // The label's own pattern in brackets goes; Qt shows the patterns itself.
        QString label = parts[i].trimmed();
        if (label.endsWith(')')) {
            // Only the last bracket goes: "Text (old) (*.txt)" becomes "Text (old)". A label that
            // is nothing but a bracket stays, as it would otherwise be empty.
            const qsizetype open = label.lastIndexOf('(');
            if (open > 0)
                label = label.left(open).trimmed();
        }
        // Windows separates patterns with semicolons, Qt with spaces. "*.*" becomes "*" because as
        // a plain wildcard it would leave out names without a dot.
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts))
            patterns << (p.trimmed() == "*.*" ? QString("*") : p.trimmed());
        out << label + " (" + patterns.join(' ') + ")";
    }
    return out.join(";;").toStdString();
}

namespace {

QString qtFilter(const std::string& filter) { return QString::fromStdString(QtFileFilter(filter)); }

} // namespace

namespace detail {

std::unique_ptr<QFileDialog> MakeFileDialog(const FileDialogRequest& request)
{
    QWidget* parent = nullptr;
    // The frame widget is preferred as parent where the owner has one; an owner handle that yields
    // no window leaves the dialog without a parent.
    if (CWnd* owner = CWnd::FromHandle(request.owner))
        parent = owner->frameWidget() ? owner->frameWidget() : owner->widget();
    const QString dir = QString::fromStdString(
        request.initialDir.empty() ? request.fileName : request.initialDir + "/" + request.fileName);
    auto dialog = std::make_unique<QFileDialog>(parent, QString::fromStdString(request.title), dir);
    if (request.folder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        // Saving must accept a name that does not exist yet; opening insists on existing files.
        dialog->setFileMode(!request.open      ? QFileDialog::AnyFile
                            : request.multiple ? QFileDialog::ExistingFiles
                                               : QFileDialog::ExistingFile);
        if (const QString filter = qtFilter(request.filter); !filter.isEmpty())
            dialog->setNameFilter(filter);
    }
    // Qt's own size cuts the dates of the detail list to "11 Dec...:39:24": the
    // date column gets the room of a whole date and the name column the rest.
    if (auto* list = dialog->findChild<QTreeView*>("treeView")) {
        QHeaderView* header = list->header();
        const QFontMetrics fm(list->font());
        const QString longest =
            QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat);
        // With the last section stretching too, it would compete with the name column for the
        // spare width.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        if (header->count() > 3)
            header->resizeSection(3, fm.horizontalAdvance(longest + "MM") + 2 * list->indentation());
    }
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1280, 1024);
    // Leaves a margin on small screens: 800 x 600 available gives 760 x 520, while 1280 x 1024
    // gives the full 820 x 520.
    dialog->resize(std::min(820, screen.width() - 40), std::min(520, screen.height() - 60));
    return dialog;
}

} // namespace detail

std::optional<std::vector<std::string>> RunFileDialog(const FileDialogRequest& request)
{
    fileLog().push_back(request);
    FileDialogAnswerer a = fileAnswerer();
    // Unlike a message box, an answerer that returns nothing settles the matter here: it means
    // Cancel, and no dialog follows.
    if (a)
        return a(request);
    if (IsHeadless())
        return std::nullopt;
    std::unique_ptr<QFileDialog> dialog = detail::MakeFileDialog(request);
    std::vector<std::string> paths;
    if (dialog->exec() == QDialog::Accepted)
        for (const QString& f : dialog->selectedFiles())
            paths.push_back(f.toStdString());
    // Cancel and an accepted dialog without a selection both end as nothing, so a result from the
    // dialog holds at least one path.
    if (paths.empty())
        return std::nullopt;
    return paths;
}

std::string BrowseForFolder(HWND owner, const std::string& title, const std::string& startFolder)
{
    FileDialogRequest r;
    r.owner = owner;
    r.folder = true;
    r.title = title;
    r.initialDir = startFolder;
    std::optional<std::vector<std::string>> paths = RunFileDialog(r);
    return paths && !paths->empty() ? paths->front() : std::string();
}

int DefaultMessageBoxResult(UINT type)
{
    const std::vector<int> b = buttons(type);
    // The default-button bits count from zero: MB_YESNO | MB_DEFBUTTON2 is 0x104, index 1, hence
    // IDNO. A number past the end of the set, such as MB_DEFBUTTON3 with MB_YESNO, falls back to
    // the first button.
    const size_t index = (type & 0xf00) >> 8;
    return index < b.size() ? b[index] : b.front();
}

} // namespace win

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type)
{
    win::MessageBoxRequest req{owner, text, caption.empty() ? kAppCaption : caption, type};
    if (std::optional<int> r = win::AskAnswerer(req))
        return *r;
    // With the display gone, what the box would have said goes where the desktop keeps it.
    if (win::DisplayClosed())
        std::fprintf(stderr, "%s: %s\n", req.caption.c_str(), text.c_str());
    // Must come before any QMessageBox is built, since there may be no application object to carry
    // a widget.
    if (win::IsHeadless())
        return win::DefaultMessageBoxResult(type);

    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(req.caption));
    box.setText(QString::fromStdString(text));
    switch (type & 0xf0) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    for (int id : win::buttons(type))
        box.addButton(win::toQt(id));
    // The box has Qt's Retry and Cancel buttons here, so only their texts change and the results
    // stay IDRETRY and IDCANCEL.
    if ((type & 0xf) == MB_RETRYQUIT) {
        box.button(QMessageBox::Retry)->setText("&Retry");
        box.button(QMessageBox::Cancel)->setText("&Quit");
    }
    box.setDefaultButton(win::toQt(win::DefaultMessageBoxResult(type)));
    const int pressed = box.exec();
    // exec() reports a Qt button value, not a Windows id, so the set is walked again to find the
    // id it was made from.
    for (int id : win::buttons(type))
        if (pressed == int(win::toQt(id)))
            return id;
    // Closed with Esc or the title bar: Cancel where there is one, else the default.
    for (int id : win::buttons(type))
        if (id == IDCANCEL)
            return id;
    return win::DefaultMessageBoxResult(type);
}

int AfxMessageBox(const std::string& text, UINT type, UINT /*helpId*/)
{
    return MessageBox(nullptr, text, kAppCaption, type);
}

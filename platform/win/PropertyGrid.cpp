// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/PropertyGrid.h"

#include "platform/win/ChoiceDialogs.h"
#include "platform/win/Display.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WidgetGlue.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace win {

// A point is 1/72 inch, and a negative LOGFONT height means the height of the characters, not of
// the cell. 10 points at 96 dpi are 13.33 pixels, so the answer is -13.
int FontHeightFromPoints(int points, int dpi) { return -MulDiv(points, dpi, 72); }

// The way back, for a height of either sign: -13 at 96 dpi is 9.75 points, rounded to 10. A dpi of
// 0 or less answers 0, which avoids dividing by it.
int FontPointsFromHeight(int height, int dpi)
{
    if (dpi <= 0)
        return 0;
    return MulDiv(height < 0 ? -height : height, 72, dpi);
}

void SetFaceName(LOGFONT& font, const std::string& face)
{
    // One byte stays free for the ending zero. If the cut falls between the two bytes of a letter,
    // face[n] is the second one, and n steps back so that the first is dropped as well.
    size_t n = std::min(face.size(), sizeof font.lfFaceName - 1);
    // Never half a character: step back over UTF-8 continuation bytes.
    if (n < face.size())
        while (n > 0 && (static_cast<unsigned char>(face[n]) & 0xC0) == 0x80)
            --n;
    // Cleared in full, so the copied name ends in a zero and nothing of a longer old name stays
    // behind it.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, face.data(), n);
}

} // namespace win

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Reads one decimal number with an optional sign and spaces around it: " 12 " gives 12, while "",
// "12a" and "1 2" fail. On failure out is left alone, so a caller can put a default there first.
bool parseInt(const std::string& text, int& out)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i >= text.size())
        return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] == ' ')
            break;
        if (text[i] < '0' || text[i] > '9')
            return false;
        // The loop stops as soon as v passes 2147483648, so a text of any length cannot overflow
        // the long long. That bound is one more than the largest int because -2147483648 is valid;
        // the check after the sign is applied turns away the positive one.
        v = v * 10 + (text[i] - '0');
        if (v > 2147483648LL)
            return false;
    }
    for (; i < text.size(); ++i)
        if (text[i] != ' ')
            return false;
    v = negative ? -v : v;
    if (v > 2147483647LL)
        return false;
    out = int(v);
    return true;
}

constexpr UINT kF2 = 0x71;


// Compares the four fields that the font property takes over from the dialog; a difference in
// another field does not count as a change.
bool sameFont(const LOGFONT& a, const LOGFONT& b)
{
    return a.lfHeight == b.lfHeight && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           std::strncmp(a.lfFaceName, b.lfFaceName, sizeof a.lfFaceName) == 0;
}

// Reads back the property address that attach stored in the item; null for no item or one without
// that data.
CMFCPropertyGridProperty* propOf(QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<CMFCPropertyGridProperty*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

// The colours the pop-up offers besides "Default" and "Other...".

// The grid's frame: the two columns start equal at the first size the grid
// gets, however it was made (by Create or by a dialog template).
class GridRoot : public win::detail::Widget<QFrame> {
public:
    using Widget::Widget;
    // Set by CreateWidget once the tree exists; a resize before that does not use up the one-time
    // split.
    QPointer<QTreeWidget> tree;
    bool columnsSet = false;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        Widget::resizeEvent(e);
        // Done once, so later resizes keep the split the user dragged. A width of 300 gives a left
        // column of 150; a width of 60 gives the least, 40.
        if (!columnsSet && tree && width() > 0) {
            columnsSet = true;
            tree->setColumnWidth(0, std::max(40, width() / 2));
        }
    }
};

} // namespace

// The Qt side of the grid. Qt may delete these widgets with their parents or from the event loop,
// and a QPointer then turns null by itself, so the methods test the pointers before use. editor,
// line and combo belong to the cell being edited, popup to the open colour pop-up.
struct CMFCPropertyGridCtrl::Ui {
    QPointer<QWidget> root;
    QPointer<QTreeWidget> tree;
    QPointer<QLabel> description;
    QPointer<QFrame> popup;
    QPointer<QWidget> editor;
    QPointer<QLineEdit> line;
    QPointer<QComboBox> combo;
};

// ---- property -----------------------------------------------------------------------------------

CMFCPropertyGridProperty::CMFCPropertyGridProperty(const std::string& groupName, UINT_PTR data, BOOL)
    : m_name(groupName), m_data(data), m_group(true)
{
}

// The value is kept twice: m_value is the current one, m_original the one ResetOriginalValue goes
// back to and TakeUserText compares with to tell whether the property is modified.
CMFCPropertyGridProperty::CMFCPropertyGridProperty(const std::string& name, const COleVariant& value,
                                                   const std::string& description, UINT_PTR data, const char*,
                                                   const char*, const char*)
    : m_value(value), m_original(value), m_name(name), m_description(description), m_data(data)
{
}

CMFCPropertyGridProperty::~CMFCPropertyGridProperty() = default;

// Owns the item once it answers TRUE; on FALSE (a null item, or this is no group) nothing is taken
// over. If the group has its row already, the item gets one at once, else it waits for the group's
// attach.
BOOL CMFCPropertyGridProperty::AddSubItem(CMFCPropertyGridProperty* item)
{
    if (!item || !m_group)
        return FALSE;
    item->m_parent = this;
    m_items.emplace_back(item);
    if (m_grid && m_item)
        item->attach(m_grid, m_item);
    return TRUE;
}

CMFCPropertyGridProperty* CMFCPropertyGridProperty::GetSubItem(int index) const
{
    return index >= 0 && size_t(index) < m_items.size() ? m_items[size_t(index)].get() : nullptr;
}

BOOL CMFCPropertyGridProperty::AddOption(const std::string& option, BOOL insertUnique)
{
    // The comparison is exact, so texts that differ in letter case are two options.
    if (insertUnique && std::find(m_options.begin(), m_options.end(), option) != m_options.end())
        return FALSE;
    m_options.push_back(option);
    return TRUE;
}

void CMFCPropertyGridProperty::EnableSpinControl(BOOL enable, int minimum, int maximum)
{
    m_spin = enable != FALSE;
    // The bounds may come in either order: 10 and 1 are kept as 1 to 10.
    m_spinMin = std::min(minimum, maximum);
    m_spinMax = std::max(minimum, maximum);
}

// For changes made by the program: the parent is not told and the modified mark stays as it was. A
// value of another type is ignored, because the choice of editor, the formatting and the reading
// of typed text go by the type the property was made with.
void CMFCPropertyGridProperty::SetValue(const COleVariant& value)
{
    if (m_group || value.vt != m_value.vt)
        return;
    m_value = value;
    Redraw();
}

// Clears the modified mark together with the value, and does not tell the parent.
void CMFCPropertyGridProperty::ResetOriginalValue()
{
    m_value = m_original;
    m_modified = false;
    Redraw();
}

void CMFCPropertyGridProperty::Enable(BOOL enable)
{
    m_enabled = enable != FALSE;
    Redraw();
}

// The state is kept even while there is no row; attach applies it when the row is made.
void CMFCPropertyGridProperty::Expand(BOOL expand)
{
    m_expanded = expand != FALSE;
    if (m_grid && m_grid->m_ui && m_grid->m_ui->tree && m_item)
        m_item->setExpanded(m_expanded);
}

// Gives the text for the value cell, which EditItem also puts into the editor. TakeUserText must
// be able to read these forms back, so the two change together.
std::string CMFCPropertyGridProperty::FormatProperty() const
{
    switch (m_value.vt) {
    case VT_BSTR: return m_value.Text();
    case VT_I4: return std::to_string(m_value.Int());
    case VT_BOOL: return m_value.Bool() ? "True" : "False";
    default: return std::string();
    }
}

// The order decides: options come before the spin control, so a number that has both gets the
// list.
CMFCPropertyGridProperty::Editor CMFCPropertyGridProperty::EditorKind() const
{
    if (m_group)
        return Editor::None;
    if (m_value.vt == VT_BOOL || !m_options.empty())
        return Editor::Combo;
    if (m_value.vt == VT_I4 && m_spin)
        return Editor::Spin;
    return Editor::Line;
}

// Takes text from a cell editor or a file dialog. False means that the text does not fit and the
// value is unchanged; true also covers a text that changes nothing. A real change alone reaches
// UserChanged and so the parent.
bool CMFCPropertyGridProperty::TakeUserText(const std::string& text)
{
    COleVariant next = m_value;
    switch (m_value.vt) {
    case VT_BSTR:
        // With options and no free editing, the text must be one of the options, letter for
        // letter.
        if (!m_allowEdit && !m_options.empty() &&
            std::find(m_options.begin(), m_options.end(), text) == m_options.end())
            return false;
        next = COleVariant(text);
        break;
    case VT_I4: {
        // For example, a value of 50 with a spin range of 1 to 10 survives opening and closing the
        // editor; without this test the clamp below would make it 10.
        if (text == FormatProperty())
            return true; // unchanged, also when it lies outside the spin range
        int n = 0;
        if (!parseInt(text, n))
            return false;
        // A number outside the range is moved to its nearest end, not refused: 99 in 1 to 10
        // becomes 10.
        if (m_spin)
            n = std::clamp(n, m_spinMin, m_spinMax);
        next = COleVariant(n);
        break;
    }
    case VT_BOOL:
        if (text != "True" && text != "False")
            return false;
        next = COleVariant(text == "True");
        break;
    default: return false;
    }
    if (next != m_value) {
        // Stored before UserChanged, which redraws the row and tells the parent; both must find
        // the new value.
        m_value = next;
        UserChanged(m_value != m_original);
    }
    return true;
}

// The mark follows the comparison with the original, so typing the original value again clears it.
// The row is redrawn before the parent is told and is up to date when its handler runs.
void CMFCPropertyGridProperty::UserChanged(bool differsFromOriginal)
{
    m_modified = differsFromOriginal;
    Redraw();
    if (m_grid)
        m_grid->NotifyChanged(this);
}

void CMFCPropertyGridProperty::Redraw()
{
    if (m_grid)
        m_grid->RefreshProperty(this);
}

// Gives the property and its sub-items their rows. If the grid has no widget yet, just the grid is
// noted, and CreateWidget calls this again with the tree's root item.
void CMFCPropertyGridProperty::attach(CMFCPropertyGridCtrl* grid, QTreeWidgetItem* parentItem)
{
    m_grid = grid;
    if (!grid->m_ui)
        return;
    // The parent item owns the new one; m_item just points to it.
    m_item = parentItem ? new QTreeWidgetItem(parentItem) : nullptr;
    if (!m_item)
        return;
    // Must come before RefreshProperty and setExpanded: the tree's signals and GetCurSel find the
    // property through this address.
    m_item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(this)));
    if (m_group)
        m_item->setFirstColumnSpanned(true);
    for (auto& child : m_items)
        child->attach(grid, m_item);
    grid->RefreshProperty(this);
    // Set after the sub-items have their rows, from the state kept while there was no row.
    m_item->setExpanded(m_expanded);
}

// ---- colour -------------------------------------------------------------------------------------

CMFCPropertyGridColorProperty::CMFCPropertyGridColorProperty(const std::string& name, COLORREF color, void*,
                                                             const std::string& description, UINT_PTR data)
    : CMFCPropertyGridProperty(name, COleVariant(int(color)), description, data), m_color(color & 0xffffff),
      m_originalColor(color & 0xffffff)
{
}

void CMFCPropertyGridColorProperty::EnableOtherButton(const std::string& label, BOOL, BOOL) { m_otherLabel = label; }

// Just stores what the pop-up's first button offers; the current colour does not change until
// ChooseAutomatic.
void CMFCPropertyGridColorProperty::EnableAutomaticButton(const std::string& label, COLORREF color, BOOL enable)
{
    m_autoLabel = label;
    m_autoColor = color & 0xffffff;
    m_autoEnabled = enable != FALSE;
}

// The program's way to set the colour: no modified mark and no message to the parent, unlike
// ChooseColor. The mask leaves the three colour bytes, and m_value is kept equal to m_color, as in
// the other methods that change the colour.
void CMFCPropertyGridColorProperty::SetColor(COLORREF color)
{
    m_color = color & 0xffffff;
    m_automatic = false;
    m_value = COleVariant(int(m_color));
    Redraw();
}

// The user's way, from the pop-up or the colour dialog: it goes through UserChanged, so the mark
// is set and the parent is told.
void CMFCPropertyGridColorProperty::ChooseColor(COLORREF color)
{
    m_color = color & 0xffffff;
    m_automatic = false;
    m_value = COleVariant(int(m_color));
    UserChanged(m_color != m_originalColor);
}

void CMFCPropertyGridColorProperty::ChooseAutomatic()
{
    if (!m_autoEnabled)
        return;
    m_color = m_autoColor;
    m_automatic = true;
    m_value = COleVariant(int(m_color));
    // The colour alone decides: an automatic colour equal to the original does not count as
    // modified.
    UserChanged(m_color != m_originalColor);
}

// The dialog starts from the current colour; cancelling it changes nothing and answers false.
bool CMFCPropertyGridColorProperty::ChooseOther(CWnd* owner)
{
    CColorDialog dlg(m_color, CC_FULLOPEN | CC_RGBINIT, owner);
    if (dlg.DoModal() != IDOK)
        return false;
    ChooseColor(dlg.GetColor());
    return true;
}

// An ordinary colour has no text, as RefreshProperty puts a swatch in the cell; the automatic one
// adds its label.
std::string CMFCPropertyGridColorProperty::FormatProperty() const { return m_automatic ? m_autoLabel : std::string(); }

bool CMFCPropertyGridColorProperty::OnClickButton(CWnd* owner) { return ChooseOther(owner); }

void CMFCPropertyGridColorProperty::ResetOriginalValue()
{
    m_color = m_originalColor;
    m_automatic = false;
    m_value = COleVariant(int(m_color));
    // Called last: it redraws the row, which reads the colour restored above.
    CMFCPropertyGridProperty::ResetOriginalValue();
}

// ---- font ---------------------------------------------------------------------------------------

CMFCPropertyGridFontProperty::CMFCPropertyGridFontProperty(const std::string& name, const LOGFONT& font, DWORD flags,
                                                           const std::string& description, UINT_PTR data, COLORREF)
    : CMFCPropertyGridProperty(name, COleVariant(std::string(font.lfFaceName)), description, data), m_font(font),
      m_originalFont(font), m_flags(flags)
{
}

std::string CMFCPropertyGridFontProperty::FormatProperty() const
{
    const int dpi = win::CurrentDisplay().dpiY;
    // Name and points, such as "Sans(10)" for a height of -13 at 96 dpi. strnlen keeps the read
    // inside the array even when no zero ends the name.
    return std::string(m_font.lfFaceName, strnlen(m_font.lfFaceName, sizeof m_font.lfFaceName)) + "(" +
           std::to_string(win::FontPointsFromHeight(int(m_font.lfHeight), dpi)) + ")";
}

bool CMFCPropertyGridFontProperty::OnClickButton(CWnd* owner)
{
    CFontDialog dlg(&m_font, m_flags, owner);
    if (dlg.DoModal() != IDOK)
        return false;
    const LOGFONT& chosen = dlg.Font();
    // Just these fields are taken, the same ones sameFont compares; the rest of m_font stays as
    // the program gave it.
    m_font.lfHeight = chosen.lfHeight;
    m_font.lfWeight = chosen.lfWeight;
    m_font.lfItalic = chosen.lfItalic;
    std::memcpy(m_font.lfFaceName, chosen.lfFaceName, sizeof m_font.lfFaceName);
    // Ends the name even when the copied array was full.
    m_font.lfFaceName[sizeof m_font.lfFaceName - 1] = 0;
    UserChanged(!sameFont(m_font, m_originalFont));
    return true;
}

void CMFCPropertyGridFontProperty::ResetOriginalValue()
{
    // Restored first, as the base method redraws the row from m_font.
    m_font = m_originalFont;
    CMFCPropertyGridProperty::ResetOriginalValue();
}

// ---- file and folder ----------------------------------------------------------------------------

CMFCPropertyGridFileProperty::CMFCPropertyGridFileProperty(const std::string& name, BOOL openFileDialog,
                                                           const std::string& fileName, const char* defaultExt, DWORD,
                                                           const char* filter, const std::string& description,
                                                           UINT_PTR data)
    : CMFCPropertyGridProperty(name, COleVariant(fileName), description, data), m_open(openFileDialog != FALSE),
      m_defaultExt(defaultExt ? defaultExt : ""), m_filter(filter ? filter : "")
{
}

CMFCPropertyGridFileProperty::CMFCPropertyGridFileProperty(const std::string& name, const std::string& folderName,
                                                           UINT_PTR data, const char* description)
    : CMFCPropertyGridProperty(name, COleVariant(folderName), description ? description : "", data), m_folder(true)
{
}

// Both kinds of dialog leave one path in chosen. An empty one means that nothing was picked, and
// the value stays.
bool CMFCPropertyGridFileProperty::OnClickButton(CWnd* owner)
{
    std::string chosen;
    if (m_folder) {
        chosen = win::BrowseForFolder(owner ? owner->m_hWnd : nullptr, GetName(), m_value.Text());
    } else {
        win::FileDialogRequest r;
        r.owner = owner ? owner->m_hWnd : nullptr;
        r.open = m_open;
        r.fileName = m_value.Text();
        r.filter = m_filter;
        r.defaultExt = m_defaultExt;
        if (auto paths = win::RunFileDialog(r); paths && !paths->empty()) {
            chosen = paths->front();
            // The search for a dot starts after the last slash, so a dot in a folder's name does
            // not count. With the default "txt", "/a.b/notes" becomes "/a.b/notes.txt", while
            // "/a/notes.md" stays as it is.
            const size_t slash = chosen.find_last_of("/\\");
            const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
            if (!m_defaultExt.empty() && chosen.find('.', nameAt) == std::string::npos)
                chosen += "." + m_defaultExt;
        }
    }
    if (chosen.empty())
        return false;
    // The path passes the same checks as typed text, and a change is reported to the parent in the
    // same way.
    return TakeUserText(chosen);
}

// ---- the grid -----------------------------------------------------------------------------------


CMFCPropertyGridCtrl::CMFCPropertyGridCtrl() = default;

CMFCPropertyGridCtrl::~CMFCPropertyGridCtrl()
{
    // The rows forget their tree items before the rows go.
    m_ui.reset();
}

BOOL CMFCPropertyGridCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, "MFCPropertyGrid", "", style | WS_CHILD, rect, parent, id);
}

// Goes by identity: of all widgets, just the root that CreateWidget made is accepted.
bool CMFCPropertyGridCtrl::AcceptsWidget(const QWidget* widget) const { return m_ui && widget && widget == m_ui->root; }

// Builds the tree with the description under it, connects the tree's signals to the edit methods,
// and gives rows to the properties added so far. m_ui is made first because attach and
// RefreshProperty do nothing without it.
QWidget* CMFCPropertyGridCtrl::CreateWidget(QWidget* parent, DWORD style)
{
    m_ui = std::make_unique<Ui>();
    auto* root = new GridRoot(parent);
    if (style & WS_BORDER)
        root->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);

    auto* tree = new QTreeWidget(root);
    tree->setObjectName("propertyTree");
    tree->setColumnCount(2);
    tree->setHeaderLabels({"Property", "Value"});
    tree->setHeaderHidden(true);
    // The user can drag the border between the columns; the value column takes whatever width is
    // left.
    tree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    tree->header()->setStretchLastSection(true);
    tree->header()->setSectionsMovable(false);
    tree->setIndentation(12);
    tree->setUniformRowHeights(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // The tree's own text editing is off, as EditItem puts its own widgets into the cells.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setExpandsOnDoubleClick(true);
    layout->addWidget(tree, 1);

    auto* description = new QLabel(root);
    description->setObjectName("propertyDescription");
    description->setTextFormat(Qt::RichText);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Least and greatest height are equal, so the rows above do not shift when a description is
    // longer or shorter. With a line spacing of 16 both are 3 * 16 + 14 = 62.
    description->setMinimumHeight(3 * description->fontMetrics().lineSpacing() + 14);
    description->setMaximumHeight(3 * description->fontMetrics().lineSpacing() + 14);
    description->setMargin(3);
    description->hide();
    layout->addWidget(description);

    // Focus given to the control goes on to the tree.
    root->setFocusProxy(tree);
    root->tree = tree;
    m_ui->root = root;
    m_ui->tree = tree;
    m_ui->description = description;

    // Leaving a row takes over what was typed there and closes a pop-up, so no editor stays open
    // on a row that is no longer current.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
        EndEditItem(TRUE);
        closeColorPopup();
        showDescription(propOf(now));
    });
    QObject::connect(tree, &QTreeWidget::itemClicked, [this](QTreeWidgetItem* item, int column) {
        CMFCPropertyGridProperty* p = propOf(item);
        // A click in the row under edit must not open its editor again, which would close the
        // present one first.
        if (p && column == 1 && !p->IsGroup() && m_editing != p)
            EditItem(p);
    });
    // Keeps m_expanded right when the user opens or closes a group in the tree itself; ExpandAll
    // and the Enter key rely on the same field.
    QObject::connect(tree, &QTreeWidget::itemExpanded, [](QTreeWidgetItem* item) {
        if (CMFCPropertyGridProperty* p = propOf(item))
            p->m_expanded = true;
    });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, [](QTreeWidgetItem* item) {
        if (CMFCPropertyGridProperty* p = propOf(item))
            p->m_expanded = false;
    });
    // Properties added before the widget existed get their rows here.
    for (auto& p : m_top)
        p->attach(this, tree->invisibleRootItem());
    return root;
}

void CMFCPropertyGridCtrl::EnableHeaderCtrl(BOOL enable, const char* left, const char* right)
{
    m_header = enable != FALSE;
    if (!m_ui || !m_ui->tree)
        return;
    m_ui->tree->setHeaderLabels({QString::fromUtf8(left ? left : ""), QString::fromUtf8(right ? right : "")});
    m_ui->tree->setHeaderHidden(!m_header);
}

void CMFCPropertyGridCtrl::EnableDescriptionArea(BOOL enable)
{
    m_description = enable != FALSE;
    if (m_ui && m_ui->description)
        m_ui->description->setVisible(m_description);
}

void CMFCPropertyGridCtrl::SetVSDotNetLook(BOOL set)
{
    m_dotNetLook = set != FALSE;
    // The top level is enough, as RefreshProperty goes down into groups by itself.
    for (auto& p : m_top)
        RefreshProperty(p.get());
}

void CMFCPropertyGridCtrl::MarkModifiedProperties(BOOL mark, BOOL redraw)
{
    // Without redraw the setting is kept and a row shows it at its next refresh.
    m_markModified = mark != FALSE;
    if (redraw)
        for (auto& p : m_top)
            RefreshProperty(p.get());
}

// Takes ownership of the property and answers its index in the top level, or -1 for null. It works
// before the widget exists too: the row is then made by CreateWidget.
int CMFCPropertyGridCtrl::AddProperty(CMFCPropertyGridProperty* property, BOOL, BOOL)
{
    if (!property)
        return -1;
    m_top.emplace_back(property);
    property->attach(this, m_ui && m_ui->tree ? m_ui->tree->invisibleRootItem() : nullptr);
    return int(m_top.size()) - 1;
}

CMFCPropertyGridProperty* CMFCPropertyGridCtrl::GetProperty(int index) const
{
    return index >= 0 && size_t(index) < m_top.size() ? m_top[size_t(index)].get() : nullptr;
}

void CMFCPropertyGridCtrl::ExpandAll(BOOL expand)
{
    const std::function<void(CMFCPropertyGridProperty*)> walk = [&](CMFCPropertyGridProperty* p) {
        // Just groups can hold sub-items, so the walk ends at a plain property.
        if (!p->IsGroup())
            return;
        p->Expand(expand);
        for (auto& c : p->m_items)
            walk(c.get());
    };
    for (auto& p : m_top)
        walk(p.get());
}

void CMFCPropertyGridCtrl::ResetOriginalValues(BOOL)
{
    // The open editor is closed without taking its text; otherwise closing it later would put the
    // typed value over the restored one.
    EndEditItem(FALSE);
    closeColorPopup();
    const std::function<void(CMFCPropertyGridProperty*)> walk = [&](CMFCPropertyGridProperty* p) {
        // A group has no value of its own; the walk goes on to its sub-items.
        if (!p->IsGroup())
            p->ResetOriginalValue();
        for (auto& c : p->m_items)
            walk(c.get());
    };
    for (auto& p : m_top)
        walk(p.get());
}

// Changing the row runs the currentItemChanged handler, which takes over and closes an open
// editor. A property without a row is ignored.
void CMFCPropertyGridCtrl::SetCurSel(CMFCPropertyGridProperty* property, BOOL)
{
    if (m_ui && m_ui->tree && property && property->m_item)
        m_ui->tree->setCurrentItem(property->m_item, 0);
}

CMFCPropertyGridProperty* CMFCPropertyGridCtrl::GetCurSel() const
{
    return m_ui && m_ui->tree ? propOf(m_ui->tree->currentItem()) : nullptr;
}

// Opens the fitting editor in the value cell, or the pop-up for a colour. Answers FALSE for a
// group, a disabled property or one without a row. The text stays in the editor until EndEditItem
// hands it to the property.
BOOL CMFCPropertyGridCtrl::EditItem(CMFCPropertyGridProperty* p)
{
    if (!m_ui || !m_ui->tree || !p || !p->m_item || p->IsGroup() || !p->IsEnabled())
        return FALSE;
    // Must come before the new editor is made: the handler for a changed row closes whatever is
    // being edited.
    if (m_ui->tree->currentItem() != p->m_item)
        m_ui->tree->setCurrentItem(p->m_item, 0);
    // Still needed when the row was current already and no signal came: an editor or pop-up may be
    // open on it.
    EndEditItem(TRUE);
    closeColorPopup();
    if (auto* color = dynamic_cast<CMFCPropertyGridColorProperty*>(p)) {
        openColorPopup(color);
        return TRUE;
    }
    QTreeWidget* tree = m_ui->tree;
    // Made without a parent; setItemWidget below hands it to the tree, which owns it from then on.
    auto* editor = new QWidget;
    editor->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(editor);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto addButton = [&](const QString& text) {
        auto* b = new QToolButton(editor);
        b->setText(text);
        // A click on a button leaves the focus in the text field, so typing can go on.
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        return b;
    };
    m_ui->line = nullptr;
    m_ui->combo = nullptr;
    switch (p->EditorKind()) {
    case CMFCPropertyGridProperty::Editor::Combo: {
        auto* combo = new QComboBox(editor);
        combo->setObjectName("propertyCombo");
        if (p->GetValue().vt == VT_BOOL) {
            combo->addItems({"True", "False"});
        } else {
            for (int i = 0; i < p->GetOptionCount(); ++i)
                combo->addItem(q(p->GetOption(i)));
            combo->setEditable(p->IsAllowEdit());
        }
        const QString shown = q(p->FormatProperty());
        const int at = combo->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // With the options A and B and a value of C, an editable list shows C as free text. A
        // fixed list shows no choice, and EndEditItem then takes nothing, so C survives.
        if (at >= 0)
            combo->setCurrentIndex(at);
        else if (combo->isEditable())
            combo->setEditText(shown);
        else
            combo->setCurrentIndex(-1); // a text that is no option stays as it is until one is chosen
        row->addWidget(combo);
        m_ui->combo = combo;
        // QComboBox emits activated for the user's choice and not for setCurrentIndex, so filling
        // the list does not close the editor.
        QObject::connect(combo, &QComboBox::activated, editor, [this](int) {
            // Taken once the combo's own handling is over.
            QMetaObject::invokeMethod(
                m_ui->root, [this] { EndEditItem(TRUE); }, Qt::QueuedConnection);
        });
        break;
    }
    case CMFCPropertyGridProperty::Editor::Spin: {
        auto* line = new QLineEdit(q(p->FormatProperty()), editor);
        line->setObjectName("propertyEdit");
        row->addWidget(line);
        m_ui->line = line;
        // Steps the text in the field, not the stored value, which changes when the editor closes.
        // With 7 typed, up gives 8; at 10 in a range of 1 to 10, up stays at 10. If the text is no
        // number, parseInt leaves n at the property's value and the step starts from there.
        const auto step = [this, p](int delta) {
            if (!m_ui || !m_ui->line)
                return;
            int n = p->GetValue().Int();
            parseInt(m_ui->line->text().toStdString(), n);
            m_ui->line->setText(QString::number(std::clamp(n + delta, p->SpinMin(), p->SpinMax())));
        };
        auto* up = addButton(QString::fromUtf8("\u25B4"));
        up->setObjectName("spinUp");
        auto* down = addButton(QString::fromUtf8("\u25BE"));
        down->setObjectName("spinDown");
        QObject::connect(up, &QToolButton::clicked, editor, [step] { step(1); });
        QObject::connect(down, &QToolButton::clicked, editor, [step] { step(-1); });
        break;
    }
    case CMFCPropertyGridProperty::Editor::Button: {
        auto* line = new QLineEdit(q(p->FormatProperty()), editor);
        line->setObjectName("propertyEdit");
        // A font's text is a summary that cannot be read back into a font, so it is not editable,
        // and EndEditItem takes no text from it.
        line->setReadOnly(dynamic_cast<CMFCPropertyGridFontProperty*>(p) != nullptr);
        row->addWidget(line);
        m_ui->line = line;
        auto* more = addButton("...");
        more->setObjectName("propertyButton");
        QObject::connect(more, &QToolButton::clicked, editor, [this, p] { ClickButton(p); });
        break;
    }
    default: {
        auto* line = new QLineEdit(q(p->FormatProperty()), editor);
        line->setObjectName("propertyEdit");
        row->addWidget(line);
        m_ui->line = line;
        break;
    }
    }
    // From here on the click handler, the key handling and EndEditItem take this property as the
    // one being edited.
    m_editing = p;
    m_ui->editor = editor;
    tree->setItemWidget(p->m_item, 1, editor);
    // The focus is given after the editor has its place in the tree; selecting the text lets the
    // first key typed replace it.
    if (m_ui->line) {
        m_ui->line->setFocus();
        m_ui->line->selectAll();
    } else if (m_ui->combo) {
        m_ui->combo->setFocus();
    }
    return TRUE;
}

// Closes the open editor. With updateValue its text goes to the property, else it is dropped. With
// nothing being edited it does nothing and answers TRUE, so callers need not check first.
BOOL CMFCPropertyGridCtrl::EndEditItem(BOOL updateValue)
{
    if (!m_editing || !m_ui)
        return TRUE;
    CMFCPropertyGridProperty* p = m_editing;
    // Cleared before the text is taken: a change is sent to the parent at once, and if its handler
    // leads back here, the second call must find nothing to do.
    m_editing = nullptr;
    if (updateValue) {
        // Nothing is taken from a fixed list without a choice or from a read-only field. A text
        // the property refuses leaves the old value, which RefreshProperty shows again below.
        if (m_ui->combo && m_ui->combo->currentIndex() >= 0)
            p->TakeUserText(m_ui->combo->currentText().toStdString());
        else if (m_ui->combo && m_ui->combo->isEditable())
            p->TakeUserText(m_ui->combo->currentText().toStdString());
        else if (m_ui->line && !m_ui->line->isReadOnly())
            p->TakeUserText(m_ui->line->text().toStdString());
    }
    // Asked while the editor is still in place, because removing it moves the focus. If it was
    // inside, the tree gets it back, so the arrow keys go on from the same row.
    const bool hadFocus = m_ui->editor && m_ui->editor->isAncestorOf(QApplication::focusWidget());
    // A QPointer, since removeItemWidget gives the editor up for deletion; it is touched
    // afterwards just while it still exists.
    QPointer<QWidget> closed = m_ui->editor;
    if (m_ui->tree && p->m_item)
        m_ui->tree->removeItemWidget(p->m_item, 1); // deleted later
    if (closed)
        closed->setParent(nullptr); // out of the grid at once
    m_ui->editor = nullptr;
    m_ui->line = nullptr;
    m_ui->combo = nullptr;
    RefreshProperty(p);
    if (hadFocus && m_ui->tree)
        m_ui->tree->setFocus();
    return TRUE;
}

// Runs the property's dialog. A colour opens its pop-up instead, which offers the colour dialog
// behind a button of its own.
void CMFCPropertyGridCtrl::ClickButton(CMFCPropertyGridProperty* p)
{
    if (!p || !p->IsEnabled())
        return;
    if (auto* color = dynamic_cast<CMFCPropertyGridColorProperty*>(p)) {
        EditItem(color);
        return;
    }
    if (m_editing == p) {
        // What was typed counts first; the dialog starts from it.
        EndEditItem(TRUE);
    }
    p->OnClickButton(this);
    // Redraws the row also after a cancelled dialog; the editor that was closed above is not
    // opened again.
    RefreshProperty(p);
}

void CMFCPropertyGridCtrl::openColorPopup(CMFCPropertyGridColorProperty* p)
{
    if (!m_ui || !m_ui->root || !m_ui->tree || !p->m_item)
        return;
    // A child of the root and not a window of its own, so it is clipped to the grid; that is why
    // its place is worked out with care below.
    auto* popup = new QFrame(m_ui->root);
    popup->setObjectName("colorPopup");
    popup->setFrameStyle(QFrame::Box | QFrame::Plain);
    popup->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    // Wraps a button's action: the action runs at once, and the pop-up closes from the event loop,
    // when the click on its own button is over.
    const auto choose = [this](auto&& action) {
        return [this, action] {
            action();
            QMetaObject::invokeMethod(
                m_ui->root, [this] { closeColorPopup(); }, Qt::QueuedConnection);
        };
    };
    if (p->HasAutomatic()) {
        auto* automatic = new QPushButton(QIcon(win::ColorSwatch(p->AutomaticColor())), q(p->AutomaticLabel()), popup);
        automatic->setObjectName("automatic");
        automatic->setFlat(true);
        layout->addWidget(automatic);
        QObject::connect(automatic, &QPushButton::clicked, popup, choose([p] { p->ChooseAutomatic(); }));
    }
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    int i = 0;
    for (COLORREF c : win::PopupColors()) {
        auto* b = new QToolButton(popup);
        char name[16];
        // The name carries red, green and blue in hex: 255, 128 and 0 give "color-FF8000", which
        // fits the 16 bytes with its ending zero.
        std::snprintf(name, sizeof name, "color-%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
        b->setObjectName(name);
        b->setIcon(QIcon(win::ColorSwatch(c, 14)));
        b->setAutoRaise(true);
        b->setChecked(!p->IsAutomatic() && c == p->GetColor());
        // Eight colours to a row: the tenth, with i = 9, goes to row 1, column 1, both counted
        // from 0.
        grid->addWidget(b, i / 8, i % 8);
        QObject::connect(b, &QToolButton::clicked, popup, choose([p, c] { p->ChooseColor(c); }));
        ++i;
    }
    layout->addLayout(grid);
    // An empty label means that the pop-up offers no further colours.
    if (!p->OtherLabel().empty()) {
        auto* other = new QPushButton(q(p->OtherLabel()), popup);
        other->setObjectName("other");
        layout->addWidget(other);
        // The dialog runs inside the click, so the pop-up closes after it, also when the dialog is
        // cancelled.
        QObject::connect(other, &QPushButton::clicked, popup, choose([this, p] { p->ChooseOther(this); }));
    }
    // Sized before it is placed, as its width and height are used below.
    popup->adjustSize();
    // Under the value cell, kept inside the grid.
    const QRect cell = m_ui->tree->visualItemRect(p->m_item);
    QPoint at =
        m_ui->tree->viewport()->mapTo(m_ui->root, QPoint(m_ui->tree->columnViewportPosition(1), cell.bottom() + 1));
    const QSize area = m_ui->root->size();
    // In a grid 300 wide, a pop-up of 180 that would start at 150 is moved left to 120; one wider
    // than the grid starts at 0.
    at.setX(std::max(0, std::min(at.x(), area.width() - popup->width())));
    // With no room below the row the pop-up goes above it, or to the grid's top edge when there is
    // too little room there as well.
    if (at.y() + popup->height() > area.height())
        at.setY(std::max(0, m_ui->tree->viewport()->mapTo(m_ui->root, cell.topLeft()).y() - popup->height()));
    popup->move(at);
    popup->show();
    popup->raise();
    m_ui->popup = popup;
}

// Hidden at once but deleted from the event loop, so a handler of the pop-up that is still running
// does not lose it. Clearing the pointer makes ColorPopup and the key handling take it as closed
// right away.
void CMFCPropertyGridCtrl::closeColorPopup()
{
    if (m_ui && m_ui->popup) {
        m_ui->popup->hide();
        m_ui->popup->deleteLater();
        m_ui->popup = nullptr;
    }
}

QWidget* CMFCPropertyGridCtrl::ColorPopup() const { return m_ui ? m_ui->popup.data() : nullptr; }

void CMFCPropertyGridCtrl::showDescription(CMFCPropertyGridProperty* p)
{
    if (!m_ui || !m_ui->description)
        return;
    if (!p) {
        m_ui->description->clear();
        return;
    }
    // The label reads rich text, so name and description are escaped and a "<" in them shows as
    // itself.
    m_ui->description->setText("<b>" + q(p->GetName()).toHtmlEscaped() + "</b><br>" +
                               q(p->GetDescription()).toHtmlEscaped());
}

// Brings a row in line with its property; a group goes on to its sub-items. Without a row it does
// nothing, so the setters can be called before the grid is made.
void CMFCPropertyGridCtrl::RefreshProperty(CMFCPropertyGridProperty* p)
{
    if (!p || !m_ui || !m_ui->tree || !p->m_item)
        return;
    QTreeWidgetItem* item = p->m_item;
    item->setText(0, q(p->GetName()));
    if (p->IsGroup()) {
        QFont f = m_ui->tree->font();
        f.setBold(true);
        item->setFont(0, f);
        if (m_dotNetLook)
            for (int c = 0; c < 2; ++c)
                item->setBackground(c, QColor(0xE4, 0xE4, 0xE4));
        for (auto& child : p->m_items)
            RefreshProperty(child.get());
        return;
    }
    item->setText(1, q(p->FormatProperty()));
    QFont f = m_ui->tree->font();
    // Set on each refresh, so the bold goes away when the value returns to the original or marking
    // is turned off.
    f.setBold(m_markModified && p->IsModified());
    item->setFont(0, f);
    item->setFont(1, f);
    if (auto* color = dynamic_cast<CMFCPropertyGridColorProperty*>(p))
        item->setIcon(1, QIcon(win::ColorSwatch(color->GetColor())));
    const QBrush text =
        p->IsEnabled() ? m_ui->tree->palette().text() : m_ui->tree->palette().brush(QPalette::Disabled, QPalette::Text);
    item->setForeground(0, text);
    item->setForeground(1, text);
    // The description area belongs to the current row; refreshing another row must not change it.
    if (GetCurSel() == p)
        showDescription(p);
}

// Sent and not posted: the parent has handled the change when the call returns. The last parameter
// is the property itself, the one before it the grid's control id.
void CMFCPropertyGridCtrl::NotifyChanged(CMFCPropertyGridProperty* p)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(AFX_WM_PROPERTY_CHANGED, WPARAM(GetDlgCtrlID()), LPARAM(p));
}

bool CMFCPropertyGridCtrl::IsShownBold(const CMFCPropertyGridProperty* p) const
{
    return p && p->m_item && m_ui && m_ui->tree && p->m_item->font(1).bold();
}

// Reads the text from the row, so it tells what the user sees, not what the property holds.
std::string CMFCPropertyGridCtrl::ShownValue(const CMFCPropertyGridProperty* p) const
{
    return p && p->m_item && m_ui && m_ui->tree ? p->m_item->text(1).toStdString() : std::string();
}

std::string CMFCPropertyGridCtrl::DescriptionText() const
{
    return m_ui && m_ui->description ? m_ui->description->text().toStdString() : std::string();
}

int CMFCPropertyGridCtrl::GetLeftColumnWidth() const { return m_ui && m_ui->tree ? m_ui->tree->columnWidth(0) : 0; }

int CMFCPropertyGridCtrl::GetDpi() const { return win::CurrentDisplay().dpiY; }

// Takes keys before the focused widget gets them: first for an open pop-up, then for an open cell
// editor, then for the current row. TRUE means that the key is used up; the rest goes to the base
// class.
BOOL CMFCPropertyGridCtrl::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN || !m_ui || !m_ui->tree)
        return CWnd::PreTranslateMessage(msg);
    if (m_ui->popup) {
        // Esc closes just the pop-up, leaves the colour as it was and gives the focus back to the
        // tree.
        if (msg->wParam == VK_ESCAPE) {
            closeColorPopup();
            m_ui->tree->setFocus();
            return TRUE;
        }
        return CWnd::PreTranslateMessage(msg);
    }
    if (m_editing) {
        // Esc and Enter belong to the open cell editor, not to the dialog.
        if (msg->wParam == VK_ESCAPE) {
            EndEditItem(FALSE);
            return TRUE;
        }
        if (msg->wParam == VK_RETURN) {
            EndEditItem(TRUE);
            return TRUE;
        }
        // The arrow keys press the same buttons as the mouse, found by the object names given in
        // EditItem; the names must stay equal in both places.
        if ((msg->wParam == VK_UP || msg->wParam == VK_DOWN) &&
            m_editing->EditorKind() == CMFCPropertyGridProperty::Editor::Spin) {
            if (QToolButton* b = m_ui->editor->findChild<QToolButton*>(msg->wParam == VK_UP ? "spinUp" : "spinDown"))
                b->click();
            return TRUE;
        }
        return CWnd::PreTranslateMessage(msg);
    }
    // With nothing open, Enter or F2 opens or closes a group, or edits the current property. The
    // key is used up even when EditItem refuses, as for a disabled property; with no current row
    // it goes on to the base class.
    if (msg->wParam == VK_RETURN || msg->wParam == kF2) {
        if (CMFCPropertyGridProperty* p = GetCurSel()) {
            if (p->IsGroup())
                p->Expand(!p->IsExpanded());
            else
                EditItem(p);
            return TRUE;
        }
    }
    return CWnd::PreTranslateMessage(msg);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/DataExchange.h"

#include "platform/win/Button.h"
#include "platform/win/ComboBox.h"
#include "platform/win/MessageBox.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

// Moves values between a dialog's controls and its member variables, in the direction given by
// m_bSaveAndValidate: true reads the control, false fills it. A DDX function gets its control
// through PrepareCtrl, which throws logic_error for an id the dialog lacks and remembers the
// control in m_lastCtrl. When a number cannot be read, failWith shows a message, and Fail puts the
// focus on the remembered control and throws Failure, so the exchanges listed after it do not run.
CWnd* CDataExchange::PrepareCtrl(int id)
{
    CWnd* c = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (!c)
        throw std::logic_error("the dialog has no control " + std::to_string(id));
    m_lastCtrl = c;
    return c;
}

template <class T> T* CDataExchange::PrepareCtrlOf(int id, const char* exchange, const char* className)
{
    CWnd* c = PrepareCtrl(id);
    if (auto* typed = dynamic_cast<T*>(c))
        return typed;
    throw std::logic_error(std::string(exchange) + ": control " + std::to_string(id) + " is not a " + className);
}

void CDataExchange::Fail()
{
    if (m_lastCtrl)
        m_lastCtrl->SetFocus();
    throw Failure();
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    // The exchange runs many times and in both directions, but the window is taken over once; a
    // member that already has a window is left alone.
    if (control.m_hWnd)
        return;
    CWnd* c = dx->PrepareCtrl(id);
    control.SubclassWindow(c->m_hWnd);
}

namespace {

// As the system's own exchange does: a control whose text is already the value
// is left alone, so an exchange that changed nothing repaints nothing.
void setTextIfChanged(CWnd* c, const std::string& text)
{
    if (c->GetWindowText() != text)
        c->SetWindowText(text);
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, std::string& value)
{
    CWnd* c = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = c->GetWindowText();
    else
        setTextIfChanged(c, value);
}

namespace {

std::string trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

bool parseLong(const std::string& text, long long& out)
{
    const std::string t = trimmed(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(t.c_str(), &end, 10);
    // The whole text must be a number: 42 with blanks around it gives 42, 12x stops at the x and
    // fails, and a value beyond long long sets errno, which is why errno is cleared before the
    // call.
    return errno == 0 && end && *end == '\0';
}

bool parseDouble(const std::string& text, double& out)
{
    const std::string t = trimmed(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(t.c_str(), &end);
    // strtod also reads inf and nan, which are turned away here.
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

[[noreturn]] void failWith(CDataExchange* dx, const char* message)
{
    // The message comes before Fail, so that the focus goes to the field after the box has closed.
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
}

std::string numberText(double v)
{
    char buf[64];
    // Six significant digits: 0.1 stays 0.1, while 1234567 becomes 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    CWnd* c = dx->PrepareCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        setTextIfChanged(c, std::to_string(value));
        return;
    }
    long long v = 0;
    // The range is tested on the wide value, before narrowing. The member is written only after
    // both tests, so a failed exchange leaves it as it was.
    if (!parseLong(c->GetWindowText(), v) || v < INT32_MIN || v > INT32_MAX)
        failWith(dx, "Please enter an integer.");
    value = int(v);
}

void DDX_Text(CDataExchange* dx, int id, double& value)
{
    CWnd* c = dx->PrepareCtrl(id);
    if (!dx->m_bSaveAndValidate) {
        setTextIfChanged(c, numberText(value));
        return;
    }
    double v = 0;
    if (!parseDouble(c->GetWindowText(), v))
        failWith(dx, "Please enter a number.");
    value = v;
}

void DDX_Text(CDataExchange* dx, int id, float& value)
{
    double v = value;
    DDX_Text(dx, id, v);
    value = float(v);
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    CButton* b = dx->PrepareCtrlOf<CButton>(id, "DDX_Check", "CButton");
    if (dx->m_bSaveAndValidate)
        value = b->GetCheck();
    else
        b->SetCheck(value);
}

void DDX_Radio(CDataExchange* dx, int id, int& value)
{
    CButton* first = dx->PrepareCtrlOf<CButton>(id, "DDX_Radio", "CButton");
    if (!first->IsRadioButton())
        throw std::logic_error("DDX_Radio: control " + std::to_string(id) + " is not a radio button");
    // The group: this button and the following radio buttons up to the next WS_GROUP.
    std::vector<CButton*> group;
    bool in = false;
    for (CWnd* c : dx->m_pDlgWnd->GetChildren()) {
        // The first button may carry WS_GROUP itself, so it is recognised before that style is
        // taken as the end of the group.
        if (c == first)
            in = true;
        else if (in && (c->GetStyle() & WS_GROUP))
            break;
        if (auto* b = dynamic_cast<CButton*>(c); in && b && b->IsRadioButton())
            group.push_back(b);
    }
    if (dx->m_bSaveAndValidate) {
        // With the second of three buttons checked the value becomes 1. In the other direction -1
        // matches no index and so clears the whole group.
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->GetCheck() == BST_CHECKED)
                value = int(i);
    } else {
        for (size_t i = 0; i < group.size(); ++i)
            group[i]->SetCheck(int(i) == value ? BST_CHECKED : BST_UNCHECKED);
    }
}

void DDX_CBString(CDataExchange* dx, int id, std::string& value)
{
    CComboBox* combo = dx->PrepareCtrlOf<CComboBox>(id, "DDX_CBString", "CComboBox");
    if (dx->m_bSaveAndValidate) {
        value = combo->GetWindowText();
    } else if ((combo->GetStyle() & 0x3) != CBS_DROPDOWNLIST) {
        // The type of a combo box is a number in the low two bits of its style, hence the mask
        // above. A type with an edit field takes the text directly.
        setTextIfChanged(combo, value);
    } else {
        // The first entry that begins with the text, as the list box search does.
        combo->SelectString(-1, value);
    }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& value)
{
    CComboBox* combo = dx->PrepareCtrlOf<CComboBox>(id, "DDX_CBIndex", "CComboBox");
    if (dx->m_bSaveAndValidate)
        value = combo->GetCurSel();
    else
        combo->SetCurSel(value);
}

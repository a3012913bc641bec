// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#include "platform/win/ControlClass.h"

#include "platform/win/Button.h"
#include "platform/win/ComboBox.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/Edit.h"
#include "platform/win/ListBox.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/ProgressCtrl.h"
#include "platform/win/PropertyGrid.h"
#include "platform/win/RichEditCtrl.h"
#include "platform/win/SliderCtrl.h"
#include "platform/win/SpinButtonCtrl.h"
#include "platform/win/Static.h"
#include "platform/win/UnicodeText.h"

#include <map>
#include <stdexcept>

namespace win {
namespace {

// The table is created on first use, so a class may be registered from another file's static
// initialiser whatever the order. Keys are the names in lower case.
std::map<std::string, ControlClass>& table()
{
    static std::map<std::string, ControlClass> t;
    return t;
}

// The standard controls of the layer; a new kind adds its line here.
void registerStandardClasses()
{
    static bool done = false;
    if (done)
        return;
    // Set before the registrations, because each of them calls back into this function; set after
    // them, it would recurse without end.
    done = true;
    RegisterControlClass<CStatic>("Static");
    RegisterControlClass<CEdit>("Edit");
    RegisterControlClass<CButton>("Button");
    RegisterControlClass<CComboBox>("ComboBox");
    RegisterControlClass<CListBox>("ListBox");
    RegisterControlClass<CListCtrl>("SysListView32");
    RegisterControlClass<CSliderCtrl>("msctls_trackbar32");
    RegisterControlClass<CProgressCtrl>("msctls_progress32");
    RegisterControlClass<CRichEditCtrl>("RichEdit20A");
    RegisterControlClass<CSpinButtonCtrl>("msctls_updown32");
    RegisterControlClass<CMFCPropertyGridCtrl>("MFCPropertyGrid");
    RegisterControlClass<CDateTimeCtrl>("SysDateTimePick32");
}

} // namespace

// The standard classes go in first, so a program that registers "EDIT" clashes with "Edit" and
// gets the exception itself. A failed emplace leaves the earlier entry as it was.
void RegisterControlClass(const ControlClass& cls)
{
    registerStandardClasses();
    if (!cls.makeObject)
        throw std::logic_error("window class \"" + cls.name + "\" has no object maker");
    if (!table().emplace(AsciiLower(cls.name), cls).second)
        throw std::logic_error("window class \"" + cls.name + "\" is registered twice");
}

// The pointer stays valid while more classes are added, since std::map does not move its entries
// and nothing here removes one.
const ControlClass* FindControlClass(const std::string& name)
{
    registerStandardClasses();
    auto it = table().find(AsciiLower(name));
    return it == table().end() ? nullptr : &it->second;
}

// Gives a plain CWnd for a name nobody registered, so the result is not null on that path.
std::unique_ptr<CWnd> NewControlObject(const std::string& className)
{
    if (const ControlClass* cls = FindControlClass(className))
        return cls->makeObject();
    return std::make_unique<CWnd>();
}

} // namespace win

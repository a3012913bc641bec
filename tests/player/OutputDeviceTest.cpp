// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
// The output-device choice: which device each row stands for, what OK,
// Default, a double click and Cancel store, and the list kept current.
#include "PlayerFixture.h"

#include "player/OutputDevice.h"

#include <string>
#include <vector>

using namespace playertest;

namespace {

// Opens COutputDevice over a device table the test controls and checks what is left in the "music
// - outputdevice" setting. The device source answers from the devices vector, so a test can change
// the hardware while the dialog is open. A test fills the table, calls run, acts on the window
// through its control ids, then reads the setting back. A row is not a device number: row 0 is the
// default, stored as -1, and the rows after it hold the enabled devices.
struct Device {
    std::string name;
    DWORD flags;
};

class OutputDeviceTest : public PlayerTest {
protected:
    std::vector<Device> devices;
    void SetUp() override
    {
        PlayerTest::SetUp();
        COutputDevice::SetDeviceSource([this](DWORD d, BASS_DEVICEINFO* info) -> BOOL {
            if (d >= devices.size())
                return FALSE;
            // The name is borrowed from devices, so the pointer holds only until that vector or
            // its strings change; after a push_back the dialog has to ask again.
            info->name = devices[d].name.c_str();
            info->driver = "";
            info->flags = devices[d].flags;
            return TRUE;
        });
    }
    void TearDown() override
    {
        COutputDevice::SetDeviceSource({});
        PlayerTest::TearDown();
    }

    // Runs the dialog; the test acts on the open window and gives its answer.
    int run(const std::function<void(COutputDevice&)>& act)
    {
        // The base fixture finds this answer by dialog id while DoModal runs. act is held by
        // reference, so the entry is good only until run returns.
        dialogAnswers[COutputDevice::IDD] = [&](CWnd* w) {
            auto& d = *static_cast<COutputDevice*>(w);
            act(d);
            return d.GetDialogResult() >= 0 ? d.GetDialogResult() : IDCANCEL;
        };
        COutputDevice choice;
        return int(choice.DoModal());
    }
    static std::vector<std::string> rows(COutputDevice& d)
    {
        auto* list = static_cast<CListBox*>(d.GetDlgItem(1009));
        std::vector<std::string> texts;
        for (int i = 0; i < list->GetCount(); ++i)
            texts.push_back(list->GetText(i));
        return texts;
    }
    static void selectRow(COutputDevice& d, int row)
    {
        // SetCurSel sends no notification of its own, so the LBN_SELCHANGE that a user's click
        // would cause is sent by hand.
        static_cast<CListBox*>(d.GetDlgItem(1009))->SetCurSel(row);
        notify(d, 1009, LBN_SELCHANGE);
    }
};

TEST_F(OutputDeviceTest, RowsStandForTheirDevicesAndOnlyOkStores)
{
    devices = {{"No sound", 1}, {"Speakers", 1}, {"Headphones", 1}};
    set("music - outputdevice", "0");
    struct Case {
        const char* what;
        std::function<void(COutputDevice&)> act;
        int result;
        std::string stored;
    };
    const Case cases[] = {
        {"row 2 and OK",
         [](COutputDevice& d) {
             selectRow(d, 2);
             click(d, 1097);
         },
         IDOK, "1"},
        {"Default and OK",
         [](COutputDevice& d) {
             click(d, 1099);
             click(d, 1097);
         },
         IDOK, "-1"},
        {"double click on row 3",
         [](COutputDevice& d) {
             // No LBN_SELCHANGE goes out here: the double click alone must take row 3, which is
             // device 2, and close with IDOK.
             static_cast<CListBox*>(d.GetDlgItem(1009))->SetCurSel(3);
             notify(d, 1009, LBN_DBLCLK);
         },
         IDOK, "2"},
        {"row 3 then Cancel",
         [](COutputDevice& d) {
             selectRow(d, 3);
             click(d, 1098);
         },
         IDCANCEL, "0"},
    };
    for (const Case& c : cases) {
        set("music - outputdevice", "0");
        std::vector<std::string> shown;
        int selected = -2;
        const int result = run([&](COutputDevice& d) {
            shown = rows(d);
            selected = static_cast<CListBox*>(d.GetDlgItem(1009))->GetCurSel();
            c.act(d);
        });
        EXPECT_EQ(shown, (std::vector<std::string>{"Default Output", "No sound", "Speakers", "Headphones"})) << c.what;
        EXPECT_EQ(selected, 1) << "the stored device 0 is row 1";
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(setting("music - outputdevice"), c.stored) << c.what;
    }
}

TEST_F(OutputDeviceTest, ADisabledDeviceHidesNothingAfterIt)
{
    // Device 1 has flag 0 and gets no row, so the rows are default, 0, 2, 3. Taking the row minus
    // one would store 1 for Headphones on row 2; the right answer is 2.
    devices = {{"No sound", 1}, {"Unplugged", 0}, {"Headphones", 1}, {"Speakers", 1}};
    set("music - outputdevice", "3");
    std::vector<std::string> shown;
    run([&](COutputDevice& d) {
        shown = rows(d);
        EXPECT_EQ(static_cast<CListBox*>(d.GetDlgItem(1009))->GetCurSel(), 3) << "Speakers, device 3";
        selectRow(d, 2);
        click(d, 1097);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"Default Output", "No sound", "Headphones", "Speakers"}));
    EXPECT_EQ(setting("music - outputdevice"), "2") << "Headphones is device 2";
}

TEST_F(OutputDeviceTest, AGoneDeviceShowsNoSelectionAndOkKeepsIt)
{
    // Device 4 is past the end of this table, so no row matches. OK must not turn the missing
    // selection into -1, which stands for the default.
    devices = {{"No sound", 1}};
    set("music - outputdevice", "4");
    run([&](COutputDevice& d) {
        EXPECT_EQ(static_cast<CListBox*>(d.GetDlgItem(1009))->GetCurSel(), -1);
        click(d, 1097);
    });
    EXPECT_EQ(setting("music - outputdevice"), "4");
}

TEST_F(OutputDeviceTest, APluggedDeviceShowsUpAtTheNextRefresh)
{
    devices = {{"No sound", 1}};
    run([&](COutputDevice& d) {
        EXPECT_EQ(rows(d).size(), 2u);
        // The new device becomes number 1 and so row 2. Sending the timer message directly
        // refreshes the list without waiting.
        devices.push_back({"USB headset", 1});
        d.SendMessage(WM_TIMER, 1);
        EXPECT_EQ(rows(d), (std::vector<std::string>{"Default Output", "No sound", "USB headset"}));
        selectRow(d, 2);
        shot(d, "output-device.png");
        click(d, 1097);
    });
    EXPECT_EQ(setting("music - outputdevice"), "1");
}

} // namespace

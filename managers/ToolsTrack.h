// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The track manager (template 244), a Tools page: the log of played songs
// (table track), newest first, at most 20 000 rows; Delete, Export of the
// selected rows to "Trackdatabase.csv" and Import of such a file.
#include "managers/ManagerPage.h"

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace tracklog {

// The most rows the list shows.
constexpr int kMaxRows = 20000;
// The header line of the file: the columns in the order of its data lines.
constexpr const char* kHeader = "Date;Time;Title;Name;List;Path;Level";
// The header the older program wrote (the list's order); skipped on reading too.
constexpr const char* kOldHeaderStart = "Title;";

// A list row as a data line: Date;Time;Title;Name;List;Path;Level.
std::string Line(const CMemArray& row);

// The list row of a play (fields: the columns of table track): title, date, time, name, list,
// path, level name.
CMemArray RowOf(const char* const* fields);

// The newest `limit` plays of mirtal.db in `folder` as list rows, newest first; touches
// nothing but the file, so it runs on a worker thread. Ends early (throwing Stopped) once
// `stop` is set.
struct Stopped {};
std::vector<CMemArray> ReadRows(const std::string& folder, int limit, const std::atomic<bool>* stop = nullptr);

// One data line read: date, time, title, name, list, path, level text.
struct Entry {
    std::string date;
    std::string time;
    std::string title;
    std::string name;
    int list = 0;
    std::string path;
    int level = 0;
};
// Nothing for a blank line, a header, a line beginning with ";" or with fewer than five ";".
bool ParseLine(const std::string& line, Entry& entry);

} // namespace tracklog

class CToolsTrack : public CManagerPage {
public:
    enum { IDD = 244 };
    explicit CToolsTrack(CWnd* parent = nullptr);
    ~CToolsTrack() override;

    // Refills its list from table track (ascending again).
    void Reload();
    // Reads the log and shows it (a fill under way is dropped).
    void FillList();
    // Opening: the plays that fill the list are read and shown at once, the others on a worker
    // thread; what needs every row (a sort, Ctrl+A, Delete, Export) waits for them first.
    void FillFirstScreen();
    // Waits for the rows read on the worker, if any, and shows them.
    void AwaitFill();
    bool FillPending() const { return m_fill != nullptr; }
    // Tests: run on the worker before it reads (to hold a fill back).
    static void SetFillHook(std::function<void()> hook);
    void SortRows(bool toggle);
    void PromoteSortColumn(int column, bool toggle);
    // Writes the header and the selected rows; false when the file cannot be created.
    bool ExportTo(const std::string& path);
    void ImportFrom(const std::string& path);

    const std::vector<CMemArray>& Rows() const { return m_rows; }
    CQuickList& List() { return m_list; }
    const managers::KeyOrder& SortState() const { return m_sort; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void SupplyCell(HWND list, ListCellData& cell) override;
    void HeaderClicked(CListCtrl* list, int column) override;
    void LayoutControls(int width, int height) override;
    bool PageKey(MSG* msg) override;
    void AfterFailure() override;
    void BeforeClose() override;

    void OnDelete();
    void OnExport();
    void OnImport();
    LRESULT OnFillDone(WPARAM generation, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void ShowRows(bool limited);
    void StopFill();

    CQuickList m_list;
    struct Fill;
    std::shared_ptr<Fill> m_fill; // the rows read on the worker after the first screen
    std::future<void> m_fillWorker;
    WPARAM m_fillGeneration = 0;
    std::vector<CMemArray> m_rows;
    managers::KeyOrder m_sort;
    int m_count = 0;
};

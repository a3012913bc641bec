// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Mirtal developers
#pragma once
// The music manager (template 239), a Tools page: every row of table music
// with the song's flag, a row of fields to edit one song's settings and save
// them back, Delete, export and import as music CSV files, the database check,
// and a preview of the song's loop with the edited speed, pitch and tempo.
#include "controls/ButtonST.h"
#include "managers/ManagerPage.h"
#include "managers/MusicRows.h"
#include "managers/MusicCsv.h"
#include "managers/MusicStream.h"
#include "platform/audio/Bass.h"
#include "platform/win/Static.h"

#include <functional>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CToolsMusic : public CManagerPage {
public:
    enum { IDD = 239 };
    explicit CToolsMusic(CWnd* parent = nullptr);
    ~CToolsMusic() override;

    // Refills its list from table music (ascending again).
    void Reload();

    // Starts reading the rows on a worker thread and returns at once: the list keeps the rows
    // it shows (none at the first fill, with a note that they are being read) until the new
    // rows arrive, sorted by the key order of that moment, so every handler meanwhile works on
    // what the caller sees. A fill under way is dropped for the new one. A list that shows
    // none of the songs first gets the rows of its first screen, read before the whole list
    // from the same snapshot; Save, Delete and Export wait for the whole list.
    void FillList();
    // Waits for the fill under way, if any, and shows its rows.
    void AwaitFill();
    bool FillPending() const { return m_fill != nullptr; }
    // Tests: run on the worker before it reads, or once it has handed over the first rows (to
    // hold a fill back there).
    enum class FillStage { BeforeRead, AfterFirstRows };
    static void SetFillHook(std::function<void()> hook, FillStage stage = FillStage::BeforeRead);
    // Only the rows of the first screen are shown yet.
    bool ShowsFirstRowsOnly() const { return m_firstRowsOnly; }
    // Sorts by the leading column of the key order, flipping the direction
    // first when toggle is set and the column already led.
    void SortRows(bool toggle);
    void PromoteSortColumn(int column, bool toggle);

    void ExportToFile(const std::string& path);
    void ExportPerFile();
    void ImportFile(const std::string& path);
    void ImportFolder(const std::string& folder, bool includeSubdirs);

    // Keeps the comments of the marks still in the markers text, drops the others
    // (on the open batch, so with the song's row in one transaction).
    void KeepMarkerComments(const std::string& markers, const std::string& path);
    static int ReadSongLength(const std::string& path);
    void ShowBassError(const std::string& text);

    // What a caller can observe.
    const std::vector<CMemArrayLarge>& Rows() const { return m_rows; }
    CQuickList& List() { return m_list; }
    const managers::KeyOrder& SortState() const { return m_sort; }
    HSTREAM PreviewChannel() const { return m_preview; }
    float PreviewPosition() const { return m_position; }

    // The preview timer's id.
    static constexpr UINT_PTR kPreviewTimer = 2;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void SupplyCell(HWND list, ListCellData& cell) override;
    void HeaderClicked(CListCtrl* list, int column) override;
    void LayoutControls(int width, int height) override;
    void BeforeClose() override;
    void PageTimer(UINT_PTR id) override;
    void AfterFailure() override;

    void OnSave();
    void OnDelete();
    void OnExport();
    void OnImport();
    void OnCheck();
    void OnLoop();
    void OnRowDoubleClick(NMHDR* hdr, LRESULT* result);
    void OnFieldKillFocus(UINT id);
    void OnFieldSetFocus(UINT id);
    LRESULT OnFillDone(WPARAM generation, LPARAM);
    LRESULT OnFirstRowsDone(WPARAM generation, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    struct FolderImport {
        musiccsv::Imported songs; // summed over the music CSV files
        int files = 0;            // music CSV files read
        int notCsv = 0;           // ".csv" files that are no music CSV file or cannot be read
    };
    void ImportFolderWalk(const std::string& folder, bool includeSubdirs, FolderImport& total,
                          std::set<std::string>& visited);
    void FreePreview();
    void ShowCount();
    // Stops the fill under way and waits for its worker; its rows are dropped.
    void StopFill();
    void LandFill();
    void PlaceLoadingNote();
    int FirstScreenRows();
    void FitColumnsToHeadings();
    int HeadingWidth(int column);
    void FitFieldRow(int width);
    // The fields the caller edits (comment to flags), or only the field `only`; ShowFields puts
    // the members' values in them.
    void ExchangeFields(CDataExchange* dx, int only = 0);
    void ShowFields();
    // Takes the field the caller left into its member; a field that holds no number is named in
    // a box and gets the keyboard back. True when it was taken (or none was left).
    bool TakeLeftField();
    // Fills the fields with a row's values (an empty row: none) and measures the song.
    void ShowSong(const CMemArrayLarge& row);
    // The list's row of the song the fields show, as the list holds it once read (an empty row
    // when the list has none of that path).
    CMemArrayLarge RowOfSongShown();
    // After a command that writes songs: the fields show the stored values again when it
    // changed the song they show (`before`: its row before the command).
    void ShowSongAgainIfChanged(const CMemArrayLarge& before);

    CQuickList m_list;
    CStatic m_loading; // "Reading the music database ..." over the list while the first fill runs
    struct Fill;
    std::shared_ptr<Fill> m_fill; // the fill under way
    std::future<void> m_fillWorker;
    WPARAM m_fillGeneration = 0;
    bool m_firstRowsOnly = false;
    // The top row of fields as the template places it (a narrow page squeezes it).
    std::vector<std::pair<HWND, CRect>> m_fieldRow;
    bool m_fieldRowSqueezed = false;
    CButtonST m_loopButton;
    std::vector<CMemArrayLarge> m_rows;
    managers::KeyOrder m_sort;
    int m_storedSortColumn = 0;

    // The fields.
    std::string m_path;
    std::string m_comment;
    std::string m_markers;
    std::string m_lengthText;
    int m_speed = 0;
    float m_pitch = 0;
    double m_tempo = 0;
    int m_volume = 0;
    double m_loopStart = 0;
    double m_loopStop = 0;
    int m_eq1 = 0;
    int m_eq2 = 0;
    int m_eq3 = 0;
    int m_eqOn = 0;
    int m_rate = 0;
    int m_keyPitch = 0;
    double m_keyTime = 0;
    int m_flags = 0;
    int m_total = 0;

    // The field left last, taken once the caller goes on to another field (0: none).
    int m_leftField = 0;
    // While a box names a field: the focus it moves leaves no field.
    bool m_naming = false;

    int m_length = 0;           // measured at the double click
    std::string m_storedLength; // the row's stored length, kept when the file cannot be measured
    HSTREAM m_preview = 0;
    float m_position = 0;
};

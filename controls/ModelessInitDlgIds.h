#pragma once
// Ids of the progress window (CModelessInitDlg).
// template: res/manager-music.rc 138

inline constexpr int IDC_PROGRESS_BAR = 1011;
inline constexpr int IDC_PROGRESS_TEXT = 1012;

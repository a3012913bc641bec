#pragma once
// Control ids of the output-device choice.
// template: res/player.rc 237

inline constexpr int IDC_DEVICE_LIST = 1009;

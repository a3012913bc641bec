#pragma once
// What the window layer needs to know of the window system it runs on
// (internal to the window layer).

namespace win::detail {

// False on an X display where no window manager runs (nothing then resizes a
// window that asks to be maximised); true elsewhere.
bool WindowManagerRuns();

} // namespace win::detail

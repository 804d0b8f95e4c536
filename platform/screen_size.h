// The size of the screen the game draws on: every frame is this many pixels,
// whatever the size of the window that shows it.
#pragma once

namespace platform {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

}  // namespace platform

// 16-bit pixels from their channels: A1R5G5B5 (Direct3D's 16-bit
// textures: red at 10, green at 5, blue at 0, opaque) and R5G6B5.
#pragma once

#include <cstdint>

constexpr std::uint32_t Argb1555(int r, int g, int b) { return 0x8000u | r << 10 | g << 5 | b; }
constexpr std::uint32_t Rgb565(int r, int g, int b) { return static_cast<std::uint32_t>(r << 11 | g << 5 | b); }

// A pixel buffer as the window shows it: 0xFFRRGGBB pixels, rows without
// padding (8-bit buffers through the palette), for tests that compare
// pictures.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/video/pixel_buffer.h"

inline std::vector<std::uint32_t> XrgbPixels(const platform::PixelBuffer& buffer,
                                             const platform::PALETTEENTRY* palette256) {
  std::vector<std::uint32_t> pixels;
  platform::ToXrgb(buffer, palette256, pixels);
  return pixels;
}

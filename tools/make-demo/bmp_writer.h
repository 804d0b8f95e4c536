// Windows bitmap files as Windows writes them: a BITMAPFILEHEADER, a
// BITMAPINFOHEADER (40 bytes, BI_RGB, one plane), for 8 bits a full table of
// 256 RGBQUAD colours, then the rows bottom-up, each padded with zero bytes to
// a multiple of 4. Pixels are given top-down, row after row, without padding.
// The encoders are pure: the same picture gives the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace demo {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

using Palette = std::array<Rgb, 256>;

// 8 bits per pixel: one palette index a pixel (width x height bytes).
std::vector<std::uint8_t> EncodeBmp8(int width, int height, const Palette& palette,
                                     const std::vector<std::uint8_t>& indices);

// 24 bits per pixel: one colour a pixel (width x height entries).
std::vector<std::uint8_t> EncodeBmp24(int width, int height, const std::vector<Rgb>& pixels);

// The other layouts of the format, one picture given as palette indices:
// 1 and 4 bits with their first 2 or 16 colours, 4 and 8 bits run-length
// encoded (encoded runs, absolute stretches, line and bitmap ends), 16 bits
// as 5-5-5 and as 5-6-5 bit fields, 24 bits stored top-down (a negative
// height), 32 bits plain and by bit fields; the colours of the direct ones
// from the palette.
enum class eBmpLayout { Bits1, Bits4, Rle4, Rle8, Bits16, Bits16Fields, Bits24TopDown, Bits32, Bits32Fields };
std::vector<std::uint8_t> EncodeBmpAs(eBmpLayout layout, int width, int height, const Palette& palette,
                                      const std::vector<std::uint8_t>& indices);

}  // namespace demo

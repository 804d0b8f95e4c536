#include "tools/make-demo/kinds_bitmaps.h"

#include <algorithm>
#include <cstddef>

#include "tools/make-demo/bmp_writer.h"

namespace demo {

namespace {

constexpr int kWidth = 64, kHeight = 40;

// Stripes and squares of the first 16 colours: rows where each pixel
// differs (the run-length encoders' absolute mode), rows of odd stretches
// of them between runs (absolute mode padded to a word), and long runs.
std::vector<std::uint8_t> Pattern() {
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int value = y % 10 < 2 ? x % 16 : y % 10 < 4 ? std::min(x % 13, 9) : (x / 8 + y / 8) % 16;
      indices[static_cast<std::size_t>(y) * kWidth + x] = static_cast<std::uint8_t>(value);
    }
  }
  return indices;
}

Palette Colours() {
  Palette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 8),
                  static_cast<std::uint8_t>(i * 48)};
  }
  return palette;
}

}  // namespace

std::vector<DemoFile> KindsBitmaps() {
  const struct {
    const char* name;
    eBmpLayout layout;
  } kinds[] = {
      {"bmp\\Kinds1.bmp", eBmpLayout::Bits1},         {"bmp\\Kinds4Rle.bmp", eBmpLayout::Rle4},
      {"bmp\\Kinds8Rle.bmp", eBmpLayout::Rle8},       {"bmp\\Kinds16Fields.bmp", eBmpLayout::Bits16Fields},
      {"bmp\\Kinds32.bmp", eBmpLayout::Bits32},       {"bmp\\Kinds4.bmp", eBmpLayout::Bits4},
      {"bmp\\Kinds16.bmp", eBmpLayout::Bits16},       {"bmp\\Kinds24TopDown.bmp", eBmpLayout::Bits24TopDown},
      {"bmp\\Kinds32Fields.bmp", eBmpLayout::Bits32Fields},
  };
  const Palette palette = Colours();
  const std::vector<std::uint8_t> pattern = Pattern();
  std::vector<DemoFile> bitmaps;
  for (const auto& kind : kinds) {
    bitmaps.push_back({kind.name, EncodeBmpAs(kind.layout, kWidth, kHeight, palette, pattern)});
  }
  return bitmaps;
}

}  // namespace demo

/*
 * Exercises the palette reader and the fade and tint pixel routines on plain in-memory pixel
 * arrays, without a graphics device. Pixels owns a row-major buffer and hands out a SurfacePixels
 * view of it. The Format helpers build the three colour layouts that the routines take.
 * ReadPaletteBlock is checked for where each of the 256 entries is read, how each back end treats
 * channel scale and the flag, and what a picture too small for the block leaves alone. FadePixels
 * and TintPixels are checked for their blend by level, for clamping and for clipping.
 */
#include "graphics/fade_tint.h"
#include "graphics/palette_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

template <class Pixel>
struct Pixels {
  Pixels(int w, int h, Pixel fill) : width(w), height(h), data(static_cast<std::size_t>(w) * h, fill) {}
  SurfacePixels View() {
    // The view's pitch is in bytes and its depth is in bits, both taken from the pixel type: a 16
    // x 24 array of uint16_t gives a pitch of 32 and 16 bits.
    return {reinterpret_cast<std::uint8_t*>(data.data()), width * static_cast<int>(sizeof(Pixel)), width, height,
            static_cast<int>(8 * sizeof(Pixel))};
  }
  Pixel& At(int x, int y) { return data[static_cast<std::size_t>(y) * width + x]; }
  int width, height;
  std::vector<Pixel> data;
};

DDCOLORFORMAT Format(std::uint32_t r, std::uint32_t g, std::uint32_t b, int bits) {
  DDCOLORFORMAT format;
  SetColourFormatFromMasks(format, r, g, b, bits);
  return format;
}
const DDCOLORFORMAT k565 = Format(0xF800, 0x07E0, 0x001F, 16);
const DDCOLORFORMAT k1555 = [] {
  DDCOLORFORMAT f = Format(0x7C00, 0x03E0, 0x001F, 16);
  // The masks carry no alpha, so the one-bit alpha at the top bit is set by hand for the tint
  // test.
  f.nShiftA = 15;
  f.nMaxA = 1;
  return f;
}();
const DDCOLORFORMAT k8888 = Format(0xFF0000, 0xFF00, 0xFF, 32);

TEST(ReadPaletteBlock, ReadsColourKAtColumnKMod16Row8PlusKDiv16ByDepthAndBackEnd) {
  Pixels<std::uint16_t> sixteen(16, 24, 0);
  sixteen.At(0, 8) = 0xFFFF;                        // colour 0: white
  // Colour 19 sits at column 19 % 16 = 3 and row 8 + 19 / 16 = 9; its fields are red 16, green 1
  // and blue 31.
  sixteen.At(3, 9) = 16u << 11 | 1u << 5 | 31u;     // colour 19
  PaletteBuffer palette{};
  palette[0].flag = 2;
  ReadPaletteBlock(sixteen.View(), k565, false, palette);
  EXPECT_EQ(palette[0], (PaletteColour{31, 63, 31, 2}));  // DirectDraw keeps channel values
  EXPECT_EQ(palette[19], (PaletteColour{16, 1, 31, 0}));
  ReadPaletteBlock(sixteen.View(), k565, true, palette);
  EXPECT_EQ(palette[0], (PaletteColour{255, 255, 255, 2}));  // Direct3D scales to 0-255
  // Scaling is value * 255 / max, truncated: red 16 * 255 / 31 = 131 and green 1 * 255 / 63 = 4.
  // Neither 16-bit read changed entry 0's flag from the 2 it was given.
  EXPECT_EQ(palette[19], (PaletteColour{131, 4, 255, 0}));

  Pixels<std::uint32_t> wide(16, 24, 0);
  wide.At(15, 23) = 0x80123456;  // colour 255
  ReadPaletteBlock(wide.View(), k8888, true, palette);
  EXPECT_EQ(palette[255], (PaletteColour{0x12, 0x34, 0x56, 0}));
  ReadPaletteBlock(wide.View(), k8888, false, palette);
  EXPECT_EQ(palette[255], (PaletteColour{0x12, 0x34, 0x56, 0x80}));  // DirectDraw takes the fourth byte as flag
}

// Each of the 256 entries comes from its own pixel, at both back ends.
TEST(ReadPaletteBlock, EveryEntryComesFromItsOwnPixel) {
  Pixels<std::uint32_t> picture(16, 24, 0);
  const auto colourOf = [](int k) {
    return PaletteColour{static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(255 - k),
                         static_cast<std::uint8_t>(k * 3), static_cast<std::uint8_t>(k ^ 0x5A)};
  };
  for (int k = 0; k < 256; ++k) {
    const PaletteColour c = colourOf(k);
    // Packs flag, red, green and blue from the top byte down; the blue value k * 3 wraps in the
    // cast, so k = 100 gives 44.
    picture.At(k % 16, 8 + k / 16) = std::uint32_t{c.flag} << 24 | std::uint32_t{c.r} << 16 |
                                     std::uint32_t{c.g} << 8 | c.b;
  }
  PaletteBuffer direct3D{}, directDraw{};
  ReadPaletteBlock(picture.View(), k8888, true, direct3D);
  ReadPaletteBlock(picture.View(), k8888, false, directDraw);
  for (int k = 0; k < 256; ++k) {
    PaletteColour expected = colourOf(k);
    EXPECT_EQ(directDraw[static_cast<std::size_t>(k)], expected) << k;
    // The Direct3D read leaves the flag as it found it, which here is the zero the buffer started
    // with.
    expected.flag = 0;
    EXPECT_EQ(direct3D[static_cast<std::size_t>(k)], expected) << k;
  }
}

TEST(ReadPaletteBlock, APictureTooSmallLeavesTheEntriesItCannotHold) {
  Pixels<std::uint32_t> small(4, 10, 0x00FFFFFF);
  PaletteBuffer palette;
  palette.fill({1, 2, 3, 1});
  // Only columns 0-3 of rows 8 and 9 exist, so entries 0-3 and 16-19 are read and the rest keep
  // the fill. The read entries become white yet keep flag 1.
  ReadPaletteBlock(small.View(), k8888, true, palette);
  EXPECT_EQ(palette[3], (PaletteColour{255, 255, 255, 1}));   // column 3, row 8
  EXPECT_EQ(palette[19], (PaletteColour{255, 255, 255, 1}));  // column 3, row 9
  EXPECT_EQ(palette[4], (PaletteColour{1, 2, 3, 1}));         // column 4: outside
  EXPECT_EQ(palette[32], (PaletteColour{1, 2, 3, 1}));        // row 10: outside
}

TEST(FadePixels, BlendsTheSourceTowardTheColourByLevel) {
  Pixels<std::uint32_t> source(2, 1, 0);
  source.At(0, 0) = 0x00FF8000;
  source.At(1, 0) = 0x00000000;
  struct Case {
    int level;
    std::uint32_t first, second;
  } cases[] = {{256, 0xAAFF8000, 0xAA000000}, {0, 0xAA0000FF, 0xAA0000FF}, {128, 0xAA7F407F, 0xAA00007F},
               {300, 0xAAFF8000, 0xAA000000}, {-5, 0xAA0000FF, 0xAA0000FF}};
  for (const Case& c : cases) {
    Pixels<std::uint32_t> destination(2, 1, 0xAA123456);
    FadePixels(destination.View(), source.View(), c.level, {0, 0, 255}, k8888);
    EXPECT_EQ(destination.At(0, 0), c.first) << c.level;
    EXPECT_EQ(destination.At(1, 0), c.second) << c.level;
  }
}

TEST(FadePixels, SixteenBitsGoThroughEightBitChannelsAndOnlyTheCommonAreaIsDrawn) {
  Pixels<std::uint16_t> source(2, 1, 0);
  source.At(0, 0) = 0xFFFF;
  source.At(1, 0) = 16u << 11;
  // The destination is 3 x 2 and the source is 2 x 1, so only the 2 x 1 overlap is written.
  Pixels<std::uint16_t> destination(3, 2, 0x1234);
  FadePixels(destination.View(), source.View(), 256, {}, k565);
  EXPECT_EQ(destination.At(0, 0), 0xFFFF);
  EXPECT_EQ(destination.At(1, 0), 15u << 11);  // 16 -> 131 -> 15: the round trip truncates
  EXPECT_EQ(destination.At(2, 0), 0x1234);
  EXPECT_EQ(destination.At(0, 1), 0x1234);
  FadePixels(destination.View(), source.View(), 0, {255, 0, 0}, k565);
  EXPECT_EQ(destination.At(0, 0), 0xF800);
}

TEST(TintPixels, KeepsAlphaOf256OfTheColourInsideTheClippedRectangle) {
  Pixels<std::uint32_t> wide(3, 2, 0x0000FF00);
  // The rectangle from (1, -1), 10 x 2, is clipped to columns 1-2 of row 0. Level 0 writes the
  // colour alone and makes the pixel opaque.
  TintPixels(wide.View(), 1, -1, 10, 2, 0, {255, 0, 0}, k8888);
  EXPECT_EQ(wide.At(0, 0), 0x0000FF00u);
  EXPECT_EQ(wide.At(1, 0), 0xFFFF0000u);
  EXPECT_EQ(wide.At(2, 0), 0xFFFF0000u);
  EXPECT_EQ(wide.At(1, 1), 0x0000FF00u);
  TintPixels(wide.View(), 0, 1, 1, 1, 256, {255, 0, 0}, k8888);
  EXPECT_EQ(wide.At(0, 1), 0xFF00FF00u);  // keeps its colour, made opaque

  Pixels<std::uint16_t> sixteen(2, 1, 0x7C00);  // red in 1555
  TintPixels(sixteen.View(), 0, 0, 1, 1, 0, {0, 0, 255}, k1555);
  // At level 128 both the red pixel and the blue colour end near half: 255 * 128 / 256 = 127,
  // which packs to 15 in five bits. The alpha bit 0x8000 is set on both pixels.
  TintPixels(sixteen.View(), 1, 0, 1, 1, 128, {0, 0, 255}, k1555);
  EXPECT_EQ(sixteen.At(0, 0), 0x8000u | 31u);
  EXPECT_EQ(sixteen.At(1, 0), 0x8000u | 15u << 10 | 15u);
}

}  // namespace

/*
 * Tests blending a palette range toward a colour and rotating a palette range. Both functions read
 * a 256-entry source palette and write into a separate output palette. Outputs start zeroed, so
 * any entry a call leaves alone still reads 0.
 */
#include "graphics/palette_effects.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "graphics/device.h"
#include "graphics/screen_fade.h"

namespace {

using Palette = PaletteBuffer;

// Entry i has red i, green 255 - i, blue 100 and flag 2, so a red value shows which source entry
// landed there.
Palette Numbered() {
  Palette palette;
  for (int i = 0; i < 256; ++i) {
    palette[i] = {static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i), 100, 2};
  }
  return palette;
}

TEST(DDBlendPalette, WeighsTheSourceAgainstTheColour) {
  const Palette source = Numbered();
  Palette out{};
  // A weight of 128 takes half of each: for entry 8, red is (8 * 128 + 200 * 128) >> 8 = 104, and
  // green is (247 * 128) >> 8 = 123.
  DDBlendPalette(out.data(), 8, 9, 128, 200, 0, 50, source.data());
  EXPECT_EQ(out[8].r, (8 * 128 + 200 * 128) >> 8);
  EXPECT_EQ(out[8].g, (247 * 128) >> 8);
  EXPECT_EQ(out[9].b, (100 * 128 + 50 * 128) >> 8);
  EXPECT_EQ(out[8].flag, 1);  // reserved entries too
  EXPECT_EQ(out[7].r, 0);    // outside the range: untouched
  EXPECT_EQ(out[10].r, 0);
}

TEST(DDBlendPalette, FullWeightIsTheSourceAndNoWeightTheColour) {
  const Palette source = Numbered();
  Palette out{};
  DDBlendPalette(out.data(), 0, 255, 256, 1, 2, 3, source.data());
  for (int i = 0; i < 256; ++i) EXPECT_EQ(out[i].r, i);
  DDBlendPalette(out.data(), 0, 255, 0, 1, 2, 3, source.data());
  for (int i = 0; i < 256; ++i) EXPECT_EQ(out[i].b, 3);
}

TEST(DDBlendPalette, EmptyReversedAndOutsideRangesStayInside) {
  const Palette source = Numbered();
  Palette out{};
  // A first entry past the last, as in 10 to 9 and 200 to 100, writes nothing, so every flag stays
  // 0.
  DDBlendPalette(out.data(), 10, 9, 0, 1, 1, 1, source.data());
  DDBlendPalette(out.data(), 200, 100, 0, 1, 1, 1, source.data());
  for (const PaletteColour& entry : out) EXPECT_EQ(entry.flag, 0);
  // The range -5 to 300 is clamped to 0 to 255, so every entry is written and gets flag 1.
  DDBlendPalette(out.data(), -5, 300, 0, 1, 1, 1, source.data());
  for (const PaletteColour& entry : out) EXPECT_EQ(entry.flag, 1);
}

// One rotation: the range, how far it turns, the direction (0 up, 1 down), and the reds expected
// afterwards.
struct RotateCase {
  const char* name;
  int first;
  int last;
  int count;
  int dir;
  std::array<int, 4> reds;  // entries 208..211 afterwards
};

class RotatePaletteRangeTable : public testing::TestWithParam<RotateCase> {};

TEST_P(RotatePaletteRangeTable, MovesTheRangeAndCopiesTheRest) {
  const Palette source = Numbered();
  Palette out{};
  const RotateCase& c = GetParam();
  RotatePaletteRange(out.data(), c.first, c.last, c.count, c.dir, source.data());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[208 + i].r, c.reds[i]) << 208 + i;
  // Entries outside the range are copied from the source, not left at zero.
  EXPECT_EQ(out[207].r, 207);
  EXPECT_EQ(out[212].r, 212);
}

// Counts are reduced into the range length of 4: 9 acts as 1, and -1 acts as 3 up, which is one
// down.
INSTANTIATE_TEST_SUITE_P(
    Cases, RotatePaletteRangeTable,
    testing::Values(RotateCase{"UpByOne", 208, 211, 1, 0, {211, 208, 209, 210}},
                    RotateCase{"DownByOne", 208, 211, 1, 1, {209, 210, 211, 208}},
                    RotateCase{"UpByTheLengthIsNoChange", 208, 211, 4, 0, {208, 209, 210, 211}},
                    RotateCase{"CountReducedIntoTheRange", 208, 211, 9, 0, {211, 208, 209, 210}},
                    RotateCase{"NegativeCountTurnsTheOtherWay", 208, 211, -1, 0, {209, 210, 211, 208}},
                    RotateCase{"UnknownDirectionCopiesOnly", 208, 211, 1, 2, {208, 209, 210, 211}},
                    RotateCase{"ReversedRangeCopiesOnly", 211, 208, 1, 0, {208, 209, 210, 211}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RotatePaletteRange, SamePaletteInAndOut) {
  Palette palette = Numbered();
  // Passing the same palette as source and output still rotates it correctly.
  RotatePaletteRange(palette.data(), 208, 211, 1, 0, palette.data());
  EXPECT_EQ(palette[208].r, 211);
  EXPECT_EQ(palette[209].r, 208);
}

}  // namespace

/*
 * Tests the pure layout of text in fixed cells, with no font or device involved. LayoutFixedCells
 * hands each glyph it places to a callback as a position and its bytes. LayoutSymbols hands over a
 * cell and a letter index for each lower-case letter. MeasureTextFixed and GetLineLength size a
 * text. Each table case makes one call with a stub extent and compares what it collects against
 * exact numbers. A clip in the layout and the kLongestLineBytes bound cut lines and texts short,
 * and the last test checks that no reader walks past that bound in an unterminated buffer.
 */
#include "graphics/font_layout.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Centring measures each glyph; 7 pixels per byte and a 9-pixel cell keep
// the halvings visible.
platform::TextExtent FakeExtent(std::string_view glyph) {
  // The extent depends only on the byte count: a one-byte glyph is 7 x 9 and a double-byte glyph
  // 14 x 9, so centring gives different offsets for each.
  return {7 * static_cast<int>(glyph.size()), 9};
}

struct LayoutCase {
  const char* name;
  std::string text;
  // Brace-initialised as cell width and line height, then an optional flag that centres each glyph
  // and one that leaves lower-case letters undrawn.
  FixedCellLayout layout;
  // With the origin at (100, 50), each offset can be read straight off the numbers.
  std::vector<GlyphPlacement> expected;  // for a text at (100, 50)
};

class LayoutFixedCellsTable : public testing::TestWithParam<LayoutCase> {};

// In a 16-pixel cell a one-byte glyph sits 16 >> 3 = 2 right and (16 >> 4) - 1 = 0 down, so "AB"
// gives A at 102 and B one cell later at 118. In a 10-pixel cell, (10 >> 4) - 1 = -1 lifts it to y
// 49.
TEST_P(LayoutFixedCellsTable, PlacesEachGlyph) {
  const LayoutCase& c = GetParam();
  std::vector<GlyphPlacement> glyphs;
  // Placements are collected in order, so a skipped glyph, such as the ideographic space, shows up
  // as a shorter list.
  LayoutFixedCells(c.text.c_str(), 100, 50, c.layout, FakeExtent,
                   [&](const GlyphPlacement& glyph) { glyphs.push_back(glyph); });
  // Stops the test before the loop could index past the shorter of the two vectors.
  ASSERT_EQ(glyphs.size(), c.expected.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    // Centred cases fit half the cell less half the extent: a 7 x 9 "A" in a 16 cell lands at 100
    // + 8 - 3 = 105 and 50 + 8 - 4 = 54.
    EXPECT_EQ(glyphs[i].x, c.expected[i].x) << "glyph " << i;
    EXPECT_EQ(glyphs[i].y, c.expected[i].y) << "glyph " << i;
    EXPECT_EQ(glyphs[i].glyph, c.expected[i].glyph) << "glyph " << i;
  }
}

// kNone, the largest int, means no bound on the right, on the bottom, or for a measuring limit.
constexpr int kNone = std::numeric_limits<int>::max();

// A 16-pixel layout that places only the cells overlapping the clip.
FixedCellLayout Clipped(int left, int top, int right, int bottom) {
  // An unbounded left or top becomes the lowest int, so no cell starts before it. A right edge of
  // 132 ends the line at the third cell of a text at 100, because that cell starts at 132, while
  // 133 keeps the cell. A left edge of 116 drops the first cell, because that cell ends at 116.
  return {16, 16, false, false, left == kNone ? -kNone - 1 : left, top == kNone ? -kNone - 1 : top, right, bottom};
}

// One-byte glyphs sit (cell >> 3, (line >> 4) - 1) into their cells. The
// clip's cases put an edge at a cell's edge and a pixel further.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutFixedCellsTable,
    testing::Values(
        LayoutCase{"Cell10", "AB", {10, 10}, {{101, 49, "A"}, {111, 49, "B"}}},
        LayoutCase{"Cell16", "AB", {16, 16}, {{102, 50, "A"}, {118, 50, "B"}}},
        LayoutCase{"Cell32", "AB", {32, 32}, {{104, 51, "A"}, {136, 51, "B"}}},
        LayoutCase{"DoubleByteIsOneCellAtItsCorner", "あA", {16, 16}, {{100, 50, "あ"}, {118, 50, "A"}}},
        LayoutCase{"DoubleByteCell32", "字字", {32, 32}, {{100, 50, "字"}, {132, 50, "字"}}},
        LayoutCase{"IdeographicSpaceDrawsNothing", "\x81\x40" "A", {16, 16}, {{118, 50, "A"}}},
        LayoutCase{"LineFeedReturnsToTheLeftEdge", "ab\nc", {16, 16}, {{102, 50, "a"}, {118, 50, "b"}, {102, 66, "c"}}},
        LayoutCase{"EmptyLinesAddTheirHeight", "\n\nA", {10, 10}, {{101, 69, "A"}}},
        LayoutCase{"LowerCaseLeftToSymbols", "aBz", {16, 16, false, true}, {{118, 50, "B"}}},
        LayoutCase{"UpperCaseNeverSkipped", "AZ", {16, 16, false, true}, {{102, 50, "A"}, {118, 50, "Z"}}},
        LayoutCase{"CentredOneByte", "A", {16, 16, true}, {{105, 54, "A"}}},
        LayoutCase{"CentredDoubleByte", "あ", {16, 16, true}, {{101, 54, "あ"}}},
        LayoutCase{"CentredCell32", "Aあ", {32, 32, true}, {{113, 62, "A"}, {141, 62, "あ"}}},
        LayoutCase{"CentredCell10", "A", {10, 10, true}, {{102, 51, "A"}}},
        LayoutCase{"CentredIdeographicSpaceDrawsNothing", "\x81\x40", {16, 16, true}, {}},
        LayoutCase{"LoneLeadByteIsOneByte", "A\x82", {16, 16}, {{102, 50, "A"}, {118, 50, "\x82"}}},
        LayoutCase{"EmptyText", "", {16, 16}, {}},
        LayoutCase{"RightEdgeAtACellEndsItsLine", "ABC\nD", Clipped(kNone, kNone, 132, kNone),
                   {{102, 50, "A"}, {118, 50, "B"}, {102, 66, "D"}}},
        LayoutCase{"RightEdgePastACellKeepsIt", "ABC\nD", Clipped(kNone, kNone, 133, kNone),
                   {{102, 50, "A"}, {118, 50, "B"}, {134, 50, "C"}, {102, 66, "D"}}},
        LayoutCase{"LeftEdgeAtACellsEndDropsIt", "ABC", Clipped(116, kNone, kNone, kNone),
                   {{118, 50, "B"}, {134, 50, "C"}}},
        LayoutCase{"LeftEdgeInsideACellKeepsIt", "ABC", Clipped(115, kNone, kNone, kNone),
                   {{102, 50, "A"}, {118, 50, "B"}, {134, 50, "C"}}},
        LayoutCase{"BottomEdgeAtALineEndsTheText", "A\nB", Clipped(kNone, kNone, kNone, 66), {{102, 50, "A"}}},
        LayoutCase{"BottomEdgePastALineKeepsIt", "A\nB", Clipped(kNone, kNone, kNone, 67),
                   {{102, 50, "A"}, {102, 66, "B"}}},
        LayoutCase{"TopEdgeAtALinesEndDropsIt", "A\nB", Clipped(kNone, 66, kNone, kNone), {{102, 66, "B"}}},
        LayoutCase{"TopEdgeInsideALineKeepsIt", "A\nB", Clipped(kNone, 65, kNone, kNone),
                   {{102, 50, "A"}, {102, 66, "B"}}},
        LayoutCase{"DoubleBytePastTheRightEdgeEndsItsLine", "あいう\nえ", Clipped(kNone, kNone, 132, kNone),
                   {{100, 50, "あ"}, {116, 50, "い"}, {100, 66, "え"}}},
        LayoutCase{"ALineAsLongAsTheBoundKeepsTheLinesAfterIt", std::string(kLongestLineBytes, 'A') + "\nB",
                   Clipped(kNone, kNone, 132, kNone), {{102, 50, "A"}, {118, 50, "A"}, {102, 66, "B"}}},
        LayoutCase{"ALinePastTheBoundEndsTheText", std::string(kLongestLineBytes + 1, 'A') + "\nB",
                   Clipped(kNone, kNone, 132, kNone), {{102, 50, "A"}, {118, 50, "A"}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SymbolCase {
  const char* name;
  std::string text;
  FixedCellLayout layout;
  // With the origin at (0, 0), x and y are the cell's own offsets.
  std::vector<SymbolPlacement> expected;  // for a text at (0, 0)
};

class LayoutSymbolsTable : public testing::TestWithParam<SymbolCase> {};

// Each placement is the cell's x, y and the letter's offset from 'a', where z is 25. Other
// characters emit nothing, but a double-byte character or the ideographic space still advances one
// cell.
TEST_P(LayoutSymbolsTable, PlacesACellOverEachLowerCaseLetter) {
  std::vector<SymbolPlacement> symbols;
  LayoutSymbols(GetParam().text.c_str(), 0, 0, GetParam().layout,
                [&](const SymbolPlacement& symbol) { symbols.push_back(symbol); });
  EXPECT_EQ(symbols, GetParam().expected);
}

// In the clipped case, c starts at the right edge of 32 and ends its line, so d is placed on the
// next line with index 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutSymbolsTable,
    testing::Values(SymbolCase{"Letters", "abc", {16, 16}, {{0, 0, 0}, {16, 0, 1}, {32, 0, 2}}},
                    SymbolCase{"Cell10", "Az", {10, 16}, {{10, 0, 25}}},
                    SymbolCase{"Cell32", "\x81\x40" "b", {32, 16}, {{32, 0, 1}}},
                    SymbolCase{"DoubleByteAdvancesOneCell", "あz\nb", {16, 16}, {{16, 0, 25}, {0, 16, 1}}},
                    SymbolCase{"NoLowerCase", "ABC 1", {16, 16}, {}},
                    SymbolCase{"RightEdgeAtACellEndsItsLine", "abc\nd", Clipped(kNone, kNone, 32, kNone),
                               {{0, 0, 0}, {16, 0, 1}, {0, 16, 3}}},
                    SymbolCase{"BottomEdgeAtALineEndsTheText", "a\nb", Clipped(kNone, kNone, kNone, 16),
                               {{0, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MeasureCase {
  const char* name;
  std::string text;
  int cell;
  int line;
  int cx;
  int cy;
  // Bounds the measured width and height; the default leaves both unbounded.
  platform::TextExtent limit = {kNone, kNone};
};

class MeasureTextFixedTable : public testing::TestWithParam<MeasureCase> {};

// Width is the cell size times the character count of the widest line, and height is the line
// height times the number of lines. For example, "ab\nあいうえ\nc" in 32-pixel cells gives 4 x 32 =
// 128 by 3 x 32 = 96. A size that would pass an int comes back as the largest int, and a limit
// clamps each side.
TEST_P(MeasureTextFixedTable, CountsCharactersOfTheWidestLineAndTheLines) {
  const platform::TextExtent size = MeasureTextFixed(GetParam().text.c_str(), GetParam().cell, GetParam().line, GetParam().limit);
  EXPECT_EQ(size.cx, GetParam().cx);
  EXPECT_EQ(size.cy, GetParam().cy);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureTextFixedTable,
    testing::Values(MeasureCase{"EmptyIsOneLine", "", 16, 16, 0, 16},
                    MeasureCase{"OneLine", "abc", 16, 16, 48, 16},
                    MeasureCase{"DoubleByteCountsOnce", "あいA", 10, 10, 30, 10},
                    MeasureCase{"WidestLine", "ab\nあいうえ\nc", 32, 32, 128, 96},
                    MeasureCase{"TrailingLineFeedAddsALine", "abc\n", 16, 16, 48, 32},
                    MeasureCase{"LinesLongerThan511Bytes", std::string(600, 'x') + "\nab", 16, 16, 9600, 32},
                    MeasureCase{"AWidthOfIntMax", "a", kNone, 16, kNone, 16},
                    MeasureCase{"AWidthPastAnIntIsIntMax", "ab", kNone, 16, kNone, 16},
                    MeasureCase{"AHeightPastAnIntIsIntMax", "a\nb", 16, kNone, 16, kNone},
                    MeasureCase{"AWidthAtTheLimit", "abc", 16, 16, 48, 16, {48, 16}},
                    MeasureCase{"AWidthPastTheLimitIsTheLimit", "abcd\nab", 16, 16, 50, 32, {50, 32}},
                    MeasureCase{"AHeightAtTheLimit", "a\nb", 16, 16, 16, 32, {16, 32}},
                    MeasureCase{"AHeightPastTheLimitIsTheLimit", "a\nb\nc", 16, 16, 16, 20, {16, 20}},
                    // Lines past the height limit are not read: their width
                    // does not count.
                    MeasureCase{"LinesPastTheHeightLimitAreNotRead", "a\nb\ncdef", 16, 16, 16, 32, {100, 32}},
                    MeasureCase{"ALineAsLongAsTheBoundKeepsTheLinesAfterIt", std::string(kLongestLineBytes, 'x') + "\nab",
                                1, 16, kLongestLineBytes, 32},
                    MeasureCase{"ALinePastTheBoundEndsTheText", std::string(kLongestLineBytes + 1, 'x') + "\nab", 1, 16,
                                kLongestLineBytes, 16}),
    [](const auto& info) { return std::string(info.param.name); });

// Counts the bytes before the first line feed or the terminator, whichever comes first.
TEST(GetLineLength, StopsAtTheFirstLineFeed) {
  EXPECT_EQ(GetLineLength("ab\ncd"), 2);
  EXPECT_EQ(GetLineLength("abc"), 3);
  EXPECT_EQ(GetLineLength("\nabc"), 0);
  EXPECT_EQ(GetLineLength(""), 0);
}

// A stored text is drawn at every frame: each reader of lines reads no
// further into a line than the bound and the byte after it, however long the
// line runs on. The text below has no end within its buffer, so a read past
// them is a heap overflow to the sanitizer.
TEST(LongestLine, ALineIsReadNoFurtherThanTheBoundAndTheByteAfterIt) {
  // This buffer has no terminator, so only the bound plus the one byte after it may be read.
  const std::vector<char> line(kLongestLineBytes + 1, 'x');
  EXPECT_EQ(GetLineLength(line.data()), kLongestLineBytes);
  int placed = 0;
  // The layout is unclipped, so every byte up to the bound is placed, one glyph per cell.
  LayoutFixedCells(line.data(), 0, 0, {16, 16}, FakeExtent, [&](const GlyphPlacement&) { ++placed; });
  EXPECT_EQ(placed, kLongestLineBytes);
  int symbols = 0;
  // Every byte is a lower-case x, so each position inside the bound gives one symbol.
  LayoutSymbols(line.data(), 0, 0, {16, 16}, [&](const SymbolPlacement&) { ++symbols; });
  EXPECT_EQ(symbols, kLongestLineBytes);
  // A cell width of 1 makes the width equal the character count of the line that was read.
  EXPECT_EQ(MeasureTextFixed(line.data(), 1, 16).cx, kLongestLineBytes);
}

}  // namespace

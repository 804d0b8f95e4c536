/*
 * Checks the geometry helpers that turn an effect's parameters into rectangles to fill or blits to
 * copy, with no drawing involved. Each test compares the returned FillRect or BandBlt lists with
 * values worked out by hand. Several tests cover edge cases: zero or negative sizes, leftover
 * rows, areas far outside the destination, and parameters at the ends of int. For these cases the
 * helpers must stay bounded and give defined results. A reference lister, EveryMeetingBand,
 * restates the interlace rule so that many areas can be checked at once.
 */
#include "graphics/effect_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

TEST(FrameEdges, LieInsideTheRectangleTopBottomLeftRight) {
  // The top strip sits at y 20 and the bottom one at 20 + 50 - 2 = 68. The left strip sits at x 10
  // and the right one at 10 + 100 - 2 = 108, so all four stay inside the 100 x 50 rectangle.
  EXPECT_EQ(FrameEdges(10, 20, 100, 50, 2),
            (std::vector<FillRect>{{10, 20, 100, 2}, {10, 68, 100, 2}, {10, 20, 2, 50}, {108, 20, 2, 50}}));
}

struct NumberCase {
  const char* name;
  int value;
  int minDigits;
  bool center;
  std::vector<int> xs;      // cells at y 0, 16 wide, from a strip at (0, 0)
  std::vector<int> digits;  // digit drawn in each cell
};

class NumberCellsTable : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberCellsTable, DrawsOneCellPerDigitMostSignificantFirst) {
  const NumberCase& c = GetParam();
  // The cells are placed from x 100 and each is 16 wide, so the expected sx of digit d is d * 16
  // within the strip.
  const std::vector<BandBlt> cells = NumberCells(100, 0, 16, 16, 0, 0, c.value, c.minDigits, c.center);
  ASSERT_EQ(cells.size(), c.xs.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ(cells[i].x, c.xs[i]);
    EXPECT_EQ(cells[i].sx, c.digits[i] * 16);
    EXPECT_EQ(cells[i].w, 16);
  }
}

// Leading padding cells are not drawn. For 7 in three cells, only the last cell is drawn, at 100 +
// 2 * 16 = 132. Centred, the two padding cells are halved to 116. For 5 in two centred cells, the
// one padding cell gives 16 / 2 = 8, so the cell is at 108.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberCellsTable,
    testing::Values(NumberCase{"SevenInThreeCells", 7, 3, false, {132}, {7}},
                    NumberCase{"SevenInThreeCellsCentred", 7, 3, true, {116}, {7}},
                    NumberCase{"ZeroIsOneCell", 0, 0, false, {100}, {0}},
                    NumberCase{"MoreDigitsThanAsked", 1234, 2, false, {100, 116, 132, 148}, {1, 2, 3, 4}},
                    NumberCase{"OddPaddingCentredRoundsDown", 5, 2, true, {108}, {5}},
                    NumberCase{"TenDigits",
                               2147483647,
                               0,
                               false,
                               {100, 116, 132, 148, 164, 180, 196, 212, 228, 244},
                               {2, 1, 4, 7, 4, 8, 3, 6, 4, 7}},
                    NumberCase{"NegativeDrawsAsZero", -42, 3, false, {132}, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Bands of 4, 4 and 2 rows at accumulators 144, 288 and 432 degrees.
TEST(WaveBands, CutsRowsIntoBandsShiftedAlongTheSine) {
  // Ten rows in bands of 4 give bands of 4, 4 and the leftover 2. Band k starts at row 60 + 4k and
  // source row 6 + 4k, and only x moves along the sine.
  const std::vector<BandBlt> bands = WaveBands(50, 60, 30, 10, 2, 8.0, 15, 4, 5, 6, false, 480);
  ASSERT_EQ(bands.size(), 3u);
  const int heights[] = {4, 4, 2};
  const double accumulators[] = {144, 288, 432};
  for (int k = 0; k < 3; ++k) {
    // The shift is truncated toward zero: the amplitude times the sine of the phase plus the
    // accumulator, doubled and converted from degrees.
    const int shift = static_cast<int>(std::trunc(8.0 * std::sin((15 + accumulators[k]) * 2 * 0.017453292519943295)));
    EXPECT_EQ(bands[k], (BandBlt{50 + shift, 60 + 4 * k, 30, heights[k], 5, 6 + 4 * k})) << "band " << k;
  }
}

TEST(WaveBands, ColumnsShiftUpAndDown) {
  // With columns, an 8-wide area in bands of 4 gives two full-height column bands. The sine of 180
  // or 360 degrees times 10 truncates to 0, so y stays 0.
  const std::vector<BandBlt> bands = WaveBands(0, 0, 8, 20, 1, 10.0, 0, 4, 0, 0, true, 480);
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0], (BandBlt{0, 0, 4, 20, 0, 0}));  // sin 180 degrees
  EXPECT_EQ(bands[1], (BandBlt{4, 0, 4, 20, 4, 0}));  // sin 360 degrees
}

// A band size of zero or less, or an empty extent along the cut direction, gives no bands.
TEST(WaveBands, NothingForEmptyBandsOrAreas) {
  EXPECT_TRUE(WaveBands(0, 0, 10, 10, 1, 5.0, 0, 0, 0, 0, false, 480).empty());
  EXPECT_TRUE(WaveBands(0, 0, 10, 10, 1, 5.0, 0, -2, 0, 0, false, 480).empty());
  EXPECT_TRUE(WaveBands(0, 0, 10, 0, 1, 5.0, 0, 2, 0, 0, false, 480).empty());
  EXPECT_TRUE(WaveBands(0, 0, -4, 10, 1, 5.0, 0, 2, 0, 0, true, 480).empty());
}

TEST(InterlaceBands, OddBandsLeftThenEvenBandsRight) {
  // Ten rows in bands of 3 give three bands, and the tenth row is dropped. Odd band 1 moves left
  // by 5 and is listed before even bands 0 and 2, which move right.
  EXPECT_EQ(InterlaceBands(100, 0, 40, 10, 3, 5, 0, 0, false, 480),
            (std::vector<BandBlt>{{95, 3, 40, 3, 0, 3}, {105, 0, 40, 3, 0, 0}, {105, 6, 40, 3, 0, 6}}));
  // In columns, the odd column band at x 2 moves up to 93 and reads source x 1 + 2. The even band
  // at x 0 moves down to 107.
  EXPECT_EQ(InterlaceBands(0, 100, 4, 30, 2, 7, 1, 1, true, 640),
            (std::vector<BandBlt>{{2, 93, 2, 30, 3, 1}, {0, 107, 2, 30, 1, 1}}));
}

TEST(InterlaceBands, EdgeSizes) {
  // A band of 0 gives the whole area as one unshifted blit. A band equal to the height gives one
  // even band shifted right, and a larger band gives nothing.
  EXPECT_EQ(InterlaceBands(1, 2, 30, 40, 0, 9, 3, 4, false, 480), (std::vector<BandBlt>{{1, 2, 30, 40, 3, 4}}));
  EXPECT_TRUE(InterlaceBands(0, 0, 30, 10, 11, 9, 0, 0, false, 480).empty());
  EXPECT_EQ(InterlaceBands(0, 0, 30, 10, 10, 9, 0, 0, false, 480), (std::vector<BandBlt>{{9, 0, 30, 10, 0, 0}}));
  EXPECT_TRUE(InterlaceBands(0, 0, 30, 10, -2, 9, 0, 0, false, 480).empty());
}

// Every band of the area, as the blits get them: those that meet the
// destination are the ones listed, in the same order.
std::vector<BandBlt> EveryMeetingBand(int x, int y, int w, int h, int band, int shift, int sx, int sy, bool columns,
                                      int destinationSize) {
  std::vector<BandBlt> all;
  // Only whole bands count, so a leftover shorter than a band is dropped.
  const long long count = (columns ? w : h) / band;
  for (int odd : {1, 0}) {
    for (long long k = odd; k < count; k += 2) {
      // The place is worked out in long long, so x or y plus the offset and the band size cannot
      // overflow int.
      const long long offset = k * band, place = (columns ? x : y) + offset;
      // Bands that end at or before 0, or start at or past the destination size, are skipped.
      if (place + band <= 0 || place >= destinationSize) continue;
      const int s = odd ? -shift : shift;
      if (columns) {
        all.push_back({static_cast<int>(place), y + s, band, h, static_cast<int>(sx + offset), sy});
      } else {
        all.push_back({x + s, static_cast<int>(place), w, band, sx, static_cast<int>(sy + offset)});
      }
    }
  }
  return all;
}

TEST(InterlaceBands, OnlyTheBandsThatMeetTheDestinationInTheirOrder) {
  const struct {
    int x, y, w, h, band;
    bool columns;
  } areas[] = {
      {0, 0, 640, 480, 20, false},   {0, 0, 640, 480, 7, true},     {10, -35, 100, 100, 3, false},
      {10, -36, 100, 100, 3, false}, {10, 470, 100, 100, 4, false}, {-50, 5, 100, 40, 6, true},
      {600, 5, 100, 40, 5, true},    {5, -300, 20, 900, 1, false},  {0, 480, 50, 50, 2, false},
      {0, -50, 50, 50, 2, false},    {0, -49, 50, 50, 2, false},    {-641, 0, 640, 50, 1, true},
  };
  for (const auto& a : areas) {
    const int size = a.columns ? 640 : 480;
    EXPECT_EQ(InterlaceBands(a.x, a.y, a.w, a.h, a.band, 3, 7, 9, a.columns, size),
              EveryMeetingBand(a.x, a.y, a.w, a.h, a.band, 3, 7, 9, a.columns, size))
        << a.x << "," << a.y << " " << a.w << "x" << a.h << " band " << a.band;
  }
}

// A character drawn 2^22 pixels tall in one-row bands lists the
// destination's rows, not millions of bands, wherever it stands.
TEST(InterlaceBands, AHugeAreaListsNoMoreThanTheDestinationHolds) {
  // These starting rows put the bands' y values and sy INT_MAX - 3 at the ends of int. At most one
  // blit per destination row may come back.
  for (const int y : {0, -(1 << 21), INT_MIN, 479, INT_MAX - 5}) {
    const std::vector<BandBlt> bands = InterlaceBands(0, y, 64, 1 << 22, 1, 2, 0, INT_MAX - 3, false, 480);
    ASSERT_LE(bands.size(), 480u) << y;
    EXPECT_TRUE(std::all_of(bands.begin(), bands.end(), [](const BandBlt& b) { return b.y >= 0 && b.y < 480; }))
        << y;
  }
  // An area from -2^21 that is 2^22 rows tall covers all 480 rows, so exactly 480 one-row bands
  // meet the destination. In columns, 640 columns in bands of 2 give 320.
  EXPECT_EQ(InterlaceBands(0, -(1 << 21), 64, 1 << 22, 1, 2, 0, 0, false, 480).size(), 480u);
  EXPECT_EQ(InterlaceBands(-(1 << 21), 0, 1 << 22, 64, 2, 2, 0, 0, true, 640).size(), 320u);
}

struct CardCase {
  int frame;
  int c;
  bool back;
};

// Width 100 about the vertical axis: the front narrows, the back widens and
// narrows, the front widens.
TEST(CardFlip, FollowsTheTriangleWaveAndTurnsTheCard) {
  for (const CardCase& card : {CardCase{0, 0, false}, CardCase{49, 49, false}, CardCase{50, 49, true},
                               CardCase{99, 0, true}, CardCase{100, 0, true}, CardCase{149, 49, true},
                               CardCase{150, 49, false}, CardCase{199, 0, false}, CardCase{200, 0, false}}) {
    // Axis 0 narrows the width by an inset c on each side. Frames 0 to 49 show the front
    // narrowing, 50 to 99 the back widening, 100 to 149 the back narrowing, and 150 to 199 the
    // front widening.
    const CardFlipFrame frame = CardFlip(10, 20, 100, 30, card.frame, 0);
    EXPECT_TRUE(frame.bVisible);
    EXPECT_EQ(frame.bBack, card.back) << card.frame;
    EXPECT_EQ(frame.rect, (FillRect{10 + card.c, 20, 100 - 2 * card.c, 30})) << card.frame;
  }
  // Axis 1 narrows the height. Frame 60 falls in the back's widening half, where c = 99 - 60 = 39.
  EXPECT_EQ(CardFlip(10, 20, 30, 100, 60, 1).rect, (FillRect{10, 20 + 39, 30, 100 - 78}));
}

TEST(CardFlip, DrawsNothingForAnUnknownAxisOrASizeBelowTwo) {
  // Axis 2 is not drawn, and neither is a size below 2 along the turning axis. A width of 2 still
  // is.
  EXPECT_FALSE(CardFlip(0, 0, 100, 100, 3, 2).bVisible);
  EXPECT_FALSE(CardFlip(0, 0, 1, 100, 3, 0).bVisible);
  EXPECT_FALSE(CardFlip(0, 0, 100, 0, 3, 1).bVisible);
  EXPECT_TRUE(CardFlip(0, 0, 2, 100, 3, 0).bVisible);
}

TEST(Quarters, MoveApartDiagonallyAndReassembleAtDistanceZero) {
  // At distance 0 the four 20 x 10 quarters tile the area, each reading source 3, 4 plus its own
  // offset.
  EXPECT_EQ(Quarters(100, 50, 40, 20, 3, 4, 0),
            (std::vector<BandBlt>{{100, 50, 20, 10, 3, 4}, {120, 50, 20, 10, 23, 4}, {100, 60, 20, 10, 3, 14},
                                  {120, 60, 20, 10, 23, 14}}));
  // Halves of 41 x 21 round down to 20 x 10, and each quarter moves 5 away diagonally. For
  // example, the top-right one lands at x 100 + 20 + 5 = 125 and y 50 - 5 = 45.
  EXPECT_EQ(Quarters(100, 50, 41, 21, 0, 0, 5),
            (std::vector<BandBlt>{{95, 45, 20, 10, 0, 0}, {125, 45, 20, 10, 20, 0}, {95, 65, 20, 10, 0, 10},
                                  {125, 65, 20, 10, 20, 10}}));
}

}  // namespace

// An effect's stored parameter at the ends of int moves the blits with
// 32-bit wrap-around: each place is defined, whatever the file held.
TEST(EffectGeometry, StoredParametersAtTheEndsOfIntWrap) {
  EXPECT_EQ(Quarters(100, 50, 40, 20, 0, 0, INT_MAX)[0].x, 100 - INT_MAX);
  // -100 - INT_MAX is below INT_MIN, so the expected x adds 2^32.
  EXPECT_EQ(Quarters(-100, -50, 40, 20, 0, 0, INT_MAX)[0].x, static_cast<int>(-100LL - INT_MAX + (1LL << 32)));
  EXPECT_EQ(Quarters(100, 50, 40, 20, 0, 0, INT_MAX)[3].y, static_cast<int>(50LL + 10 + INT_MAX - (1LL << 32)));
  EXPECT_TRUE(CardFlip(0, 0, 100, 100, INT_MAX, 0).bVisible);
  // Negating INT_MIN wraps back to INT_MIN, so the odd and even bands both land at 10 + INT_MIN.
  EXPECT_EQ(InterlaceBands(10, 0, 100, 8, 2, INT_MIN, 0, 0, false, 480)[0].x, 10 + INT_MIN);
  EXPECT_EQ(InterlaceBands(10, 0, 100, 8, 2, INT_MIN, 0, 0, false, 480).back().x, 10 + INT_MIN);
  // Bands at 135, 225, 315 and 405 degrees: the sine's sign alternates
  // +, -, -, +, and a shift beyond int stops at the end on its side.
  const struct {
    double amplitude;
    int x[4];
  } waves[] = {{1e300, {INT_MAX, INT_MIN, INT_MIN, INT_MAX}},
               {-1e300, {INT_MIN, INT_MAX, INT_MAX, INT_MIN}},
               {std::nan(""), {0, 0, 0, 0}}};
  for (const auto& wave : waves) {
    // An amplitude of 1e300 saturates to the end of int on the sine's side, and a NaN amplitude
    // moves nothing.
    const std::vector<BandBlt> bands = WaveBands(0, 0, 64, 64, 1, wave.amplitude, 45, 16, 0, 0, false, 480);
    ASSERT_EQ(bands.size(), 4u);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(bands[k].x, wave.x[k]) << wave.amplitude << " band " << k;
  }
}

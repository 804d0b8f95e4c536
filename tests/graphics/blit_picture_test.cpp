// Blits and fills on small surfaces in every mode, drawn as ASCII pictures.
//
// Legend (palette numbers): '.' 10, A 20, B 30, C 40, D 50, k 0 (the
// transparent colour). A character stands for the pixel value that a fill
// with its palette number leaves on a surface of the mode, so the same
// pictures hold on every back end and depth.
#include "graphics/blit.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "graphics/palette_colours.h"
#include "graphics/surface_effects.h"
#include "graphics/surface_lock.h"
#include "platform/video/d3d9.h"
#include "support/graphics_device.h"
#include "support/thread_cpu_time.h"

namespace {

using Picture = std::vector<std::string>;

struct LegendEntry {
  char symbol;
  std::uint32_t palette;
};
constexpr LegendEntry kLegend[] = {{'.', 10}, {'A', 20}, {'B', 30}, {'C', 40}, {'D', 50}, {'k', 0}};

std::uint32_t PaletteOf(char symbol) {
  for (const LegendEntry& e : kLegend)
    if (e.symbol == symbol) return e.palette;
  ADD_FAILURE() << "no legend entry " << symbol;
  return 0;
}

// Surfaces of one test, released at its end (before the device).
class Surfaces {
 public:
  ~Surfaces() {
    for (DDSURFACEDATA& s : m_Surfaces) DDReleaseSurface(&s);
  }
  DDSURFACEDATA* Make(const Picture& picture, bool systemMemory) {
    DDSURFACEDATA& s = m_Surfaces.emplace_back();
    const int width = static_cast<int>(picture[0].size()), height = static_cast<int>(picture.size());
    EXPECT_TRUE(DDCreateSurface(&s, width, height, 1, systemMemory, systemMemory, 0, 0));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) DDFillRectPal(&s, x, y, 1, 1, PaletteOf(picture[y][x]));
    return &s;
  }

 private:
  std::deque<DDSURFACEDATA> m_Surfaces;
};

// The surface's pixels in legend symbols ('?' for a value no symbol gives).
Picture Draw(DDSURFACEDATA* surface, Surfaces& surfaces) {
  std::vector<std::pair<std::uint32_t, char>> values;
  for (const LegendEntry& e : kLegend) {
    cSurfaceLock probe(surfaces.Make({std::string(1, e.symbol)}, false));
    values.emplace_back(probe.GetPixel(0, 0), e.symbol);
  }
  cSurfaceLock lock(surface);
  EXPECT_NE(lock.m_pBits, nullptr);
  Picture picture(static_cast<std::size_t>(surface->nHeight), std::string(static_cast<std::size_t>(surface->nWidth), '?'));
  for (int y = 0; y < surface->nHeight; ++y)
    for (int x = 0; x < surface->nWidth; ++x)
      for (const auto& [value, symbol] : values)
        if (lock.GetPixel(x, y) == value) {
          picture[y][x] = symbol;
          break;
        }
  return picture;
}

std::string Show(const Picture& picture) {
  std::string text = "\n";
  for (const std::string& row : picture) text += row + "\n";
  return text;
}

const Picture kSource = {
    "ABkC",
    "kDDk",
    "CkBA",
};

const Picture kBlank = {"........", "........", "........", "........"};

using DrawCall = std::function<void(DDSURFACEDATA* dst, DDSURFACEDATA* src)>;

struct BlitCase {
  const char* name;
  DrawCall draw;
  Picture expected;
  // The Direct3D copy where a texture on either side is in system memory,
  // where it differs from the quad (its own clipping and sampling); empty:
  // the same.
  Picture expectedSoftware = {};
  // DirectDraw's where it differs from Direct3D's quad; empty: the same.
  Picture expectedDirectDraw = {};
};

const BlitCase kCases[] = {
    {"CopyAt1x1", [](auto d, auto s) { DDBlt(d, 1, 1, 4, 3, s, 0, 0, 0); },
     {"........", ".ABkC...", ".kDDk...", ".CkBA..."}},
    {"KeyedCopyLeavesTransparentPixelsOut", [](auto d, auto s) { DDBlt(d, 1, 1, 4, 3, s, 0, 0, 1); },
     {"........", ".AB.C...", "..DD....", ".C.BA..."}},
    {"ClippedAtTheLeftEdge", [](auto d, auto s) { DDBlt(d, -2, 0, 4, 3, s, 0, 0, 0); },
     {"kC......", "Dk......", "BA......", "........"}},
    {"ClippedAtTheRightEdge", [](auto d, auto s) { DDBlt(d, 6, 0, 4, 3, s, 0, 0, 0); },
     {"......AB", "......kD", "......Ck", "........"}},
    {"ClippedAtTheBottom", [](auto d, auto s) { DDBlt(d, 0, 2, 4, 3, s, 0, 0, 0); },
     {"........", "........", "ABkC....", "kDDk...."}},
    {"NegativeSourceStartIsRaisedWithoutMovingTheDestination",
     [](auto d, auto s) { DDBlt(d, 0, 0, 4, 3, s, -1, 0, 0); },
     {"ABk.....", "kDD.....", "CkB.....", "........"},
     {".ABk....", ".kDD....", ".CkB....", "........"}},
    {"ZeroWidthDrawsNothing", [](auto d, auto s) { DDBlt(d, 0, 0, 0, 3, s, 0, 0, 0); },
     {"........", "........", "........", "........"}},
    {"StretchedToTwiceTheWidth", [](auto d, auto s) { DDBltStretch(d, 0, 0, 8, 3, s, 0, 0, 4, 3, 0); },
     {"AABBkkCC", "kkDDDDkk", "CCkkBBAA", "........"}},
    {"ShrunkToHalfTheWidthSamplesPixelCentres", [](auto d, auto s) { DDBltStretch(d, 0, 0, 2, 3, s, 0, 0, 4, 3, 0); },
     {"BC......", "Dk......", "kA......", "........"},
     {"Ak......", "kD......", "CB......", "........"}},
    // Half the asked source lies past its right edge: the quad and the
    // software copy draw the half inside at the asked scale, DirectDraw
    // stretches it over the whole destination rectangle.
    {"StretchedFromTheSourcesRightHalfAndPastIt", [](auto d, auto s) { DDBltStretch(d, 0, 0, 8, 3, s, 2, 0, 4, 3, 0); },
     {"kkCC....", "DDkk....", "BBAA....", "........"}, {},
     {"kkkkCCCC", "DDDDkkkk", "BBBBAAAA", "........"}},
    {"StretchedAcrossTheRightEdge", [](auto d, auto s) { DDBltStretch(d, 4, 0, 8, 3, s, 0, 0, 4, 3, 0); },
     {"....AABB", "....kkDD", "....CCkk", "........"}},
    {"MirroredCell", [](auto d, auto s) { DDBltStretch(d, 1, 0, 4, 3, s, 4, 0, -4, 3, 0); },
     {".CkBA...", ".kDDk...", ".ABkC...", "........"}},
    {"MirrorStartingInsideTheCell", [](auto d, auto s) { DDBltStretch(d, -1, 0, 4, 3, s, 4, 0, -4, 3, 0); },
     {"kBA.....", "DDk.....", "BkC.....", "........"}},
    {"MirroredAndKeyed", [](auto d, auto s) { DDBltStretch(d, 1, 0, 4, 3, s, 4, 0, -4, 3, 1); },
     {".C.BA...", "..DD....", ".AB.C...", "........"}},
    {"UpsideDownByNegativeHeight", [](auto d, auto s) { DDBltStretch(d, 0, 0, 4, 3, s, 0, 3, 4, -3, 0); },
     {"CkBA....", "kDDk....", "ABkC....", "........"},
     {"........", "CkBA....", "kDDk....", "........"}},
    {"FillLargerThanTheSurfaceFillsAll", [](auto d, auto) { DDFillRectPal(d, -5, -5, 100, 100, 20); },
     {"AAAAAAAA", "AAAAAAAA", "AAAAAAAA", "AAAAAAAA"}},
    {"FillCutAtTheEdges", [](auto d, auto) { DDFillRectPal(d, 6, 2, 10, 10, 30); },
     {"........", "........", "......BB", "......BB"}},
    {"FillWithTheTransparentColour", [](auto d, auto) { DDFillRectPal(d, 0, 0, 2, 2, 0); },
     {"kk......", "kk......", "........", "........"}},
    {"ClearSurface", [](auto d, auto) { DDClearSurfacePal(d, 50); },
     {"DDDDDDDD", "DDDDDDDD", "DDDDDDDD", "DDDDDDDD"}},
    {"CircleOfRadiusTwo", [](auto d, auto s) { DDBltCircle(d, 4, 2, 9, 9, 2, 1, s, 2, 1, 0); },
     {"........", "...Bk...", "...DD...", "...kB..."}},
    // Rectangles from data reach the ends of int and far past the surfaces;
    // every draw below finishes at once whatever its size.
    {"DestinationAtTheEndOfInt", [](auto d, auto s) { DDBlt(d, INT_MAX - 8, 0, 16, 3, s, 0, 0, 0); }, kBlank},
    {"SourceAtTheEndOfInt", [](auto d, auto s) { DDBlt(d, 0, 0, 8, 3, s, INT_MAX - 4, 0, 0); }, kBlank},
    {"SourceRowAtTheEndOfInt", [](auto d, auto s) { DDBlt(d, 0, -8, 4, 16, s, 0, INT_MAX - 4, 0); }, kBlank},
    {"StretchedToTheEndOfInt",
     [](auto d, auto s) { DDBltStretch(d, INT_MAX - 8, INT_MAX - 2, 16, 4, s, 0, 0, 4, 3, 0); }, kBlank},
    {"StretchedFromTheEndOfInt", [](auto d, auto s) { DDBltStretch(d, 0, 0, 8, 3, s, INT_MAX - 4, 0, 16, 3, 0); },
     kBlank},
    {"StretchedFromTheLastRowOfInt", [](auto d, auto s) { DDBltStretch(d, 0, 0, 8, 4, s, 0, INT_MAX - 1, 4, 3, 0); },
     kBlank},
    {"MirroredFromTheStartOfInt", [](auto d, auto s) { DDBltStretch(d, 0, 0, 8, 3, s, INT_MIN + 2, 0, -16, 3, 0); },
     kBlank},
    {"IntMaxSquareFromTheStartOfInt",
     [](auto d, auto s) { DDBlt(d, INT_MIN + 2, INT_MIN + 2, INT_MAX, INT_MAX, s, 0, 0, 0); }, kBlank},
    // The quad raises the negative source start to 0 and so moves the
    // rectangle's end out of the destination; the software copy keeps each
    // destination column on its source column: only the last one meets both.
    {"LastColumnOfAnIntMaxWideRectangle",
     [](auto d, auto s) { DDBlt(d, -(INT_MAX - 1), 0, INT_MAX, 3, s, -(INT_MAX - 1), 0, 0); }, kBlank,
     {"A.......", "k.......", "C.......", "........"}},
    {"HugeRectangleClippedOnEverySide", [](auto d, auto s) { DDBlt(d, -1, -1, 20000, 20000, s, 0, 0, 0); },
     {"DDk.....", "kBA.....", "........", "........"}},
    // The quad clips the source to nothing (each source pixel covers five
    // million columns and 21 rows); the software copy samples it.
    {"StretchedTwentyMillionWide", [](auto d, auto s) { DDBltStretch(d, 0, 0, 20000000, 64, s, 0, 0, 4, 3, 0); },
     kBlank, {"AAAAAAAA", "AAAAAAAA", "AAAAAAAA", "AAAAAAAA"}},
    {"StretchedIntMaxSquare", [](auto d, auto s) { DDBltStretch(d, 0, 0, INT_MAX, INT_MAX, s, 0, 0, 4, 3, 0); },
     kBlank, {"AAAAAAAA", "AAAAAAAA", "AAAAAAAA", "AAAAAAAA"}},
};

// Blitting needs the transparent colour to be palette colour 0's value.
void UsePaletteZeroAsTransparent() {
  if (!g_lpD3DState) g_dwTransmit = PalNumToRGB(0);
}

// Where the surfaces live: in Direct3D mode a texture in system memory on
// either side makes a blit the software copy.
enum class Memory { Video, SystemMemorySource, SystemMemoryDestination };

class BlitPictures : public testing::TestWithParam<std::tuple<GraphicsMode, BlitCase, Memory>> {};

TEST_P(BlitPictures, DrawTheExpectedPicture) {
  const auto& [mode, blit, memory] = GetParam();
  ScopedGraphicsDevice device(mode);
  ASSERT_TRUE(device.Started());
  UsePaletteZeroAsTransparent();
  Surfaces surfaces;
  DDSURFACEDATA* destination =
      surfaces.Make({"........", "........", "........", "........"}, memory == Memory::SystemMemoryDestination);
  DDSURFACEDATA* source = surfaces.Make(kSource, memory == Memory::SystemMemorySource);
  const double begin = ThreadCpuSeconds();
  blit.draw(destination, source);
  EXPECT_LT(ThreadCpuSeconds() - begin, 0.1) << "a draw costs what it draws, whatever the rectangle's size";
  const bool software = memory != Memory::Video && mode.bDirect3D;
  const Picture& expected = software && !blit.expectedSoftware.empty()             ? blit.expectedSoftware
                            : !mode.bDirect3D && !blit.expectedDirectDraw.empty() ? blit.expectedDirectDraw
                                                                                  : blit.expected;
  EXPECT_EQ(Show(Draw(destination, surfaces)), Show(expected));
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, BlitPictures,
    testing::Combine(testing::ValuesIn(kGraphicsModes), testing::ValuesIn(kCases),
                     testing::Values(Memory::Video, Memory::SystemMemorySource, Memory::SystemMemoryDestination)),
    [](const auto& info) {
      const Memory memory = std::get<2>(info.param);
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
             (memory == Memory::SystemMemorySource        ? "_SystemMemorySource"
              : memory == Memory::SystemMemoryDestination ? "_SystemMemoryDestination"
                                                          : "");
    });

// A copy from a texture in system memory into a render target locks the
// target, which copies it whole and back; a copy that meets none of the
// target locks nothing.
TEST(SoftwareCopyIntoARenderTarget, LocksItOnlyWhenTheCopyMeetsIt) {
  ScopedGraphicsDevice device({"D3D32", 1, 32, 0, false});
  ASSERT_TRUE(device.Started());
  Surfaces surfaces;
  DDSURFACEDATA* target = surfaces.Make(kBlank, false);
  DDSURFACEDATA* source = surfaces.Make(kSource, true);
  const struct {
    const char* name;
    int x, y, w, h;
    bool locks;
  } cases[] = {
      {"inside", 1, 1, 4, 3, true},          {"over the right edge", 6, 0, 4, 3, true},
      {"past the right edge", 8, 0, 4, 3, false}, {"past the bottom", 0, 4, 4, 3, false},
      {"before the left edge", -4, 0, 4, 3, false}, {"stretched past the top", 0, -6, 8, 6, false},
      {"far past at the end of int", INT_MAX - 2, 0, 4, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t before = platform::WholeSurfaceBytesCopied();
    DDBltStretch(target, c.x, c.y, c.w, c.h, source, 0, 0, 4, 3, 0);
    EXPECT_EQ(platform::WholeSurfaceBytesCopied() != before, c.locks);
  }
}

// On a full-screen 16-bit Direct3D screen the back buffer is R5G6B5 and
// textures A1R5G5B5: a copy from a texture in system memory onto the back
// buffer converts each pixel, so that its colour shows as it is (the screen's
// green has one bit more), keyed or not, stretched or not.
TEST(SoftwareCopyToTheScreen, ShowsTheTexturesColoursInTheScreensFormat) {
  ScopedGraphicsDevice device({"D3D16FullScreen", 1, 16, 0, false});
  ASSERT_TRUE(device.Started());
  ASSERT_NE(std::memcmp(&g_cfScreen, &g_cfSurface, sizeof g_cfScreen), 0);
  Surfaces surfaces;
  DDSURFACEDATA* source = surfaces.Make(kSource, true);
  const auto channels = [](std::uint32_t pixel, const DDCOLORFORMAT& f) {
    const auto top5 = [&](int shift, int maximum) {
      const std::uint32_t v = pixel >> shift & static_cast<std::uint32_t>(maximum);
      return maximum == 63 ? v >> 1 : v;
    };
    return std::array<std::uint32_t, 3>{top5(f.nShiftR, f.nMaxR), top5(f.nShiftG, f.nMaxG), top5(f.nShiftB, f.nMaxB)};
  };
  // The copy at its size and stretched to twice it (the stretch walks each
  // pixel of the destination apart).
  for (const int scale : {1, 2})
    for (const int keyed : {0, 1}) {
      DDFillRectPal(&g_sdBackBuffer, 0, 0, 8 * scale, 8 * scale, PaletteOf('.'));
      DDBltStretch(&g_sdBackBuffer, 1, 1, 4 * scale, 3 * scale, source, 0, 0, 4, 3, keyed);
      cSurfaceLock from(source);
      cSurfaceLock screen(&g_sdBackBuffer);
      ASSERT_NE(from.m_pBits, nullptr);
      ASSERT_NE(screen.m_pBits, nullptr);
      for (int y = 0; y < 3 * scale; ++y)
        for (int x = 0; x < 4 * scale; ++x) {
          if (keyed && kSource[y / scale][x / scale] == 'k') continue;
          EXPECT_EQ(channels(screen.GetPixel(1 + x, 1 + y), g_cfScreen),
                    channels(from.GetPixel(x / scale, y / scale), g_cfSurface))
              << "pixel " << x << "," << y << " at scale " << scale << (keyed ? " keyed" : "");
        }
    }
}

}  // namespace

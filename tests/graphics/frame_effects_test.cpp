// Frames, digits and the fades drawn on a device in every mode.
#include "graphics/frame_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <map>

#include "graphics/blit.h"
#include "graphics/fade_progress.h"
#include "graphics/palette_colours.h"
#include "graphics/screen_fade.h"
#include "graphics/surface_lock.h"
#include "support/graphics_device.h"

namespace {

class FrameEffects : public testing::TestWithParam<GraphicsMode> {
 protected:
  void TearDown() override {
    DDReleaseSurface(&m_Source);
    DDReleaseSurface(&m_Target);
  }
  // The pixel value a fill with palette number n leaves on m_Target.
  std::uint32_t ValueOf(std::uint32_t n) {
    DDFillRectPal(&m_Target, 0, 0, 1, 1, n);
    cSurfaceLock lock(&m_Target);
    return lock.GetPixel(0, 0);
  }
  DDSURFACEDATA m_Source, m_Target;
};

// The picture lands opaque at (x, y); its frame lies outside it.
TEST_P(FrameEffects, AFramedPictureAndANumberLandWhereTheyShould) {
  ScopedGraphicsDevice device(GetParam());
  ASSERT_TRUE(device.Started());
  ASSERT_TRUE(DDCreateSurface(&m_Source, 40, 4, 1, 0, 0, 0, 0));
  ASSERT_TRUE(DDCreateSurface(&m_Target, 48, 12, 1, 0, 0, 0, 0));
  const std::uint32_t background = ValueOf(10), picture = ValueOf(20), frame = ValueOf(30);
  // A digit strip of 4 x 4 cells: digit d in palette 40 + d.
  for (int d = 0; d < 10; ++d) DDFillRectPal(&m_Source, 4 * d, 0, 4, 4, 40 + d);
  DDFillRectPal(&m_Source, 0, 0, 4, 3, 20);
  DDFillRectPal(&m_Target, 0, 0, 48, 12, 10);
  DDBltFrame(&m_Target, 3, 2, 4, 3, &m_Source, 1, 30);
  DDDrawNumber(&m_Target, 10, 0, 4, 4, &m_Source, 0, 0, 0, 7, 3, 0);   // at x + 8
  DDDrawNumber(&m_Target, 30, 0, 4, 4, &m_Source, 0, 0, 0, -5, 1, 0);  // as 0
  const std::uint32_t seven = ValueOf(47);
  DDFillRectPal(&m_Target, 0, 0, 1, 1, 10);
  cSurfaceLock lock(&m_Target);
  EXPECT_EQ(lock.GetPixel(3, 2), picture);
  EXPECT_EQ(lock.GetPixel(6, 4), picture);
  EXPECT_EQ(lock.GetPixel(2, 1), frame);
  EXPECT_EQ(lock.GetPixel(7, 5), frame);
  EXPECT_EQ(lock.GetPixel(8, 6), background);
  EXPECT_EQ(lock.GetPixel(17, 1), background);  // blank leading digits
  EXPECT_EQ(lock.GetPixel(18, 1), seven);
  EXPECT_EQ(lock.GetPixel(30, 2), picture);  // digit 0 (its cell holds the picture)
}

// A framed picture whose border reaches past the ends of int (a box near
// them, a width or border near INT_MAX) fills what a wider int would: the
// edges, each of the border's thickness around the box, then nothing.
TEST_P(FrameEffects, AFramedPictureNearTheEndsOfIntDrawsWhatAWiderIntWould) {
  ScopedGraphicsDevice device(GetParam());
  ASSERT_TRUE(device.Started());
  ASSERT_TRUE(DDCreateSurface(&m_Source, 40, 4, 1, 0, 0, 0, 0));
  ASSERT_TRUE(DDCreateSurface(&m_Target, 48, 12, 1, 0, 0, 0, 0));
  const std::uint32_t background = ValueOf(10), picture = ValueOf(20), frame = ValueOf(30);
  DDFillRectPal(&m_Source, 0, 0, 40, 4, 20);
  const struct {
    int x, y, w, h, thick;
  } boxes[] = {
      {3, 2, 4, 3, 1},                   // an ordinary box
      {-5, 2, INT_MAX, 3, 1},            // as wide as int: the border's far end past it
      {INT_MAX - 10, 2, 12, 3, 1},       // the right edge past INT_MAX
      {2, INT_MAX, 5, 5, 2},             // the bottom edge past it
      {INT_MIN, 3, 6, 3, 1},             // the left edge before INT_MIN
      {4, INT_MIN + 1, 6, 3, 2},         // the top edge before it
      {20, 5, 4, 2, INT_MAX},            // a border of INT_MAX all round
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX},
  };
  for (const auto& b : boxes) {
    DDFillRectPal(&m_Target, 0, 0, 48, 12, 10);
    DDBltFrame(&m_Target, b.x, b.y, b.w, b.h, &m_Source, b.thick, 30);
    // The border's rectangle and the box, in 64 bits.
    const std::int64_t t = b.thick, left = b.x - t, top = b.y - t, right = b.x + std::int64_t{b.w} + t,
                       bottom = b.y + std::int64_t{b.h} + t;
    cSurfaceLock lock(&m_Target);
    for (std::int64_t py = 0; py < 12; ++py) {
      for (std::int64_t px = 0; px < 48; ++px) {
        const bool inBorder = px >= left && px < right && py >= top && py < bottom;
        const bool onEdge = inBorder && (px < left + t || px >= right - t || py < top + t || py >= bottom - t);
        const bool onPicture = px >= b.x && px < std::int64_t{b.x} + std::min(b.w, 40) && py >= b.y &&
                               py < std::int64_t{b.y} + std::min(b.h, 4);
        const std::uint32_t expected = onEdge ? frame : onPicture ? picture : background;
        ASSERT_EQ(lock.GetPixel(static_cast<int>(px), static_cast<int>(py)), expected)
            << b.x << "," << b.y << " " << b.w << "x" << b.h << " border " << b.thick << " at " << px << "," << py;
      }
    }
  }
}

// With a step of 10 a fade out takes 10 calls; the last leaves the frame
// black (at 8 bits: the shown palette).
TEST_P(FrameEffects, AFadeOutTakesTenStepsAndEndsBlack) {
  ScopedGraphicsDevice device(GetParam());
  ASSERT_TRUE(device.Started());
  DDFillRectPal(&g_sdBackBuffer, 0, 0, 640, 480, 100);
  int calls = 1;
  while (!DDFadeOut(g_palOriginal.data(), 0, 255, 0, 0, 0, 10.0, g_palCurrent.data(), 0) && calls < 20) ++calls;
  EXPECT_EQ(calls, 10);
  EXPECT_EQ(g_dFadeOutAngleD3D, 90.0);
  EXPECT_EQ(g_dFadeOutAngleDD, 90.0);
  if (GetParam().nBpp == 8 && !GetParam().bDirect3D) {
    EXPECT_EQ(g_lpDDPalette->Entries()[100].peRed, 0);
    EXPECT_EQ(g_lpDDPalette->Entries()[100].peGreen, 0);
    return;
  }
  const platform::PixelBuffer& pixels =
      g_lpD3DState ? g_sdBackBuffer.lpDT->lpSurface->Pixels() : g_sdBackBuffer.lpDDraw->lpDDS->Pixels();
  EXPECT_EQ(pixels.ReadArgb(320, 240) & 0xFFFFFF, 0u);
}

// A fade darkens every pixel of the screen, not a part of it: part way
// each colour is darker wherever it stands (and at 8 bits each of the 256
// shown palette entries), at the end the whole screen is black, and a fade
// in ends on the picture itself. The picture holds every palette number;
// like a scene, it is drawn again before each step.
TEST_P(FrameEffects, AFadeReachesEveryPixelOfTheScreenAndEveryPaletteEntry) {
  ScopedGraphicsDevice device(GetParam());
  ASSERT_TRUE(device.Started());
  const PaletteBuffer savedCurrent = g_palCurrent, savedOriginal = g_palOriginal;
  for (int i = 0; i < 256; ++i)
    g_palCurrent[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(8 + i / 2),
                                                 static_cast<std::uint8_t>(255 - i / 3),
                                                 static_cast<std::uint8_t>(40 + (i * 7) % 200), 0};
  g_palOriginal = g_palCurrent;
  const bool palette = GetParam().nBpp == 8 && !GetParam().bDirect3D;
  if (palette) DDSetPaletteEntries(g_palOriginal.data(), 0, 256);
  // Number 0 is the transparent texel of Direct3D: its block takes 1.
  const auto drawPicture = [] {
    for (int n = 0; n < 256; ++n)
      DDFillRectPal(&g_sdBackBuffer, 40 * (n % 16), 30 * (n / 16), 40, 30, static_cast<std::uint32_t>(std::max(n, 1)));
  };
  drawPicture();
  const GoldenImage picture = BackBufferPicture(640, 480);
  const auto channels = [](std::uint32_t c) {
    return std::array<int, 3>{static_cast<int>(c >> 16 & 255), static_cast<int>(c >> 8 & 255),
                              static_cast<int>(c & 255)};
  };
  const auto step = [&](bool out) {
    drawPicture();
    return out ? DDFadeOut(g_palOriginal.data(), 0, 255, 0, 0, 0, 30.0, g_palCurrent.data(), 0)
               : DDFadeIn(g_palOriginal.data(), 0, 255, 0, 0, 0, 30.0, g_palCurrent.data(), 0);
  };
  // Steps of 30 degrees: the second draws the picture at sin 60 of its
  // strength.
  for (int i = 0; i < 2; ++i) ASSERT_FALSE(step(true)) << i;
  const GoldenImage half = BackBufferPicture(640, 480);
  std::map<std::uint32_t, std::uint32_t> darkened;
  int notDarker = 0, unlike = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t before = picture.at(x, y), after = half.at(x, y);
      const auto b = channels(before), a = channels(after);
      if (after == before || a[0] > b[0] || a[1] > b[1] || a[2] > b[2]) {
        if (notDarker++ == 0) ADD_FAILURE() << "not darker at " << x << ", " << y;
      }
      const auto [first, fresh] = darkened.emplace(before, after);
      if (!fresh && first->second != after && unlike++ == 0)
        ADD_FAILURE() << "darkened unlike its colour at " << x << ", " << y;
    }
  }
  EXPECT_EQ(notDarker, 0);
  EXPECT_EQ(unlike, 0);
  if (palette) {
    for (int i = 0; i < 256; ++i) {
      const platform::PALETTEENTRY shown = g_lpDDPalette->Entries()[i];
      const PaletteColour& source = g_palCurrent[static_cast<std::size_t>(i)];
      EXPECT_TRUE(shown.peRed < source.r && shown.peGreen < source.g && shown.peBlue < source.b) << "entry " << i;
    }
  }
  int calls = 0;
  while (!step(true) && calls < 20) ++calls;
  EXPECT_EQ(BackBufferPicture(640, 480), GoldenImage(640, 480, 0));

  calls = 0;
  while (!step(false) && calls < 20) ++calls;
  EXPECT_EQ(calls, 3);
  const GoldenImage end = BackBufferPicture(640, 480);
  if (GetParam().nBpp == 16 && !GetParam().bDirect3D) {
    // At 16 bits a channel goes through 0-255 and back, and may come back a
    // step lower (up to 9 of 255 for 5 bits).
    int off = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const auto b = channels(picture.at(x, y)), a = channels(end.at(x, y));
        for (int c = 0; c < 3; ++c) off += a[c] > b[c] || a[c] < b[c] - 9;
      }
    }
    EXPECT_EQ(off, 0);
  } else {
    EXPECT_EQ(end, picture);
  }
  g_palCurrent = savedCurrent;
  g_palOriginal = savedOriginal;
}

// A scene draws its picture anew before each fade step, and the picture
// may change while the fade runs (here a block moves one place a step).
// DirectDraw at 16 and 32 bits fades the still picture of the fade's first
// step; at 8 bits only the palette fades and Direct3D lays its cover over
// the frame, so both show the picture as it is drawn now.
TEST_P(FrameEffects, AFadeShowsTheFirstPictureOrTheLiveOneByItsMode) {
  ScopedGraphicsDevice device(GetParam());
  ASSERT_TRUE(device.Started());
  const bool still = !GetParam().bDirect3D && GetParam().nBpp != 8;
  for (const bool out : {true, false}) {
    SCOPED_TRACE(out ? "fade out" : "fade in");
    for (int n = 0; n < 3; ++n) {
      DDFillRectPal(&g_sdBackBuffer, 0, 0, 640, 480, 1);
      DDFillRectPal(&g_sdBackBuffer, 100 * n, 100, 100, 100, 200);
      out ? DDFadeOut(g_palOriginal.data(), 0, 255, 0, 0, 0, 20.0, g_palCurrent.data(), 0)
          : DDFadeIn(g_palOriginal.data(), 0, 255, 0, 0, 0, 20.0, g_palCurrent.data(), 0);
    }
    // Part way: the block of the first step and that of the third (the
    // picture drawn last) against the ground between them.
    const GoldenImage shown = BackBufferPicture(640, 480);
    const std::uint32_t ground = shown.at(150, 150), first = shown.at(50, 150), last = shown.at(250, 150);
    EXPECT_NE(ground, 0u) << "the fade is not part way";
    EXPECT_EQ(first != ground, still);
    EXPECT_EQ(last != ground, !still);
    // The fade run to its end, so that the next starts afresh.
    while (!(out ? DDFadeOut(g_palOriginal.data(), 0, 255, 0, 0, 0, 20.0, g_palCurrent.data(), 0)
                 : DDFadeIn(g_palOriginal.data(), 0, 255, 0, 0, 0, 20.0, g_palCurrent.data(), 0))) {
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, FrameEffects, testing::ValuesIn(kGraphicsModes), GraphicsModeName);

}  // namespace

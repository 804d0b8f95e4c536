// The game objects' drawing interface over the blits, on both back ends.
#include "graphics/dd_draw_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "base/wrap_arithmetic.h"
#include "graphics/blit.h"
#include "graphics/surface_lock.h"
#include "support/graphics_device.h"

namespace {

class DDDrawTarget : public testing::TestWithParam<GraphicsMode> {};

std::uint32_t BackBufferPixel(int x, int y) {
  cSurfaceLock lock(&g_sdBackBuffer);
  return lock.GetPixel(x, y);
}

TEST_P(DDDrawTarget, DrawsImagesAndSetsOntoTheFrameAndSkipsSurfacesThatDoNotExist) {
  ScopedGraphicsDevice device(GetParam());
  ASSERT_TRUE(device.Started());
  if (!g_lpD3DState) g_dwTransmit = PalNumToRGB(0);
  ASSERT_TRUE(DDCreateSurface(&g_SurfaceTable[IMAGE_BLOCKS], 8, 8, 1, 0, 0, 0, 0));
  DDClearSurfacePal(&g_SurfaceTable[IMAGE_BLOCKS], 30);
  DDFillRectPal(&g_SurfaceTable[IMAGE_BLOCKS], 0, 0, 4, 8, 0);  // left half transparent
  DDSurfaceVector swords(1);
  ASSERT_TRUE(DDCreateSurface(&swords[0], 4, 4, 1, 0, 0, 0, 0));
  DDClearSurfacePal(&swords[0], 40);

  const SurfaceSlots slots{0};
  cDDDrawTarget target;
  target.SetImageSet(SURFACES_SWORD, &swords, &slots);
  DDClearSurfacePal(&g_sdBackBuffer, 10);
  target.Blt(kBackBuffer, 0, 0, 8, 8, {SURFACES_IMAGE, IMAGE_BLOCKS}, 0, 0, kColourKey);
  target.FillRectPal(kBackBuffer, 20, 0, 2, 2, 50);
  target.Blt(kBackBuffer, 30, 0, 4, 4, {SURFACES_SWORD, 0}, 0, 0, 0);
  // Not there: an image that did not load, indices outside a set or the table.
  target.Blt(kBackBuffer, 40, 0, 4, 4, {SURFACES_IMAGE, IMAGE_ITEMS}, 0, 0, 0);
  target.Blt(kBackBuffer, 40, 0, 4, 4, {SURFACES_SWORD, 1}, 0, 0, 0);
  target.Blt(kBackBuffer, 40, 0, 4, 4, {SURFACES_IMAGE, 500}, 0, 0, 0);
  target.Blt(kBackBuffer, 40, 0, 4, 4, {SURFACES_EFFECT, 0}, 0, 0, 0);

  const std::uint32_t background = BackBufferPixel(50, 50);
  EXPECT_EQ(BackBufferPixel(1, 1), background);  // keyed
  EXPECT_NE(BackBufferPixel(5, 1), background);
  EXPECT_NE(BackBufferPixel(21, 1), background);
  EXPECT_NE(BackBufferPixel(31, 1), background);
  EXPECT_EQ(BackBufferPixel(41, 1), background);

  int width = 0, height = 0;
  EXPECT_TRUE(target.SurfaceSize({SURFACES_SWORD, 0}, width, height));
  EXPECT_EQ(width, 4);
  EXPECT_FALSE(target.SurfaceSize({SURFACES_IMAGE, IMAGE_ITEMS}, width, height));
  EXPECT_FALSE(target.SurfaceSize({SURFACES_CHARA_EXC, 0}, width, height));
  EXPECT_EQ(target.IsDirect3D(), GetParam().bDirect3D != 0);
  EXPECT_EQ(target.BitsPerPixel(), GetParam().nBpp);
  DDReleaseSurfaceVector(swords);
}

// A sprite whose box lies at the right end of int (its left edge saturated,
// its centre wrapped past it, as a sprite's rectangle gives them): every
// effect draws nothing on the frame, and the lens whose stored offset puts
// its centre 2^31 away from the box reaches that far without overflowing.
TEST_P(DDDrawTarget, EffectsOfASpriteAtTheEndsOfIntStayOffTheFrame) {
  ScopedGraphicsDevice device(GetParam());
  ASSERT_TRUE(device.Started());
  if (!g_lpD3DState) g_dwTransmit = PalNumToRGB(0);
  ASSERT_TRUE(DDCreateSurface(&g_SurfaceTable[IMAGE_BLOCKS], 32, 32, 1, 0, 0, 0, 0));
  DDClearSurfacePal(&g_SurfaceTable[IMAGE_BLOCKS], 30);
  const sSurface sheet{SURFACES_IMAGE, IMAGE_BLOCKS};
  cDDDrawTarget target;

  struct Case {
    const char* name;
    eEffectBlit kind;
    int x, y, centreX, centreY;
  };
  constexpr int kMax = 0x7FFFFFFF;
  const int wrappedX = WrapAdd32(kMax, 16);  // INT_MIN + 15
  const Case cases[] = {
      {"Quarters", EFFECT_BLIT_QUARTERS, kMax, 0, wrappedX, 16},
      {"Interlace", EFFECT_BLIT_INTERLACE, kMax, 0, wrappedX, 16},
      {"Wave", EFFECT_BLIT_WAVE, kMax, 0, wrappedX, 16},
      {"Rotate", EFFECT_BLIT_ROTATE, kMax, 0, wrappedX, 16},
      {"CardFlip", EFFECT_BLIT_CARD_FLIP, kMax, 0, wrappedX, 16},
      {"Circle", EFFECT_BLIT_CIRCLE, kMax, 0, wrappedX, 16},
      {"CircleBelow", EFFECT_BLIT_CIRCLE, 0, kMax, 16, WrapAdd32(kMax, 16)},
      {"Lens", EFFECT_BLIT_LENS, kMax, 0, wrappedX, 16},
      {"Alpha", EFFECT_BLIT_ALPHA, kMax, 0, wrappedX, 16},
      {"Translucent", EFFECT_BLIT_TRANSLUCENT, kMax, 0, wrappedX, 16},
      {"Mosaic", EFFECT_BLIT_MOSAIC, kMax, 0, wrappedX, 16},
      {"Blur", EFFECT_BLIT_BLUR, kMax, 0, wrappedX, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DDClearSurfacePal(&g_sdBackBuffer, 10);
    const std::uint32_t background = BackBufferPixel(0, 0);
    sEffectBlitArgs args;
    args.dst = kBackBuffer;
    args.src = args.mirror = sheet;
    args.x = c.x;
    args.y = c.y;
    args.width = args.height = 32;
    args.centreX = c.centreX;
    args.centreY = c.centreY;
    args.value = 4;
    args.band = 2;
    args.period = 1;
    target.EffectBlt(c.kind, args);
    for (int y = 0; y < 480; y += 8) {
      for (int x = 0; x < 640; x += 8) ASSERT_EQ(BackBufferPixel(x, y), background) << x << ", " << y;
    }
  }

  // A lens centred on the frame, its box 2^31 - 32 pixels away.
  sEffectBlitArgs lens;
  lens.dst = kBackBuffer;
  lens.src = lens.mirror = sheet;
  lens.x = kMax - 10;
  lens.width = lens.height = 32;
  lens.centreX = 4;  // INT_MAX - 10 + 16 + INT_MAX, wrapped
  lens.centreY = 16;
  lens.value = 4;
  target.EffectBlt(EFFECT_BLIT_LENS, lens);
}

// The circle of a sprite that is not square is clipped by each half of its
// box: a disc larger than the box fills it to its far columns (rows) and
// stops at its edges; a disc of half the longer side reaches the far ends
// of the middle row (column) and leaves the corners.
TEST_P(DDDrawTarget, TheCircleOfASpriteThatIsNotSquareReachesItsFarEdgesAndStopsAtTheBox) {
  ScopedGraphicsDevice device(GetParam());
  ASSERT_TRUE(device.Started());
  if (!g_lpD3DState) g_dwTransmit = PalNumToRGB(0);
  ASSERT_TRUE(DDCreateSurface(&g_SurfaceTable[IMAGE_BLOCKS], 64, 64, 1, 0, 0, 0, 0));
  DDClearSurfacePal(&g_SurfaceTable[IMAGE_BLOCKS], 30);
  cDDDrawTarget target;
  constexpr int kLeft = 100, kTop = 100;
  for (const auto& [width, height] : {std::pair{64, 32}, std::pair{32, 64}}) {
    for (int radius : {1000, std::max(width, height) / 2 + 1}) {
      SCOPED_TRACE(testing::Message() << width << " x " << height << ", radius " << radius);
      DDClearSurfacePal(&g_sdBackBuffer, 10);
      const std::uint32_t background = BackBufferPixel(0, 0);
      sEffectBlitArgs args;
      args.dst = kBackBuffer;
      args.src = {SURFACES_IMAGE, IMAGE_BLOCKS};
      args.x = kLeft;
      args.y = kTop;
      args.width = width;
      args.height = height;
      args.centreX = kLeft + width / 2;
      args.centreY = kTop + height / 2;
      args.value = radius;
      args.band = 1;
      target.EffectBlt(EFFECT_BLIT_CIRCLE, args);
      const auto drawn = [&](int x, int y) { return BackBufferPixel(x, y) != background; };
      const int right = kLeft + width - 1, bottom = kTop + height - 1;
      for (int y = kTop - 4; y <= bottom + 4; ++y)
        for (int x = kLeft - 4; x <= right + 4; ++x) {
          const bool inBox = x >= kLeft && x <= right && y >= kTop && y <= bottom;
          if (!inBox || radius == 1000) {
            ASSERT_EQ(drawn(x, y), inBox) << x << ", " << y;
          }
        }
      if (radius == 1000) continue;
      EXPECT_TRUE(width > height ? drawn(kLeft, args.centreY) && drawn(right, args.centreY)
                                 : drawn(args.centreX, kTop) && drawn(args.centreX, bottom));
      EXPECT_FALSE(drawn(kLeft, kTop) || drawn(right, kTop) || drawn(kLeft, bottom) || drawn(right, bottom));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, DDDrawTarget, testing::ValuesIn(kGraphicsModes), GraphicsModeName);

}  // namespace

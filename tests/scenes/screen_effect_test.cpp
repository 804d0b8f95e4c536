// The fourteen screen effects: a golden of each at one frame over a picture
// made in code (a grid of coloured cells with the hero's square off the
// centre), at 32 bits and in the 8-bit palette mode; their stepping (paused
// frames, the end of an effect, loops, the shake's swing); the ends of the
// zoom and the circle; parameters that would divide by zero or give
// negative sizes; effect numbers outside the database; the circle and the
// zoom run by the stage around a hero whose stored box puts its centre at
// the ends of int.
#include "scenes/stage/screen_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/close_request.h"
#include "game/objects/game_object.h"
#include "graphics/blit.h"
#include "graphics/surface.h"
#include "model/database/database.h"
#include "scenes/stage/stage_draw_layers.h"
#include "scenes/stage/stage_scene.h"
#include "support/fixture_frame.h"
#include "support/graphics_device.h"
#include "support/play_stage.h"
#include "support/scoped_database.h"

namespace {

constexpr int kHeroX = kFixtureHeroX, kHeroY = kFixtureHeroY;

class ScreenEffects : public testing::Test {
 protected:
  explicit ScreenEffects(const char* mode = "DD32") : m_Mode(mode) {}
  void SetUp() override {
    ASSERT_TRUE(m_Mode.device.Started());
    ASSERT_TRUE(DDCreateSurface(&g_SurfaceTable[67], 640, 480, 1, 0, 0, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&g_SurfaceTable[68], 640, 480, 1, 1, 0, 0, 0));
    DrawFixtureFrame();
    m_View.nCentreX = kHeroX;
    m_View.nCentreY = kHeroY;
    m_View.drawBackgrounds = [] {
      for (int y = 0; y < 480; y += 40) DDFillRectPal(&g_sdBackBuffer, 0, y, 640, 20, 140);
    };
    ResetCloseRequests();
  }
  void TearDown() override {
    DDReleaseSurface(&g_SurfaceTable[67]);
    DDReleaseSurface(&g_SurfaceTable[68]);
    ResetCloseRequests();
  }
  // Entry 1 of the database with this kind and these parameters, started.
  cScrEffectRun Start(int kind, std::vector<int> params, int loop = 0) {
    cEdScrEffect& entry = g_Database.m_vScrEffect[1];
    entry.m_nKind = kind;
    params.resize(EFFECT_PARAM_COUNT);
    for (int i = 0; i < EFFECT_PARAM_COUNT; ++i) entry.m_anParam[i] = params[static_cast<std::size_t>(i)];
    m_Database.Rebuild();
    cScrEffectRun run;
    run.Start(1, EFFECT_RUN_NORMAL, loop);
    return run;
  }
  std::uint32_t Rgb(int n) { return m_Mode.device.PaletteRgb(n) & 0xFFFFFF; }

  StartedGraphicsMode m_Mode;
  ScopedDatabase m_Database;
  sScreenEffectView m_View;
};

// One frame of each kind in the middle of its run.
struct GoldenCase {
  const char* name;
  int kind;
  std::vector<int> params;
  double value;
  double second;  // the shake position
  int a, b;       // the handlers' state
};

const GoldenCase kGoldenCases[] = {
    {"none", SCR_EFFECT_NONE, {10}, 0, 0, 0, 0},
    {"move", SCR_EFFECT_MOVE, {10, 0, 0, 100, 50}, 4, 0, 40, 20},
    {"shake_x", SCR_EFFECT_SHAKE_H, {10, 8, 3}, 2, 6.4, 0, 0},
    {"shake_y", SCR_EFFECT_SHAKE_V, {10, 8, 3}, 2, -5, 1, 0},
    {"split_x", SCR_EFFECT_SPLIT_H, {10, 0, 40, 6}, 20, 0, 0, 0},
    {"split_y", SCR_EFFECT_SPLIT_V, {10, 0, 40, 8}, 24, 0, 0, 0},
    {"wave_x", SCR_EFFECT_WAVE_H, {10, 0, 16, 3, 4}, 12, 0, 30, 0},
    {"wave_y", SCR_EFFECT_WAVE_V, {10, 0, 16, 3, 4}, 12, 0, 30, 0},
    {"blink", SCR_EFFECT_BLINK, {10, 4}, 1, 0, 2, 0},
    {"rotate", SCR_EFFECT_ROTATE, {10, 0, 90}, 30, 0, 0, 0},
    {"circle", SCR_EFFECT_CIRCLE, {10, 300, 0, 8}, 150, 0, 0, 0},
    {"zoom", SCR_EFFECT_ZOOM, {10, 640, 1280}, 960, 0, 0, 0},
    {"lens", SCR_EFFECT_LENS, {10, 400, 100, -40, 20}, 200, 0, 0, 0},
    {"mosaic", SCR_EFFECT_MOSAIC, {10, 1, 30}, 12, 0, 0, 0},
};

class ScreenEffectGoldens : public ScreenEffects, public testing::WithParamInterface<const char*> {
 protected:
  ScreenEffectGoldens() : ScreenEffects(GetParam()) {}
};

TEST_P(ScreenEffectGoldens, EachKindAtOneFrameMatchesItsGolden) {
  ASSERT_EQ(std::size(kGoldenCases), static_cast<std::size_t>(SCR_EFFECT_KIND_COUNT));
  for (const GoldenCase& c : kGoldenCases) {
    DrawFixtureFrame();
    cScrEffectRun run = Start(c.kind, c.params);
    run.dValue = c.value;
    run.dSpare = c.second;
    run.anState[0] = c.a;
    run.anState[1] = c.b;
    DrawScreenEffect(run, m_View, 0);
    EXPECT_EQ(run.nIndex, 1) << c.name;
    EXPECT_TRUE(MatchesGolden(BackBufferPicture(640, 480),
                              std::string("screen_effects/") + c.name + "_" + GetParam()))
        << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(At32And8Bits, ScreenEffectGoldens, testing::Values("DD32", "DD8"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The stage goes on under a running effect: each frame the effect works on
// the frame just drawn, never on one of the frames before, at every depth
// of DirectDraw (the recorded plays run every effect over a scrolling stage
// with Direct3D).
class ScreenEffectsAtEveryDepth : public ScreenEffects, public testing::WithParamInterface<const char*> {
 protected:
  ScreenEffectsAtEveryDepth() : ScreenEffects(GetParam()) {}
};

TEST_P(ScreenEffectsAtEveryDepth, EachFrameShowsThePictureDrawnUnderIt) {
  constexpr int kFrameColours[] = {50, 90, 130};
  // A colour as the mode shows it; at 16 bits a mosaic's cell may come back
  // a step darker.
  const auto near = [](std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255)) > 10) return false;
    return true;
  };
  for (const GoldenCase& c : kGoldenCases) {
    cScrEffectRun run = Start(c.kind, c.params);
    std::vector<std::uint32_t> shownAs;
    for (const int colour : kFrameColours) {
      DDFillRectPal(&g_sdBackBuffer, 0, 0, 640, 480, static_cast<std::uint32_t>(colour));
      shownAs.push_back(BackBufferPicture(1, 1).at(0, 0));
      DrawScreenEffect(run, m_View, 0);
    }
    const GoldenImage shown = BackBufferPicture(640, 480);
    int older = 0, latest = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        older += near(shown.at(x, y), shownAs[0]) || near(shown.at(x, y), shownAs[1]);
        latest += near(shown.at(x, y), shownAs[2]);
      }
    }
    EXPECT_EQ(older, 0) << c.name << ": pixels of an older frame";
    EXPECT_GT(latest, 0) << c.name << ": nothing of the frame drawn last";
  }
}

INSTANTIATE_TEST_SUITE_P(DirectDraw, ScreenEffectsAtEveryDepth, testing::Values("DD8", "DD16_565", "DD16_555", "DD32"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(ScreenEffects, APausedFrameDrawsWithoutStepping) {
  cScrEffectRun run = Start(SCR_EFFECT_WAVE_H, {1, 0, 30, 2, 4});
  const double value = run.dValue;
  for (int i = 0; i < 20; ++i) DrawScreenEffect(run, m_View, 1);
  EXPECT_EQ(run.dValue, value);
  EXPECT_EQ(run.anState[0], 0);
  EXPECT_EQ(run.nIndex, 1);
}

TEST_F(ScreenEffects, AnEffectEndsAfterItsRunTimeUnlessItLoops) {
  // Split from 0 to 6 in one tenth: one pixel a frame, over once past 6.
  cScrEffectRun run = Start(SCR_EFFECT_SPLIT_H, {1, 0, 6, 4});
  int frames = 0;
  while (run.nIndex != 0 && frames < 100) {
    DrawScreenEffect(run, m_View, 0);
    ++frames;
  }
  EXPECT_EQ(frames, 7);
  // The frame after the end is left alone.
  DrawFixtureFrame();
  const GoldenImage before = BackBufferPicture(640, 480);
  DrawScreenEffect(run, m_View, 0);
  EXPECT_EQ(BackBufferPicture(640, 480), before);

  cScrEffectRun looping = Start(SCR_EFFECT_SPLIT_H, {1, 0, 6, 4}, 1);
  for (int i = 0; i < 100; ++i) DrawScreenEffect(looping, m_View, 0);
  EXPECT_EQ(looping.nIndex, 1);
  EXPECT_LE(looping.dValue, 7);
}

TEST_F(ScreenEffects, TheShakeSwingsBetweenItsWidths) {
  // Run time 1 s, width 8, three swings: 8 x 3 x 4 / 60 = 1.6 pixels a frame.
  cScrEffectRun run = Start(SCR_EFFECT_SHAKE_H, {10, 8, 3});
  std::vector<double> positions;
  for (int i = 0; i < 12; ++i) {
    DrawScreenEffect(run, m_View, 0);
    positions.push_back(std::round(run.dSpare * 10) / 10);
  }
  EXPECT_EQ(positions, (std::vector<double>{1.6, 3.2, 4.8, 6.4, 8, 6.4, 4.8, 3.2, 1.6, 0, -1.6, -3.2}));
  int frames = 12;
  while (run.nIndex != 0 && frames < 200) {
    DrawScreenEffect(run, m_View, 0);
    ++frames;
    EXPECT_LE(std::abs(run.dSpare), 8);
  }
  EXPECT_NEAR(frames, 66, 1);  // the timer runs past 10 tenths
}

TEST_F(ScreenEffects, AZoomToDoubleShowsTheQuarterAroundTheHeroWithinTheFrame) {
  m_View.nCentreX = 600;
  m_View.nCentreY = 450;
  const GoldenImage frame = BackBufferPicture(640, 480);
  cScrEffectRun run = Start(SCR_EFFECT_ZOOM, {1, 1280, 1280});
  DrawScreenEffect(run, m_View, 1);
  const GoldenImage zoomed = BackBufferPicture(640, 480);
  EXPECT_EQ(zoomed.at(0, 0), frame.at(320, 240));
  EXPECT_EQ(zoomed.at(639, 479), frame.at(639, 479));
  EXPECT_EQ(zoomed.at(100, 100), frame.at(370, 290));

  // Shrunk to half in the middle of the backdrop; a negative width shows nothing.
  DrawFixtureFrame();
  cScrEffectRun half = Start(SCR_EFFECT_ZOOM, {1, 320, 320});
  DrawScreenEffect(half, m_View, 1);
  EXPECT_EQ(BackBufferPicture(640, 480).at(100, 100), Rgb(kBackdropColour));
  EXPECT_EQ(BackBufferPicture(640, 480).at(160 + 100, 120 + 100), frame.at(200, 200));
  DrawFixtureFrame();
  cScrEffectRun negative = Start(SCR_EFFECT_ZOOM, {1, -640, -640});
  DrawScreenEffect(negative, m_View, 0);
  EXPECT_EQ(BackBufferPicture(640, 480).at(320, 240), Rgb(kBackdropColour));
}

TEST_F(ScreenEffects, ACircleOfNoRadiusLeavesTheBackdrop) {
  for (int radius : {0, -50}) {
    DrawFixtureFrame();
    cScrEffectRun run = Start(SCR_EFFECT_CIRCLE, {1, radius, radius, 8});
    DrawScreenEffect(run, m_View, 1);
    const GoldenImage picture = BackBufferPicture(640, 480);
    for (int y = 0; y < 480; y += 7)
      for (int x = 0; x < 640; x += 7) ASSERT_EQ(picture.at(x, y), Rgb(kBackdropColour)) << radius;
  }
  // A huge radius shows the whole frame.
  DrawFixtureFrame();
  const GoldenImage frame = BackBufferPicture(640, 480);
  cScrEffectRun huge = Start(SCR_EFFECT_CIRCLE, {1, INT_MAX, INT_MAX, 8});
  DrawScreenEffect(huge, m_View, 1);
  EXPECT_EQ(BackBufferPicture(640, 480).at(5, 5), frame.at(5, 5));
}

TEST_F(ScreenEffects, ParametersThatWouldDivideByZeroOrGiveNegativeSizesAreClamped) {
  const struct {
    int kind;
    std::vector<int> params;
  } cases[] = {
      {SCR_EFFECT_MOVE, {0, 0, 0, 100, 100}},     // no run time
      {SCR_EFFECT_SHAKE_H, {0, 8, 3}},
      {SCR_EFFECT_SHAKE_V, {-3, INT_MAX, INT_MAX}},
      {SCR_EFFECT_SPLIT_H, {1, 0, 10, 0}},        // no parts
      {SCR_EFFECT_SPLIT_V, {1, 0, 10, -4}},
      {SCR_EFFECT_WAVE_H, {1, 0, 10, 2, 0}},      // bands of no lines
      {SCR_EFFECT_WAVE_V, {1, 0, 10, 2, -5}},
      {SCR_EFFECT_BLINK, {0, 0}},
      {SCR_EFFECT_ROTATE, {0, INT_MIN, INT_MAX}},
      {SCR_EFFECT_CIRCLE, {1, -100, 50, 0}},      // negative radius, no band
      {SCR_EFFECT_ZOOM, {0, -1000, 0}},
      {SCR_EFFECT_LENS, {1, -50, 10, INT_MAX, INT_MIN}},
      {SCR_EFFECT_MOSAIC, {1, 0, -20}},           // cells of no size
      {SCR_EFFECT_SHAKE_H, {1, INT_MIN, 3}},      // a swing of 2^31 each way
      {SCR_EFFECT_SPLIT_H, {1, 0, 10, INT_MAX}},  // bands of one line
      {SCR_EFFECT_SPLIT_V, {1, 0, 10, INT_MAX}},
  };
  for (const auto& c : cases) {
    cScrEffectRun run = Start(c.kind, c.params);
    for (int i = 0; i < 8 && run.nIndex != 0; ++i) DrawScreenEffect(run, m_View, 0);
    EXPECT_TRUE(std::isfinite(run.dValue)) << c.kind;
    EXPECT_TRUE(std::isfinite(run.dSpare)) << c.kind;
    if (c.kind == SCR_EFFECT_MOVE) {
      EXPECT_GE(run.anState[0], 0);  // no run time: moves as over one tenth
      EXPECT_LE(run.anState[0], 100);
    }
  }
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(ScreenEffects, NoEffectOrKindZeroDrawsNothingAndNeverEnds) {
  const GoldenImage frame = BackBufferPicture(640, 480);
  cScrEffectRun none;
  DrawScreenEffect(none, m_View, 0);
  cScrEffectRun kindZero = Start(SCR_EFFECT_NONE, {1});
  for (int i = 0; i < 30; ++i) DrawScreenEffect(kindZero, m_View, 0);
  EXPECT_EQ(kindZero.nIndex, 1);
  EXPECT_EQ(BackBufferPicture(640, 480), frame);
}

TEST_F(ScreenEffects, ANumberOutsideTheDatabaseAsksToCloseAndDrawsNothing) {
  const GoldenImage frame = BackBufferPicture(640, 480);
  cScrEffectRun run = Start(SCR_EFFECT_MOSAIC, {1, 8, 8});
  run.nIndex = 77;
  DrawScreenEffect(run, m_View, 0);
  EXPECT_GE(CloseRequestCount(), 1);
  EXPECT_EQ(BackBufferPicture(640, 480), frame);
}

// A stage whose hero has a stored box and scale, drawing its frames with a
// screen effect running.
class HeroScreenEffects : public PlayStageTest {
 protected:
  void SetUp() override {
    PlayStageTest::SetUp();
    ASSERT_TRUE(DDCreateSurface(&g_SurfaceTable[67], 640, 480, 1, 0, 0, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&g_SurfaceTable[68], 640, 480, 1, 1, 0, 0, 0));
  }
  void TearDown() override {
    DDReleaseSurface(&g_SurfaceTable[67]);
    DDReleaseSurface(&g_SurfaceTable[68]);
    DDReleaseSurface(&g_SurfaceTable[kFirstBackgroundImage]);
    PlayStageTest::TearDown();
  }
  // The stage set up again with the hero's box (both sides) and scale, in
  // front of a still background of coloured squares.
  void SetUpHero(int box, int scale) {
    g_LoadedStage.m_nPlayerSizeW = g_LoadedStage.m_nPlayerSizeH = box;
    g_LoadedStage.m_vPlacedCharas[0].m_nScale = static_cast<std::uint8_t>(scale);
    g_PlayStage.CopyStartState(g_LoadedStage);
    Scene().SetStage(0, 1);
    cEdBackground still;
    still.m_dSpeedX = still.m_dSpeedY = 0;
    g_LoadedStage.m_vBackgrounds = {still};
    DDSURFACEDATA& picture = g_SurfaceTable[kFirstBackgroundImage];
    DDReleaseSurface(&picture);
    ASSERT_TRUE(DDCreateSurface(&picture, 640, 480, 1, 0, 0, 0, 0));
    for (int y = 0; y < 480; y += 16)
      for (int x = 0; x < 640; x += 16)
        DDFillRectPal(&picture, x, y, 16, 16, static_cast<std::uint32_t>(20 + (x / 16 + 7 * (y / 16)) % 200));
  }
  // Effect 1 of the kind and parameters, started as a flow starts it.
  void StartEffect(int kind, std::vector<int> params) {
    cEdScrEffect& entry = g_Database.m_vScrEffect[1];
    entry.m_nKind = kind;
    params.resize(EFFECT_PARAM_COUNT);
    for (int i = 0; i < EFFECT_PARAM_COUNT; ++i) entry.m_anParam[i] = params[static_cast<std::size_t>(i)];
    m_Database.Rebuild();
    Scene().m_ScreenEffect.Start(1, EFFECT_RUN_NORMAL, 0);
  }
};

// Boxes that put the hero's centre near INT_MAX (a box of INT_MAX at scale
// 2) and near INT_MIN (a box whose offset wraps, and one whose left edge
// saturates so that the centre wraps): the circle draws nothing of the
// far-off hero's disc, and the zoom to double size shows the quarter of the
// frame at the screen's edges on the hero's side.
TEST_F(HeroScreenEffects, TheCircleAndTheZoomAroundAHeroAtTheEndsOfInt) {
  const struct {
    int box;
    bool nearMax;
  } heroes[] = {{INT_MAX, true}, {INT_MAX - 40, true}, {INT_MIN + 32, false}, {INT_MIN + 33, false}};
  DDFillRectPal(&g_sdBackBuffer, 0, 0, 1, 1, kBackdropColour);
  const std::uint32_t backdrop = BackBufferPicture(1, 1).at(0, 0);
  for (const auto& h : heroes) {
    SCOPED_TRACE(testing::Message() << "box " << h.box);
    SetUpHero(h.box, 2);
    Scene().Draw(1, 1, 0, 0);
    const GoldenImage frame = BackBufferPicture(640, 480);
    ASSERT_NE(frame.at(330, 250), frame.at(10, 250));
    const sScreenEffectView view = ScreenEffectViewOf(Scene().m_pHero);
    if (h.nearMax) {
      ASSERT_GT(view.nCentreX, INT_MAX - 100);
    } else {
      ASSERT_LT(view.nCentreX, INT_MIN + 1000);
    }
    // Under the status bar the circle leaves the backdrop.
    StartEffect(SCR_EFFECT_CIRCLE, {10, 300, 300, 8});
    Scene().Draw(1, 0, 0, 0);
    EXPECT_EQ(Scene().m_ScreenEffect.nIndex, 1);
    const GoldenImage circle = BackBufferPicture(640, 480);
    for (int y = 100; y < 480; y += 20)
      for (int x = 0; x < 640; x += 20) ASSERT_EQ(circle.at(x, y), backdrop) << x << "," << y;
    // Zoomed to double: the 320 x 240 source at the hero's side, within the frame.
    StartEffect(SCR_EFFECT_ZOOM, {10, 1280, 1280});
    Scene().Draw(1, 1, 0, 0);
    const GoldenImage zoomed = BackBufferPicture(640, 480);
    const int left = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{view.nCentreX} - 160, 0, 320));
    const int top = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{view.nCentreY} - 120, 0, 240));
    EXPECT_EQ(left, h.nearMax ? 320 : 0);
    for (int y = 100; y < 480; y += 20)
      for (int x = 0; x < 640; x += 20)
        ASSERT_EQ(zoomed.at(x, y), frame.at(left + x / 2, top + y / 2)) << x << "," << y;
  }
}

TEST(ScreenEffectView, TheHerosCentreOnTheScreen) {
  EXPECT_EQ(ScreenEffectViewOf(nullptr).nCentreX, 320);
  EXPECT_EQ(ScreenEffectViewOf(nullptr).nCentreY, 240);
  cGameObject hero;
  hero.m_SpriteRect.m_nLeft = 100;
  hero.m_SpriteRect.m_nTop = -10;
  hero.m_SpriteRect.m_nDrawW = 33;
  hero.m_SpriteRect.m_nDrawH = 64;
  const sScreenEffectView view = ScreenEffectViewOf(&hero);
  EXPECT_EQ(view.nCentreX, 116);
  EXPECT_EQ(view.nCentreY, 22);
}

}  // namespace

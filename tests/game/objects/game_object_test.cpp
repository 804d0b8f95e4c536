#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "game/core/numeric.h"
#include "game/flows/flow_instance.h"
#include "game/objects/game_object.h"
#include "game/objects/hit_box.h"
#include "game/objects/item.h"
#include "game/objects/shot.h"
#include "model/settings/system_data.h"
#include "support/test_actor.h"
#include "support/test_stage.h"

namespace {

// A stage of 30 x 20 cells: stage proper 320..1279 x 320..959, map extent
// 1600 x 1280; scroll limits narrowed to 400..1200 x 400..900.
class GameObjectTest : public testing::Test {
 protected:
  GameObjectTest() : stage({30, 20}) {
    stage.m_ScrollX.m_nMin = 400;
    stage.m_ScrollX.m_nMax = 1200;
    stage.m_ScrollY.m_nMin = 400;
    stage.m_ScrollY.m_nMax = 900;
    object.InitBase(1, 1, 0, 1, 1, nullptr, 0, 0, 0, 20, 20, 32, 32, 0, 0, 0);
  }
  TestStage stage;
  cGameObject object;
};

struct ClampCase {
  const char* name;
  int mode;
  double pos;
  int code;
  double clamped;
};

class ClampX : public GameObjectTest, public testing::WithParamInterface<ClampCase> {};
class ClampY : public GameObjectTest, public testing::WithParamInterface<ClampCase> {};

TEST_P(ClampX, EdgeCodeAndPosition) {
  const ClampCase& c = GetParam();
  object.m_dX = c.pos;
  EXPECT_EQ(object.ClampToStageX(c.mode), c.code);
  EXPECT_DOUBLE_EQ(object.m_dX, c.clamped);
  EXPECT_DOUBLE_EQ(object.m_dRight, c.clamped + 19);
  EXPECT_EQ(object.m_nCellLeft, static_cast<int>(c.clamped) >> 5);
}

TEST_P(ClampY, EdgeCodeAndPosition) {
  const ClampCase& c = GetParam();
  object.m_dY = c.pos;
  EXPECT_EQ(object.ClampToStageY(c.mode), c.code);
  EXPECT_DOUBLE_EQ(object.m_dY, c.clamped);
  EXPECT_DOUBLE_EQ(object.m_dBottom, c.clamped + 19);
}

const auto Name = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(
    Cases, ClampX,
    testing::Values(ClampCase{"Mode0BelowMin", 0, 390, 0, 400}, ClampCase{"Mode0PastMax", 0, 1190, 0, 1180},
                    ClampCase{"Mode1LeftOfStage", 1, 300, 0, 320}, ClampCase{"Mode1RightOfStage", 1, 1270, 0, 1260},
                    ClampCase{"Mode1OutsideScrollOnly", 1, 350, 1, 350}, ClampCase{"Mode1Inside", 1, 600, 0, 600},
                    ClampCase{"Mode2BelowZero", 2, -5, 3, 0}, ClampCase{"Mode2AtExtent", 2, 1590, 3, 1580},
                    ClampCase{"Mode2OutsideStage", 2, 100, 2, 100}, ClampCase{"Mode2LeftOfScrollMin", 2, 350, 1, 350},
                    ClampCase{"Mode2Inside", 2, 600.25, 0, 600.25}, ClampCase{"OtherModeNoClamp", 7, -50, 0, -50}),
    Name);

INSTANTIATE_TEST_SUITE_P(
    Cases, ClampY,
    testing::Values(ClampCase{"Mode1AboveScroll", 1, 350, 1, 350}, ClampCase{"Mode1BelowScroll", 1, 890, 4, 890},
                    ClampCase{"Mode2MapTop", 2, -1, 3, 0}, ClampCase{"Mode2AboveStage", 2, 100, 2, 100},
                    ClampCase{"Mode2AboveScroll", 2, 350, 1, 350}, ClampCase{"Mode2BelowScroll", 2, 890, 4, 890},
                    ClampCase{"Mode2BelowStage", 2, 950, 5, 950}, ClampCase{"Mode2MapBottom", 2, 1270, 6, 1260},
                    ClampCase{"Mode2Inside", 2, 500, 0, 500}),
    Name);

TEST_F(GameObjectTest, SetScaleGrowsAboutTheHorizontalCentre) {
  object.m_dX = 600;
  object.SetScale(3, 1);
  EXPECT_DOUBLE_EQ(object.m_dX, 580);  // base width 20: 10 x 2 to the left
  EXPECT_EQ(object.m_nWidth, 60);
  EXPECT_EQ(object.m_SpriteRect.m_nDrawW, 96);
  object.SetScale(2, 2);
  EXPECT_EQ(object.m_nWidth, 60);
}

// Sizes and scales of a damaged file, any 32-bit value: the scaled sizes,
// the shift about the centre and the clamp to the map wrap as 32-bit
// arithmetic does (the view and map as above; the object starts at x 600).
TEST_F(GameObjectTest, ScaledSizesOfAnyStoredValueWrap) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  const struct {
    const char* name;
    int width, height, offX, offY, drawW, drawH;  // at scale 1
    int scale, oldScale;
    int scaledWidth, scaledHeight, scaledOffX, scaledOffY, scaledDrawW, scaledDrawH;
    double x;
  } cases[] = {
      // Shifted 2^29 to the left, then clamped to the map's left edge.
      {"a box of 2^30 at scale 2", 1 << 30, 20, 0, 0, 32, 32, 2, 1, kMin, 40, 0, 0, 64, 64, 0},
      {"a sprite of 2^30 at scale 4", 20, 1 << 30, -(1 << 30), 3, 1 << 30, kMax, 4, 1, 80, 0, 0, 12, 0, -4, 570},
      // Shifted by 2^30 - 1 three times over, which wraps to 4 to the right,
      // then its right edge clamped to the map's.
      {"the widest box at scale 5", kMax, 20, 0, 0, 32, 32, 5, 1, 2147483643, 100, 0, 0, 160, 160, -2147482043},
      // The scale's change wraps to INT_MAX: ten pixels times that is -10.
      {"scale INT_MIN", 20, 20, 0, 0, 32, 32, kMin, 1, 0, 0, 0, 0, 0, 0, 610},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    object.InitBase(1, 1, 0, 1, 1, nullptr, 0, c.offX, c.offY, c.width, c.height, c.drawW, c.drawH, 0, 0, 0);
    object.m_dX = 600;
    object.SetScale(c.scale, c.oldScale);
    EXPECT_EQ(object.m_nWidth, c.scaledWidth);
    EXPECT_EQ(object.m_nHeight, c.scaledHeight);
    EXPECT_EQ(object.m_SpriteRect.m_nOffX, c.scaledOffX);
    EXPECT_EQ(object.m_SpriteRect.m_nOffY, c.scaledOffY);
    EXPECT_EQ(object.m_SpriteRect.m_nDrawW, c.scaledDrawW);
    EXPECT_EQ(object.m_SpriteRect.m_nDrawH, c.scaledDrawH);
    EXPECT_DOUBLE_EQ(object.m_dX, c.x);
  }
}

// A scale that a flow sets and the stored heights may be any 32-bit value:
// the vertical shift of each kind of object wraps as 32-bit arithmetic does
// (each object starts at y 500, well within the map).
TEST_F(GameObjectTest, ScaleShiftsOfAnyStoredValueWrap) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  enum Kind { kActorByBox, kActorBySprite, kItem, kShot };
  const struct {
    const char* name;
    Kind kind;
    int baseHeight, baseDrawH, baseOffY;
    int scale, oldScale;
    double y;
  } cases[] = {
      // The box height times 4: 2^32 + 4 wraps to 4.
      {"an actor's box of 2^30 + 1 from scale 1 to 5", kActorByBox, (1 << 30) + 1, 32, 0, 5, 1, 496},
      // The sprite below its offset, INT_MAX + 2, wraps to INT_MIN + 1; twice that is 2.
      {"an actor's sprite of INT_MAX over offset -2", kActorBySprite, 32, kMax, -2, 3, 1, 498},
      // The change from 1 to INT_MIN wraps to INT_MAX: ten times that is -10.
      {"an item scaled to INT_MIN", kItem, 10, 32, 0, kMin, 1, 510},
      {"an actor's box scaled to INT_MIN", kActorByBox, 10, 32, 0, kMin, 1, 510},
      {"an actor's sprite scaled to INT_MIN", kActorBySprite, 32, 12, 2, kMin, 1, 510},
      // Half the box, 2^30 - 1, times 4 wraps to -4.
      {"a shot of INT_MAX from scale 1 to 5", kShot, kMax, 32, 0, 5, 1, 504},
      {"a shot scaled to INT_MIN", kShot, 20, 32, 0, kMin, 1, 510},
  };
  const int savedAnchor = g_SystemData.m_nScaleAnchor;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestActor actor;
    cItem item;
    cShot shot;
    cGameObject* objects[] = {&actor, &actor, &item, &shot};
    cGameObject& scaled = *objects[c.kind];
    g_SystemData.m_nScaleAnchor = c.kind == kActorByBox ? 1 : 0;
    scaled.m_nBaseHeight = c.baseHeight;
    scaled.m_SpriteRect.m_nBaseDrawH = c.baseDrawH;
    scaled.m_SpriteRect.m_nBaseOffY = c.baseOffY;
    scaled.m_dY = 500;
    scaled.AdjustYForScale(c.scale, c.oldScale);
    EXPECT_DOUBLE_EQ(scaled.m_dY, c.y);
  }
  g_SystemData.m_nScaleAnchor = savedAnchor;
}

// An actor's sprite of any stored size and place: its centre and the move
// to a new one wrap as 32-bit arithmetic does, and the map's edges
// (0 and 1580 x 1260 for the 20 x 20 box) hold the actor.
TEST_F(GameObjectTest, CentringAnActorOfAnyStoredSizeWraps) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  const struct {
    const char* name;
    int corner, size, centre;
    double x, y;
  } cases[] = {
      // The centre, 2^31, wraps to INT_MIN: the move to -1 is INT_MAX.
      {"a centre past INT_MAX", kMax - 15, 32, -1, 1580, 1260},
      // The move from INT_MIN to 1 wraps to INT_MIN + 1.
      {"a move past INT_MAX", kMin, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestActor actor;
    actor.InitBase(1, 1, 0, 1, 1, nullptr, 0, 0, 0, 20, 20, 32, 32, 0, 0, 0);
    actor.m_dX = 600;
    actor.m_dY = 500;
    cSpriteRect& sprite = actor.m_SpriteRect;
    sprite.m_nLeft = sprite.m_nTop = c.corner;
    sprite.m_nDrawW = sprite.m_nDrawH = c.size;
    actor.SetCenter(c.centre, c.centre);
    EXPECT_DOUBLE_EQ(actor.m_dX, c.x);
    EXPECT_DOUBLE_EQ(actor.m_dY, c.y);
  }
}

// A stored extra area of 2^31 - 640 pixels puts the far edge of the whole
// area at INT_MIN; the edge's last pixel wraps to INT_MAX, so an object well
// inside is not out.
TEST_F(GameObjectTest, ScreenOutOfAnAreaOfAnyStoredExtentWraps) {
  stage.m_ScrollX.m_nOuter = std::numeric_limits<int>::min();
  stage.m_ScrollY.m_nOuter = std::numeric_limits<int>::min();
  object.m_dX = 600;
  object.m_dRight = 619;
  object.m_dY = 500;
  object.m_dBottom = 519;
  EXPECT_FALSE(object.IsOutOfBounds(cEdScreenOutRule()));
}

TEST_F(GameObjectTest, StepLimitsTheSpeedToTheStageMaximum) {
  object.m_dX = 600;
  object.m_dVX = 100;
  object.StepX(2);
  EXPECT_DOUBLE_EQ(object.m_dVX, g_LoadedStage.m_dMaxSpeedStep);
  EXPECT_DOUBLE_EQ(object.m_dX, 600 + g_LoadedStage.m_dMaxSpeedStep);
}

struct DecayCase {
  const char* name;
  double speed, decay, result;
};
class DecayAccel : public GameObjectTest, public testing::WithParamInterface<DecayCase> {};

TEST_P(DecayAccel, ShrinksTowardZeroAndSnapsWhenCrossing) {
  object.m_dInertiaDecay = GetParam().decay;
  double speed = GetParam().speed;
  object.DecayAccel(speed, true);
  EXPECT_DOUBLE_EQ(speed, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecayAccel,
                         testing::Values(DecayCase{"PositiveShrinks", 1.5, 0.5, 1.0},
                                         DecayCase{"NegativeShrinks", -1.5, 0.5, -1.0},
                                         DecayCase{"CrossingSnapsToZero", 0.3, 0.5, 0.0},
                                         DecayCase{"NegativeCrossingSnaps", -0.3, 0.5, 0.0},
                                         DecayCase{"ZeroStays", 0.0, 0.5, 0.0}),
                         Name);

TEST_F(GameObjectTest, DecayAccelDoesNothingWithoutItsFlag) {
  object.m_dInertiaDecay = 0.5;
  double speed = 0.3;
  object.DecayAccel(speed, false);
  EXPECT_DOUBLE_EQ(speed, 0.3);
}

TEST_F(GameObjectTest, ScreenRectTruncatesAfterSubtractingTheTruncatedView) {
  stage.m_ScrollX.m_dPos = 400.9;
  stage.m_ScrollY.m_dPos = 400.2;
  object.m_dX = 500.7;
  object.m_dY = 450.5;
  object.UpdateScreenRect();
  EXPECT_EQ(object.m_SpriteRect.m_nLeft, 100);
  EXPECT_EQ(object.m_SpriteRect.m_nTop, 50);
  EXPECT_EQ(object.m_SpriteRect.m_nRight, 131);
  EXPECT_EQ(object.CenterX(), 116);
}

// A place beyond the int range (a damaged speed's) is held at INT_MAX on the
// screen; the far edge and the centre wrap from there.
TEST_F(GameObjectTest, ScreenRectOfAPlaceBeyondIntWraps) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  object.m_dX = 1e12;
  object.m_dY = -1e12;
  object.UpdateScreenRect();
  EXPECT_EQ(object.m_SpriteRect.m_nLeft, kMax);
  EXPECT_EQ(object.m_SpriteRect.m_nRight, kMin + 30);
  EXPECT_EQ(object.CenterX(), kMin + 15);
  EXPECT_EQ(object.m_SpriteRect.m_nTop, kMin);
  EXPECT_EQ(object.CenterY(), kMin + 16);
}

TEST_F(GameObjectTest, OutOfBoundsIsFalseWhileOnScreenEvenAtTheMapEdge) {
  cEdScreenOutRule rule;
  rule.SetAll(1, 1, 1, 1, 0, 0, 0, 0);
  object.m_dX = 0;
  object.ClampToStageX(2);
  object.m_bOnScreen = 1;
  EXPECT_FALSE(object.IsOutOfBounds(rule));
  object.m_bOnScreen = 0;
  EXPECT_TRUE(object.IsOutOfBounds(rule));
}

// The view is 640..1279 x 400..879; the object is 20 x 20. Each side leaves
// at its own margin in cells beyond the view, only when its switch is on.
TEST_F(GameObjectTest, OutOfBoundsByTheRuleMargins) {
  const struct {
    const char* name;
    int left, right, top, bottom;  // margins in cells; -1: the side is off
    double x, y;
    bool out;
  } cases[] = {
      {"left edge two cells beyond", 2, -1, -1, -1, 557, 500, true},  // right edge 576
      {"left one pixel nearer", 2, -1, -1, -1, 558, 500, false},
      {"right edge one cell beyond", -1, 1, -1, -1, 1312, 500, true},
      {"right one pixel nearer", -1, 1, -1, -1, 1311, 500, false},
      {"top three cells beyond", -1, -1, 3, -1, 800, 285, true},  // bottom edge 304
      {"top one pixel nearer", -1, -1, 3, -1, 800, 286, false},
      {"bottom two cells beyond", -1, -1, -1, 2, 800, 944, true},
      {"bottom one pixel nearer", -1, -1, -1, 2, 800, 943, false},
      {"far left, left off", -1, 0, 0, 0, 100, 500, false},
      {"far right, right off", 0, -1, 0, 0, 1500, 500, false},
      {"far above, top off", 0, 0, -1, 0, 800, 100, false},
      {"far below, bottom off", 0, 0, 0, -1, 800, 1200, false},
      // The map's edges (1600 x 1280) are out whatever the rule.
      {"at the map's left edge", -1, -1, -1, -1, 0, 500, true},
      {"a pixel inside the left edge", -1, -1, -1, -1, 1, 500, false},
      {"at the map's right edge", -1, -1, -1, -1, 1580, 500, true},
      {"a pixel inside the right edge", -1, -1, -1, -1, 1579, 500, false},
      {"at the map's top edge", -1, -1, -1, -1, 800, 0, true},
      {"at the map's bottom edge", -1, -1, -1, -1, 800, 1260, true},
      {"a pixel inside the bottom edge", -1, -1, -1, -1, 800, 1259, false},
  };
  stage.m_ScrollX.m_dPos = 640;
  stage.m_ScrollY.m_dPos = 400;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cEdScreenOutRule rule;
    rule.SetAll(c.left >= 0, c.right >= 0, c.top >= 0, c.bottom >= 0, std::max(c.left, 0), std::max(c.right, 0),
                std::max(c.top, 0), std::max(c.bottom, 0));
    object.m_dX = c.x;
    object.m_dRight = c.x + 19;
    object.m_dY = c.y;
    object.m_dBottom = c.y + 19;
    EXPECT_EQ(object.IsOutOfBounds(rule), c.out);
  }
}

// Margins of a damaged stage file, any 32-bit value: in pixels they wrap as
// 32-bit arithmetic does (2^27 cells are 0 pixels, 2^27 + 1 cells one cell,
// INT_MAX cells minus one cell). The view is 640..1279 x 400..879.
TEST_F(GameObjectTest, OutOfBoundsMarginsOfAnyStoredValueWrap) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  const struct {
    const char* name;
    int side;  // 0 left, 1 right, 2 top, 3 bottom: the one switched on
    int margin;
    double x, y;  // the object is 20 x 20
    bool out;
  } cases[] = {
      {"left 2^27: right edge at the view", 0, 1 << 27, 621, 500, true},
      {"left 2^27: a pixel inside", 0, 1 << 27, 622, 500, false},
      {"right 2^27 + 1: one cell beyond", 1, (1 << 27) + 1, 1312, 500, true},
      {"right 2^27 + 1: a pixel nearer", 1, (1 << 27) + 1, 1311, 500, false},
      {"top INT_MAX: bottom edge a cell inside", 2, kMax, 800, 413, true},
      {"top INT_MAX: a pixel further in", 2, kMax, 800, 414, false},
      {"bottom INT_MIN: top edge at the view's end", 3, kMin, 800, 880, true},
      {"bottom INT_MIN: a pixel nearer", 3, kMin, 800, 879, false},
  };
  stage.m_ScrollX.m_dPos = 640;
  stage.m_ScrollY.m_dPos = 400;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cEdScreenOutRule rule;
    int margins[4] = {};
    margins[c.side] = c.margin;
    rule.SetAll(c.side == 0, c.side == 1, c.side == 2, c.side == 3, margins[0], margins[1], margins[2], margins[3]);
    object.m_dX = c.x;
    object.m_dRight = c.x + 19;
    object.m_dY = c.y;
    object.m_dBottom = c.y + 19;
    EXPECT_EQ(object.IsOutOfBounds(rule), c.out);
  }
}

TEST_F(GameObjectTest, MoveTypeTable) {
  const int expected[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, 2}};
  for (int type = 0; type < 4; ++type) {
    object.SetMoveType(type);
    EXPECT_EQ(object.m_bFlying, expected[type][0]) << type;
    EXPECT_EQ(object.m_nBlockMode, expected[type][1]) << type;
  }
  object.SetMoveType(9);
  EXPECT_EQ(object.m_nBlockMode, 2);
}

TEST(MoveVelocity, NegativeSpeedFleesDiagonally) {
  TestStage stage;
  double vx = 0, vy = 0;
  int dir = -1;
  // Target up and to the right.
  EXPECT_EQ(ComputeMoveVelocity(vx, vy, dir, nullptr, 100, 100, 150, 50, -4, false, false, true), 0);
  EXPECT_NEAR(vx, -2.8284271247, 1e-9);
  EXPECT_NEAR(vy, 2.8284271247, 1e-9);
  EXPECT_EQ(dir, 1);
}

TEST(MoveVelocity, TowardThePointArrivesWithinOneStep) {
  TestStage stage;
  double vx = 0, vy = 0;
  int dir = 0;
  EXPECT_EQ(ComputeMoveVelocity(vx, vy, dir, nullptr, 0, 0, 30, 40, 5, false, false, true), 0);
  EXPECT_DOUBLE_EQ(vx, 3);
  EXPECT_DOUBLE_EQ(vy, 4);
  EXPECT_EQ(dir, 2);
  EXPECT_EQ(ComputeMoveVelocity(vx, vy, dir, nullptr, 0, 0, 3, -4, 5, false, false, true), 1);
  EXPECT_EQ(ComputeMoveVelocity(vx, vy, dir, nullptr, 0, 0, 0, 0, 5, false, false, false), 0);
  EXPECT_DOUBLE_EQ(vx, 0);  // a zero distance counts as 1
}

// A scroll-synced mover solves its velocity so that its motion relative to
// the drifting view points at the target. Its speed is the larger root of
// the solve given the sign of the distance: the mover's own speed where
// that root has that sign, another where the sign turns it round.
TEST(MoveVelocity, ScrollSyncedMoverCompensatesTheDrift) {
  const struct {
    const char* what;
    double driftX, driftY, targetX, targetY, speed;
  } cases[] = {
      {"drift across, target below", 1, 0, 0, 100, 2},
      {"drift down, target up and right", 0, 1, 100, -100, 3.360283116365224},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestStage stage;
    stage.m_ScrollX.m_dSpeed = c.driftX;
    stage.m_ScrollY.m_dSpeed = c.driftY;
    cGameObject mover;
    mover.m_bScrollSync = 1;
    double vx = 0, vy = 0;
    int dir = 0;
    ComputeMoveVelocity(vx, vy, dir, &mover, 0, 0, c.targetX, c.targetY, 2, false, false, false);
    EXPECT_NEAR(std::hypot(vx, vy), c.speed, 1e-12);
    // The motion relative to the view is along the way to the target.
    const double relX = vx - c.driftX, relY = vy - c.driftY;
    EXPECT_NEAR(relX * c.targetY - relY * c.targetX, 0, 1e-9);
    EXPECT_GT(relX * c.targetX + relY * c.targetY, 0);
  }
}

// When the view drifts across the wanted direction faster than the mover,
// there is no solution: the straight velocity is kept, never NaN.
TEST(MoveVelocity, DriftFasterThanTheMoverKeepsTheStraightVelocity) {
  TestStage stage;
  stage.m_ScrollX.m_dSpeed = 5;
  cGameObject mover;
  mover.m_bScrollSync = 1;
  double vx = 0, vy = 0;
  int dir = 0;
  EXPECT_EQ(ComputeMoveVelocity(vx, vy, dir, &mover, 0, 0, 0, 100, 1, false, false, false), 0);
  EXPECT_DOUBLE_EQ(vx, 0);
  EXPECT_DOUBLE_EQ(vy, 1);
}

TEST(MoveVelocity, NoScrollCarrySettingAddsTheDrift) {
  TestStage stage;
  stage.m_ScrollY.m_dSpeed = 0.5;
  const std::int32_t saved = g_SystemData.m_bNoScrollCarry;
  g_SystemData.m_bNoScrollCarry = 1;
  double vx = 0, vy = 0;
  int dir = 0;
  ComputeMoveVelocity(vx, vy, dir, nullptr, 0, 0, 10, 0, 2, false, false, false);
  g_SystemData.m_bNoScrollCarry = saved;
  EXPECT_DOUBLE_EQ(vx, 2);
  EXPECT_DOUBLE_EQ(vy, 0.5);
}

TEST(MoveVelocity, OneAxisForms) {
  TestStage stage;
  double vx = 9, vy = 9;
  int dir = 0;
  EXPECT_EQ(ComputeMoveVelocityX(vx, vy, dir, nullptr, 100, 100, 3, false, true), 1);
  EXPECT_EQ(dir, 1);  // x0 >= tx goes left
  EXPECT_DOUBLE_EQ(vx, -3);
  EXPECT_DOUBLE_EQ(vy, 0);
  EXPECT_EQ(ComputeMoveVelocityY(vx, vy, dir, nullptr, 0, 10, 3, false, true), 0);
  EXPECT_DOUBLE_EQ(vy, 3);
  EXPECT_EQ(dir, 0);
}

TEST(WaveSpeed, PhaseAdvancesAndWrapsOnce) {
  TestStage stage({20, 15, 2});
  double phase = 0;
  const double v = WaveSpeedCos(10, 1, phase, 400, 0);
  EXPECT_DOUBLE_EQ(v, 10 * (3.14159265358979323846 / 180) / 2);
  EXPECT_DOUBLE_EQ(phase, 400);
  WaveSpeedCos(10, 1, phase, 400, 0);
  EXPECT_DOUBLE_EQ(phase, 80);  // 800 - 720
}

// The edges of a hit box, the hero's as the characters': the truncated
// position plus the offset, and the size less 1, in doubles for any place.
TEST(HitBoxPlace, EdgesFromTheTruncatedPositionInDoubles) {
  struct Case {
    double pos;
    int off, size;
    double near, far;
  };
  const Case cases[] = {
      {100.7, 4, 10, 104, 113},
      {-3.5, 0, 1, -3, -3},
      {4294967296.5, INT_MAX, INT_MAX, 4294967296.0 + INT_MAX, 4294967296.0 + 2.0 * INT_MAX - 1},
      {0, INT_MIN, INT_MIN, INT_MIN, 2.0 * INT_MIN - 1},
  };
  for (const Case& c : cases) {
    sHitBox box;
    box.m_nOffX = box.m_nOffY = c.off;
    box.m_nWidth = box.m_nHeight = c.size;
    PlaceBoxX(box, c.pos);
    PlaceBoxY(box, c.pos);
    EXPECT_DOUBLE_EQ(box.m_dLeft, c.near) << c.pos;
    EXPECT_DOUBLE_EQ(box.m_dRight, c.far) << c.pos;
    EXPECT_DOUBLE_EQ(box.m_dTop, c.near) << c.pos;
    EXPECT_DOUBLE_EQ(box.m_dBottom, c.far) << c.pos;
  }
}

TEST(Band, LowerAndUpperLimits) {
  // a = 100, w = 40: centre 120.
  EXPECT_TRUE(IsInBand(100, 40, 110, 200, 0, 0, 0, false));  // band [120, 120]
  EXPECT_FALSE(IsInBand(100, 40, 121, 200, 0, 0, 0, false));
  EXPECT_FALSE(IsInBand(100, 40, 110, 200, 0, 0, 0, false) && IsInBand(100, 40, 0, 125, 6, 0, 0, false));
  EXPECT_TRUE(IsInBand(100, 40, 121, 200, 0, 0, 0, true));    // whole box [100, 140]
  EXPECT_TRUE(IsInBand(100, 40, 150, 200, 0, 0, 10, false));  // upper 140 + 10
}

TEST(Band, SumsOfStoredPlacesWrap) {
  struct Case {
    int a, w, lo, hi, margin, before, after;
    bool whole, in;
  };
  const Case cases[] = {
      {INT_MAX, 2, INT_MIN, INT_MIN, 0, 0, 0, false, true},        // the centre wraps to INT_MIN
      {INT_MAX - 1, 4, INT_MIN, INT_MAX, 0, 0, 0, true, true},     // the far edge wraps to INT_MIN + 2
      {0, 0, 10, 10, 0, INT_MIN, 0, false, false},                 // 0 - INT_MIN wraps to INT_MIN
      {0, 0, INT_MIN, 0, 0, 0, INT_MIN, false, true},              // the upper end wraps to INT_MIN
      {0, 0, INT_MAX, INT_MIN, 1, 0, 0, false, true},              // INT_MAX + 1 and INT_MIN - 1 wrap
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsInBand(c.a, c.w, c.lo, c.hi, c.margin, c.before, c.after, c.whole), c.in)
        << c.a << " " << c.w << " " << c.lo << " " << c.hi << " " << c.margin << " " << c.before << " " << c.after;
  }
}

TEST(Numeric, TruncToIntIsDefinedEverywhere) {
  EXPECT_EQ(TruncToInt(2.9), 2);
  EXPECT_EQ(TruncToInt(-2.9), -2);
  EXPECT_EQ(TruncToInt(std::nan("")), 0);
  EXPECT_EQ(TruncToInt(1e300), std::numeric_limits<int>::max());
  EXPECT_EQ(TruncToInt(-std::numeric_limits<double>::infinity()), std::numeric_limits<int>::min());
  EXPECT_EQ(WrapAdd32(2147483647, 1), -2147483647 - 1);
  EXPECT_EQ(Wrap16(40000), 40000 - 65536);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/checked_access.h"
#include "base/close_request.h"
#include "base/random.h"
#include "game/commands/flow_executors.h"
#include "game/flows/flow_instance.h"
#include "game/objects/shot.h"
#include "game/objects/shot_launch.h"
#include "model/database/database.h"
#include "model/definitions/command.h"
#include "model/settings/system_data.h"
#include "model/stage/common_palette.h"
#include "support/cost_growth.h"
#include "support/definition_builders.h"
#include "support/recording_draw_target.h"
#include "support/test_actor.h"
#include "support/test_hero.h"
#include "support/test_stage.h"

namespace {

// A shooter of 32 x 32 at stage cell (5, 5): its box is (480, 480) to
// (511, 511) in stage pixels, its centre (496, 496). Shots are 16 x 16 and
// fly 4 pixels a frame unless a test says otherwise.
class ShotTest : public testing::Test {
 protected:
  explicit ShotTest(TestStageSize size = {}) : stage(size) {
    shooter.SetUp(CharaBuilder(), 5, 5, 1);
    shooter.m_nTeam = 1;
    shooter.UpdateScreenRect();
    shot.m_nShotCount = 1;
    shot.m_nSize = 1;
    shot.m_nSpeed = 40;
    shot.m_bMirrorAngle = 0;
    shot.m_bMirrorOffsetX = 0;
    shot.m_nTeam = 1;
    shot.m_bThroughBlocks = 1;
  }

  std::vector<cShot*> Shots() {
    std::vector<cShot*> shots;
    for (cShot& s : stage.m_ShotList) shots.push_back(&s);
    return shots;
  }
  // The direction angle of a shot's flight (0 left, 90 up, 180 right, 270 down).
  static int FlightAngle(const cShot& s) {
    double a = std::atan2(-s.m_dBaseVY, -s.m_dBaseVX) * 180 / 3.14159265358979323846;
    if (a < 0) a += 360;
    return static_cast<int>(std::lround(a)) % 360;
  }
  std::vector<int> FlightAngles() {
    std::vector<int> angles;
    for (cShot* s : Shots()) angles.push_back(FlightAngle(*s));
    return angles;
  }
  std::vector<std::pair<int, int>> Positions() {
    std::vector<std::pair<int, int>> at;
    for (cShot* s : Shots()) at.emplace_back(static_cast<int>(s->m_dX), static_cast<int>(s->m_dY));
    return at;
  }

  // Sword type 1 with one frame, swung by the shooter as the hero facing
  // right; its frame.
  cEdSwordFrame& OneFrameSwordOfTheHero() {
    g_Database.m_vSwordType.resize(2);
    cEdSwordType& type = g_Database.m_vSwordType[1];
    type.m_vFrames.assign(1, cEdSwordFrame());
    stage.m_pHero = &shooter;
    shooter.m_nFacing = 1;
    shot.m_nMoveKind = 1;
    return type.m_vFrames[0];
  }

  TestStage stage;
  TestActor shooter;
  TestActor target;
  cEdShot shot;
};

TEST_F(ShotTest, FirstRowFormationIsCentredAcrossTheDirection) {
  shot.m_nShotCount = 3;
  shot.m_anPatternParam[0] = 1;  // 16 pixels apart
  shot.m_nDirection = SHOTDIR_RIGHT;
  FireShots(shooter, shot);
  EXPECT_EQ(Positions(), (std::vector<std::pair<int, int>>{{512, 456}, {512, 488}, {512, 520}}));
  EXPECT_EQ(FlightAngles(), (std::vector<int>{180, 180, 180}));
  EXPECT_DOUBLE_EQ(Shots()[0]->m_dBaseVX, 4.0);

  stage.m_ShotList.clear();
  for (auto& team : stage.m_vTeamShot) team.clear();
  shot.m_nDirection = SHOTDIR_UP;
  FireShots(shooter, shot);
  EXPECT_EQ(Positions(), (std::vector<std::pair<int, int>>{{456, 464}, {488, 464}, {520, 464}}));
}

TEST_F(ShotTest, DiagonalRowsTruncateEachProductWithTheInverseRoot) {
  shot.m_nShotCount = 2;
  shot.m_anPatternParam[0] = 1;
  shot.m_nDirection = SHOTDIR_UP_RIGHT;
  FireShots(shooter, shot);
  // xr = (511 + 8 - 16 - 480 + 1) / sqrt 2 = 16.97 and yu = -16.97: the
  // origin trunc(496 + xr - 8) = 504, trunc(496 + yu - 8) = 471, each less
  // trunc'd 16 / sqrt 2; the row steps 22 each way.
  EXPECT_EQ(Positions(), (std::vector<std::pair<int, int>>{{492, 459}, {514, 481}}));
  EXPECT_EQ(FlightAngles(), (std::vector<int>{135, 135}));
}

// A hero whose stored walking size puts its sprite's edges near the ends of
// int (a bottom-aligned box stands 32 - height above its cell) fires every
// formation in every direction, itself its target: the launch points wrap
// as places do, and each formation launches all its shots (the stage's
// edges then hold them).
TEST_F(ShotTest, AHeroOfAnyStoredSizeFiresEveryFormation) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  TestHero hero(stage);
  shot.m_nShotCount = 2;
  shot.m_anPatternParam[0] = 1;
  shot.m_anPatternParam[1] = 2;
  shot.m_anPatternParam[2] = 1;
  for (const int size : {kMin, kMin + 1, -1, 1 << 26, kMax}) {
    g_LoadedStage.m_nPlayerSizeW = g_LoadedStage.m_nPlayerSizeH = size;
    cPlayer& h = hero.SetUp(CharaBuilder().Hero(), 4, 6);
    for (int pattern = PATTERN_STRAIGHT_A; pattern <= PATTERN_SURROUND; ++pattern) {
      for (int direction = SHOTDIR_LEFT; direction <= SHOTDIR_DOWN_RIGHT; ++direction) {
        SCOPED_TRACE(std::to_string(size) + " pattern " + std::to_string(pattern) + " direction " +
                     std::to_string(direction));
        stage.m_ShotList.clear();
        for (auto& team : stage.m_vTeamShot) team.clear();
        shot.m_nPattern = pattern;
        shot.m_nDirection = direction;
        FireShots(h, shot);
        EXPECT_EQ(stage.m_ShotList.size(), pattern == PATTERN_LIGHTNING ? 4u : 2u);
      }
    }
  }
}

// A shooter whose right edge in stage pixels lies at the far end of int
// fires right: the shot leaves one pixel past that edge as places wrap.
// Launched at the end of int, the map's far edge holds it; one past the end
// or well past it, the point came round to the other end, and the map's
// near edge holds it. The same downward from the shooter's bottom edge.
TEST_F(ShotTest, AShotFromAShooterAtTheFarEndOfIntLeavesPastItsEdgeAsPlacesWrap) {
  constexpr std::int64_t kMax = std::numeric_limits<int>::max();
  const int viewX = static_cast<int>(stage.m_ScrollX.m_dPos);
  const int viewY = static_cast<int>(stage.m_ScrollY.m_dPos);
  struct Case {
    const char* name;
    int direction;
    std::int64_t edge;  // the shooter's right (or bottom) edge in stage pixels
    bool cameRound;     // the launch point passed the end of int
  };
  const Case cases[] = {
      {"right, below the end", SHOTDIR_RIGHT, kMax - 2, false},
      {"right, at the end", SHOTDIR_RIGHT, kMax - 1, false},
      {"right, one past the end", SHOTDIR_RIGHT, kMax, true},
      {"right, well past the end", SHOTDIR_RIGHT, kMax + 200, true},
      {"down, at the end", SHOTDIR_DOWN, kMax - 1, false},
      {"down, one past the end", SHOTDIR_DOWN, kMax, true},
      {"down, well past the end", SHOTDIR_DOWN, kMax + 200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool across = c.direction == SHOTDIR_RIGHT;
    const cSpriteRect& r = shooter.m_SpriteRect;
    // The screen edge that puts the stage edge there, and the place that gives it.
    const std::int64_t screenEdge = c.edge - (across ? viewX : viewY);
    const std::int64_t near = screenEdge - (across ? r.m_nDrawW : r.m_nDrawH) + 1;
    (across ? shooter.m_dX : shooter.m_dY) =
        static_cast<double>(near + (across ? r.m_nOffX + viewX : r.m_nOffY + viewY));
    shooter.UpdateScreenRect();
    ASSERT_EQ(across ? r.m_nLeft : r.m_nTop, near);
    stage.m_ShotList.clear();
    for (auto& team : stage.m_vTeamShot) team.clear();
    shot.m_nDirection = c.direction;
    FireShots(shooter, shot);
    ASSERT_EQ(Shots().size(), 1u);
    const cShot& s = *Shots()[0];
    const int farEdge = across ? stage.m_ScrollX.m_nOuter - s.m_nWidth : stage.m_ScrollY.m_nOuter - s.m_nHeight;
    EXPECT_EQ(across ? s.m_dX : s.m_dY, c.cameRound ? 0 : farEdge);
  }
}

TEST_F(ShotTest, SecondRowFormationStandsOnTheFootLineInFront) {
  shot.m_nShotCount = 2;
  shot.m_nPattern = PATTERN_STRAIGHT_B;
  shot.m_nDirection = SHOTDIR_UP;
  shooter.m_nFacing = 0;
  FireShots(shooter, shot);
  EXPECT_EQ(Positions(), (std::vector<std::pair<int, int>>{{465, 496}, {465, 480}}));
  EXPECT_EQ(FlightAngles(), (std::vector<int>{90, 90}));
}

TEST_F(ShotTest, PatternAngleLists) {
  struct Case {
    int pattern, count, param, direction, angle;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {PATTERN_SPREAD, 4, 30, SHOTDIR_LEFT, 0, {315, 345, 15, 45}},
      {PATTERN_SPREAD, 3, 30, SHOTDIR_LEFT, 0, {330, 0, 30}},
      {PATTERN_SPREAD, 3, 30, SHOTDIR_LEFT, 90, {60, 90, 120}},
      {PATTERN_EXPLOSION, 8, 0, SHOTDIR_LEFT, 0, {0, 45, 90, 135, 180, 225, 270, 315}},
      {PATTERN_EXPLOSION, 4, 0, SHOTDIR_UP, 0, {90, 180, 270, 0}},
      {PATTERN_EXPLOSION, 0, 0, SHOTDIR_LEFT, 0, {}},  // no shots, no division by zero
      {PATTERN_STRAIGHT_A, 1, 0, SHOTDIR_RIGHT, 30, {210}},
  };
  for (const Case& c : cases) {
    stage.m_ShotList.clear();
    for (auto& team : stage.m_vTeamShot) team.clear();
    shot.m_nPattern = static_cast<std::uint8_t>(c.pattern);
    shot.m_nShotCount = static_cast<std::uint8_t>(c.count);
    shot.m_anPatternParam[0] = static_cast<std::int16_t>(c.param);
    shot.m_nDirection = static_cast<std::uint8_t>(c.direction);
    shot.m_nAngle = static_cast<std::int16_t>(c.angle);
    FireShots(shooter, shot);
    EXPECT_EQ(FlightAngles(), c.expected) << "pattern " << c.pattern << " count " << c.count;
  }
}

TEST_F(ShotTest, VolleyAnglesStepAndMirrorForAShooterFacingRight) {
  shot.m_nPattern = PATTERN_SPREAD;
  shot.m_nDirection = SHOTDIR_LEFT;
  shot.m_nExtraVolleys = 2;
  shot.m_nAngle = 10;
  shot.m_nAngleStep = 5;
  shot.m_bMirrorAngle = 1;
  shooter.m_nFacing = 1;
  FireShots(shooter, shot);
  EXPECT_EQ(FlightAngles(), (std::vector<int>{350, 345, 340}));
  // Each volley is its own volley index: later volleys go faster by the speed step.
  EXPECT_EQ(Shots()[2]->m_nLinearIndex, 2);
}

TEST_F(ShotTest, RandomAnglesDrawOncePerVolleyAndOnceMore) {
  shot.m_nPattern = PATTERN_SPREAD;
  shot.m_nDirection = SHOTDIR_LEFT;
  for (int volleys : {0, 2}) {
    shot.m_nExtraVolleys = static_cast<std::uint8_t>(volleys);
    shot.m_nAngleRandom = 3;
    SeedRandom(7);
    FireShots(shooter, shot);
    const unsigned after = RandomState();
    SeedRandom(7);
    for (int i = 0; i < volleys + 2; ++i) Random();
    EXPECT_EQ(after, RandomState()) << volleys << " extra volleys";
  }
  // Without a random spread nothing is drawn.
  shot.m_nAngleRandom = 0;
  SeedRandom(7);
  FireShots(shooter, shot);
  const unsigned after = RandomState();
  SeedRandom(7);
  EXPECT_EQ(after, RandomState());
}

TEST_F(ShotTest, SurroundAndLightningNeedATargetAndCentreOnIt) {
  shot.m_nPattern = PATTERN_SURROUND;
  shot.m_nShotCount = 4;
  shot.m_anPatternParam[0] = 2;  // 32 pixels
  shot.m_nDirection = SHOTDIR_LEFT;
  FireShots(shooter, shot);
  EXPECT_TRUE(stage.m_ShotList.empty());

  target.SetUp(CharaBuilder(), 10, 5, 2);
  target.UpdateScreenRect();
  shooter.SetTarget(&target);
  FireShots(shooter, shot);
  // Around (656, 496) minus the half shot, from the right and counter to the
  // clock; the rounding truncates toward zero (-31.5 gives -31). Every
  // shot flies toward the centre.
  EXPECT_EQ(Positions(), (std::vector<std::pair<int, int>>{{680, 488}, {648, 520}, {617, 488}, {648, 457}}));
  EXPECT_EQ(FlightAngles(), (std::vector<int>{0, 90, 180, 270}));

  stage.m_ShotList.clear();
  for (auto& team : stage.m_vTeamShot) team.clear();
  shot.m_nPattern = PATTERN_LIGHTNING;
  shot.m_nShotCount = 2;
  shot.m_anPatternParam[0] = 0;
  shot.m_anPatternParam[1] = 1000;  // columns beyond the editor's range
  shot.m_anPatternParam[2] = 1;
  shot.m_nDirection = SHOTDIR_DOWN;
  FireShots(shooter, shot);
  EXPECT_EQ(stage.m_ShotList.size(), 2u * kMaxLightningColumns);
}

TEST_F(ShotTest, LightningRowsComeFromTheScreenEdgeAtTheTarget) {
  target.SetUp(CharaBuilder(), 10, 5, 2);
  target.UpdateScreenRect();
  shooter.SetTarget(&target);
  shot.m_nPattern = PATTERN_LIGHTNING;
  shot.m_nShotCount = 2;
  shot.m_anPatternParam[0] = 1;
  shot.m_anPatternParam[1] = 2;
  shot.m_anPatternParam[2] = 2;  // columns 32 apart, centred on the target
  shot.m_nDirection = SHOTDIR_DOWN;
  FireShots(shooter, shot);
  // Target centre on screen (336, 176); view at (320, 320).
  EXPECT_EQ(Positions(), (std::vector<std::pair<int, int>>{{632, 320}, {664, 320}, {632, 352}, {664, 352}}));
  EXPECT_EQ(FlightAngles(), (std::vector<int>{270, 270, 270, 270}));

  // The System setting that leaves the spacing out of the row step: rows
  // 16 apart (the shot's height), the columns as before.
  stage.m_ShotList.clear();
  for (auto& team : stage.m_vTeamShot) team.clear();
  g_SystemData.m_bLightningNoSpacing = 1;
  FireShots(shooter, shot);
  g_SystemData.m_bLightningNoSpacing = 0;
  EXPECT_EQ(Positions(), (std::vector<std::pair<int, int>>{{632, 320}, {664, 320}, {632, 336}, {664, 336}}));
}

// Aiming takes the direction from the launch point to the target's centre
// turned by 180 degrees (0 points left), rounded: from the row origin's
// centre (520, 496) right of the shooter to the target's centre (656, 592),
// trunc(atan2(96, 136) x 57.29577951308232 + 180 + 0.5) = trunc(215.72),
// right and down. A turned row of two steps along the row by
// trunc(S(f + w), -C(f + h)) when sin and cos of its angle have the same
// sign, else by their negation: f = 16 and w = h = 16 give (20, -24) at 40
// degrees (20.57, -24.51) and (-24, -20) at 130 (-24.51, -20.57).
TEST_F(ShotTest, AimedAndTurnedRowsByTheNumbers) {
  target.SetUp(CharaBuilder(), 10, 8, 2);
  target.UpdateScreenRect();
  shooter.SetTarget(&target);
  shot.m_bAimTarget = 1;
  shot.m_nDirection = SHOTDIR_RIGHT;
  FireShots(shooter, shot);
  ASSERT_EQ(Positions(), (std::vector<std::pair<int, int>>{{512, 488}}));
  EXPECT_EQ(FlightAngles(), (std::vector<int>{215}));

  struct Case {
    int angle;
    int stepX, stepY;
  };
  shot.m_bAimTarget = 0;
  shot.m_bRotateFormation = 1;
  shot.m_nShotCount = 2;
  shot.m_anPatternParam[0] = 1;
  shot.m_nDirection = SHOTDIR_LEFT;  // base angle 0
  for (const Case c : {Case{40, 20, -24}, Case{130, -24, -20}}) {
    stage.m_ShotList.clear();
    for (auto& team : stage.m_vTeamShot) team.clear();
    shot.m_nAngle = static_cast<std::int16_t>(c.angle);
    FireShots(shooter, shot);
    const auto at = Positions();
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[1].first - at[0].first, c.stepX) << c.angle;
    EXPECT_EQ(at[1].second - at[0].second, c.stepY) << c.angle;
    EXPECT_EQ(FlightAngles(), (std::vector<int>{c.angle, c.angle}));
  }
}

// An aimed spread centres on the target from its origin's centre, wherever a
// scaled shooter's box puts that origin. At double size the shooter keeps
// its feet and its middle: its box is (464, 448) to (527, 511), so a spread
// to the left starts at (449, 472) and one to the right at (528, 472); from
// their centres to the target's (656, 592) the aim is trunc(atan2(112, 199)
// x 57.29577951308232 + 180.5) = 209 and trunc(atan2(112, 120) x ... +
// 180.5) = 223, with the shots 20 degrees apart round it.
TEST_F(ShotTest, AnAimedSpreadCentresOnTheTargetFromAScaledShooter) {
  target.SetUp(CharaBuilder(), 10, 8, 2);
  target.UpdateScreenRect();
  shooter.SetTarget(&target);
  shot.m_nPattern = PATTERN_SPREAD;
  shot.m_nShotCount = 3;
  shot.m_anPatternParam[0] = 20;
  shot.m_bAimTarget = 1;
  struct Case {
    int scale, direction;
    std::pair<int, int> origin;
    std::vector<int> angles;
  };
  const Case cases[] = {
      {1, SHOTDIR_LEFT, {465, 488}, {188, 208, 228}},
      {1, SHOTDIR_RIGHT, {512, 488}, {195, 215, 235}},
      {2, SHOTDIR_LEFT, {449, 472}, {189, 209, 229}},
      {2, SHOTDIR_RIGHT, {528, 472}, {203, 223, 243}},
  };
  for (const Case& c : cases) {
    stage.m_ShotList.clear();
    for (auto& team : stage.m_vTeamShot) team.clear();
    shooter.SetScale(c.scale, 1);
    shooter.UpdateScreenRect();
    shot.m_nDirection = static_cast<std::uint8_t>(c.direction);
    FireShots(shooter, shot);
    EXPECT_EQ(Positions(), (std::vector<std::pair<int, int>>(3, c.origin))) << c.scale << "x, " << c.direction;
    EXPECT_EQ(FlightAngles(), c.angles) << c.scale << "x, " << c.direction;
    shooter.SetScale(1, c.scale);
  }
}

// Against a view that scrolls by itself, a shot that does not scroll along
// aims at a target that does with the velocity that meets it: still
// toward the target, right of the shooter.
TEST_F(ShotTest, AimingAtAScrollingTargetFromADriftingViewStillFacesIt) {
  stage.m_ScrollX.SetAutoScroll(1, 20, g_LoadedStage.m_dSubSteps);
  target.SetUp(CharaBuilder(), 12, 5, 2);
  target.m_bScrollSync = 1;
  target.UpdateScreenRect();
  shooter.SetTarget(&target);
  shot.m_bAimTarget = 1;
  shot.m_nDirection = SHOTDIR_RIGHT;
  FireShots(shooter, shot);
  ASSERT_EQ(stage.m_ShotList.size(), 1u);
  const int angle = FlightAngles()[0];
  EXPECT_GT(angle, 90);
  EXPECT_LT(angle, 270);
  EXPECT_GT(stage.m_ShotList.front().m_dBaseVX, 0);
}

// A shot carried by the automatic scroll moves with the view while the view
// scrolls, and stops with it where a step of the view reaches a scroll limit
// (at either end).
TEST_F(ShotTest, AScrollSyncedShotIsCarriedOnlyWhileTheViewScrolls) {
  cScrollAxis& view = stage.m_ScrollX;
  view.m_nMin = 400;
  view.m_nMax = 1600;
  shot.m_bScrollSync = 1;
  shot.m_nDirection = SHOTDIR_RIGHT;
  FireShots(shooter, shot);
  cShot& s = stage.m_ShotList.front();
  const struct {
    int speed;   // tenths of a pixel a frame
    int offset;  // from the limit it scrolls toward
    bool carried;
  } cases[] = {{20, 100, true}, {20, 1, false}, {-20, 100, true}, {-20, 1, false}};
  for (const auto& c : cases) {
    view.SetAutoScroll(1, c.speed, g_LoadedStage.m_dSubSteps);
    view.m_dPos = c.speed > 0 ? view.m_nMax - view.m_nView - c.offset : view.m_nMin + c.offset;
    view.Step();
    ASSERT_EQ(view.m_bClamped, c.carried ? 0 : 1) << c.speed << " " << c.offset;
    s.UpdateMotion();
    EXPECT_DOUBLE_EQ(s.m_dVX - s.m_dBaseVX, c.carried ? view.m_dSpeed : 0.0) << c.speed << " " << c.offset;
  }
}

TEST_F(ShotTest, RangeBecomesSubStepsAndATooShortRangeStillLivesAFrame) {
  shot.m_bRange = 1;
  shot.m_nRange = 4;  // 64 pixels less the shot's 16
  shot.m_nDirection = SHOTDIR_RIGHT;
  FireShots(shooter, shot);
  cShot& s = stage.m_ShotList.front();
  EXPECT_EQ(s.m_nRange, 12);
  int steps = 0;
  while (s.UpdateMotion() == 0) ++steps;
  EXPECT_EQ(steps, 12);

  // Told to stop at its range, it stays where the range ran out, still.
  stage.m_ShotList.clear();
  for (auto& team : stage.m_vTeamShot) team.clear();
  shot.m_bStopAtRange = 1;
  FireShots(shooter, shot);
  cShot& stopping = stage.m_ShotList.front();
  for (int i = 0; i < 12; ++i) {
    ASSERT_EQ(stopping.UpdateMotion(), 0);
    stopping.StepX();
  }
  const double reached = stopping.m_dX;
  EXPECT_DOUBLE_EQ(reached, 512 + 12 * 4.0);
  for (int i = 0; i < 30; ++i) {
    ASSERT_EQ(stopping.UpdateMotion(), 0) << "stays after its range";
    stopping.StepX();
  }
  EXPECT_DOUBLE_EQ(stopping.m_dX, reached);
  shot.m_bStopAtRange = 0;

  struct Case {
    int speed;
    double vx;
  };
  // A range of 1 half-block leaves no distance: one frame, and no motion
  // when the shot would pass its own width in it.
  for (const Case c : {Case{40, 4.0}, Case{200, 0.0}}) {
    cShotLaunch launch;
    launch.nWidth = launch.nHeight = 16;
    launch.nRange = 1;
    launch.dSpeed = c.speed * 0.1;
    launch.dVX = launch.dSpeed;
    launch.nX = launch.nY = 500;
    shot.m_nSpeed = static_cast<std::int16_t>(c.speed);
    cShot one;
    one.Init(9, &shooter, SHOT_KIND_SHOT, shot, launch);
    EXPECT_EQ(one.m_nRange, 1);
    EXPECT_DOUBLE_EQ(one.m_dBaseVX, c.vx);
  }
  // Without a direction the share of the distance is no division by zero.
  cShotLaunch still;
  still.nWidth = still.nHeight = 16;
  still.nRange = 1;
  still.dSpeed = 20;
  cShot none;
  none.Init(9, &shooter, SHOT_KIND_SHOT, shot, still);
  EXPECT_EQ(none.m_dBaseVX, 0);
  EXPECT_EQ(none.m_dBaseVY, 0);
}

class ShotMotionTest : public ShotTest {
 protected:
  ShotMotionTest() : ShotTest({20, 15, 2, 0.4}) {}

  // One shot from the shooter, stepped n sub-steps the way the stage does.
  cShot& FireAndStep(int n) {
    FireShots(shooter, shot);
    cShot& s = stage.m_ShotList.back();
    for (int i = 0; i < n; ++i) {
      if (s.UpdateMotion()) break;
      s.ApplyGravity();
      s.StepY();
      s.StepX();
    }
    return s;
  }
};

TEST_F(ShotMotionTest, EachMovementKindOverAFewFrames) {
  target.SetUp(CharaBuilder(), 5, 0, 2);  // straight above the shooter
  target.UpdateScreenRect();
  target.m_bAppeared = target.m_bOnScreen = 1;
  stage.m_vTeamCharacter[3].push_back(&target);
  stage.m_pHero = &target;
  shooter.SetTarget(&target);
  shot.m_nDirection = SHOTDIR_RIGHT;

  // Straight: 4 pixels a frame, 2 per sub-step.
  EXPECT_DOUBLE_EQ(FireAndStep(4).m_dX, 512 + 8);

  // Aiming at the hero, the nearest of team 3 or the target after one half-block (8 sub-steps at 2 pixels):
  for (int kind : {SHOTMOVE_AIM_PLAYER, SHOTMOVE_AIM_NEAREST, SHOTMOVE_AIM_TARGET}) {
    shot.m_nMoveKind = static_cast<std::uint8_t>(kind);
    shot.m_anMoveParam[0] = 1;
    shot.m_anMoveParam[1] = 3;
    cShot& before = FireAndStep(8);
    EXPECT_DOUBLE_EQ(before.m_dBaseVX, 2.0) << kind;
    cShot& s = FireAndStep(9);
    EXPECT_LT(s.m_dBaseVY, 0) << kind;  // now climbing toward the target
    EXPECT_LT(s.m_dBaseVX, 2.0) << kind;
    EXPECT_EQ(s.m_bMoveDone, 1) << kind;
  }
  // The aiming and homing kinds at the target stay in its list of homing shots.
  EXPECT_EQ(target.m_vShots.size(), 2u);

  // Homing from the first sub-step until half a block: steers, then keeps its course.
  shot.m_nMoveKind = SHOTMOVE_HOME_PLAYER;
  shot.m_anMoveParam[0] = 0;
  shot.m_anMoveParam[1] = 1;
  cShot& homing = FireAndStep(20);
  EXPECT_LT(homing.m_dBaseVY, 0);
  EXPECT_EQ(homing.m_bMoveDone, 1);
  // An end of 0 never steers.
  shot.m_anMoveParam[1] = 0;
  EXPECT_DOUBLE_EQ(FireAndStep(20).m_dBaseVY, 0.0);

  // A wave swings across the flight; a wave speed of 0 flies straight.
  shot.m_nMoveKind = SHOTMOVE_WAVE;
  shot.m_anMoveParam[0] = 1;
  shot.m_anMoveParam[1] = 10;
  shot.m_anMoveParam[2] = 0;
  EXPECT_NE(FireAndStep(5).m_dY, 496 - 8);
  shot.m_anMoveParam[1] = 0;
  cShot& flat = FireAndStep(5);
  EXPECT_DOUBLE_EQ(flat.m_dY, 496 - 8);
  EXPECT_DOUBLE_EQ(flat.m_dBaseVY, 0.0);

  // Falling after half a block: gravity pulls from then on.
  shot.m_nMoveKind = SHOTMOVE_FALL;
  shot.m_anMoveParam[0] = 1;
  cShot& falling = FireAndStep(8);
  EXPECT_EQ(falling.m_bFlying, 1);
  falling.UpdateMotion();
  EXPECT_EQ(falling.m_bFlying, 0);
  falling.ApplyGravity();
  EXPECT_GT(falling.m_dVY, 0);
}

// A wave shot fired to the left flies the mirror image of the same shot
// fired to the right, whatever its start phase.
TEST_F(ShotMotionTest, AWaveToTheLeftIsTheMirrorOfAWaveToTheRight) {
  shot.m_nDirection = SHOTDIR_FRONT;
  shot.m_nMoveKind = SHOTMOVE_WAVE;
  shot.m_anMoveParam[0] = 2;   // amplitude in half-blocks
  shot.m_anMoveParam[1] = 10;  // wave speed
  for (int start : {0, 45, 90, 200}) {
    shot.m_anMoveParam[2] = static_cast<std::int16_t>(start);
    std::vector<std::pair<double, double>> paths[2];
    for (int facing = 0; facing < 2; ++facing) {
      shooter.m_nFacing = facing;
      FireShots(shooter, shot);
      cShot& s = stage.m_ShotList.back();
      const double x0 = s.m_dX, y0 = s.m_dY;
      for (int i = 0; i < 60; ++i) {
        if (s.UpdateMotion()) break;
        s.StepY();
        s.StepX();
        paths[facing].emplace_back(s.m_dX - x0, s.m_dY - y0);
      }
    }
    ASSERT_EQ(paths[0].size(), paths[1].size()) << start;
    ASSERT_FALSE(paths[0].empty()) << start;
    bool swings = false;
    for (std::size_t i = 0; i < paths[0].size(); ++i) {
      EXPECT_NEAR(paths[0][i].first, -paths[1][i].first, 1e-9) << "start " << start << ", sub-step " << i;
      EXPECT_NEAR(paths[0][i].second, paths[1][i].second, 1e-9) << "start " << start << ", sub-step " << i;
      if (std::fabs(paths[0][i].second) > 1) swings = true;
    }
    EXPECT_TRUE(swings) << start;
    EXPECT_LT(paths[0].back().first, 0) << start;
  }
}

TEST_F(ShotMotionTest, AShotEndsWhenItsLifetimeRunsOut) {
  shot.m_bLifetime = 1;
  shot.m_nLifetime = 1;  // a tenth of a second: 6 frames of 2 sub-steps
  FireShots(shooter, shot);
  cShot& s = stage.m_ShotList.back();
  int steps = 0;
  while (s.UpdateMotion() == 0) ++steps;
  EXPECT_EQ(steps, 12);
}

TEST_F(ShotTest, BlocksStopShotsUnlessTheyPassThem) {
  stage.PutBlock(16, 5, TestStage::Solid());
  shot.m_bThroughBlocks = 0;
  shot.m_nDirection = SHOTDIR_RIGHT;
  FireShots(shooter, shot);
  cShot& s = stage.m_ShotList.back();
  EXPECT_EQ(s.HitsBlock(), 0);
  s.m_dX = 16 * 32 + 320 - 4;  // its right edge in the block's cell
  s.ClampX();
  EXPECT_EQ(s.HitsBlock(), 1);
  s.m_Shot.m_bThroughBlocks = 1;
  EXPECT_EQ(s.HitsBlock(), 0);

  // A shot wider than a cell also tests the cells under its middle.
  shot.m_nSize = 5;  // 80 pixels
  stage.PutBlock(16, 5, cEdBlock());
  stage.PutBlock(8, 6, TestStage::Solid());
  FireShots(shooter, shot);
  cShot& wide = stage.m_ShotList.back();
  wide.m_dX = 320 + 7 * 32;
  wide.m_dY = 320 + 5 * 32 + 8;
  wide.ClampX();
  wide.ClampToStageY(2);
  wide.m_Shot.m_bThroughBlocks = 0;
  EXPECT_EQ(wide.HitsBlock(), 1);
}

TEST_F(ShotTest, SwordFramesFollowTheOwnerAndEndAfterTheLast) {
  g_Database.m_vSwordType.resize(2);
  cEdSwordType& type = g_Database.m_vSwordType[1];
  type.m_vFrames.assign(2, cEdSwordFrame());
  type.m_vFrames[0].m_nWidth = 20;
  type.m_vFrames[0].m_nHeight = 10;
  type.m_vFrames[0].m_nDuration = 0;
  type.m_vFrames[0].m_nOffsetX = 3;
  type.m_vFrames[1].m_nWidth = 8;
  type.m_vFrames[1].m_nHeight = 30;
  type.m_vFrames[1].m_nDuration = 1;  // 6 sub-steps, placed on 7
  type.m_vFrames[1].m_nPosition = SWORD_POS_ABOVE;
  stage.m_pHero = &shooter;
  shooter.m_nFacing = 1;
  shot.m_nMoveKind = 1;
  cShotLaunch launch;
  launch.nWidth = 20;
  launch.nHeight = 10;
  cShot sword;
  sword.Init(5, &shooter, SHOT_KIND_SWORD, shot, launch);
  EXPECT_EQ(sword.m_bIsShot, 0);
  EXPECT_EQ(sword.m_nFacing, 1);

  std::vector<int> xs, ys;
  int steps = 0;
  while (sword.UpdateSword() == 0) {
    xs.push_back(static_cast<int>(sword.m_dX));
    ys.push_back(static_cast<int>(sword.m_dY));
    ++steps;
  }
  EXPECT_EQ(steps, 1 + 6);
  // In front (facing right the x offset is subtracted), then above the centre.
  EXPECT_EQ(xs.front(), 512 - 3);
  EXPECT_EQ(ys.front(), 496 - 5);
  EXPECT_EQ(xs.back(), 496 - 4);
  EXPECT_EQ(ys.back(), 480 - 30);
  EXPECT_EQ(sword.m_HitBox.m_nWidth, 8);

  // Its owner gone, a sword ends.
  cShot orphan;
  orphan.Init(6, &shooter, SHOT_KIND_SWORD, shot, launch);
  stage.m_pHero = nullptr;
  EXPECT_EQ(orphan.UpdateSword(), 1);
}

// Frame sizes of a damaged file, any 32-bit value, times the shot's size: the
// sword's size and its place by the owner (box 480..511, centre 496) wrap
// as 32-bit arithmetic does.
TEST_F(ShotTest, SwordSizesOfAnyStoredValueWrap) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  const struct {
    const char* name;
    int frameWidth, frameHeight, size, position;
    int width, height;
    int x, y;
  } cases[] = {
      // 2^32 + 32 and 2^32 + 8 wrap to 32 and 8.
      {"2^30 + 8 by 2^30 + 2 at size 4, above", (1 << 30) + 8, (1 << 30) + 2, 4, SWORD_POS_ABOVE, 32, 8, 480, 472},
      {"2^30 + 8 by 2^30 + 2 at size 4, behind", (1 << 30) + 8, (1 << 30) + 2, 4, SWORD_POS_BACK, 32, 8, 448, 492},
      // Twice INT_MAX and INT_MAX - 1 wrap to -2 and -4.
      {"INT_MAX by INT_MAX - 1 at size 2, in front", kMax, kMax - 1, 2, SWORD_POS_FRONT, -2, -4, 512, 498},
      {"INT_MAX by INT_MAX - 1 at size 2, below", kMax, kMax - 1, 2, SWORD_POS_BELOW, -2, -4, 497, 512},
      // Twice 2^30 wraps to INT_MIN: the side away from the owner, 480 - INT_MIN,
      // wraps below 0 and is held at 0; the other side's far edge wraps past
      // the map's (1280 x 1120), which puts it at that edge minus INT_MIN.
      {"2^30 by 2^30 at size 2, behind", 1 << 30, 1 << 30, 2, SWORD_POS_BACK, kMin, kMin, 0, kMin + 1120},
      {"2^30 by 2^30 at size 2, above", 1 << 30, 1 << 30, 2, SWORD_POS_ABOVE, kMin, kMin, kMin + 1280, 0},
  };
  cEdSwordFrame& frame = OneFrameSwordOfTheHero();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame.m_nWidth = c.frameWidth;
    frame.m_nHeight = c.frameHeight;
    frame.m_nPosition = c.position;
    shot.m_nSize = c.size;
    cShot sword;
    sword.Init(5, &shooter, SHOT_KIND_SWORD, shot, cShotLaunch());
    sword.UpdateSword();
    EXPECT_EQ(sword.m_nWidth, c.width);
    EXPECT_EQ(sword.m_nHeight, c.height);
    EXPECT_EQ(sword.m_HitBox.m_nWidth, c.width);
    EXPECT_DOUBLE_EQ(sword.m_dX, c.x);
    EXPECT_DOUBLE_EQ(sword.m_dY, c.y);
  }
}

// An owner's scaled sprite of any stored size: its edges on the screen and
// back on the map wrap as 32-bit arithmetic does, and the map's edges hold
// the 8 x 8 sword. The owner's box is at 480 and the view at (vx, vy).
TEST_F(ShotTest, ASwordBesideAnOwnerOfAnyStoredSizeWraps) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  const struct {
    const char* name;
    int drawW, drawH, offX, offY;
    double viewX, viewY;
    int position;
    double x, y;
  } cases[] = {
      // The sprite's right (bottom) edge at INT_MAX: one past it wraps to INT_MIN.
      {"in front of a sprite to INT_MAX", kMax - 479, 32, 0, 0, 0, 0, SWORD_POS_FRONT, 0, 492},
      {"below a sprite to INT_MAX", 32, kMax - 479, 0, 0, 0, 0, SWORD_POS_BELOW, 492, 0},
      // An offset of INT_MIN puts the sprite's corner at INT_MAX on the screen;
      // back on the map it wraps past INT_MIN.
      {"above a sprite at INT_MAX on the screen", 32, 32, kMin, kMin, 320, 320, SWORD_POS_ABOVE, 0, 0},
      // With the view at 0 the sprite's centre wraps past INT_MAX instead.
      {"behind a sprite at INT_MAX on the screen", 32, 32, kMin, kMin, 0, 0, SWORD_POS_BACK, 1272, 0},
      // A sprite 2 wide there has its centre at INT_MIN: half the sword before
      // it wraps to INT_MAX - 3, which the map's far edge holds.
      {"above a 2 x 2 sprite at INT_MAX on the screen", 2, 2, kMin, kMin, 0, 0, SWORD_POS_ABOVE, 1272, 1112},
      {"behind a 2 x 2 sprite at INT_MAX on the screen", 2, 2, kMin, kMin, 0, 0, SWORD_POS_BACK, 1272, 1112},
      // The sprite's right edge at INT_MAX on the screen wraps back on the map.
      {"in front of a sprite to INT_MAX on the screen", kMax - 159, 32, 0, 0, 320, 0, SWORD_POS_FRONT, 0, 492},
  };
  cEdSwordFrame& frame = OneFrameSwordOfTheHero();
  frame.m_nWidth = 8;
  frame.m_nHeight = 8;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame.m_nPosition = c.position;
    cShot sword;
    sword.Init(5, &shooter, SHOT_KIND_SWORD, shot, cShotLaunch());
    cSpriteRect& sprite = shooter.m_SpriteRect;
    sprite.m_nDrawW = c.drawW;
    sprite.m_nDrawH = c.drawH;
    sprite.m_nOffX = c.offX;
    sprite.m_nOffY = c.offY;
    stage.m_ScrollX.m_dPos = c.viewX;
    stage.m_ScrollY.m_dPos = c.viewY;
    sword.UpdateSword();
    EXPECT_DOUBLE_EQ(sword.m_dX, c.x);
    EXPECT_DOUBLE_EQ(sword.m_dY, c.y);
  }
}

// A sword frame of any stored size tests only the cells of the map under
// it: cells past the map are empty (no bad index, no close), and the cells
// read are at most the map's, however far the box reaches. The owner's box
// is at cell (5, 5); one solid block stands ahead of it, behind it or far
// below ahead. The map's edges hold these boxes, so a wide one covers the
// map's width and a tall one its height.
TEST_F(ShotTest, ASwordOfAnyStoredSizeTestsOnlyTheMapsCellsUnderIt) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct sHits {
    bool ahead, behind, below;
  };
  const struct {
    const char* name;
    int width, height, position;
    sHits hits;
  } cases[] = {
      {"2^15 by 2^15 in front", 1 << 15, 1 << 15, SWORD_POS_FRONT, {true, true, true}},
      // Below, the far edge past the map's puts the top above row 0.
      {"2^15 by 2^15 below", 1 << 15, 1 << 15, SWORD_POS_BELOW, {true, true, true}},
      {"2^26 by 2^26 in front", 1 << 26, 1 << 26, SWORD_POS_FRONT, {true, true, true}},
      {"2^26 by 2^26 above", 1 << 26, 1 << 26, SWORD_POS_ABOVE, {true, true, true}},
      {"INT_MAX by INT_MAX below", kMax, kMax, SWORD_POS_BELOW, {true, true, true}},
      {"INT_MAX by 40 behind", kMax, 40, SWORD_POS_BACK, {true, true, false}},
      {"40 by INT_MAX in front", 40, kMax, SWORD_POS_FRONT, {false, false, true}},
  };
  static std::size_t s_nMapLookups = 0;
  static const void* s_pMap = nullptr;
  s_pMap = &stage.m_vPlayMap;
  g_pLookupListener = [](const void* list, int) { s_nMapLookups += list == s_pMap ? 1 : 0; };
  cEdBlock empty;
  empty.m_nCollision = 0;
  cEdSwordFrame& frame = OneFrameSwordOfTheHero();
  shot.m_bThroughBlocks = 0;
  ResetCloseRequests();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frame.m_nWidth = c.width;
    frame.m_nHeight = c.height;
    frame.m_nPosition = c.position;
    cShot sword;
    sword.Init(5, &shooter, SHOT_KIND_SWORD, shot, cShotLaunch());
    sword.UpdateSword();
    const struct {
      const char* name;
      int column, row;
      bool hits;
    } blocks[] = {{"ahead", 12, 5, c.hits.ahead}, {"behind", 2, 5, c.hits.behind}, {"below", 6, 20, c.hits.below}};
    for (const auto& block : blocks) {
      stage.PutBlock(block.column, block.row, TestStage::Solid());
      s_nMapLookups = 0;
      EXPECT_EQ(sword.HitsBlock(), block.hits ? 1 : 0) << "the block " << block.name;
      ASSERT_LE(s_nMapLookups, stage.m_vPlayMap.size()) << "the block " << block.name;
      stage.PutBlock(block.column, block.row, empty);
    }
  }
  g_pLookupListener = nullptr;
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(ShotTest, AHomingShotLeavesItsTargetsListWhenRemoved) {
  target.SetUp(CharaBuilder(), 10, 5, 2);
  target.UpdateScreenRect();
  shooter.SetTarget(&target);
  shot.m_nMoveKind = SHOTMOVE_HOME_TARGET;
  shot.m_nShotCount = 2;
  FireShots(shooter, shot);
  ASSERT_EQ(target.m_vShots.size(), 2u);
  EXPECT_EQ(target.m_vShots[0], &stage.m_ShotList.front());
  EXPECT_EQ(stage.m_vTeamShot[1].size(), 2u);
  stage.RemoveShot(stage.m_ShotList.begin());
  EXPECT_EQ(target.m_vShots, std::vector<cShot*>{&stage.m_ShotList.front()});
  EXPECT_EQ(stage.m_vTeamShot[1].size(), 1u);

  // Other kinds keep no target.
  shot.m_nMoveKind = SHOTMOVE_STRAIGHT;
  FireShots(shooter, shot);
  EXPECT_EQ(stage.m_ShotList.back().m_pShotTarget, nullptr);
}

// The target's list of homing shots holds exactly the homing shots still
// flying, whatever the order they leave in, and the target's death frees
// them all.
TEST_F(ShotTest, TheHomingListHoldsTheShotsStillFlyingWhateverTheOrderTheyLeave) {
  target.SetUp(CharaBuilder(), 10, 5, 2);
  target.UpdateScreenRect();
  shooter.SetTarget(&target);
  shot.m_nMoveKind = SHOTMOVE_HOME_TARGET;
  shot.m_nShotCount = 5;
  const auto sorted = [](std::vector<cShot*> shots) {
    std::sort(shots.begin(), shots.end());
    return shots;
  };
  for (const std::vector<int>& order : {std::vector<int>{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}}) {
    stage.m_ShotList.clear();
    for (auto& team : stage.m_vTeamShot) team.clear();
    FireShots(shooter, shot);
    const std::vector<cShot*> launched = Shots();
    std::vector<cShot*> flying = launched;
    ASSERT_EQ(sorted(target.m_vShots), sorted(flying));
    for (const int k : order) {
      cShot* leaving = launched[static_cast<std::size_t>(k)];
      auto node = std::find_if(stage.m_ShotList.begin(), stage.m_ShotList.end(),
                               [&](const cShot& s) { return &s == leaving; });
      stage.RemoveShot(node);
      flying.erase(std::find(flying.begin(), flying.end(), leaving));
      EXPECT_EQ(sorted(target.m_vShots), sorted(flying)) << "after shot " << k;
    }
  }
  FireShots(shooter, shot);
  target.Die();
  EXPECT_TRUE(target.m_vShots.empty());
  for (cShot* s : Shots()) EXPECT_EQ(s->m_pShotTarget, nullptr);
  stage.RemoveShot(stage.m_ShotList.begin());
  EXPECT_EQ(stage.m_ShotList.size(), 4u);
}

// Launching shots that home on one target costs the same a shot whatever
// their count: each enters the target's list at its end, and the launch's
// temporary, in no list, leaves nothing (each searched the whole list).
TEST_F(ShotTest, HomingShotsLaunchInTimeLinearInTheirCount) {
  target.SetUp(CharaBuilder(), 10, 5, 2);
  target.UpdateScreenRect();
  shooter.SetTarget(&target);
  shot.m_nMoveKind = SHOTMOVE_HOME_TARGET;
  shot.m_nShotCount = 250;
  const auto seconds = [&](int commands) {
    const double least = LeastCpuSeconds(
        [&] {
          stage.m_ShotList.clear();
          for (auto& team : stage.m_vTeamShot) team.clear();
        },
        [&] {
          for (int i = 0; i < commands; ++i) {
            stage.m_Objects.BeginCommand();  // as a launching command does
            FireShots(shooter, shot);
          }
        });
    EXPECT_EQ(target.m_vShots.size(), static_cast<std::size_t>(commands) * 250);
    return least;
  };
  const double few = seconds(16), many = seconds(64);
  EXPECT_LT(many, kLinearGrowthBound * few) << few << " s for 4,000 shots, " << many << " s for 16,000";
}

TEST_F(ShotTest, ShotsDrawTheirSheetCellAndSwordsTheirFrame) {
  RecordingDrawTarget draw;
  shot.m_nGraphicNo = 31;  // column pair 1, row 1
  shot.m_nDirection = SHOTDIR_RIGHT;
  FireShots(shooter, shot);
  cShot& s = stage.m_ShotList.back();
  s.Draw(draw, kBackBuffer, false);
  ASSERT_EQ(draw.m_vCalls.size(), 1u);
  const sDrawCall& call = draw.m_vCalls[0];
  EXPECT_EQ(call.op, "Blt");
  EXPECT_EQ(call.src, (sSurface{SURFACES_IMAGE, 21}));
  EXPECT_EQ(call.sx, 2 * 16);
  EXPECT_EQ(call.sy, 16);
  EXPECT_EQ(call.x, 512 - 320);
  s.m_Shot.m_bHidden = 1;
  s.Draw(draw, kBackBuffer, false);
  EXPECT_EQ(draw.m_vCalls.size(), 1u);
}

// A sword draws its frame's rectangle from its type's picture for the way
// it faces (left, right), and from the picture's large copy at larger sizes.
TEST_F(ShotTest, ASwordIsDrawnFromItsTypesPictureForTheWayItFaces) {
  g_Database.m_vSwordType.resize(3);
  for (cEdSwordType& type : g_Database.m_vSwordType) {
    type.m_vFrames.assign(1, cEdSwordFrame());
    type.m_vFrames[0].m_nWidth = 20;
    type.m_vFrames[0].m_nHeight = 10;
    type.m_vFrames[0].m_nSrcX = 40;
    type.m_vFrames[0].m_nSrcY = 30;
  }
  stage.m_pHero = &shooter;
  for (int type = 0; type < 3; ++type) {
    for (int facing = 0; facing < 2; ++facing) {
      for (int size = 1; size <= 2; ++size) {
        shooter.m_nFacing = facing;
        shot.m_nMoveKind = static_cast<std::uint8_t>(type);
        shot.m_nSize = static_cast<std::uint8_t>(size);
        cShotLaunch launch;
        launch.nWidth = 20;
        launch.nHeight = 10;
        cShot sword;
        sword.Init(5, &shooter, SHOT_KIND_SWORD, shot, launch);
        RecordingDrawTarget draw;
        sword.Draw(draw, kBackBuffer, false);
        ASSERT_EQ(draw.m_vCalls.size(), 1u);
        const sDrawCall& call = draw.m_vCalls[0];
        const std::string name = "type " + std::to_string(type) + " facing " + std::to_string(facing) + " size " +
                                 std::to_string(size);
        EXPECT_EQ(call.src, (sSurface{SURFACES_SWORD, 4 * type + facing + (size > 1 ? 2 : 0)})) << name;
        EXPECT_EQ(std::make_pair(call.sx, call.sy), std::make_pair(40, 30)) << name;
        EXPECT_EQ(std::make_pair(call.w, call.h), std::make_pair(20 * size, 10 * size)) << name;
      }
    }
  }

  // A frame's stored size times the shot's wraps as the sword's box does.
  g_Database.m_vSwordType[1].m_vFrames[0].m_nWidth = std::numeric_limits<int>::max();
  g_Database.m_vSwordType[1].m_vFrames[0].m_nHeight = 1 << 30;
  shot.m_nMoveKind = 1;
  shot.m_nSize = 2;
  cShot sword;
  sword.Init(5, &shooter, SHOT_KIND_SWORD, shot, cShotLaunch());
  RecordingDrawTarget draw;
  sword.Draw(draw, kBackBuffer, false);
  ASSERT_EQ(draw.m_vCalls.size(), 1u);
  EXPECT_EQ(std::make_pair(draw.m_vCalls[0].w, draw.m_vCalls[0].h),
            std::make_pair(-2, std::numeric_limits<int>::min()));
}

// A sword type is an unsigned byte: types 128 to 255 of a long list are
// their own entries, launched, placed and drawn from their own frames and
// pictures, with no bad index reported.
TEST_F(ShotTest, SwordTypesUpTo255AreTheirOwnEntries) {
  g_Database.m_vSwordType.resize(256);
  for (std::size_t t = 0; t < g_Database.m_vSwordType.size(); ++t) {
    cEdSwordFrame& frame = g_Database.m_vSwordType[t].m_vFrames.at(0);
    frame.m_nWidth = static_cast<std::int32_t>(t % 64 + 1);
    frame.m_nHeight = 4;
    frame.m_nSrcX = static_cast<std::int32_t>(t);
  }
  stage.m_pHero = &shooter;
  shooter.m_nFacing = 1;
  cEdCommand command;
  command.m_nKind = CMD_SWORD;
  command.m_pShot = std::make_shared<cEdShot>(shot);
  ResetCloseRequests();
  for (int type : {127, 128, 255}) {
    SCOPED_TRACE(type);
    command.m_pShot->m_nMoveKind = static_cast<std::uint8_t>(type);
    cCommandInstance instance;
    instance.m_pCommand = &command;
    FlowCmdSword(&shooter, instance);
    cShot& sword = stage.m_ShotList.back();
    EXPECT_EQ(sword.m_nWidth, type % 64 + 1);
    ASSERT_EQ(sword.UpdateSword(), 0);
    EXPECT_EQ(sword.m_dX, 512);  // in front of the shooter
    RecordingDrawTarget draw;
    sword.Draw(draw, kBackBuffer, false);
    ASSERT_EQ(draw.m_vCalls.size(), 1u);
    EXPECT_EQ(draw.m_vCalls[0].src, (sSurface{SURFACES_SWORD, 4 * type + 1}));
    EXPECT_EQ(draw.m_vCalls[0].sx, type);
  }
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(ShotTest, SummonsPlaceTheirPaletteEntryAtEachPointOfTheFormation) {
  g_CommonPalette.m_vBlocks.assign(2, TestStage::Solid(7));
  g_CommonPalette.m_vCharas.assign(2, CharaBuilder());
  g_CommonPalette.m_vCharas[1].m_nControl = 0;  // a hero
  g_CommonPalette.m_vItems.assign(1, cEdItem());
  shot.m_nShotCount = 2;
  shot.m_nDirection = SHOTDIR_RIGHT;
  shot.m_nBlockMode = 2;
  for (int protect : {0, 1}) {
    shot.m_bProtectPlayer = shot.m_bProtectCharas = static_cast<std::uint8_t>(protect);
    shot.m_nSummonIndex = 1;
    stage.m_vSummons.clear();
    FireBlockSummon(shooter, shot);
    ASSERT_EQ(stage.m_vSummons.size(), 2u);
    EXPECT_EQ(stage.m_vSummons[0].what, "ChangeBlock");
    EXPECT_EQ(stage.m_vSummons[0].x, 512);
    EXPECT_EQ(stage.m_vSummons[1].y - stage.m_vSummons[0].y, 32);
    EXPECT_EQ(stage.m_vSummons[1].bProtectPlayer, protect);
    EXPECT_EQ(stage.m_vSummons[1].bProtectCharas, protect);
  }

  stage.m_vSummons.clear();
  shot.m_nSummonIndex = 2;  // beyond the palette
  FireBlockSummon(shooter, shot);
  FireCharaSummon(shooter, shot);
  FireItemSummon(shooter, shot);
  shot.m_nSummonIndex = 1;  // the hero is never summoned
  FireCharaSummon(shooter, shot);
  EXPECT_TRUE(stage.m_vSummons.empty());

  shot.m_nSummonIndex = 0;
  shot.m_nSummonTeam = 1;
  shot.m_bSummonReverse = 1;
  shooter.m_nFacing = 1;
  FireCharaSummon(shooter, shot);
  FireItemSummon(shooter, shot);
  ASSERT_EQ(stage.m_vSummons.size(), 4u);
  EXPECT_EQ(stage.m_vSummons[0].what, "AddCharacter");
  EXPECT_EQ(stage.m_vSummons[0].nFacing, 0);
  EXPECT_EQ(stage.m_vSummons[0].nTeamOrKind, 1);
  EXPECT_EQ(stage.m_vSummons[2].what, "AddItem");
  EXPECT_EQ(stage.m_vSummons[2].nTeamOrKind, 1);  // the common palette
  g_CommonPalette.m_vBlocks.clear();
  g_CommonPalette.m_vCharas.clear();
  g_CommonPalette.m_vItems.clear();
}

}  // namespace

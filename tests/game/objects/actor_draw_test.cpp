/*
 * Draws an actor and its surroundings into a RecordingDrawTarget, which records each call as an
 * sDrawCall, so every test checks the op, surfaces, rectangles and effect arguments of the draw.
 * The sprite's source is chosen from the facing, the scale and the anime set's columns, and the
 * sprite is clipped against the target's size or placed at its pins. Character effects are started
 * through global database entries and advance one step per unpaused Draw. Dying displays, HP and
 * SP gauges, values that wrap as 32-bit ints, map cells and effect plays are checked the same way.
 * Cells are 32 pixels, so the fixture actor's cell (2, 3) is screen (64, 96).
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>

#include "game/effects/effect_play.h"
#include "game/objects/actor.h"
#include "game/objects/map_cell_run.h"
#include "model/database/database.h"
#include "model/database/effect_kinds.h"
#include "model/settings/system_data.h"
#include "support/definition_builders.h"
#include "support/recording_draw_target.h"
#include "support/test_actor.h"
#include "support/test_stage.h"

namespace {

// Names image surface n of the surface set.
constexpr sSurface Image(int n) { return {SURFACES_IMAGE, n}; }

// An actor of graphic 17 (sheet pair 1, row 2) at stage cell (2, 3); the view
// at the stage's top-left, so its sprite is at screen (64, 96).
class ActorDraw : public testing::Test {
 protected:
  void SetUp() override {
    CharaBuilder def;
    def.Hp(100);
    actor.SetUp(def, 2, 3);
    actor.m_nGraphicNo = 17;
  }
  // A character effect entry of a kind: run time 1 tenth (6 frames), value
  // 0 to 12, parameters 4 and 5 as given; started on the actor.
  void StartEffect(int kind, int p2 = 2, int p4 = 3, int p5 = 20) {
    cEdCharaEffect entry;
    entry.m_nKind = kind;
    entry.m_anParam[0] = 1;
    // Parameter 2 is passed only to blink and translucent, the kinds that use it as their period;
    // the other kinds get 0.
    entry.m_anParam[1] = kind == CHARA_EFFECT_BLINK || kind == CHARA_EFFECT_TRANSLUCENT ? p2 : 0;
    entry.m_anParam[2] = 12;
    entry.m_anParam[3] = p4;
    entry.m_anParam[4] = p5;
    g_Database.m_vCharaEffect.push_back(entry);
    // The new entry is appended to the global list and the tables rebuilt before Start, so the
    // index Start receives, the last one, is known to the stage.
    stage.RebuildDatabaseTables();
    actor.m_CharaEffect.Start(static_cast<int>(g_Database.m_vCharaEffect.size() - 1), 0, 0);
  }
  // A character effect entry with the five parameters given, started on the actor.
  void StartEffectWith(int kind, std::array<int, 5> params) {
    cEdCharaEffect entry;
    entry.m_nKind = kind;
    for (std::size_t i = 0; i < params.size(); ++i) entry.m_anParam[i] = params[i];
    g_Database.m_vCharaEffect.push_back(entry);
    stage.RebuildDatabaseTables();
    actor.m_CharaEffect.Start(static_cast<int>(g_Database.m_vCharaEffect.size() - 1), 0, 0);
  }
  TestStage stage;
  TestActor actor;
  RecordingDrawTarget target;
};

TEST_F(ActorDraw, PlainSpriteFromTheFacingSheet) {
  // Not paused, facing 0.
  actor.Draw(target, kBackBuffer, false);
  ASSERT_EQ(target.m_vCalls.size(), 1u);
  const sDrawCall& call = target.m_vCalls[0];
  EXPECT_EQ(call.op, "Blt");
  EXPECT_EQ(call.src, Image(6));  // sheet pair 1, facing left
  EXPECT_EQ(call.sx, 0);
  EXPECT_EQ(call.sy, 64);
  EXPECT_EQ(call.x, 64);
  EXPECT_EQ(call.y, 96);
  EXPECT_EQ(call.w, 32);
  // Source cell (0, 64), one cell wide, drawn at (64, 96) with the colour key.
  EXPECT_EQ(call.flags, kColourKey);
  actor.m_nFacing = 1;
  target.m_vCalls.clear();
  actor.Draw(target, kBackBuffer, false);
  EXPECT_EQ(target.m_vCalls[0].src, Image(7));  // mirrored copy
}

// Flying, being a block character and being invincible each move the
// sprite to the columns their anime set names, added to the character's own
// offset, whatever else holds.
TEST_F(ActorDraw, EachStateDrawsFromTheColumnsItsAnimeSetNames) {
  // A global entry: copied here and restored at the end, as the loop changes its offsets.
  cEdAnimeSet& set = g_Database.m_vAnimeSet.at(static_cast<std::size_t>(actor.m_Chara.m_nAnimeSet));
  const cEdAnimeSet saved = set;
  set.m_nFlyingOffset = 1;
  set.m_nBlockOffset = 2;
  set.m_nInvincibleOffset = 4;
  // Bits 1, 2 and 4 of states set flying, block and invincible, whose offsets are 1, 2 and 4, so
  // the offsets sum to states. For example, states 5 with own offset 8 gives column 13, sx 416.
  for (int states = 0; states < 8; ++states) {
    for (int own : {0, 8}) {
      actor.m_Chara.m_nGraphicSub = static_cast<std::int16_t>(own);
      actor.m_Chara.m_nFlying = states & 1 ? 1 : 0;
      actor.m_Chara.m_bBlockChara = states & 2 ? 1 : 0;
      actor.m_Chara.m_nInvincible = states & 4 ? 1 : 0;
      target.m_vCalls.clear();
      actor.Draw(target, kBackBuffer, false);
      ASSERT_EQ(target.m_vCalls.size(), 1u) << states;
      EXPECT_EQ(target.m_vCalls[0].src, Image(6)) << states;
      EXPECT_EQ(target.m_vCalls[0].sx, 32 * (own + states)) << "states " << states << ", own offset " << own;
      EXPECT_EQ(target.m_vCalls[0].sy, 64) << states;
    }
  }
  set = saved;
}

TEST_F(ActorDraw, SpriteTouchingTheTargetIsDrawnAndOneOutsideIsNot) {
  // The back buffer is 640×480. A 32-pixel sprite is drawn while any of its pixels lies on it: x
  // -31 reaches column 0 and -32 ends at -1, while 639 is the last column and 640 is past it.
  target.SetSize(kBackBuffer, 640, 480);
  struct Case {
    int x, y;
    bool drawn;
  };
  const Case cases[] = {{-31, 0, true},  {-32, 0, false}, {639, 0, true},  {640, 0, false},
                        {0, -31, true},  {0, -32, false}, {0, 479, true},  {0, 480, false},
                        {-31, -31, true}, {639, 479, true}, {-32, 479, false}};
  actor.m_bPinX = actor.m_bPinY = 1;
  for (const Case& c : cases) {
    actor.m_nPinX = c.x;
    actor.m_nPinY = c.y;
    target.m_vCalls.clear();
    actor.Draw(target, kBackBuffer, false);
    EXPECT_EQ(target.m_vCalls.size(), c.drawn ? 1u : 0u) << c.x << ", " << c.y;
  }
  // An effect draws around the sprite: it runs wherever the sprite lies.
  StartEffect(CHARA_EFFECT_BURST);
  // 200 pixels off the left of the screen the sprite alone would not be drawn, yet the effect
  // still records calls.
  actor.m_nPinX = -200;
  target.m_vCalls.clear();
  actor.Draw(target, kBackBuffer, false);
  EXPECT_FALSE(target.m_vCalls.empty());
}

TEST_F(ActorDraw, CellOutsideItsSheetFallsBackToTheFirstCell) {
  // Image 6 is only one row high, so the sprite's row at sy 64 lies off it and the draw falls back
  // to image 4, cell (0, 0).
  target.SetSize(Image(6), 64, 32);
  actor.Draw(target, kBackBuffer, false);
  EXPECT_EQ(target.m_vCalls[0].src, Image(4));
  EXPECT_EQ(target.m_vCalls[0].sx, 0);
  EXPECT_EQ(target.m_vCalls[0].sy, 0);
}

TEST_F(ActorDraw, PinnedAxisDrawsAtThePin) {
  actor.m_bPinX = 1;
  actor.m_nPinX = 300;
  actor.Draw(target, kBackBuffer, false);
  EXPECT_EQ(target.m_vCalls[0].x, 300);
  // The right edge is inclusive: 300 + 31.
  EXPECT_EQ(actor.m_SpriteRect.m_nRight, 331);
}

TEST_F(ActorDraw, ScaledSpriteStretchesTheAlternateSheet) {
  actor.m_Chara.m_nScale = 2;
  actor.SetScale(2, 1);
  actor.Draw(target, kBackBuffer, false);
  ASSERT_EQ(target.m_vCalls.size(), 1u);
  EXPECT_EQ(target.m_vCalls[0].op, "BltStretch");
  // A scaled sprite is stretched from the alternate sheet, 18 images on: 32 source pixels become
  // 64.
  EXPECT_EQ(target.m_vCalls[0].src, Image(6 + 18));
  EXPECT_EQ(target.m_vCalls[0].w, 64);
  EXPECT_EQ(target.m_vCalls[0].sw, 32);
}

TEST_F(ActorDraw, OverlayMarkCell) {
  actor.m_Chara.m_bOverlay = 1;
  actor.m_Chara.m_nOverlayCell = 17;
  actor.Draw(target, kBackBuffer, false);
  ASSERT_EQ(target.m_vCalls.size(), 2u);
  EXPECT_EQ(target.m_vCalls[1].src, Image(IMAGE_MARKS));
  // Overlay cell 17 is taken from (32, 64) of the marks image; MapCellDraw finds the same place
  // for block 17.
  EXPECT_EQ(target.m_vCalls[1].sx, 32);
  EXPECT_EQ(target.m_vCalls[1].sy, 64);
}

struct EffectCase {
  // name labels the case; op and blit are what the effect's first call must show.
  const char* name;
  int kind;
  std::string op;
  eEffectBlit blit;
};
class CharaEffectDraw : public ActorDraw, public testing::WithParamInterface<EffectCase> {};

// Each kind draws through its blit with the run's current value, which
// advances frame by frame while not paused; the run of 6 frames ends the
// effect.
TEST_P(CharaEffectDraw, DrawsWithTheCurrentValueAndAdvances) {
  const EffectCase& c = GetParam();
  StartEffect(c.kind);
  std::vector<double> values;
  // Stops once the index returns to 0, the sign of a finished effect, or after 8 frames.
  for (int frame = 0; frame < 8 && actor.m_CharaEffect.nIndex != 0; ++frame) {
    target.m_vCalls.clear();
    actor.Draw(target, kBackBuffer, false);
    ASSERT_FALSE(target.m_vCalls.empty()) << frame;
    const sDrawCall& call = target.m_vCalls[0];
    EXPECT_EQ(call.op, c.op) << frame;
    if (c.op == "Effect") {
      EXPECT_EQ(call.effect, c.blit);
      EXPECT_EQ(call.args.src, Image(6 + 18));  // the alternate sheet
      EXPECT_EQ(call.args.x, 64);
      EXPECT_EQ(call.args.y, 96);
      // Only Effect calls carry an args value; Zoom's BltStretch is checked for its op alone.
      values.push_back(call.args.value);
    }
  }
  EXPECT_EQ(actor.m_CharaEffect.nIndex, 0);  // finished and cleared
  if (!values.empty()) {
    // The value runs 0 to 12 in 6 frames, 2 a frame. The first draw shows 0, so the sixth shows
    // 10, and the run ends without a seventh draw.
    EXPECT_DOUBLE_EQ(values[0], 0);
    EXPECT_DOUBLE_EQ(values[1], 2);
    EXPECT_DOUBLE_EQ(values[5], 10);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CharaEffectDraw,
    testing::Values(EffectCase{"Burst", CHARA_EFFECT_BURST, "Effect", EFFECT_BLIT_QUARTERS},
                    EffectCase{"SplitH", CHARA_EFFECT_SPLIT_H, "Effect", EFFECT_BLIT_INTERLACE},
                    EffectCase{"SplitV", CHARA_EFFECT_SPLIT_V, "Effect", EFFECT_BLIT_INTERLACE},
                    EffectCase{"WaveH", CHARA_EFFECT_WAVE_H, "Effect", EFFECT_BLIT_WAVE},
                    EffectCase{"WaveV", CHARA_EFFECT_WAVE_V, "Effect", EFFECT_BLIT_WAVE},
                    EffectCase{"RotateA", CHARA_EFFECT_ROTATE_A, "Effect", EFFECT_BLIT_ROTATE},
                    EffectCase{"RotateB", CHARA_EFFECT_ROTATE_B, "Effect", EFFECT_BLIT_ROTATE},
                    EffectCase{"CardFlip", CHARA_EFFECT_ROTATE_DEPTH, "Effect", EFFECT_BLIT_CARD_FLIP},
                    EffectCase{"Circle", CHARA_EFFECT_CIRCLE, "Effect", EFFECT_BLIT_CIRCLE},
                    EffectCase{"Zoom", CHARA_EFFECT_ZOOM, "BltStretch", EFFECT_BLIT_QUARTERS},
                    EffectCase{"Colour", CHARA_EFFECT_COLOR, "Effect", EFFECT_BLIT_ALPHA},
                    EffectCase{"Mosaic", CHARA_EFFECT_MOSAIC, "Effect", EFFECT_BLIT_MOSAIC},
                    EffectCase{"Blur", CHARA_EFFECT_BLUR, "Effect", EFFECT_BLIT_BLUR}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActorDraw, PausedEffectDoesNotAdvance) {
  StartEffect(CHARA_EFFECT_MOSAIC);
  actor.Draw(target, kBackBuffer, true);
  // Two paused draws leave the value at its start; one unpaused draw advances it a step, to 2.
  actor.Draw(target, kBackBuffer, true);
  EXPECT_DOUBLE_EQ(actor.m_CharaEffect.dValue, 0);
  actor.Draw(target, kBackBuffer, false);
  EXPECT_DOUBLE_EQ(actor.m_CharaEffect.dValue, 2);
}

TEST_F(ActorDraw, WaveArgumentsAndPhase) {
  StartEffect(CHARA_EFFECT_WAVE_H, 2, 4, 24);
  actor.Draw(target, kBackBuffer, false);
  actor.Draw(target, kBackBuffer, false);
  const sEffectBlitArgs& a = target.m_vCalls[1].args;
  EXPECT_EQ(a.period, 4);  // parameter 4: waves over the box
  EXPECT_EQ(a.band, 24);   // parameter 5: band height
  // The second draw has phase 1.
  EXPECT_EQ(a.phase, 1);
  EXPECT_FALSE(a.vertical);
}

TEST_F(ActorDraw, CircleBandsAreParameterFour) {
  StartEffect(CHARA_EFFECT_CIRCLE, 2, 3);
  actor.Draw(target, kBackBuffer, false);
  EXPECT_EQ(target.m_vCalls[0].args.band, 3);
  // Parameter 4 gives the bands; the centre is the sprite's left plus half its 32 pixels.
  EXPECT_EQ(target.m_vCalls[0].args.centreX, 64 + 16);
}

// The lens draws from the whole work image cleared with the sprite at its
// top-left, the lens centre moved by parameters 4 and 5.
TEST_F(ActorDraw, LensDrawsThroughTheClearedWorkImage) {
  target.SetSize(Image(IMAGE_WORK), 640, 480);
  StartEffect(CHARA_EFFECT_LENS, 2, 3, -5);
  actor.Draw(target, kBackBuffer, false);
  // The fill clears the whole 640-pixel work image, the sprite is stretched into it, and the lens
  // then reads the work image from x 0.
  ASSERT_EQ(target.m_vCalls.size(), 3u);
  EXPECT_EQ(target.m_vCalls[0].op, "Fill");
  EXPECT_EQ(target.m_vCalls[0].w, 640);
  EXPECT_EQ(target.m_vCalls[1].op, "BltStretch");
  EXPECT_EQ(target.m_vCalls[1].dst, Image(IMAGE_WORK));
  EXPECT_EQ(target.m_vCalls[1].src, Image(6 + 18));
  const sEffectBlitArgs& a = target.m_vCalls[2].args;
  EXPECT_EQ(target.m_vCalls[2].effect, EFFECT_BLIT_LENS);
  EXPECT_EQ(a.src, Image(IMAGE_WORK));
  EXPECT_EQ(a.srcX, 0);
  // The centre is the sprite's centre (80, 112), moved by parameter 4 (+3) and parameter 5 (-5).
  EXPECT_EQ(a.centreX, 64 + 16 + 3);
  EXPECT_EQ(a.centreY, 96 + 16 - 5);
}

TEST_F(ActorDraw, SplitBandsWithAZeroParameterCountAsOne) {
  StartEffect(CHARA_EFFECT_SPLIT_V, 2, 0);
  actor.Draw(target, kBackBuffer, false);
  // A part count of 0 is read as one part, so the band is the sprite's whole 32 lines; SPLIT_V
  // sets vertical.
  EXPECT_EQ(target.m_vCalls[0].args.band, 32);
  EXPECT_TRUE(target.m_vCalls[0].args.vertical);
}

// Blink toggles every parameter-2 frames: hidden for 2, shown for 2, ...
TEST_F(ActorDraw, BlinkShowsTheSpriteEveryOtherPeriod) {
  StartEffect(CHARA_EFFECT_BLINK, 2);
  std::vector<int> shown;
  for (int frame = 0; frame < 6; ++frame) {
    target.m_vCalls.clear();
    actor.Draw(target, kBackBuffer, false);
    shown.push_back(static_cast<int>(target.m_vCalls.size()));
  }
  // Period 2: hidden on frames 0 and 1, shown on 2 and 3, hidden again on 4 and 5.
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 0, 0}));
}

TEST_F(ActorDraw, TranslucentWhileBlinkStateIsOff) {
  StartEffect(CHARA_EFFECT_TRANSLUCENT, 1);
  actor.Draw(target, kBackBuffer, false);
  actor.Draw(target, kBackBuffer, false);
  // Two draws of period 1 record a single call between them, and that call is a translucent blit.
  ASSERT_EQ(target.m_vCalls.size(), 1u);
  EXPECT_EQ(target.m_vCalls[0].effect, EFFECT_BLIT_TRANSLUCENT);
}

TEST_F(ActorDraw, ScaledEffectGoesThroughTheWorkImageWithScaledValue) {
  actor.m_Chara.m_nScale = 2;
  actor.SetScale(2, 1);
  StartEffect(CHARA_EFFECT_CIRCLE);
  actor.Draw(target, kBackBuffer, false);
  actor.Draw(target, kBackBuffer, false);
  // Each scaled draw is two calls, a stretch into the work image and the effect read from it, so
  // two draws give four.
  ASSERT_EQ(target.m_vCalls.size(), 4u);
  EXPECT_EQ(target.m_vCalls[2].op, "BltStretch");
  EXPECT_EQ(target.m_vCalls[2].dst, Image(IMAGE_WORK));
  EXPECT_EQ(target.m_vCalls[3].args.src, Image(IMAGE_WORK));
  // The second draw's value is 4, twice the unscaled step of 2, following the scale of 2.
  EXPECT_DOUBLE_EQ(target.m_vCalls[3].args.value, 4);
}

TEST_F(ActorDraw, ColourChangeWrapsTheEffectInTheBlitColour) {
  target.m_bDirect3D = true;
  const std::int32_t saved = g_SystemData.m_bColourChange;
  g_SystemData.m_bColourChange = 1;
  // Every cycle entry is the same, so the invincible colour's pick from the cycle needs no index
  // check.
  stage.m_vColourCycle.assign(4, sBltColour{0x80FF0000u, 2});
  actor.m_Chara.m_nInvincible = 1;
  actor.m_Chara.m_nInvincibleColor = 3;
  StartEffect(CHARA_EFFECT_MOSAIC);
  actor.Draw(target, kBackBuffer, false);
  // Restored before the asserts, so a failed ASSERT cannot leave the global changed.
  g_SystemData.m_bColourChange = saved;
  ASSERT_EQ(target.m_vCalls.size(), 3u);
  EXPECT_EQ(target.m_vCalls[0].op, "SetBltColour");
  EXPECT_EQ(target.m_vCalls[0].colour, (sBltColour{0x80FF0000u, 2}));
  // The mosaic call sits between setting and resetting the blit colour.
  EXPECT_EQ(target.m_vCalls[2].op, "ResetBltColour");
}

TEST_F(ActorDraw, HiddenActorOnlyStepsItsEffect) {
  StartEffect(CHARA_EFFECT_MOSAIC);
  actor.m_bHidden = 1;
  actor.Draw(target, kBackBuffer, false);
  EXPECT_TRUE(target.m_vCalls.empty());
  // A hidden actor records no calls, but its effect still steps to 2.
  EXPECT_DOUBLE_EQ(actor.m_CharaEffect.dValue, 2);
}

TEST_F(ActorDraw, DyingComputerActorWithoutEffectIsOverAtOnce) {
  // With no effect running, a computer actor's dying is over on the first call.
  EXPECT_TRUE(actor.DrawDying(target, kBackBuffer, false));
  StartEffect(CHARA_EFFECT_BURST);
  int calls = 0;
  while (!actor.DrawDying(target, kBackBuffer, false)) ++calls;
  EXPECT_EQ(calls, 6);  // values 0 to 12 by 2: the seventh frame ends the run
}

// The hero's death display is its death effect, if any, then a pause of the
// stage's frame rate plus one frames; paused frames do not count.
TEST_F(ActorDraw, DyingHeroIsOverFpsPlusOneFramesAfterItsEffect) {
  actor.m_nControl = 0;
  stage.m_nFps = 30;
  for (const bool withEffect : {false, true}) {
    SCOPED_TRACE(withEffect ? "a burst" : "no effect");
    actor.m_nDyingFrames = 0;
    // The burst adds its 7 calls (values 0 to 12 by 2) before the pause.
    if (withEffect) StartEffect(CHARA_EFFECT_BURST);
    int calls = 0;
    while (!actor.DrawDying(target, kBackBuffer, calls % 2 == 0 && calls < 10)) ++calls;
    // Without an effect 31 frames plus 5 paused calls make 36; with the burst, 43.
    EXPECT_EQ(calls + 1, (withEffect ? 7 : 0) + 31 + 5);  // five paused calls do not count
    EXPECT_EQ(target.m_vCalls.empty(), !withEffect);
  }
}

TEST_F(ActorDraw, GaugeAfterALossShowsValueAndLostPart) {
  actor.AddHp(-20, false, true);
  actor.UpdateScreenRect();
  actor.DrawHpGauge(target, kBackBuffer);
  ASSERT_EQ(target.m_vCalls.size(), 3u);
  // The gauge is 50 pixels centred on the sprite: 64 + 16 - 25.
  const int x = 64 + 16 - 25;
  EXPECT_EQ(target.m_vCalls[0].w, 50);
  EXPECT_EQ(target.m_vCalls[0].sy, 128);
  EXPECT_EQ(target.m_vCalls[1].w, 40);
  EXPECT_EQ(target.m_vCalls[1].sy, 144);
  EXPECT_EQ(target.m_vCalls[2].x, x + 40);
  EXPECT_EQ(target.m_vCalls[2].w, 10);
  EXPECT_EQ(target.m_vCalls[2].sy, 176);
  // The gauge sits 3 pixels above the sprite's top. Its rows are 128 for the background, 144 for
  // the value and 176 for the lost part, which starts where the 40-pixel value ends.
  EXPECT_EQ(target.m_vCalls[0].y, 96 - 3);
  // One frame of the 120 is used by the draw.
  EXPECT_EQ(actor.m_HpGauge.nTime, 119);
}

TEST_F(ActorDraw, TallAccessorySheetUsesItsPackedRowsAndLowValueRow) {
  // An accessory image of 256×240 selects its packed row layout.
  target.SetSize(Image(IMAGE_ACCESSORY), 256, 240);
  actor.AddHp(-70, false, true);
  actor.UpdateScreenRect();
  actor.DrawHpGauge(target, kBackBuffer);
  EXPECT_EQ(target.m_vCalls[1].w, 15);
  // A loss of 70 leaves 30 of 100, which is 15 of the 50 pixels.
  EXPECT_EQ(target.m_vCalls[1].sy, 212);  // low value
}

// Stored values at their extremes: the sprite's column, its pinned place,
// the effects' sizes and offsets and the gauge's change wrap as 32-bit
// ints; a column off the sheet takes the first cell, and a split's band
// stays within the sprite.
class ActorDrawExtremes;
struct ExtremeDrawCase {
  const char* name;
  // Sets up the case on the fixture; check receives the first and last recorded calls and the
  // sprite rectangle after one draw.
  std::function<void(ActorDrawExtremes&)> arrange;
  std::function<void(const sDrawCall& first, const sDrawCall& last, const cSpriteRect& rect)> check;
};

// The using declarations make the fixture's protected actor and StartEffectWith reachable from the
// case lambdas, which are written outside the class.
class ActorDrawExtremes : public ActorDraw, public testing::WithParamInterface<ExtremeDrawCase> {
 public:
  using ActorDraw::actor;
  using ActorDraw::StartEffectWith;
};

cEdAnimeSet& AnimeSetOf(const cActor& actor) {
  // at() throws on an anime set index past the list.
  return g_Database.m_vAnimeSet.at(static_cast<std::size_t>(actor.m_Chara.m_nAnimeSet));
}

TEST_P(ActorDrawExtremes, WrapOrStayWithinTheirRules) {
  // Cases change the global anime set entry; the copy is put back after the check.
  const cEdAnimeSet saved = AnimeSetOf(actor);
  GetParam().arrange(*this);
  actor.Draw(target, kBackBuffer, false);
  ASSERT_FALSE(target.m_vCalls.empty());
  GetParam().check(target.m_vCalls.front(), target.m_vCalls.back(), actor.m_SpriteRect);
  AnimeSetOf(actor) = saved;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActorDrawExtremes,
    testing::Values(
        ExtremeDrawCase{"TheAnimeSetsOffsetsWrap",
                        [](ActorDrawExtremes& t) {
                          AnimeSetOf(t.actor).m_nFlyingOffset = INT_MAX;
                          t.actor.m_Chara.m_nGraphicSub = 1;
                          t.actor.m_Chara.m_nFlying = 1;
                        },
                        [](const sDrawCall& first, const sDrawCall&, const cSpriteRect&) {
                          EXPECT_EQ(first.src, Image(4));  // column INT_MIN: off the sheet
                          EXPECT_EQ(first.sx, 0);
                        }},
        ExtremeDrawCase{"AColumnWhoseSourceIsPastTheIntRangeIsOffTheSheet",
                        [](ActorDrawExtremes& t) {
                          AnimeSetOf(t.actor).m_nFlyingOffset = 1 << 26;  // 32 x 2^26 is 2^31
                          t.actor.m_Chara.m_nFlying = 1;
                        },
                        [](const sDrawCall& first, const sDrawCall&, const cSpriteRect&) {
                          EXPECT_EQ(first.src, Image(4));
                          EXPECT_EQ(first.sx, 0);
                        }},
        ExtremeDrawCase{"APinnedFarEdgeWraps",
                        [](ActorDrawExtremes& t) {
                          t.actor.m_bPinX = 1;
                          t.actor.m_nPinX = INT_MAX;
                        },
                        [](const sDrawCall&, const sDrawCall&, const cSpriteRect& rect) {
                          // INT_MAX + 31 wraps to INT_MIN + 30.
                          EXPECT_EQ(rect.m_nRight, INT_MIN + 30);
                        }},
        ExtremeDrawCase{"AZoomFromTheLowestValueWraps",
                        [](ActorDrawExtremes& t) { t.StartEffectWith(CHARA_EFFECT_ZOOM, {1, INT_MIN, 0, 0, 0}); },
                        [](const sDrawCall&, const sDrawCall& last, const cSpriteRect&) {
                          EXPECT_EQ(last.op, "BltStretch");
                          EXPECT_EQ(last.w, INT_MIN);  // 32 + (INT_MIN - 32)
                        }},
        ExtremeDrawCase{"AZoomOfAPinnedSpriteWraps",
                        [](ActorDrawExtremes& t) {
                          t.actor.m_bPinX = 1;
                          t.actor.m_nPinX = INT_MIN;
                          t.StartEffectWith(CHARA_EFFECT_ZOOM, {1, 64, 64, 0, 0});
                        },
                        [](const sDrawCall&, const sDrawCall& last, const cSpriteRect&) {
                          EXPECT_EQ(last.x, INT_MAX - 15);  // INT_MIN - 32 / 2
                        }},
        ExtremeDrawCase{"ASplitOfManyPartsHasBandsOfOneLine",
                        [](ActorDrawExtremes& t) { t.StartEffectWith(CHARA_EFFECT_SPLIT_H, {1, 0, 0, INT_MAX, 0}); },
                        [](const sDrawCall&, const sDrawCall& last, const cSpriteRect&) {
                          // INT_MAX parts of a 32-line sprite still keep a band of one line.
                          EXPECT_EQ(last.args.band, 1);
                        }},
        ExtremeDrawCase{"ALensCentreWraps",
                        [](ActorDrawExtremes& t) {
                          t.actor.m_bPinX = 1;
                          t.actor.m_nPinX = INT_MAX - 10;
                          t.StartEffectWith(CHARA_EFFECT_LENS, {1, 0, 0, INT_MAX, 0});
                        },
                        [](const sDrawCall&, const sDrawCall& last, const cSpriteRect&) {
                          EXPECT_EQ(last.args.centreX, 4);  // INT_MAX - 10 + 16 + INT_MAX
                        }}),
    [](const testing::TestParamInfo<ExtremeDrawCase>& info) { return std::string(info.param.name); });

// A large loss against a small maximum: the lost part's width wraps.
TEST_F(ActorDraw, GaugeAfterTheLargestLossWraps) {
  actor.m_Chara.m_nMaxSP = 1;
  // SP at its maximum of 1 makes the change the whole loss.
  actor.AddSp(INT_MIN, true);  // a change of 50 INT_MIN pixels: INT_MIN
  actor.m_bPinX = 1;
  actor.m_nPinX = INT_MAX;
  // A first Draw sets the sprite's screen place, which the gauge is placed from; its calls are
  // then cleared so only the gauge's remain.
  actor.Draw(target, kBackBuffer, false);
  target.m_vCalls.clear();
  actor.DrawSpGauge(target, kBackBuffer);
  ASSERT_EQ(target.m_vCalls.size(), 2u);
  EXPECT_EQ(target.m_vCalls[0].x, INT_MAX - 9);  // INT_MAX + 16 - 25 wraps
  EXPECT_EQ(target.m_vCalls[1].w, INT_MIN);      // -INT_MIN wraps
}

TEST(MapCellDraw, BlockCellAndOverlay) {
  TestStage stage;
  RecordingDrawTarget target;
  cMapCell cell;
  cell.m_Block = TestStage::Solid(17);
  cell.m_Block.m_bOverlay = 1;
  cell.m_Block.m_nOverlayCell = 17;
  // Block 17 is taken from (32, 64) of the blocks image, and its overlay from the same place on
  // the marks image.
  DrawMapCell(cell, target, kBackBuffer, 10, 20);
  ASSERT_EQ(target.m_vCalls.size(), 2u);
  EXPECT_EQ(target.m_vCalls[0].src, Image(IMAGE_BLOCKS));
  EXPECT_EQ(target.m_vCalls[0].sx, 32);
  EXPECT_EQ(target.m_vCalls[0].sy, 64);
  EXPECT_EQ(target.m_vCalls[1].src, Image(IMAGE_MARKS));
  EXPECT_EQ(target.m_vCalls[1].sx, 32);
  EXPECT_EQ(target.m_vCalls[1].sy, 64);
  // An overlay value of 2 adds nothing in play: only the block is drawn.
  cell.m_Block.m_bOverlay = 2;  // editor only
  target.m_vCalls.clear();
  DrawMapCell(cell, target, kBackBuffer, 10, 20);
  EXPECT_EQ(target.m_vCalls.size(), 1u);
}

TEST(EffectPlayDraw, DrawsTheCurrentFrameRelativeToTheView) {
  TestStage stage;
  cEdEffect effect;
  effect.m_nCellWidth = 24;
  effect.m_nCellHeight = 16;
  // A 24×16 effect of two frames, appended to the global database so that its index is valid.
  effect.m_vFrames.resize(2);
  g_Database.m_vEffect.push_back(effect);
  stage.RebuildDatabaseTables();
  const auto index = static_cast<std::int16_t>(g_Database.m_vEffect.size() - 1);
  cEffectPlay play;
  play.InitFromCommand(index, 500.5, 420, 24, 16, 0);
  RecordingDrawTarget target;
  // With the view at (320, 320), the play at (500.5, 420) lands at (180, 100); the half pixel is
  // dropped.
  EXPECT_EQ(play.Draw(target, kBackBuffer, 320, 320, false), 0);
  ASSERT_EQ(target.m_vCalls.size(), 1u);
  EXPECT_EQ(target.m_vCalls[0].src, (sSurface{SURFACES_EFFECT, 2 * index - 2}));
  EXPECT_EQ(target.m_vCalls[0].x, 180);
  EXPECT_EQ(target.m_vCalls[0].y, 100);
}

}  // namespace

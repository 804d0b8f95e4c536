// The mansion of tricks: a magician shows every character effect, a key
// opens a wall and lays a bridge over the spikes, doors warp the hero to a
// gallery of coins and back, a potion turns the hero into a slime, a ghost
// fades and warps about, a scroll strikes the nearest enemy with
// lightning, a lantern darkens the house, an hourglass leaves little time,
// and the golem guarding the way out shows its strength on every status
// before it lets the hero pass.
#include "tools/make-demo/demo_story_stages.h"

#include "tools/make-demo/demo_database.h"
#include "tools/make-demo/demo_entries.h"
#include "tools/make-demo/demo_flows.h"
#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/demo_story_commands.h"
#include "tools/make-demo/demo_story_stage.h"

namespace demo {

namespace {

// The key sets this stage variable: the wall goes, the bridge comes.
constexpr int kOpenedVar = 1;
// The gallery the doors lead to and the floor the exit door leads back to.
constexpr int kGalleryColumn = 28, kGalleryRow = 5;
// Counting from zero in the layout below, column 28 of row 5 holds the gallery's first 'c', above
// the 'B' shelf of row 6. Column 37 of row 12 is on the floor row where 'H' starts and holds the
// scroll 'e'.
constexpr int kLandingColumn = 37, kLandingRow = 12;
// The ghost's two haunts.
constexpr int kGhostColumnA = 42, kGhostRowA = 10;
// Haunt A is where 'g' stands in the layout (row 10, column 42, counting from zero). The ghost's
// flow therefore warps to B first and then returns to A.
constexpr int kGhostColumnB = 45, kGhostRowB = 8;
// 25 is below the 30 that MansionStage gives the stage's time warning, so the hourglass sets the
// time straight under that value.
constexpr int kHourglassSeconds = 25;
constexpr int kTimeWarningSeconds = 30;
constexpr std::int16_t kBootsSpeed = 15;
// Set-target: the nearest character of team 1, the enemies.
constexpr std::int32_t kEnemyTeam = 1;
// The background layer that the lantern hides and the antidote shows again.
constexpr std::int32_t kFirstLayer = 1;

// The block is solid, and its one condition compares stage variable kOpenedVar with `opened`. The
// wall 'X' passes 0 and the bridge 'Y' passes 1, so at any moment the condition of only one of the
// two holds.
cEdBlock ConditionalBlock(const char* name, std::int16_t graphic, int opened) {
  cEdBlock block;
  block.m_strName = name;
  block.m_nGraphicNo = graphic;
  block.m_nCollision = 1;
  block.m_vCondition.push_back(StageVarIs(kOpenedVar, opened));
  return block;
}

// Plays a character effect of every kind on itself, in its three modes by turns.
cEdChara Magician(const StoryMedia& media) {
  cEdChara magician = Friend("魔法使い", 1, kHeroGraphic);
  cEdFlow show = MakeFlow(TRIGGER_ALWAYS, {});
  // Kind 0 is the none kind, so the loop starts at 1. kind % 3 cycles the modes: kind 1 reversed,
  // kind 2 there and back, kind 3 normal, kind 4 reversed again.
  for (int kind = 1; kind < CHARA_EFFECT_KIND_COUNT; ++kind) {
    show.m_vCommand.push_back(CharaEffect(kInFlow, media.charaEffect[static_cast<std::size_t>(kind)], kind % 3));
    // 12 tenths outlasts the 10-tenth duration AddStoryMedia gives each effect, so each effect
    // ends before the next starts.
    show.m_vCommand.push_back(FlowCommand(CMD_WAIT, 12));
  }
  magician.m_vFlow.push_back(show);
  // The greeting is a second flow, so it runs alongside the show. WhenHeroNear ends it with
  // StopThisFlow, so the greeting plays once.
  magician.m_vFlow.push_back(
      WhenHeroNear(8, {Message(kInFlow, "ようこそ、からくり屋敷へ。\nわしの魔法を見ていきなされ！", {MSGPOS_ABOVE_SELF},
                               DISPLAY_FOR_TIME, 25, false)}));
  return magician;
}

// Fades out and in, warps between its two haunts and takes another shape
// at each.
cEdChara Ghost() {
  cEdChara ghost = Friend("ゆうれい", 1, kFlyerGraphic);
  ghost.m_nFlying = FLYING_THROUGH_BLOCKS;
  // Fading out before the warp hides the jump. The first change-graphic parameter is 1, the same
  // graphic kind that Friend is given here. Unlike WhenHeroNear's flows, this flow has no
  // StopThisFlow at its end.
  ghost.m_vFlow.push_back(MakeFlow(
      TRIGGER_ALWAYS,
      {Status2(kInFlow, STATUS_TARGET_SELF, STATUS2_TRANSPARENT, 1), FlowCommand(CMD_WAIT, 5),
       WarpToCell(kInFlow, kGhostColumnB, kGhostRowB),
       Command(kInFlow, {CMD_CHANGE_GRAPHIC, ICMD_CHANGE_GRAPHIC}, {1, kWalkerGraphic, 0}),
       Status2(kInFlow, STATUS_TARGET_SELF, STATUS2_TRANSPARENT, 0),
       FlowCommand(CMD_WAIT, 10), Status2(kInFlow, STATUS_TARGET_SELF, STATUS2_TRANSPARENT, 1), FlowCommand(CMD_WAIT, 5),
       WarpToCell(kInFlow, kGhostColumnA, kGhostRowA),
       Command(kInFlow, {CMD_CHANGE_GRAPHIC, ICMD_CHANGE_GRAPHIC}, {1, kFlyerGraphic, 0}),
       Status2(kInFlow, STATUS_TARGET_SELF, STATUS2_TRANSPARENT, 0),
       FlowCommand(CMD_WAIT, 10)}));
  return ghost;
}

// Grows, shows marks over its head, changes every status of its own and
// gives score and a life, then vanishes.
cEdChara Golem(const StoryMedia& media) {
  cEdChara golem = Friend("ゴーレム", 1, kSpikyGraphic);
  golem.m_bOverlay = 1;
  // The later MAX_SP add of 10 raises this to 20, so the SP set to 20 just after it fits.
  golem.m_nMaxSP = 10;
  // Both messages use DISPLAY_UNTIL_KEY with pause set, so the fight waits on the advance key
  // before going on and again before the reward. After the marks ! and ?, the code line sets
  // my.mark to 4. The scale goes to 2 and back to 1 before the reward, and STATUS2_VANISH comes
  // last. Coming through WhenHeroNear, the whole show runs once.
  golem.m_vFlow.push_back(WhenHeroNear(
      9, {Message(kInFlow, "われは屋敷の番人。力を見せてやろう！", {MSGPOS_ABOVE_SELF}, DISPLAY_UNTIL_KEY, 0, true),
          Status2(kInFlow, STATUS_TARGET_SELF, STATUS2_SCALE, 2), Sound(kInFlow, media.powerSound),
          ScreenEffect(kInFlow, media.screenEffect[SCR_EFFECT_SHAKE_V], 0), FlowCommand(CMD_WAIT, 10),
          StatusOp(kInFlow, STATUS_TARGET_SELF, CHARA_STATUS_MARK, STATUSOP_SET, kMarkExclamation), FlowCommand(CMD_WAIT, 6),
          StatusOp(kInFlow, STATUS_TARGET_SELF, CHARA_STATUS_MARK, STATUSOP_SET, kMarkQuestion),
          StatusOp(kInFlow, STATUS_TARGET_SELF, CHARA_STATUS_VARIABLE, STATUSOP_ADD, 1),
          StatusOp(kInFlow, STATUS_TARGET_SELF, CHARA_STATUS_MAX_HP, STATUSOP_MUL, 2),
          StatusOp(kInFlow, STATUS_TARGET_SELF, CHARA_STATUS_HP, STATUSOP_DIV, 2),
          StatusOp(kInFlow, STATUS_TARGET_SELF, CHARA_STATUS_MAX_SP, STATUSOP_ADD, 10),
          StatusOp(kInFlow, STATUS_TARGET_SELF, CHARA_STATUS_SP, STATUSOP_SET, 20),
          StatusOp(kInFlow, STATUS_TARGET_SELF, CHARA_STATUS_CHARA_ID, STATUSOP_SET, 7),
          StatusOp(kInFlow, STATUS_TARGET_SELF, CHARA_STATUS_LAYER, STATUSOP_SET, 4),
          StatusOp(kInFlow, STATUS_TARGET_SELF, CHARA_STATUS_POWER, STATUSOP_SET, 0),
          StatusOp(kInFlow, STATUS_TARGET_SELF, CHARA_STATUS_IMPACT, STATUSOP_SET, 0),
          StatusOp(kInFlow, STATUS_TARGET_SELF, CHARA_STATUS_DEFENSE, STATUSOP_ADD, 5),
          StatusOp(kInFlow, STATUS_TARGET_SELF, CHARA_STATUS_IMPACT_RESIST, STATUSOP_SET, 10),
          StatusOp(kInFlow, STATUS_TARGET_SELF, CHARA_STATUS_STOP, STATUSOP_PERCENT, 50),
          StatusOp(kInFlow, STATUS_TARGET_SELF, CHARA_STATUS_SCORE, STATUSOP_SET, 500),
          Code(kInFlow, "my.v2 = my.v1 * 100 + rand(1, 9) my.mark = 4"), FlowCommand(CMD_WAIT, 6),
          Status2(kInFlow, STATUS_TARGET_SELF, STATUS2_FIXED_FACING, 1), Status2(kInFlow, STATUS_TARGET_SELF, STATUS2_SCALE, 1),
          Message(kInFlow, "……まいった。通るがよい。\nほうびに残り人数をひとつやろう。", {MSGPOS_ABOVE_SELF}, DISPLAY_UNTIL_KEY,
                  0, true),
          StatusOp(kInFlow, STATUS_TARGET_SYSTEM, SYSTEM_STATUS_LIVES, STATUSOP_ADD, 1),
          StatusOp(kInFlow, STATUS_TARGET_SYSTEM, SYSTEM_STATUS_SCORE, STATUSOP_ADD, 500),
          Status2(kInFlow, STATUS_TARGET_SELF, STATUS2_INVINCIBLE, 1),
          Command(kInFlow, {CMD_GAME_WAIT, ICMD_GAME_WAIT}, {5}),
          CharaEffect(kInFlow, media.charaEffect[CHARA_EFFECT_ROTATE_DEPTH], 0), FlowCommand(CMD_WAIT, 10),
          Status2(kInFlow, STATUS_TARGET_SELF, STATUS2_VANISH, 1)}));
  return golem;
}

cEdItem Boots() {
  // CMD_NONE gives this command no flow twin, so it is meant only for the item set.
  cEdItem boots = Item(
      "疾風のくつ", kItemStar,
      {Command(kInItem, {CMD_NONE, ICMD_CHANGE_FLOW}, {FLOW_CHANGE_ADD}),
       Message(kInItem, "疾風のくつ：右へ走るのが速くなった！", {MSGPOS_BELOW_HERO}, DISPLAY_FOR_TIME, 20, false)});
  // front() is the change-flow command only while it stays first in the list; moving the message
  // ahead would attach the key flow to the message instead. The added flow moves the hero straight
  // right on the right, up-right and down-right keys.
  boots.m_vCommand.front().m_vFlow.push_back(KeyFlow(
      {KEY_RIGHT, KEY_UP_RIGHT, KEY_DOWN_RIGHT}, true,
      {MoveCommand(CMD_MOVE_STRAIGHT, 0, StraightMove(MOVEDIR_RIGHT, kBootsSpeed))}));
  return boots;
}

cEdItem Key(const StoryMedia& media) {
  return Item("仕掛けの鍵", kItemKey,
              {Code(kInItem, "S1 = 1 score = score + 100"),
               ScreenEffect(kInItem, media.screenEffect[SCR_EFFECT_SHAKE_H], 0), Sound(kInItem, media.powerSound),
               Message(kInItem, "ガチャリ。壁が消えて橋がかかった！", {MSGPOS_SCREEN_CENTRE}, DISPLAY_FOR_TIME, 20, false)});
}

cEdItem Potion(const StoryMedia& media) {
  return Item("変化の薬", kItemHeart,
              {Command(kInItem, {CMD_CHANGE_GRAPHIC, ICMD_CHANGE_GRAPHIC}, {1, kWalkerGraphic, 0}),
               CharaEffect(kInItem, media.charaEffect[CHARA_EFFECT_ROTATE_A], 0),
               Status2(kInItem, STATUS_TARGET_SELF, STATUS2_INVINCIBLE, 1),
               StatusOp(kInItem, STATUS_TARGET_SELF, CHARA_STATUS_MAX_HP, STATUSOP_ADD, 2),
               StatusOp(kInItem, STATUS_TARGET_SELF, CHARA_STATUS_HP, STATUSOP_ADD, 2),
               Message(kInItem, "スライムに変身した！ しばらく無敵だ。", {MSGPOS_BELOW_HERO}, DISPLAY_FOR_TIME, 20, false)});
}

cEdItem Door(const char* name, int column, int row, const StoryMedia& media) {
  // The same burst is placed at the hero centre once before WarpToCell and once after it. 'D'
  // warps to the gallery and 'u' warps back down to the landing.
  return Item(name, kItemGoalFlag,
              {Effect(kInItem, media.burstEffect, {EFFECTPOS_HERO_CENTRE}, 200), WarpToCell(kInItem, column, row),
               Effect(kInItem, media.burstEffect, {EFFECTPOS_HERO_CENTRE}, 200), Sound(kInItem, media.coinSound)});
}

cEdItem Chest(const StoryMedia& media) {
  return Item("宝箱", kItemStar,
              {Command(kInItem, {CMD_GET_ITEM, ICMD_GET_ITEM}, {ITEMPALETTE_COMMON, ITEM_COIN}),
               Command(kInItem, {CMD_GET_ITEM, ICMD_GET_ITEM}, {ITEMPALETTE_COMMON, ITEM_HEART}),
               Effect(kInItem, media.burstEffect, {EFFECTPOS_HERO_CENTRE}, 100),
               Message(kInItem, "宝箱にはコインとハートが入っていた。", {MSGPOS_ABOVE_HERO}, DISPLAY_FOR_TIME, 20, false)});
}

cEdItem ThunderScroll(const StoryMedia& media) {
  return Item("いかずちの巻物", kItemKey,
              {Command(kInItem, {CMD_SET_TARGET, ICMD_SET_TARGET}, {TARGET_NEAREST, kEnemyTeam}),
               StatusOp(kInItem, STATUS_TARGET_TARGET, CHARA_STATUS_HP, STATUSOP_SET, 0),
               Tone(kInItem, 255, 255, 255, 100, 2, true, false),
               ScreenEffect(kInItem, media.screenEffect[SCR_EFFECT_BLINK], 0), Sound(kInItem, media.powerSound),
               Message(kInItem, "いかずちが近くの敵を打った！", {MSGPOS_ABOVE_HERO}, DISPLAY_FOR_TIME, 20, false)});
}

cEdItem Lantern() {
  // The blue tone has `back` off, so it stays until something like Antidote's black tone ramps it
  // back. Antidote also shows the layer hidden here again.
  return Item("消えたランタン", kItemCoin,
              {Tone(kInItem, 0, 0, 96, 60, 10, false, false),
               Command(kInItem, {CMD_CHANGE_BACKGROUND, ICMD_CHANGE_BACKGROUND}, {kFirstLayer, BGACTION_HIDE}),
               StatusOp(kInItem, STATUS_TARGET_SELF, CHARA_STATUS_SIGHT, STATUSOP_SET, 12),
               Message(kInItem, "あかりが消えて、あたりが暗くなった……", {MSGPOS_BELOW_HERO}, DISPLAY_FOR_TIME, 20, false)});
}

cEdItem Hourglass(const StoryMedia& media) {
  return Item("砂時計", kItemStar,
              {StatusOp(kInItem, STATUS_TARGET_SYSTEM, SYSTEM_STATUS_TIME, STATUSOP_SET, kHourglassSeconds),
               Tone(kInItem, 255, 0, 0, 80, 3, true, false), Sound(kInItem, media.coinSound),
               Message(kInItem, "砂時計がひっくり返った！ 急げ！", {MSGPOS_SCREEN_CENTRE}, DISPLAY_FOR_TIME, 20, false)});
}

cEdItem Antidote(const StoryMedia& media) {
  // Graphic kind 4 with kKnightImage restores the hero's look. The tone with `back` set ramps away
  // the lantern's tint, and BGACTION_SHOW undoes the lantern's BGACTION_HIDE.
  return Item("もどりの薬", kItemHeart,
              {Command(kInItem, {CMD_CHANGE_GRAPHIC, ICMD_CHANGE_GRAPHIC}, {4, kKnightImage, 0}),
               Status2(kInItem, STATUS_TARGET_SELF, STATUS2_INVINCIBLE, 0),
               Status2(kInItem, STATUS_TARGET_SELF, STATUS2_FLYING, FLYING_OFF),
               Tone(kInItem, 0, 0, 0, 0, 10, false, true),
               Command(kInItem, {CMD_CHANGE_BACKGROUND, ICMD_CHANGE_BACKGROUND}, {kFirstLayer, BGACTION_SHOW}),
               CharaEffect(kInItem, media.charaEffect[CHARA_EFFECT_ZOOM], 2),
               Message(kInItem, "元の姿にもどった。", {MSGPOS_BELOW_HERO}, DISPLAY_FOR_TIME, 15, false)});
}

}  // namespace

cEdStage MansionStage(const StoryMedia& media) {
  // Counting from zero, the wall 'X' fills column 12 of rows 10 to 12, so the key 'k' at column 10
  // lies on the hero's side. The bridge 'Y' covers columns 15 to 17 of row 13, just above the
  // spikes of row 14.
  StoryStagePlan plan{
      {"からくり屋敷",
       {
           "........................................................",
           "........................................................",
           "........................................................",
           "........................................................",
           "........................................................",
           "............................ccccc..u....................",
           "...........................BBBBBBBBBB...................",
           "........................................................",
           "........................................................",
           "........................................................",
           "............X.............................g.............",
           "B...........X..........................................B",
           "B.H..W..b.k.X....p..D................e.o...w.n.t..K.rG.B",
           "###############YYY######################################",
           "###############^^^######################################",
       },
       eGoalKind::NextPart},
      {{'X', ConditionalBlock("からくり壁", kBlockBrick, 0)}, {'Y', ConditionalBlock("からくり橋", kBlockBonus, 1)}},
      {{'W', Magician(media)}, {'g', Ghost()}, {'K', Golem(media)}},
      {{'b', Boots()},
       {'k', Key(media)},
       {'p', Potion(media)},
       {'D', Door("屋敷の扉", kGalleryColumn, kGalleryRow, media)},
       {'u', Door("出口の扉", kLandingColumn, kLandingRow, media)},
       {'e', ThunderScroll(media)},
       {'o', Chest(media)},
       {'n', Lantern()},
       {'t', Hourglass(media)},
       {'r', Antidote(media)}}};
  cEdStage stage = BuildStoryStage(plan);
  // The warning is set on the built stage after BuildStoryStage returns.
  stage.m_nTimeWarning = kTimeWarningSeconds;
  return stage;
}

}  // namespace demo

// The village: the elder talks with the hero (a dialogue of windows that
// wait for the advance key or follow on, above, below and over the
// speakers), hands over a letter that appears when the talk ends, a bard
// sings to other music and dances, a fairy scatters sparkles round the
// screen, a music box and a bell change the music and how the hero stands.
#include "tools/make-demo/demo_story_stages.h"

#include "tools/make-demo/demo_entries.h"
#include "tools/make-demo/demo_flows.h"
#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/demo_story_commands.h"
#include "tools/make-demo/demo_story_stage.h"

namespace demo {

namespace {

// The elder's talk sets this stage variable, which shows the letter.
constexpr int kTalkedVar = 1;
constexpr int kFlyHeight = 10;  // tenths of a second each way
constexpr std::int16_t kFlySpeed = 10;
constexpr int kSparkleRange = 14;  // half-blocks

cEdChara Elder(const StoryMedia& media) {
  cEdChara elder = Friend("村長", 1, kHeroGraphic);
  // The signs of the village stand from the start.
  elder.m_vFlow.push_back(AtStageStart(
      {Picture(kInFlow, media.signPicture, {EFFECTPOS_STAGE_CELL, 4, 10}, 50, DISPLAY_UNTIL_STAGE_END, 0, false),
       Message(kInFlow, "ゴールはこちら →", {MSGPOS_STAGE_CELL, 40, 8}, DISPLAY_UNTIL_STAGE_END, 0, false)}));
  elder.m_vFlow.push_back(WhenHeroNear(
      5, {Message(kInFlow, "おお、旅の方。風の村へようこそ。", {MSGPOS_ABOVE_SELF}, DISPLAY_UNTIL_KEY, 0, true),
          Message(kInFlow, "この先の屋敷には、からくりが\nたくさん仕掛けてあるそうじゃ。", {MSGPOS_ABOVE_SELF},
                  DISPLAY_UNTIL_KEY, 0, true),
          Message(kInFlow, "（屋敷……？）", {MSGPOS_BELOW_HERO}, DISPLAY_UNTIL_KEY, 0, true),
          Message(kInFlow, "これが屋敷の看板じゃ。よく覚えておきなされ。", {MSGPOS_CENTRE_OF_SELF}, DISPLAY_UNTIL_KEY, 0, true),
          Picture(kInFlow, media.signPicture, {EFFECTPOS_SCREEN_CENTRE}, 200, DISPLAY_FOR_TIME, 15, true),
          Message(kInFlow, "元気の出るハートと、手紙も持っていきなされ。", {MSGPOS_ABOVE_SELF}, DISPLAY_FOR_TIME, 15, false),
          Command(kInFlow, {CMD_GET_ITEM, ICMD_GET_ITEM}, {ITEMPALETTE_COMMON, ITEM_HEART}),
          VariableOp(kInFlow, 1, kTalkedVar, STATUSOP_SET, 1), Sound(kInFlow, media.powerSound)}));
  return elder;
}

cEdChara Bard(const StoryMedia& media) {
  cEdChara bard = Friend("吟遊詩人", 1, kWalkerGraphic);
  bard.m_vFlow.push_back(WhenHeroNear(
      6, {Music(kInFlow, media.titleMusic, true),
          Message(kInFlow, "♪ 風よ 歌え 村の歌 ♪", {MSGPOS_SCREEN_CELL, 5, 2}, DISPLAY_FOR_TIME, 30, false),
          Message(kInFlow, "ラララ～", {MSGPOS_BELOW_SELF}, DISPLAY_FOR_TIME, 30, false),
          Command(kInFlow, {CMD_PLAY_ANIME, ICMD_PLAY_ANIME}, {media.waveAnime}),
          Command(kInFlow, {CMD_CHANGE_BASE_ANIME_SET, ICMD_CHANGE_BASE_ANIME_SET}, {media.danceSet}),
          FlowCommand(CMD_WAIT, 30),
          Command(kInFlow, {CMD_CHANGE_BASE_ANIME_SET, ICMD_CHANGE_BASE_ANIME_SET}, {media.standardSet}),
          Music(kInFlow, media.stageMusic, true)}));
  return bard;
}

// Flies up and down and, while the hero is near, lights sparkles on
// itself, on the hero, in the middle of the screen, on a cell of the
// screen and on a cell of the stage, each larger or smaller.
cEdChara Fairy(const StoryMedia& media) {
  cEdChara fairy = Friend("妖精", 1, kFlyerGraphic);
  fairy.m_nFlying = FLYING_THROUGH_BLOCKS;
  fairy.m_vFlow.push_back(MakeFlow(TRIGGER_ALWAYS, {MoveCommand(CMD_MOVE_STRAIGHT, kFlyHeight, StraightMove(MOVEDIR_UP, kFlySpeed)),
                                                    MoveCommand(CMD_MOVE_STRAIGHT, kFlyHeight, StraightMove(MOVEDIR_DOWN, kFlySpeed))}));
  cEdFlow sparkles = MakeFlow(
      TRIGGER_ALWAYS,
      {Effect(kInFlow, media.burstEffect, {EFFECTPOS_ACTOR_CENTRE}, 50), FlowCommand(CMD_WAIT, 4),
       Effect(kInFlow, media.burstEffect, {EFFECTPOS_HERO_CENTRE}, 150), FlowCommand(CMD_WAIT, 4),
       Effect(kInFlow, media.burstEffect, {EFFECTPOS_SCREEN_CENTRE}, 300), FlowCommand(CMD_WAIT, 4),
       Effect(kInFlow, media.burstEffect, {EFFECTPOS_SCREEN_CELL, 16, 3}, 100), FlowCommand(CMD_WAIT, 4),
       Effect(kInFlow, media.burstEffect, {EFFECTPOS_STAGE_CELL, 34, 9}, 200),
       Picture(kInFlow, media.signPicture, {EFFECTPOS_ACTOR_CENTRE}, 25, DISPLAY_FOR_TIME, 8, false),
       Sound(kInFlow, media.coinSound), FlowCommand(CMD_WAIT, 8)});
  sparkles.m_vCondition.push_back(HeroWithin(kSparkleRange));
  fairy.m_vFlow.push_back(sparkles);
  return fairy;
}

cEdItem Letter(const StoryMedia& media) {
  cEdItem letter = Item(
      "村長の手紙", kItemKey,
      {Message(kInItem, "『屋敷の扉は、鍵で開く。\n  からくりに気をつけてな』", {MSGPOS_CENTRE_OF_HERO}, DISPLAY_UNTIL_KEY, 0, true),
       Message(kInItem, "手紙をしまった。", {MSGPOS_SCREEN_CENTRE}, DISPLAY_UNTIL_KEY, 0, true),
       Picture(kInItem, media.signPicture, {EFFECTPOS_HERO_CENTRE}, 50, DISPLAY_FOR_TIME, 10, false),
       Effect(kInItem, media.burstEffect, {EFFECTPOS_HERO_CENTRE}, 150), Sound(kInItem, media.powerSound),
       Command(kInItem, {CMD_GAME_WAIT, ICMD_GAME_WAIT}, {5})});
  letter.m_vCondition.push_back(StageVarIs(kTalkedVar, 1));
  return letter;
}

cEdItem MusicBox(const StoryMedia& media) {
  return Item("オルゴール", kItemStar,
              {Music(kInItem, media.mapMusic, true), Command(kInItem, {CMD_PLAY_ANIME, ICMD_PLAY_ANIME}, {media.waveAnime}),
               Command(kInItem, {CMD_CHANGE_BASE_ANIME_SET, ICMD_CHANGE_BASE_ANIME_SET}, {media.danceSet}),
               Message(kInItem, "オルゴールが鳴りだした。体が勝手に踊りだす！", {MSGPOS_BELOW_HERO}, DISPLAY_FOR_TIME,
                       25, false)});
}

cEdItem Bell(const StoryMedia& media) {
  return Item("鈴", kItemCoin,
              {Music(kInItem, media.stageMusic, true),
               Command(kInItem, {CMD_CHANGE_BASE_ANIME_SET, ICMD_CHANGE_BASE_ANIME_SET}, {media.standardSet}),
               Sound(kInItem, media.coinSound), CharaEffect(kInItem, media.charaEffect[CHARA_EFFECT_BLINK], 0),
               Effect(kInItem, media.burstEffect, {EFFECTPOS_HERO_CENTRE}, 100)});
}

}  // namespace

cEdStage VillageStage(const StoryMedia& media) {
  StoryStagePlan plan{
      {"風の村",
       {
           "................................................",
           "................................................",
           "................................................",
           "................................................",
           "................................................",
           "................................................",
           "................................................",
           "..............................F.................",
           "................................................",
           "................................................",
           "....................ccc.........ccc.............",
           "B...................BBB.........BBB............B",
           "B.H.....E..L....M..........m.........w.q.c.c.G.B",
           "################################################",
           "################################################",
       },
       eGoalKind::NextPart},
      {},
      {{'E', Elder(media)}, {'M', Bard(media)}, {'F', Fairy(media)}},
      {{'L', Letter(media)}, {'m', MusicBox(media)}, {'q', Bell(media)}}};
  return BuildStoryStage(plan);
}

}  // namespace demo

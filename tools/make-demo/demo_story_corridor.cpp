// The wind corridor: the wind carries the view along on its own (the
// stage scrolls by itself once the wind spirit starts it), the spirit
// rides with the view, a storm cloud plays every screen effect while the
// sky turns to sunset and back, and a wind stone at the end stills the
// wind before the goal.
#include "tools/make-demo/demo_story_stages.h"

#include "tools/make-demo/demo_entries.h"
#include "tools/make-demo/demo_flows.h"
#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/demo_story_commands.h"
#include "tools/make-demo/demo_story_stage.h"

namespace demo {

namespace {

// Tenths of a pixel a frame: slower than the hero walks.
constexpr int kWindSpeed = 12;
constexpr int kScreenEffectTenths = 10;
// The storm hides the sky, the first background layer, and shows it again.
constexpr std::int32_t kSkyLayer = 1;

// Starts the automatic scroll before the stage starts and rides with it.
cEdChara WindSpirit(const StoryMedia& media) {
  cEdChara spirit = Friend("風の精", 1, kFlyerGraphic);
  spirit.m_nFlying = FLYING_THROUGH_BLOCKS;
  spirit.m_vFlow.push_back(AtStageStart(
                                    {StatusOp(kInFlow, STATUS_TARGET_SYSTEM, SYSTEM_STATUS_SCROLL_X, STATUSOP_SET, kWindSpeed),
                                     StatusOp(kInFlow, STATUS_TARGET_SYSTEM, SYSTEM_STATUS_SCROLL_Y, STATUSOP_SET, 0),
                                     Status2(kInFlow, STATUS_TARGET_SYSTEM, SYSTEM2_AUTO_SCROLL_X, 1),
                                     Status2(kInFlow, STATUS_TARGET_SELF, STATUS2_SCROLL_SYNC, 1)}));
  spirit.m_vFlow.push_back(
      MakeFlow(TRIGGER_ALWAYS, {Message(kInFlow, "風に乗って進め！ 取り残されるな！", {MSGPOS_BELOW_SELF}, DISPLAY_FOR_TIME,
                                        30, false),
                                CharaEffect(kInFlow, media.charaEffect[CHARA_EFFECT_WAVE_H], 0), FlowCommand(CMD_WAIT, 30),
                                StopThisFlow()}));
  return spirit;
}

// Every screen effect in turn, with the sky gone and the light turned to
// sunset, then back.
cEdChara StormCloud(const StoryMedia& media) {
  cEdChara cloud = Friend("嵐の雲", 1, kFlyerGraphic);
  cloud.m_nFlying = FLYING_THROUGH_BLOCKS;
  cloud.m_bScrollSync = 1;
  cEdFlow storm = MakeFlow(TRIGGER_ALWAYS, {Tone(kInFlow, 255, 128, 0, 40, 20, false, false),
                                            Command(kInFlow, {CMD_CHANGE_BACKGROUND, ICMD_CHANGE_BACKGROUND},
                                                    {kSkyLayer, BGACTION_TOGGLE}),
                                            Music(kInFlow, media.titleMusic, true)});
  for (int kind = 1; kind < SCR_EFFECT_KIND_COUNT; ++kind) {
    storm.m_vCommand.push_back(ScreenEffect(kInFlow, media.screenEffect[static_cast<std::size_t>(kind)], kind % 3));
    storm.m_vCommand.push_back(FlowCommand(CMD_WAIT, kScreenEffectTenths));
  }
  storm.m_vCommand.push_back(Tone(kInFlow, 0, 0, 0, 0, 20, false, true));
  storm.m_vCommand.push_back(
      Command(kInFlow, {CMD_CHANGE_BACKGROUND, ICMD_CHANGE_BACKGROUND}, {kSkyLayer, BGACTION_TOGGLE}));
  storm.m_vCommand.push_back(Music(kInFlow, media.stageMusic, true));
  storm.m_vCommand.push_back(StopThisFlow());
  cloud.m_vFlow.push_back(storm);
  return cloud;
}

cEdItem WindStone(const StoryMedia& media) {
  return Item("風の石", kItemStar,
              {Status2(kInItem, STATUS_TARGET_SYSTEM, SYSTEM2_AUTO_SCROLL_X, 0),
               Code(kInItem, "scrlx = 0"), Sound(kInItem, media.powerSound),
               Message(kInItem, "風がやんだ。", {MSGPOS_ABOVE_HERO}, DISPLAY_FOR_TIME, 20, false)});
}

}  // namespace

cEdStage CorridorStage(const StoryMedia& media) {
  StoryStagePlan plan{
      {"風の回廊",
       {
           "............................................................",
           "............................................................",
           "............................................................",
           "..........................R.................................",
           "............................................................",
           "............................................................",
           "............................................................",
           "......P.....................................................",
           "............................................................",
           "............................................................",
           ".............ccc..........ccc..............ccc..............",
           "B...........BBBBB........BBBBB............BBBBB.............",
           "B.H...c.c.c............w.......c.c.c..............c.c..z..G.",
           "####################..######################..##############",
           "####################^^######################^^##############",
       },
       eGoalKind::NextPart},
      {},
      {{'P', WindSpirit(media)}, {'R', StormCloud(media)}},
      {{'z', WindStone(media)}}};
  return BuildStoryStage(plan);
}

}  // namespace demo

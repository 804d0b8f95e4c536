#include "tools/make-demo/demo_settings.h"

#include "model/user/ranking.h"
#include "tools/make-demo/demo_stage_names.h"

namespace demo {

namespace {

// Entries of the System.ini keys.
constexpr std::size_t kKeyDirect3D = 0;
constexpr std::size_t kKeyWindowMode = 1;
constexpr int kIniTextKey = 1;

constexpr int kStoryStartLives = 5;
constexpr int kExtraLifeScore = 100;

// A new project's option list names five rows, the options screen six (the
// palette first, back to the title last): a project lists all six.
constexpr const char* kOptionTexts[] = {"パレット", "BGM", "SE", "ランキング登録", "ランキング登録名", "もどる"};

}  // namespace

cSystemData DemoSettings() {
  cSystemData settings;  // the defaults of a new project
  settings.m_strTitle = kDemoTitle;
  settings.m_nChallengeStages = kChallengeStageCount;
  // The story has lives: a fall shows the continue menu, the last one the
  // game over. Every 100 points of a stage's score give one more, so that a
  // thorough player has ten after the first stage. The other modes keep
  // unlimited lives.
  settings.m_vStartLives.at(PLAY_STORY) = kStoryStartLives;
  settings.m_vInfiniteLives.at(PLAY_STORY) = 0;
  settings.m_bExtraLifeByScore = 1;
  settings.m_nExtraLifeScore = kExtraLifeScore;
  // The story ranks the score alone, so its tables have no kind to step
  // through; the challenges and free stages rank every kind.
  cEdFlagSet& storyRanking = settings.m_vRanking.at(PLAY_STORY);
  storyRanking.m_vKinds.assign(storyRanking.m_vKinds.size(), 0);
  storyRanking.m_vKinds.at(RANKING_SCORE) = 1;
  // Direct3D without asking, in a window.
  settings.m_vIniKeys.at(kKeyDirect3D).m_nValue = 1;
  settings.m_vIniKeys.at(kKeyWindowMode).m_nValue = 1;
  settings.m_vOptionItems.clear();
  for (const char* text : kOptionTexts) {
    cEdMenuItem& item = settings.m_vOptionItems.emplace_back();
    item.m_strText = text;
  }
  return settings;
}

cOptionData DemoOptions() {
  cOptionData options;
  options.m_bBgm = 1;
  options.m_nVolume = kVolumeStepCount - 1;
  return options;
}

std::string SystemIniText(const cSystemData& settings) {
  std::string text;
  for (const cEdIniKey& key : settings.m_vIniKeys) {
    text += key.m_strKey + "=";
    text += key.m_nKind == kIniTextKey ? key.m_strValue : std::to_string(key.m_nValue);
    text += "\n";
  }
  return text + "Exit\n";
}

}  // namespace demo

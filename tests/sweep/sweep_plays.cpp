#include "sweep/sweep_plays.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "model/settings/system_data.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "support/stage_harness.h"

namespace {

// Frames of a front-end step (one that goes on into a stage takes longer),
// and of a stage's play after its start banner.
constexpr int kStepFrames = 360;
constexpr int kIntoStageFrames = 560;
constexpr int kStageFrames = 300;
constexpr int kBriefStageFrames = 100;
// The start banner of a stage takes 170 frames.
constexpr int kBannerFrames = 180;

// "FRAME KEY down" and "FRAME+2 KEY up" for each key, ten frames apart from first.
std::string Presses(int first, std::initializer_list<const char*> keys) {
  std::string script;
  int frame = first;
  for (const char* key : keys) {
    script += std::to_string(frame) + " " + key + " down\n" + std::to_string(frame + 2) + " " + key + " up\n";
    frame += 10;
  }
  return script;
}

// Walking right and left, jumps, shots and the other buttons.
std::string Walk(int first) {
  std::string script;
  const auto at = [&](int offset, const char* event) {
    script += std::to_string(first + offset) + " " + event + "\n";
  };
  at(0, "RIGHT down");
  at(20, "Z down");
  at(32, "Z up");
  at(40, "X down");
  at(42, "X up");
  at(50, "C down");
  at(52, "C up");
  at(60, "V down");
  at(62, "V up");
  at(70, "UP down");
  at(80, "UP up");
  at(90, "RIGHT up");
  at(90, "LEFT down");
  at(100, "DOWN down");
  at(110, "DOWN up");
  at(115, "A down");
  at(117, "A up");
  at(120, "S down");
  at(122, "S up");
  at(140, "Z down");
  at(150, "X down");
  at(152, "X up");
  at(160, "Z up");
  at(170, "LEFT up");
  at(170, "RIGHT down");
  at(200, "X down");
  at(202, "X up");
  at(230, "Z down");
  at(250, "Z up");
  return script;
}

// Closes every ten polls from `first` on: an in-stage loop still running
// ends at the next one.
std::string Closes(int first) {
  std::string script;
  for (int poll = first; poll <= first + 4000; poll += 10) script += std::to_string(poll) + " close\n";
  return script;
}

// The stage file's clearing script, "" when it has none.
std::string StageScript(const std::string& stage) {
  const std::size_t slash = stage.rfind('\\');
  const std::string base = stage.substr(slash + 1, stage.find('.') - slash - 1);
  std::ifstream in(std::string(STAGE_SCRIPTS_DIR) + "/" + base + ".txt");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Frames counted on from the step's frames before.
void Run(StageHarness& harness, PlayProgress& progress, int frames) {
  for (int i = 0; i < frames; ++i) {
    ++progress.frame;
    harness.Frame();
  }
}

}  // namespace

std::string StepName(const PlayStep& step) {
  switch (step.play) {
    case ePlay::Stage: return "stage " + step.file;
    case ePlay::Title: return "title";
    case ePlay::NewStory: return "new story";
    case ePlay::SavedStory: return "saved story";
    case ePlay::Challenge: return "challenge";
    case ePlay::Options: return "options";
    case ePlay::Replay: return "replay " + step.file;
  }
  return "";
}

void PlayStepInHarness(StageHarness& harness, const PlayStep& step, PlayProgress& progress) {
  std::snprintf(progress.step, sizeof progress.step, "%s", StepName(step).c_str());
  progress.frame = 0;
  switch (step.play) {
    case ePlay::Stage: {
      if (!harness.StartStageFile(step.file)) return;
      harness.SetInput(Closes(kBannerFrames + kStageFrames));
      for (int i = 0; i < kBannerFrames && !(harness.Stage() && harness.Stage()->m_nState == STAGE_PLAY); ++i) {
        Run(harness, progress, 1);
      }
      std::string script = StageScript(step.file);
      if (script.empty()) script = Walk(1);
      const int frames = step.brief ? kBriefStageFrames : kStageFrames;
      harness.SetInput(script + Closes(frames + 10));
      Run(harness, progress, frames);
      return;
    }
    case ePlay::Title:
      harness.Window().Start(SCENE_TITLE);
      harness.SetInput(Presses(20, {"DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "UP", "UP", "UP", "C", "V"}));
      Run(harness, progress, 160);
      return;
    case ePlay::NewStory:
      // Onto the first point, its stage picked; the rankings shown there.
      harness.StartStory();
      harness.SetInput(Presses(30, {"C", "V", "C", "RIGHT", "RIGHT", "RIGHT", "DOWN", "UP", "Z", "UP", "Z"}) +
                       Walk(340) + Closes(kIntoStageFrames + 10));
      Run(harness, progress, kIntoStageFrames);
      return;
    case ePlay::SavedStory:
      // The title's continue, the first slot; the rankings on the map, the
      // point under the hero opened, its first stage.
      harness.Window().Start(SCENE_TITLE);
      g_SceneManager.m_nPlayStart = TITLE_CONTINUE;
      harness.SetInput(Presses(20, {"Z", "Z"}) + Presses(80, {"C", "V", "C", "Z", "Z", "Z", "Z"}) + Walk(340) +
                       Closes(kIntoStageFrames + 10));
      Run(harness, progress, kIntoStageFrames);
      return;
    case ePlay::Challenge:
      // The stage list on the progress; its rankings shown and stepped; the
      // first stage.
      harness.StartChallenge();
      harness.SetInput(Presses(30, {"C", "V", "V", "DOWN", "UP", "C", "Z"}) + Walk(300) + Closes(kIntoStageFrames + 10));
      Run(harness, progress, kIntoStageFrames);
      return;
    case ePlay::Options:
      // Every row: stepped both ways, decided, edited.
      harness.Window().Start(SCENE_OPTION);
      harness.SetInput(Presses(20, {"RIGHT", "LEFT", "Z", "RIGHT", "LEFT", "Z", "DOWN", "RIGHT", "LEFT", "Z", "LEFT",
                                    "Z", "DOWN", "RIGHT", "Z", "LEFT", "Z", "DOWN", "Z", "RIGHT", "RIGHT", "Z",
                                    "DOWN", "Z", "LEFT", "Z", "DOWN", "Z", "DOWN", "Z", "UP", "UP", "X"}));
      Run(harness, progress, kStepFrames);
      return;
    case ePlay::Replay:
      if (!harness.StartReplay(step.file)) return;
      harness.SetInput(Presses(kBannerFrames + kStageFrames - 20, {"Z"}) + Closes(kBannerFrames + kStageFrames));
      Run(harness, progress, kBannerFrames + kStageFrames);
      return;
  }
}

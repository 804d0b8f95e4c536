#include "sweep/sweep_plays.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "graphics/image_table.h"
#include "model/settings/system_data.h"
#include "model/stage/stage.h"
#include "model/stage/world_map.h"
#include "model/user/save_data.h"
#include "platform/frame_mailbox.h"
#include "platform/video/d3d9.h"
#include "scenes/scene.h"
#include "scenes/scene_manager.h"
#include "scenes/stage/stage_scene.h"
#include "support/demo_roads.h"
#include "support/run_program.h"
#include "support/scoped_environment.h"
#include "support/stage_harness.h"

namespace fs = std::filesystem;

namespace {

// Frames of a front-end step (one that goes on into a stage takes longer),
// and of a stage's play after its start banner.
constexpr int kStepFrames = 360;
constexpr int kIntoStageFrames = 560;
constexpr int kStageFrames = 300;
constexpr int kBriefStageFrames = 100;
// The start banner of a stage takes 170 frames.
constexpr int kBannerFrames = 180;
// Frames after a stage's play: its result, the scene after it.
constexpr int kResultFrames = 300;
// The most frames of a replay's step after its banner.
constexpr int kReplayFrames = 1500;
// Frames for the pause menu to open and close, and after its retry for the
// stage's start again.
constexpr int kPauseFrames = 20;
constexpr int kRetryFrames = 50;
// Frames for a front-end scene to fade in before its keys count.
constexpr int kFadeFrames = 60;
// The kinds of a map event whose stage's clear clears the world, or ends
// the story.
constexpr int kWorldClearedEvent = 1;
constexpr int kEndingEvent = 2;
// A program step still running after this is a hang (the sweep's process
// is stopped as hung a little later).
constexpr int kProgramSeconds = 590;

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

// Every key of the scripts let go of on frame 1: a script replaced while
// it held a key (the walk, a decide) leaves it down, and a press of it
// would not count.
std::string LetGo() {
  std::string script;
  for (const char* key : {"LEFT", "RIGHT", "UP", "DOWN", "Z", "X", "C", "V", "A", "S", "SPACE"}) {
    script += std::string("1 ") + key + " up\n";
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

// The stage file's clearing script (a file of tests/demo/stage_scripts/
// that may not be there), by its program path.
fs::path StageScriptPath(const std::string& stage) {
  const std::size_t slash = stage.rfind('\\');
  const std::string base = stage.substr(slash + 1, stage.find('.', slash + 1) - slash - 1);
  return fs::path(STAGE_SCRIPTS_DIR) / (base + ".txt");
}

// The stage file's clearing script, "" when it has none.
std::string StageScript(const std::string& stage) {
  const fs::path script = StageScriptPath(stage);
  return fs::exists(script) ? ReadTextFile(script) : "";
}

// The background images a stage draws over the whole screen each frame: of
// its slots, those shown behind the map or in front of it, their images
// loaded.
int ShownBackgroundImages() {
  if (g_SceneManager.m_nScene != SCENE_STAGE) return 0;
  const std::vector<cEdBackground>& backgrounds = g_LoadedStage.m_vBackgrounds;
  int shown = 0;
  for (int i = 0; i < std::min<int>(static_cast<int>(backgrounds.size()), kBackgroundSlots); ++i) {
    const cEdBackground& background = backgrounds[static_cast<std::size_t>(i)];
    const DDSURFACEDATA& image = g_SurfaceTable[kFirstBackgroundImage + i];
    shown += background.m_bShow && !background.m_bFill && (background.m_nLayer == 0 || background.m_nLayer == 1) &&
             image.nWidth > 0 && image.nHeight > 0;
  }
  return shown;
}

// Frames counted on from the step's frames before. A frame of the scene
// manager may present many (a pause that holds the game draws each).
void Run(StageHarness& harness, PlayProgress& progress, int frames) {
  for (int i = 0; i < frames; ++i) {
    ++progress.frame;
    const std::uint64_t posted = platform::TheFrameMailbox().PostCount();
    const std::uint64_t copied = platform::WholeSurfaceBytesCopied();
    harness.Frame();
    progress.surfaceCopyBytes += static_cast<long long>(platform::WholeSurfaceBytesCopied() - copied);
    progress.screenLayers += static_cast<long long>(ShownBackgroundImages()) *
                             static_cast<long long>(platform::TheFrameMailbox().PostCount() - posted);
  }
}

bool Playing(const StageHarness& harness) { return harness.Stage() && harness.Stage()->m_nState == STAGE_PLAY; }

// Frames until a stage plays, at most kIntoStageFrames; whether one does.
bool RunUntilPlaying(StageHarness& harness, PlayProgress& progress) {
  for (int i = 0; i < kIntoStageFrames && !Playing(harness); ++i) Run(harness, progress, 1);
  return Playing(harness);
}

// The frames after a stage's play (its result, the scene after it), at
// most kResultFrames: they end where the next part of a series starts to
// play, so that its clearing script starts with its play.
void RunResult(StageHarness& harness, PlayProgress& progress) {
  bool left = !Playing(harness);
  for (int i = 0; i < kResultFrames && !(left && Playing(harness)); ++i) {
    Run(harness, progress, 1);
    left = left || !Playing(harness);
  }
}

// The pause menu opened as the play starts and left by cancel before any
// frame of the play, so that the clearing script keeps its timing: its rows
// read the retry settings and the records the retry row depends on. The
// script that follows lets go of the cancel key.
void PauseAtStart(StageHarness& harness, PlayProgress& progress) {
  harness.SetInput("1 SPACE down\n2 SPACE up\n5 X down\n");
  Run(harness, progress, 1);
  for (int i = 0; i < kPauseFrames && !Playing(harness); ++i) Run(harness, progress, 1);
}

// Each stage that starts (at most `stages`: the parts of a series, the
// next stage of a story) played by its clearing script to its end and the
// walk into the goal, or walked through for a few hundred frames when it
// has none; its result left by the decide button. So the code after a
// stage's clear runs: the scores and rankings recorded, a challenge's
// clear, the world map's auto-save. The pause menu opens at its start.
void PlayStagesThrough(StageHarness& harness, PlayProgress& progress, int stages) {
  for (int k = 0; k < stages && RunUntilPlaying(harness, progress); ++k) {
    const fs::path script = StageScriptPath(g_LoadedStage.m_strPath);
    const bool scripted = fs::exists(script);
    const int frames = scripted ? ScriptFrames(script) + kStageClearAllowance : kStageFrames;
    PauseAtStart(harness, progress);
    harness.SetInput("1 X up\n" + (scripted ? ReadTextFile(script) : Walk(1)) +
                     Presses(frames, {"Z", "Z", "Z", "Z", "Z", "Z", "Z", "Z"}) + Closes(frames + 100));
    Run(harness, progress, frames);
    RunResult(harness, progress);
  }
}

// The most frames of a stage file's own play without a clearing script
// (the walk repeated) when its time limit does not end it sooner: a
// minute, longer than the demo's longest script and its walk into the goal.
constexpr int kLongestStageFrames = 3600;
// The parts of a series a stage file's play goes on into.
constexpr int kMostParts = 4;

// The loaded stage played to its end (its clear, a miss, its time run
// out): by its clearing script and the walk into the goal, or walked
// through again and again for its time limit and a second, at most
// kLongestStageFrames; whether it ended.
bool PlayToItsEnd(StageHarness& harness, PlayProgress& progress) {
  const fs::path script = StageScriptPath(g_LoadedStage.m_strPath);
  int frames = kLongestStageFrames;
  std::string keys;
  if (fs::exists(script)) {
    keys = ReadTextFile(script);
    frames = ScriptFrames(script) + kStageClearAllowance;
  } else {
    const int limit = g_LoadedStage.m_nTimeLimit;
    if (limit > 0 && limit < kLongestStageFrames / 60) frames = (limit + 1) * 60;
    for (int first = 1; first < frames; first += 300) keys += Walk(first);
  }
  harness.SetInput(keys + Closes(frames));
  for (int i = 0; i < frames && Playing(harness); ++i) Run(harness, progress, 1);
  return !Playing(harness);
}

// A stage file's own play: the stage and each part of its series that
// follows played to its end, its result left by the decide button,
// through to the scene after it: the next part, or the stage played again.
void PlayPartsToTheirEnds(StageHarness& harness, PlayProgress& progress) {
  for (int part = 0; part < kMostParts && Playing(harness); ++part) {
    const std::string played = g_LoadedStage.m_strPath;
    if (!PlayToItsEnd(harness, progress)) return;
    std::string decides = LetGo();
    for (int frame = 2; frame < kResultFrames; frame += 20) decides += Presses(frame, {"Z"});
    harness.SetInput(decides + Closes(kResultFrames));
    RunResult(harness, progress);
    if (g_LoadedStage.m_strPath == played) return;
  }
}

// The stage file started from the title's stage-file item, its start
// banner run until it plays (at most kBannerFrames); false when it did not
// start.
bool StartIntoPlay(StageHarness& harness, PlayProgress& progress, const std::string& stage) {
  if (!harness.StartStageFile(stage)) return false;
  harness.SetInput(Closes(kBannerFrames + kStageFrames));
  for (int i = 0; i < kBannerFrames && !Playing(harness); ++i) Run(harness, progress, 1);
  return true;
}

// The title's continue, the first slot, the world map on the save: its
// rankings shown, the point under the hero opened.
void ContinueStory(StageHarness& harness) {
  harness.Window().Start(SCENE_TITLE);
  g_SceneManager.m_nPlayStart = TITLE_CONTINUE;
  harness.SetInput(Presses(20, {"Z", "Z"}) + Presses(80, {"C", "V", "C", "Z", "Z", "Z", "Z"}));
}

// System.ini with each "KEY=VALUE" line of keys in place of that key's line
// (or added before its "Exit" line).
void SetIniKeys(const fs::path& ini, const std::string& keys) {
  std::vector<std::string> lines;
  std::istringstream old(ReadTextFile(ini));
  for (std::string line; std::getline(old, line);) lines.push_back(line);
  std::istringstream wanted(keys);
  for (std::string key; std::getline(wanted, key);) {
    const std::string name = key.substr(0, key.find('=') + 1);
    auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(name, 0) == 0; });
    if (found == lines.end()) found = lines.insert(std::find(lines.begin(), lines.end(), "Exit"), key);
    *found = key;
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  WriteTextFile(ini, text);
}

std::string ModeKeys(const SweepMode& mode) {
  return "Direct3D=" + std::to_string(mode.mode.bDirect3D) + "\nWindowMode=" + std::to_string(mode.mode.nWindowMode) +
         "\nBpp=" + std::to_string(mode.mode.nBpp);
}

int LineCount(const fs::path& path) {
  std::ifstream in(path);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

// The dialog answers with each file saved under a name the project does not
// hold: the replay the road saves is one of the project's swept files, and
// saving over it asks first, which the road's answers do not expect.
std::string NewSaveNames(const std::string& dialogs) {
  std::istringstream lines(dialogs);
  std::string answers;
  for (std::string line; std::getline(lines, line);) {
    answers += (line.rfind("save ", 0) == 0 ? "save user_data/rpl4/road-saved" : line) + "\n";
  }
  return answers;
}

}  // namespace

// Without video memory for anything but the back buffers, every texture is
// made in system memory.
platform::DisplayConfig SweepMode::Config() const {
  platform::DisplayConfig config;
  if (systemMemory) config.videoMemoryBytes = 2u * 640 * 480 * 4;
  return config;
}

// A background image drawn over the whole screen took, a frame, 0.9 ms
// (8 bits) and 1.4 to 1.5 ms (16 and 32) on DirectDraw, 0.4 ms on Direct3D
// with textures in video memory (32 bits; 16 bits converts each row: 1.2
// ms), 1.6 and 3.2 ms with them in system memory.
const std::vector<SweepMode> kSweepModes = {
    {"DD8", GraphicsModeNamed("DD8"), false, 0.0009},
    {"DD16", GraphicsModeNamed("DD16_565"), false, 0.0014},
    {"DD32", GraphicsModeNamed("DD32"), false, 0.0015},
    {"D3D32", GraphicsModeNamed("D3D32"), false, 0.0004},
    {"D3D32-system-memory", GraphicsModeNamed("D3D32"), true, 0.0016},
    {"D3D16", GraphicsModeNamed("D3D16FullScreen"), false, 0.0012},
    {"D3D16-system-memory", GraphicsModeNamed("D3D16FullScreen"), true, 0.0032},
};

std::vector<const SweepMode*> CaseModes(std::size_t valueIndex, bool every) {
  std::vector<const SweepMode*> modes;
  if (every) {
    for (const SweepMode& mode : kSweepModes) modes.push_back(&mode);
    return modes;
  }
  modes.push_back(&kSweepModes[valueIndex % 3]);
  modes.push_back(&kSweepModes[3 + valueIndex % 4]);
  return modes;
}

std::string StepName(const PlayStep& step) {
  switch (step.play) {
    case ePlay::Stage: return "stage " + step.file;
    case ePlay::Title: return "title";
    case ePlay::NewStory: return "new story";
    case ePlay::SavedStory: return "saved story";
    case ePlay::NextRound: return "next round";
    case ePlay::StoryEnd: return "story's end";
    case ePlay::Challenge: return "challenge";
    case ePlay::ChallengeSecond: return "challenge's second";
    case ePlay::Options: return "options";
    case ePlay::Replay: return "replay " + step.file;
    case ePlay::Road: return "road " + step.file;
    case ePlay::StageScript: return "stage script " + step.file;
  }
  return "";
}

std::string PlayName(const PlayStep& step, const SweepMode& mode) {
  return StepName(step) + " (" + (RunsProgram(step) && !step.ini.empty() ? "System.ini's mode" : mode.name) + ")";
}

void PlayStepInHarness(StageHarness& harness, const PlayStep& step, const SweepMode& mode, PlayProgress& progress) {
  std::snprintf(progress.step, sizeof progress.step, "%s", PlayName(step, mode).c_str());
  progress.frame = 0;
  progress.screenLayers = 0;
  progress.surfaceCopyBytes = 0;
  switch (step.play) {
    case ePlay::Stage: {
      if (!StartIntoPlay(harness, progress, step.file)) return;
      std::string script = StageScript(step.file);
      if (script.empty()) script = Walk(1);
      if (step.brief) {
        harness.SetInput(script + Closes(kBriefStageFrames + 10));
        Run(harness, progress, kBriefStageFrames);
        return;
      }
      // To its end and on into the scene after it; then started anew, its
      // first seconds and the pause menu's retry, which restores what they
      // changed (in the stage played again after its clear, what that play
      // kept can hold the script from the pause).
      PlayPartsToTheirEnds(harness, progress);
      if (!StartIntoPlay(harness, progress, step.file)) return;
      harness.SetInput(LetGo() + script + Presses(kStageFrames, {"SPACE", "DOWN", "Z"}) +
                       Closes(kStageFrames + kRetryFrames));
      Run(harness, progress, kStageFrames + kRetryFrames);
      return;
    }
    case ePlay::Title:
      harness.Window().Start(SCENE_TITLE);
      harness.SetInput(Presses(20, {"DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "UP", "UP", "UP", "C", "V"}));
      Run(harness, progress, 160);
      return;
    case ePlay::NewStory:
      // Onto the first point; the rankings shown, stepped and hidden in
      // its stage's prompt, the stage picked and cleared; the map after
      // the clear.
      harness.StartStory();
      harness.SetInput(Presses(30, {"RIGHT", "RIGHT", "RIGHT", "DOWN", "UP", "Z", "C", "V", "C", "UP", "Z"}));
      PlayStagesThrough(harness, progress, 1);
      return;
    case ePlay::SavedStory:
      // The title's continue, the first slot; the rankings on the map, the
      // point under the hero opened, its first stage cleared; the map after
      // it, which saves into the slot (the save has its auto-save on).
      ContinueStory(harness);
      PlayStagesThrough(harness, progress, 1);
      return;
    case ePlay::NextRound:
    case ePlay::StoryEnd:
      // As the saved story, its stage's point taken at the clear as the
      // world's last (as a stage that turns a switch or variable its events
      // test can make it): the next round starts, and the map after it
      // saves into the slot; or as the story's end, the title after it.
      ContinueStory(harness);
      if (!RunUntilPlaying(harness, progress)) return;
      if (g_SaveData.m_nMapEntry >= 0 && g_SaveData.m_nMapEntry < static_cast<int>(g_WorldMap.m_vPoints.size())) {
        for (cEdMapEvent& event : g_WorldMap.m_vPoints[static_cast<std::size_t>(g_SaveData.m_nMapEntry)].m_vEvents) {
          event.m_nKind = step.play == ePlay::NextRound ? kWorldClearedEvent : kEndingEvent;
        }
      }
      PlayStagesThrough(harness, progress, 1);
      return;
    case ePlay::Challenge:
      // The stage list on the progress; its rankings shown and stepped; the
      // first stage's parts cleared, and the challenge's clear recorded.
      harness.StartChallenge();
      harness.SetInput(Presses(30, {"C", "V", "V", "DOWN", "UP", "C", "Z"}));
      PlayStagesThrough(harness, progress, 2);
      return;
    case ePlay::ChallengeSecond:
      // The list's second row picked (every stage open, as a project's
      // settings start) and its stage played: the kinds project's misses.
      harness.StartChallenge();
      harness.SetInput(Presses(kFadeFrames, {"DOWN", "Z"}));
      PlayStagesThrough(harness, progress, 1);
      return;
    case ePlay::Options:
      // Every row: stepped both ways, decided, edited.
      harness.Window().Start(SCENE_OPTION);
      harness.SetInput(Presses(20, {"RIGHT", "LEFT", "Z", "RIGHT", "LEFT", "Z", "DOWN", "RIGHT", "LEFT", "Z", "LEFT",
                                    "Z", "DOWN", "RIGHT", "Z", "LEFT", "Z", "DOWN", "Z", "RIGHT", "RIGHT", "Z",
                                    "DOWN", "Z", "LEFT", "Z", "DOWN", "Z", "DOWN", "Z", "UP", "UP", "X"}));
      Run(harness, progress, kStepFrames);
      return;
    case ePlay::Replay: {
      // Played to its end (the log used up, or the stage's clear and its
      // result left by the decide button, pressed throughout) and from its
      // start again, at most kReplayFrames.
      if (!harness.StartReplay(step.file) || !RunUntilPlaying(harness, progress)) return;
      std::string decides;
      for (int frame = 1; frame < kReplayFrames; frame += 20) decides += Presses(frame, {"Z"});
      harness.SetInput(decides + Closes(kReplayFrames));
      bool left = false;
      for (int i = 0; i < kReplayFrames && !(left && Playing(harness)); ++i) {
        Run(harness, progress, 1);
        left = left || !Playing(harness);
      }
      return;
    }
    case ePlay::Road:
    case ePlay::StageScript:
      return;
  }
}

bool PlayProgramStep(const PlayStep& step, const ProgramStepSetting& setting, PlayProgress& progress) {
  std::snprintf(progress.step, sizeof progress.step, "%s", PlayName(step, *setting.mode).c_str());
  progress.frame = 0;
  progress.screenLayers = 0;
  progress.surfaceCopyBytes = 0;
  const fs::path& scratch = setting.scratch;
  fs::create_directories(scratch / "runtime");
  ScopedEnvironment env;
  env.Set("XDG_RUNTIME_DIR", (scratch / "runtime").string());
  env.Set("PLAYER_HEADLESS", "1");
  env.Set("PLAYER_CLOCK", "virtual");
  env.Set("PLAYER_AUDIO_CAPTURE", (scratch / "capture.wav").string());
  env.Set("PLAYER_FRAME_LOG", (scratch / "frames.log").string());
  for (const char* name : {"PLAYER_SHOW_WINDOW", "PLAYER_TRANSCRIPT", "PLAYER_DUMP_FRAME", "PLAYER_DUMP_STATE",
                           "PLAYER_DUMP_DIGESTS", "PLAYER_FRAME_PICTURES", "PLAYER_FRAME_PICTURE_AT"}) {
    env.Unset(name);
  }
  // A sanitizer's stop is told from the player's own failures by its code.
  // A small quarantine: the resident memory follows what is in use.
  std::string asan = "exitcode=86:detect_leaks=0:allocator_may_return_null=0:quarantine_size_mb=16";
  if (setting.largestAllocationMB > 0) asan += ":max_allocation_size_mb=" + std::to_string(setting.largestAllocationMB);
  if (setting.rssLimitMB > 0) asan += ":hard_rss_limit_mb=" + std::to_string(setting.rssLimitMB);
  env.Set("ASAN_OPTIONS", asan);
  env.Set("UBSAN_OPTIONS", "exitcode=86:print_stacktrace=1");
  std::vector<std::string> args;
  std::string dialogs;
  int frames = 0;
  if (step.play == ePlay::Road) {
    const DemoRoad* road = FindDemoRoad(step.file);
    if (road == nullptr) return true;
    env.Set("PLAYER_INPUT_SCRIPT", (fs::path(PLAYS_SOURCE_DIR) / "roads" / (step.file + ".txt")).string());
    dialogs = NewSaveNames(road->dialogs);
    frames = road->frames;
  } else {
    const fs::path script = fs::path(STAGE_SCRIPTS_DIR) / (step.file + ".txt");
    // A joystick attached, at rest: the key map's joystick binding is read.
    WriteTextFile(scratch / "script.txt", "1 joy 0 32768 32768 0\n" + ShiftedScript(script, kStagePlayStart - 1));
    env.Set("PLAYER_INPUT_SCRIPT", (scratch / "script.txt").string());
    args.push_back("data\\stg4\\" + step.file + ".stg4");
    frames = StagePlayFrames(script);
  }
  WriteTextFile(scratch / "dialogs.txt", dialogs);
  env.Set("PLAYER_DIALOG_SCRIPT", (scratch / "dialogs.txt").string());
  env.Set("PLAYER_FRAMES", std::to_string(frames));
  fs::remove(scratch / "frames.log");

  // System.ini in the mode (or as the step says), put back afterwards.
  const fs::path ini = fs::current_path() / "System.ini";
  const std::string kept = ReadTextFile(ini);
  if (step.ini != "keep") SetIniKeys(ini, step.ini.empty() ? ModeKeys(*setting.mode) : step.ini);
  StartedProgram program(PLAYER_PROGRAM, args);
  const std::optional<ProgramResult> ended = program.WaitAtMost(std::chrono::seconds(kProgramSeconds));
  WriteTextFile(ini, kept);
  fs::remove(scratch / "capture.wav");
  progress.frame = LineCount(scratch / "frames.log");
  if (!ended) {
    std::fprintf(stderr, "SUMMARY: the player program did not end within %d s\n", kProgramSeconds);
    return false;
  }
  const ProgramResult& result = *ended;
  // 0 ended, 1 refused the project; anything else stopped.
  if (result.status == 0 || result.status == 1) return true;
  std::fprintf(stderr, "the player program %s:\n%s\n",
               result.status < 0 ? "ended by a signal" : ("exited with " + std::to_string(result.status)).c_str(),
               result.err.c_str());
  return false;
}

bool PlayRoadOn(const fs::path& project, const fs::path& scratch, const std::string& name) {
  ScopedEnvironment env;
  fs::create_directories(scratch / "runtime");
  env.Set("XDG_RUNTIME_DIR", (scratch / "runtime").string());
  env.Set("PLAYER_HEADLESS", "1");
  env.Set("PLAYER_CLOCK", "virtual");
  const DemoRoad* road = FindDemoRoad(name);
  if (road == nullptr) return false;
  WriteTextFile(scratch / "dialogs.txt", road->dialogs);
  env.Set("PLAYER_DIALOG_SCRIPT", (scratch / "dialogs.txt").string());
  env.Set("PLAYER_INPUT_SCRIPT", (fs::path(PLAYS_SOURCE_DIR) / "roads" / (name + ".txt")).string());
  env.Set("PLAYER_FRAMES", std::to_string(road->frames));
  const ProgramResult result = RunProgram(PLAYER_PROGRAM, {}, project);
  if (result.status == 0) return true;
  std::fprintf(stderr, "the road %s did not end well (%d):\n%s\n", name.c_str(), result.status, result.err.c_str());
  return false;
}

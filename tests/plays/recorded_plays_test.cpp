// Recorded plays of the whole demo project: the player program itself runs
// headless on the virtual clock with a script of keys (and of dialog
// answers), and every frame it presents is compared with a recording kept
// in tests/goldens/plays/NAME.txt (tests/support/play_recording.h has its
// format): the running scene and its state, a hash of the picture shown,
// the sound effects (with their volume) and music asked for, and the
// stage's state digest. Played are
//  - every stage that has a script in tests/demo/stage_scripts/ (BASE.txt
//    plays data\stg4\BASE.stg4 from the command line, its frames counted
//    from the stage's first frame of play, after the start banner, as the
//    stage-script test counts them), so a stage gets its recording when it
//    gets its script;
//  - the roads through the front end of tests/plays/roads/ (kDemoRoads of
//    support/demo_roads.h).
//
// A difference fails at the first frame that differs and names what
// differs there (the scene, the picture, a request, the digest's fields);
// for a picture it writes the frame as played, the recorded one (kept in
// tests/goldens/plays/NAME/ for every 60th frame and the first frame of
// each scene state; otherwise the nearest kept one before it) and a
// difference picture under build/.../tests/golden-diffs/plays/, beside the
// whole recording as played (NAME.txt, for a diff).
//
// The recordings were checked by eye (the kept frames looked at) and by
// numbers (the hero's walk of 3 pixels a frame, the time counting down once
// a second, the effect volume of the option step). When a change of
// behaviour is meant, re-record every play in the commit that makes it and
// say why in its message:
//
//   UPDATE_PLAYS=1 ctest --test-dir build/checked -R recorded_plays -j4
//
// (or UPDATE_PLAYS=1 build/checked/tests/recorded_plays_tests
// --gtest_filter='*NAME*' for one), then read `git diff tests/goldens/plays`:
// every line that changed is a frame that looks, sounds or plays otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/demo_roads.h"
#include "support/demo_template.h"
#include "support/golden_image.h"
#include "support/play_recording.h"
#include "support/run_program.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct Play {
  std::string name;  // of the recording
  fs::path script;   // the input script
  std::vector<std::string> args;
  std::string dialogs;  // PLAYER_DIALOG_SCRIPT text, empty for none
  std::string before;   // a road played first in the same project (not compared), or empty
  std::string ini;      // System.ini keys set ("KEY=VALUE" lines), empty for the demo's own
  // The run ends after these frames of the game loop (PLAYER_FRAMES, which
  // leaves out the frames of in-stage loops), or before at a quit or at the
  // script's close or Escape.
  int frames;
  // Input polls before the script's frame 1: a stage script counts from the
  // stage's first frame of play, which a stage started from the command
  // line reaches at poll kStagePlayStart.
  int scriptOffset;
};
void PrintTo(const Play& play, std::ostream* out) { *out << play.name; }

const fs::path kRoadScripts = fs::path(PLAYS_SOURCE_DIR) / "roads";

std::vector<Play> AllPlays() {
  std::vector<Play> plays;
  std::vector<fs::path> stages;
  if (fs::is_directory(STAGE_SCRIPTS_DIR)) {
    for (const auto& entry : fs::directory_iterator(STAGE_SCRIPTS_DIR))
      if (entry.path().extension() == ".txt") stages.push_back(entry.path());
  }
  std::sort(stages.begin(), stages.end());
  for (const fs::path& script : stages) {
    const std::string base = script.stem().string();
    plays.push_back({"stage-" + base, script, {"data\\stg4\\" + base + ".stg4"}, "", "", "",
                     StagePlayFrames(script), kStagePlayStart - 1});
  }
  for (const DemoRoad& road : kDemoRoads)
    plays.push_back({road.name, kRoadScripts / (std::string(road.name) + ".txt"), {}, road.dialogs, road.before,
                     road.ini, road.frames, 0});
  return plays;
}

const Play* FindPlay(const std::string& name) {
  static const std::vector<Play> plays = AllPlays();
  for (const Play& play : plays)
    if (play.name == name) return &play;
  return nullptr;
}

bool Updating() {
  const char* value = std::getenv("UPDATE_PLAYS");
  return value != nullptr && std::string(value) == "1";
}

class RecordedPlay : public testing::TestWithParam<Play> {
 protected:
  void SetUp() override {
    fs::create_directories(m_Folder / "runtime");
    m_Env.Set("XDG_RUNTIME_DIR", (m_Folder / "runtime").string());
    m_Env.Set("PLAYER_HEADLESS", "1");
    m_Env.Set("PLAYER_CLOCK", "virtual");
    for (const char* name : {"PLAYER_SHOW_WINDOW", "PLAYER_AUDIO_CAPTURE", "PLAYER_TRANSCRIPT", "PLAYER_DUMP_FRAME",
                             "PLAYER_DUMP_STATE", "PLAYER_DUMP_DIGESTS", "PLAYER_FRAME_PICTURES",
                             "PLAYER_FRAME_PICTURE_AT"}) {
      m_Env.Unset(name);
    }
  }

  // Plays `play` (after its `before` road) in a fresh copy of the demo
  // project; its frame log as a recording, with `pictures` the variables
  // of the frame pictures asked for.
  std::string Run(const Play& play, const std::vector<std::pair<std::string, std::string>>& pictures = {}) {
    const fs::path project = m_Folder / ("project" + std::to_string(++m_nRuns));
    fs::copy(DemoTemplate(MAKE_DEMO_PROGRAM), project, fs::copy_options::recursive);
    SetIniKeys(project / "System.ini", play.ini);
    if (!play.before.empty()) {
      const Play* before = FindPlay(play.before);
      EXPECT_NE(before, nullptr) << play.before;
      if (before) RunIn(*before, project, {});
    }
    return RunIn(play, project, pictures);
  }

  std::string RunIn(const Play& play, const fs::path& project,
                    const std::vector<std::pair<std::string, std::string>>& pictures) {
    const fs::path log = m_Folder / "frames.log";
    fs::remove(log);  // not the log of the road played before
    m_Env.Set("PLAYER_FRAME_LOG", log.string());
    m_Env.Set("PLAYER_INPUT_SCRIPT", ShiftedScript(play).string());
    m_Env.Set("PLAYER_FRAMES", std::to_string(play.frames));
    WriteTextFile(m_Folder / "dialogs.txt", play.dialogs);
    m_Env.Set("PLAYER_DIALOG_SCRIPT", (m_Folder / "dialogs.txt").string());
    m_Env.Unset("PLAYER_FRAME_PICTURES");
    m_Env.Unset("PLAYER_FRAME_PICTURE_AT");
    for (const auto& [name, value] : pictures) m_Env.Set(name, value);
    const ProgramResult result = RunProgram(PLAYER_PROGRAM, play.args, project);
    EXPECT_EQ(result.status, 0) << play.name << ": " << result.err;
    std::vector<PlayFrame> frames;
    std::string error;
    EXPECT_TRUE(ParseFrameLog(fs::exists(log) ? ReadTextFile(log) : "", frames, error)) << error;
    if (play.scriptOffset > 0) {
      const auto playing = std::find_if(frames.begin(), frames.end(),
                                        [](const PlayFrame& f) { return f.scene == "stage" && f.state == "2"; });
      EXPECT_EQ(playing - frames.begin() + 2, kStagePlayStart)
          << play.name << ": the stage's play no longer starts where its script's frame 1 is put";
    }
    return RecordingText(frames, "The demo's play \"" + play.name + "\" (tests/plays/recorded_plays_test.cpp)");
  }

  // Each "KEY=VALUE" line of `keys` replaces the line of that key.
  static void SetIniKeys(const fs::path& ini, const std::string& keys) {
    if (keys.empty()) return;
    std::vector<std::string> lines;
    std::istringstream old(ReadTextFile(ini));
    for (std::string line; std::getline(old, line);) lines.push_back(line);
    std::istringstream wanted(keys);
    for (std::string key; std::getline(wanted, key);) {
      const std::string name = key.substr(0, key.find('=') + 1);
      const auto found = std::find_if(lines.begin(), lines.end(),
                                      [&](const std::string& line) { return line.rfind(name, 0) == 0; });
      ASSERT_NE(found, lines.end()) << "no key " << name << " in " << ini;
      *found = key;
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    WriteTextFile(ini, text);
  }

  // The play's script with its frames moved on by its offset.
  fs::path ShiftedScript(const Play& play) {
    if (play.scriptOffset == 0) return play.script;
    const fs::path shifted = m_Folder / "shifted-script.txt";
    WriteTextFile(shifted, ::ShiftedScript(play.script, play.scriptOffset));
    return shifted;
  }

  TempFolder m_Folder;
  ScopedEnvironment m_Env;
  int m_nRuns = 0;
};

fs::path RecordingPath(const std::string& name) { return fs::path(GOLDEN_DIR) / "plays" / (name + ".txt"); }
fs::path PictureFolder(const std::string& name) { return fs::path(GOLDEN_DIR) / "plays" / name; }

TEST_P(RecordedPlay, EveryFrameMatchesTheRecording) {
  const Play& play = GetParam();
  ASSERT_TRUE(fs::exists(play.script)) << play.script;
  if (Updating()) {
    // The recording and its kept pictures, written afresh.
    const fs::path pictures = PictureFolder(play.name);
    fs::remove_all(pictures);
    fs::create_directories(pictures);
    WriteTextFile(RecordingPath(play.name), Run(play, {{"PLAYER_FRAME_PICTURES", pictures.string()}}));
    return;
  }
  ASSERT_TRUE(fs::exists(RecordingPath(play.name)))
      << "no recording " << RecordingPath(play.name) << ": record it with UPDATE_PLAYS=1 (see the top of "
      << __FILE__ << ")";
  const std::string actual = Run(play);
  const std::string recorded = ReadTextFile(RecordingPath(play.name));
  const PlayDifference difference = FirstDifference(recorded, actual);
  if (difference.what.empty()) return;

  const fs::path out = fs::path(GOLDEN_OUTPUT_DIR) / "plays";
  fs::create_directories(out);
  WriteTextFile(out / (play.name + ".txt"), actual);
  ADD_FAILURE() << play.name << " differs from its recording " << RecordingPath(play.name) << " first at frame "
                << difference.frame << ": " << difference.what << "\nthe play's recording is written to "
                << out / (play.name + ".txt")
                << "; when the change is meant, re-record with UPDATE_PLAYS=1 and say why in the commit";
  if (!difference.picture || UpdatingGoldens()) return;

  // The frame as played, against the recorded one (or the nearest kept
  // one before it).
  const fs::path played = m_Folder / "played";
  fs::create_directories(played);
  Run(play, {{"PLAYER_FRAME_PICTURES", played.string()},
             {"PLAYER_FRAME_PICTURE_AT", std::to_string(difference.frame)}});
  GoldenImage frame;
  const std::vector<std::string> hashes = RecordedPictures(recorded);
  std::vector<fs::path> written;
  for (const auto& entry : fs::directory_iterator(played)) written.push_back(entry.path());
  ASSERT_EQ(written.size(), 1u) << "the frame as played was not written";
  ASSERT_TRUE(ReadPng(written[0], &frame));
  int kept = difference.frame;
  while (kept > 0 && !fs::exists(PictureFolder(play.name) / (hashes[static_cast<std::size_t>(kept) - 1] + ".png")))
    --kept;
  if (kept == 0) {
    ADD_FAILURE() << "no recorded picture is kept up to frame " << difference.frame;
    return;
  }
  const std::string name = "plays/" + play.name + "/" + hashes[static_cast<std::size_t>(kept) - 1];
  fs::create_directories((fs::path(GOLDEN_OUTPUT_DIR) / name).parent_path());
  fs::copy_file(fs::path(GOLDEN_DIR) / (name + ".png"), fs::path(GOLDEN_OUTPUT_DIR) / (name + ".recorded.png"),
                fs::copy_options::overwrite_existing);
  EXPECT_TRUE(MatchesGolden(frame, name,
                            "frame " + std::to_string(difference.frame) + " as played against the recorded frame " +
                                std::to_string(kept) + (kept == difference.frame ? "" : " (the nearest kept before it)")));
}

INSTANTIATE_TEST_SUITE_P(Demo, RecordedPlay, testing::ValuesIn(AllPlays()),
                         [](const testing::TestParamInfo<Play>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace

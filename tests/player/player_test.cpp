// The real player program run on the demo project: headless with the
// virtual clock (and, in the test that says so, in a window under a virtual
// X server with SDL's dummy audio driver), closed after a number of frames,
// judged by its exit code, the dumped frame and state, its transcript and
// its report.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <span>
#include <sstream>
#include <string>
// <chrono> itself cannot be compiled for CP932 literals; <thread> brings
// the clocks.
#include <thread>
#include <vector>

#include "model/record/record.h"
#include "model/settings/system_data.h"
#include "model/user/options.h"
#include "platform/audio/wave_file.h"
#include "platform/files.h"
#include "platform/instance_lock.h"
#include "platform/text.h"
#include "player/x_display.h"
#include "support/demo_template.h"
#include "support/golden_image.h"
#include "support/run_program.h"
#include "support/scoped_environment.h"
#include "support/small_disk.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string Utf8(const char* cp932) { return platform::Cp932ToUtf8(cp932); }

// Sets one key of a project's System.ini.
void SetProjectIniValue(const fs::path& project, const std::string& key, const std::string& value) {
  const fs::path ini = project / "System.ini";
  const std::string text = ReadTextFile(ini);
  const std::regex line("(^|\n)" + key + "=[^\r\n]*");
  ASSERT_TRUE(std::regex_search(text, line)) << key;
  WriteTextFile(ini, std::regex_replace(text, line, "$1" + key + "=" + value));
}

class PlayerRun : public testing::Test {
 protected:
  void SetUp() override {
    fs::copy(DemoTemplate(MAKE_DEMO_PROGRAM), Project(), fs::copy_options::recursive);
    fs::create_directories(m_Folder / "runtime");
    // Each test has its own lock, its own transcript and dumps, and never
    // the display of whoever runs the tests unless it asks for one.
    m_Env.Set("XDG_RUNTIME_DIR", (m_Folder / "runtime").string());
    m_Env.Set("PLAYER_HEADLESS", "1");
    m_Env.Set("PLAYER_CLOCK", "virtual");
    m_Env.Set("PLAYER_FRAMES", "30");
    m_Env.Set("PLAYER_TRANSCRIPT", Transcript().string());
    m_Env.Set("PLAYER_DUMP_FRAME", FramePicture().string());
    m_Env.Set("PLAYER_DUMP_STATE", StateFile().string());
    for (const char* name : {"PLAYER_DIALOG_SCRIPT", "PLAYER_INPUT_SCRIPT", "PLAYER_SHOW_WINDOW",
                             "PLAYER_AUDIO_CAPTURE"}) {
      m_Env.Unset(name);
    }
  }

  fs::path Project() const { return m_Folder / "project"; }
  fs::path Transcript() const { return m_Folder / "transcript.txt"; }
  fs::path FramePicture() const { return m_Folder / "frame.png"; }
  fs::path StateFile() const { return m_Folder / "state.json"; }

  ProgramResult Play(const std::vector<std::string>& args = {}) {
    return RunProgram(PLAYER_PROGRAM, args, Project());
  }
  std::string Read(const fs::path& path) const { return fs::exists(path) ? ReadTextFile(path) : ""; }

  void SetIniValue(const std::string& key, const std::string& value) { SetProjectIniValue(Project(), key, value); }

  // The shipped options, changed by `edit`.
  void EditOptions(const std::function<void(cOptionData&)>& edit) {
    const fs::path file = Project() / "user_data" / "Option.dat";
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(file, bytes));
    cOptionData options;
    ASSERT_TRUE(options.LoadBytes(bytes));
    edit(options);
    g_nDataVersion = DATA_VERSION;
    ASSERT_TRUE(platform::WriteFileAtomic(file, options.SaveBytes()));
  }

  // scripts/play in a tree of its own whose built player is this one, built
  // an hour ago: it plays at once.
  fs::path PlayScript() const {
    const fs::path tree = m_Folder / "tree";
    fs::create_directories(tree / "scripts");
    fs::create_directories(tree / "build" / "release" / "tools");
    fs::copy_file(PLAY_SCRIPT, tree / "scripts" / "play", fs::copy_options::skip_existing);
    if (!fs::is_symlink(tree / "build" / "release" / "tools" / "player"))
      fs::create_symlink(PLAYER_PROGRAM, tree / "build" / "release" / "tools" / "player");
    WriteTextFile(tree / "build" / "release" / ".play-built", "");
    for (const fs::path& built : {tree, tree / "scripts", tree / "scripts" / "play"})
      fs::last_write_time(built, fs::file_time_type::clock::now() - std::chrono::hours(1));
    return tree / "scripts" / "play";
  }

  void UseDialogScript(const std::string& script) {
    WriteTextFile(m_Folder / "dialogs.txt", script);
    m_Env.Set("PLAYER_DIALOG_SCRIPT", (m_Folder / "dialogs.txt").string());
  }

  // The run reached its frames: 640x480 picture and the state of its end.
  void ExpectFramesRun(const ProgramResult& result, const char* scene) {
    EXPECT_EQ(result.status, 0) << result.err;
    GoldenImage frame;
    ASSERT_TRUE(ReadPng(FramePicture(), &frame)) << result.err;
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);
    const std::string state = Read(StateFile());
    EXPECT_NE(state.find("\"frame\": 30"), std::string::npos) << state;
    EXPECT_NE(state.find(std::string("\"scene\": \"") + scene + "\""), std::string::npos) << state;
  }

  TempFolder m_Folder;
  ScopedEnvironment m_Env;
};

TEST_F(PlayerRun, StartsPresentsTheFramesAndClosesCleanly) {
  const ProgramResult result = Play();
  ExpectFramesRun(result, "title");
  // The title scene drew its picture and asked for its music.
  GoldenImage frame;
  ASSERT_TRUE(ReadPng(FramePicture(), &frame));
  EXPECT_TRUE(std::any_of(frame.pixels.begin(), frame.pixels.end(), [](std::uint32_t p) { return p != 0; }));
  EXPECT_NE(Read(Transcript()).find("music 0 "), std::string::npos) << Read(Transcript());
  const std::string report = Read(Project() / "Report_Game.txt");
  EXPECT_NE(report.find("App : ver 566"), std::string::npos) << report;
  // The start-up made the project's folders.
  for (const char* folder : {"user_data/rpl4", "data/stg4/old_ver", "bmp/hbt", "bgm"}) {
    EXPECT_TRUE(fs::is_directory(Project() / folder)) << folder;
  }
}

// The frame log: a frame number for its one picture that cannot be used
// refuses the run and leaves an older log whole; a picture folder that does
// not exist yet is made, and the log has a line a frame.
TEST_F(PlayerRun, TheFrameLogRefusesABadPictureFrameAndMakesItsPictureFolder) {
  const fs::path log = m_Folder / "frames.log";
  const fs::path pictures = m_Folder / "pictures" / "title";
  WriteTextFile(log, "an older log\n");
  m_Env.Set("PLAYER_FRAME_LOG", log.string());
  m_Env.Set("PLAYER_FRAME_PICTURES", pictures.string());
  m_Env.Set("PLAYER_FRAME_PICTURE_AT", "0");
  EXPECT_EQ(Play().status, 1);
  EXPECT_EQ(Read(log), "an older log\n");

  m_Env.Set("PLAYER_FRAME_PICTURE_AT", "30");
  const ProgramResult result = Play();
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string lines = Read(log);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 30) << lines;
  ASSERT_TRUE(fs::is_directory(pictures));
  EXPECT_EQ(std::distance(fs::directory_iterator(pictures), fs::directory_iterator()), 1);
}

TEST_F(PlayerRun, UnderADisplayInAWindowWithTheDummyAudioDriver) {
  if (!std::getenv("PLAYER_TEST_UNDER_XVFB")) GTEST_SKIP() << "runs under xvfb-run (player_under_xvfb)";
  m_Env.Unset("PLAYER_HEADLESS");
  m_Env.Set("SDL_AUDIODRIVER", "dummy");
  ExpectFramesRun(Play(), "title");
}

// On a desktop that gives a new window no focus (openbox told so), with a
// window of the test focused as the player starts: the game window takes
// the focus when it shows, and the title runs its frames.
TEST_F(PlayerRun, UnderADisplayTheWindowTakesTheFocusWhereTheDesktopWithholdsIt) {
  if (!std::getenv("PLAYER_TEST_UNDER_XVFB")) GTEST_SKIP() << "runs under xvfb-run (player_under_xvfb)";
  if (!fs::exists(OPENBOX_PROGRAM)) GTEST_SKIP() << "needs openbox";
  XDisplay display;
  ASSERT_TRUE(display.IsOpen());
  const fs::path config = m_Folder / "openbox.xml";
  const fs::path ready = m_Folder / "openbox-ready";
  WriteTextFile(config, "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">"
                        "<focus><focusNew>no</focusNew></focus></openbox_config>\n");
  StartedProgram openbox(OPENBOX_PROGRAM,
                         {"--sm-disable", "--config-file", config.string(), "--startup", "touch " + ready.string()});
  // It runs its start-up command once it manages the display (it would not
  // start beside another window manager).
  for (int i = 0; i < 1200 && !fs::exists(ready); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(ready)) << "openbox did not start";
  ASSERT_TRUE(display.FocusOwnWindow());

  m_Env.Unset("PLAYER_HEADLESS");
  m_Env.Set("SDL_AUDIODRIVER", "dummy");
  StartedProgram player(PLAYER_PROGRAM, {}, Project());
  bool focused = false;
  std::optional<ProgramResult> result;
  for (int i = 0; i < 6000 && !result; ++i) {
    focused = focused || display.FocusedProcess() == player.Pid();
    result = player.WaitAtMost(std::chrono::milliseconds(10));
  }
  ::kill(openbox.Pid(), SIGTERM);
  openbox.Wait();
  ASSERT_TRUE(result) << "the title ran no frames in a minute";
  EXPECT_TRUE(focused) << "the game window never had the focus";
  ExpectFramesRun(*result, "title");
}

// A stop signal ends the player at once: within a second (about half of
// one measured in the sanitizer build beside other builds); the bound
// leaves room for a machine loaded several times over. A signal that waits
// for a dialog to be closed by hand waits for ever.
constexpr std::chrono::seconds kStopBound{5};

// SIGTERM while the free-play chooser is open: the chooser closes as
// cancelled and the program ends at once, as its close box ends it.
TEST_F(PlayerRun, UnderADisplayAStopSignalClosesTheOpenChooserAndEndsTheProgram) {
  if (!std::getenv("PLAYER_TEST_UNDER_XVFB")) GTEST_SKIP() << "runs under xvfb-run (player_under_xvfb)";
  XDisplay display;
  ASSERT_TRUE(display.IsOpen());
  m_Env.Unset("PLAYER_HEADLESS");
  m_Env.Set("SDL_AUDIODRIVER", "dummy");
  m_Env.Unset("PLAYER_CLOCK");
  m_Env.Set("PLAYER_FRAMES", "100000");
  // The title's fourth item opens the chooser.
  WriteTextFile(m_Folder / "free.txt", "60 DOWN down\n62 DOWN up\n70 DOWN down\n72 DOWN up\n80 DOWN down\n"
                                       "82 DOWN up\n100 Z down\n102 Z up\n");
  m_Env.Set("PLAYER_INPUT_SCRIPT", (m_Folder / "free.txt").string());
  StartedProgram player(PLAYER_PROGRAM, {}, Project());
  const std::string chooser = Utf8("ステージファイルの選択");
  std::optional<ProgramResult> result;
  for (int i = 0; i < 1200 && !result && !display.HasWindowNamed(chooser); ++i)
    result = player.WaitAtMost(std::chrono::milliseconds(50));
  ASSERT_FALSE(result) << "the player ended before its chooser opened: " << result->err;
  ASSERT_TRUE(display.HasWindowNamed(chooser)) << "the chooser did not open";

  ::kill(player.Pid(), SIGTERM);
  result = player.WaitAtMost(kStopBound);
  ASSERT_TRUE(result) << "the player ran on after SIGTERM";
  EXPECT_EQ(result->status, 0) << result->err;
  EXPECT_NE(Read(Transcript()).find("open [" + chooser + "] -> cancel"), std::string::npos) << Read(Transcript());
  EXPECT_NE(Read(StateFile()).find("\"scene\": \"title\""), std::string::npos) << Read(StateFile());
}

// A stop signal ends a headless run as its close does: at once, with status
// 0 and the state of its end written.
class PlayerStopSignal : public PlayerRun, public testing::WithParamInterface<int> {};

TEST_P(PlayerStopSignal, EndsTheRunAsItsCloseDoes) {
  m_Env.Unset("PLAYER_CLOCK");
  m_Env.Set("PLAYER_FRAMES", "100000");
  StartedProgram player(PLAYER_PROGRAM, {}, Project());
  // The title's music request comes once the game runs.
  for (int i = 0; i < 1200 && Read(Transcript()).find("music 0 ") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_NE(Read(Transcript()).find("music 0 "), std::string::npos) << "the player did not start";
  ::kill(player.Pid(), GetParam());
  const std::optional<ProgramResult> result = player.WaitAtMost(kStopBound);
  ASSERT_TRUE(result) << "the player ran on after the signal";
  EXPECT_EQ(result->status, 0) << result->err;
  EXPECT_NE(Read(StateFile()).find("\"scene\": \"title\""), std::string::npos) << Read(StateFile());
}

INSTANTIATE_TEST_SUITE_P(Signals, PlayerStopSignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string("SIG") + sigabbrev_np(info.param); });

// The display ends under a running title: the player ends without an abort
// (no static destructor runs under the game thread), with status 0 as for a
// close or 1 with a report line that says why.
class PlayerDisplayEnd : public PlayerRun {
 protected:
  void SetUp() override {
    PlayerRun::SetUp();
    m_Env.Unset("PLAYER_HEADLESS");
    m_Env.Unset("PLAYER_CLOCK");
    m_Env.Set("SDL_AUDIODRIVER", "dummy");
    m_Env.Set("PLAYER_FRAMES", "100000");
  }

  // Starts the player and waits until the title runs.
  void StartTitle() {
    m_pPlayer = std::make_unique<StartedProgram>(PLAYER_PROGRAM, std::vector<std::string>{}, Project());
    for (int i = 0; i < 1200 && Read(Transcript()).find("music 0 ") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(Read(Transcript()).find("music 0 "), std::string::npos) << "the title did not run";
  }

  ProgramResult WaitForEnd() {
    const std::optional<ProgramResult> result = m_pPlayer->WaitAtMost(kStopBound);
    if (!result) ADD_FAILURE() << "the player ran on after its display ended";
    return result.value_or(ProgramResult{});
  }

  std::string Report() const { return Read(Project() / "Report_Game.txt"); }

  std::unique_ptr<StartedProgram> m_pPlayer;
};

// An X server of the test's own, on a display number nobody holds.
class OwnXServer {
 public:
  explicit OwnXServer(const fs::path& folder) {
    for (int number = 300 + ::getpid() % 400; !m_pServer && number < 1000; ++number) {
      if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
      m_Display = ":" + std::to_string(number);
      m_pServer = std::make_unique<StartedProgram>(
          XVFB_PROGRAM, std::vector<std::string>{m_Display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
          folder);
      const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(number);
      for (int i = 0; i < 200 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
      if (!fs::exists(socket)) m_pServer.reset();
    }
  }
  bool IsUp() const { return m_pServer != nullptr; }
  const std::string& Display() const { return m_Display; }
  void Kill() { ::kill(m_pServer->Pid(), SIGKILL); }

 private:
  std::string m_Display;
  std::unique_ptr<StartedProgram> m_pServer;
};

TEST_F(PlayerDisplayEnd, UnderADisplayOfItsOwnTheServerKilledEndsThePlayerWithALine) {
  if (!std::getenv("PLAYER_TEST_UNDER_XVFB")) GTEST_SKIP() << "runs under xvfb-run (player_under_xvfb)";
  if (std::string(XVFB_PROGRAM).empty()) GTEST_SKIP() << "needs Xvfb";
  OwnXServer server(m_Folder.path());
  ASSERT_TRUE(server.IsUp()) << "no X server of its own started";
  m_Env.Set("DISPLAY", server.Display());
  StartTitle();
  server.Kill();
  const ProgramResult result = WaitForEnd();
  EXPECT_TRUE(result.status == 0 || result.status == 1) << "status " << result.status << "\n" << result.err;
  EXPECT_NE(Report().find("The display went away (X connection to " + server.Display() + " lost)"),
            std::string::npos)
      << Report();
}

// The game window destroyed by another client (as `xdotool windowclose`
// does): the player ends as its close box ends it.
TEST_F(PlayerDisplayEnd, UnderADisplayTheGameWindowDestroyedFromOutsideEndsAsItsCloseDoes) {
  if (!std::getenv("PLAYER_TEST_UNDER_XVFB")) GTEST_SKIP() << "runs under xvfb-run (player_under_xvfb)";
  if (std::string(XDOTOOL_PROGRAM).empty()) GTEST_SKIP() << "needs xdotool";
  StartTitle();
  const ProgramResult found = RunProgram(XDOTOOL_PROGRAM, {"search", "--pid", std::to_string(m_pPlayer->Pid())});
  std::istringstream windows(found.out);
  int closed = 0;
  for (std::string window; windows >> window; ++closed)
    EXPECT_EQ(RunProgram(XDOTOOL_PROGRAM, {"windowclose", window}).status, 0);
  ASSERT_GT(closed, 0) << "no window of the player found: " << found.err;
  const ProgramResult result = WaitForEnd();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(Read(StateFile()).find("\"scene\": \"title\""), std::string::npos) << Read(StateFile());
  EXPECT_EQ(Report().find("went away"), std::string::npos) << Report();
}

// Each of `wanted` begins a line of the transcript after the line that the
// one before it began.
void ExpectLinesInOrder(const std::string& transcript, const std::vector<std::string>& wanted) {
  std::vector<std::string> lines;
  std::istringstream stream(transcript);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  auto next = lines.begin();
  for (const std::string& prefix : wanted) {
    next = std::find_if(next, lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    ASSERT_NE(next, lines.end()) << "no \"" << prefix << "\" in its place in\n" << transcript;
    ++next;
  }
}

// A new story from the title, the world map's first point into its stage,
// the stage played to its clear, its score registered and the result
// closed; then on the world map the walk to the second point, a save from
// the story menu, the second stage entered, and Escape as it plays: the
// whole game in one run of the program. The score is registered under the
// options' name, so that no name entry waits for an answer under a display.
class StoryRun : public PlayerRun {
 protected:
  void PlayIntoTheSecondStage() {
    EditOptions([](cOptionData& options) { options.m_nRankingMode = RANKING_MANUAL_FIXED_NAME; });
    m_Env.Set("PLAYER_INPUT_SCRIPT", STORY_INPUT_SCRIPT);
    // More frames than the script needs: Escape ends the run, not the count.
    m_Env.Set("PLAYER_FRAMES", "3000");
    const ProgramResult result = Play();
    EXPECT_EQ(result.status, 0) << result.err;

    const std::string state = Read(StateFile());
    EXPECT_NE(state.find("\"scene\": \"stage\""), std::string::npos) << state;
    EXPECT_NE(state.find("\"prev_scene\": \"worldmap\""), std::string::npos) << state;
    EXPECT_NE(state.find("story02."), std::string::npos) << "not in the second stage: " << state;
    // The run ends on the frame whose input took Escape (poll 2560: the polls
    // of the stage's messages and results are no frames of the game loop),
    // in a window as headless, however late the main thread takes the close.
    EXPECT_EQ(state.find("\"frame\": 3000"), std::string::npos) << "Escape did not close the window: " << state;
    EXPECT_NE(state.find("\"frame\": 2234,"), std::string::npos) << "not ended on Escape's frame: " << state;

    GoldenImage frame;
    ASSERT_TRUE(ReadPng(FramePicture(), &frame)) << result.err;
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);
    EXPECT_GT(std::count_if(frame.pixels.begin(), frame.pixels.end(),
                            [&](std::uint32_t p) { return p != frame.pixels.front(); }),
              640 * 480 / 4)
        << "the last frame is (nearly) one colour";

    // Title music, world-map music, the stage's own music, the stage clear
    // (system sound 14), the world map's music again on the way back, the
    // save (system sound 5), the map once more and the second stage.
    ExpectLinesInOrder(Read(Transcript()), {"music 0 ", "music 1 ", "music 4 bgm\\Stage.ogg", "sound 14", "music 1 ",
                                            "sound 5", "music 1 ", "music 4 bgm\\Stage.ogg"});
    EXPECT_TRUE(fs::exists(Project() / "user_data" / "story" / "Story01.dat"));
  }
};

TEST_F(StoryRun, PlaysTheFirstStageSavesAndEntersTheSecond) {
  PlayIntoTheSecondStage();

  // After a restart: "つづきから" and slot 1 bring back the map with the
  // hero on the second stage's village, open since the first stage's clear;
  // not coming from the story menu, the uncleared stage starts at once.
  fs::remove(StateFile());
  fs::remove(Transcript());
  WriteTextFile(m_Folder / "load.txt", "60 DOWN down\n62 DOWN up\n70 Z down\n72 Z up\n100 Z down\n102 Z up\n");
  m_Env.Set("PLAYER_INPUT_SCRIPT", (m_Folder / "load.txt").string());
  m_Env.Set("PLAYER_FRAMES", "300");
  const ProgramResult result = Play();
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string state = Read(StateFile());
  EXPECT_NE(state.find("\"scene\": \"stage\""), std::string::npos) << state;
  EXPECT_NE(state.find("\"prev_scene\": \"worldmap\""), std::string::npos) << state;
  EXPECT_NE(state.find("story02."), std::string::npos) << state;
  ExpectLinesInOrder(Read(Transcript()), {"music 0 ", "music 1 ", "music 4 bgm\\Stage.ogg"});
}

TEST_F(StoryRun, UnderADisplayInAWindowPlaysIntoTheSecondStageWithTheDummyAudioDriver) {
  if (!std::getenv("PLAYER_TEST_UNDER_XVFB")) GTEST_SKIP() << "runs under xvfb-run (player_under_xvfb)";
  m_Env.Unset("PLAYER_HEADLESS");
  m_Env.Set("SDL_AUDIODRIVER", "dummy");
  PlayIntoTheSecondStage();
}

// The stage digests of a run's PLAYER_DUMP_DIGESTS file by scene state and
// stage frame, the first of each (a state may hold a frame for a while).
std::map<std::pair<int, int>, std::string> DigestsByFrame(const std::string& lines) {
  std::map<std::pair<int, int>, std::string> digests;
  const std::regex key("^\\{\"state\": (-?\\d+), \"step\": -?\\d+, \"stage_frame\": (\\d+),");
  std::istringstream stream(lines);
  for (std::string line; std::getline(stream, line);) {
    std::smatch match;
    if (std::regex_search(line, match, key)) digests.emplace(std::pair(std::stoi(match[1]), std::stoi(match[2])), line);
  }
  return digests;
}

// F1 on the result of the story's first stage saves its replay through the
// save chooser; a second run opens it from the title's replay item and
// plays the same stage to the same result, frame by frame.
TEST_F(PlayerRun, AReplaySavedOnTheResultPlaysTheSameFromTheTitle) {
  constexpr int kPlay = 2, kResult = 4;  // the stage's states
  WriteTextFile(m_Folder / "record.txt", ReadTextFile(STORY_INPUT_SCRIPT) + "1400 F1 down\n1401 F1 up\n1410 close\n");
  m_Env.Set("PLAYER_INPUT_SCRIPT", (m_Folder / "record.txt").string());
  m_Env.Set("PLAYER_FRAMES", "3000");
  m_Env.Set("PLAYER_DUMP_DIGESTS", (m_Folder / "recorded.txt").string());
  UseDialogScript("save user_data/rpl4/first\n");
  ProgramResult result = Play();
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_TRUE(fs::exists(Project() / "user_data" / "rpl4" / "first.rpl4_566")) << Read(Transcript());

  // The title's fifth item is the replay.
  WriteTextFile(m_Folder / "replay.txt",
                "60 DOWN down\n62 DOWN up\n70 DOWN down\n72 DOWN up\n80 DOWN down\n82 DOWN up\n"
                "90 DOWN down\n92 DOWN up\n110 Z down\n112 Z up\n");
  m_Env.Set("PLAYER_INPUT_SCRIPT", (m_Folder / "replay.txt").string());
  m_Env.Set("PLAYER_FRAMES", "1100");
  m_Env.Set("PLAYER_DUMP_DIGESTS", (m_Folder / "played.txt").string());
  UseDialogScript("open user_data/rpl4/first.rpl4_566\n");
  result = Play();
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(Read(Transcript()).find("first.rpl4_566"), std::string::npos) << Read(Transcript());

  const auto recorded = DigestsByFrame(Read(m_Folder / "recorded.txt"));
  const auto played = DigestsByFrame(Read(m_Folder / "played.txt"));
  int playFrames = 0;
  for (const auto& [key, digest] : recorded) {
    if (key.first != kPlay && key.first != kResult) continue;
    const auto it = played.find(key);
    ASSERT_NE(it, played.end()) << "state " << key.first << ", stage frame " << key.second << " never played";
    ASSERT_EQ(it->second, digest) << "state " << key.first << ", stage frame " << key.second;
    playFrames += key.first == kPlay;
  }
  EXPECT_GT(playFrames, 600);
  for (const auto* run : {&recorded, &played}) {
    EXPECT_TRUE(std::any_of(run->begin(), run->end(), [&](const auto& entry) { return entry.first.first == kResult; }));
  }
}

// A game that ships links at the replay names F1 offers, one naming nothing
// and one a file beside the game's folder: the first F1 takes the name
// offered, which is the first free one; the second chooses the link to the
// file and says yes to the question, and is refused, said in a box and in
// the report with the reason. Outside the game's folder nothing changes,
// and the play goes on.
TEST_F(PlayerRun, AReplayNameThatIsALinkInTheGameIsNeitherOfferedNorWrittenThrough) {
  WriteTextFile(m_Folder / "a.txt", "precious");
  const fs::path replays = Project() / "user_data" / "rpl4";
  fs::create_directories(replays);
  fs::create_symlink("../../../profile", replays / "free01_00.rpl4_566");
  fs::create_symlink("../../../a.txt", replays / "free01_01.rpl4_566");
  WriteTextFile(m_Folder / "input.txt", "120 F1 down\n122 F1 up\n200 F1 down\n202 F1 up\n");
  m_Env.Set("PLAYER_INPUT_SCRIPT", (m_Folder / "input.txt").string());
  m_Env.Set("PLAYER_FRAMES", "300");
  UseDialogScript("save proposed\nsave user_data/rpl4/free01_01\nmessage yes\n");
  const ProgramResult result = Play({"data\\stg4\\free01.stg4"});
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string state = Read(StateFile());
  EXPECT_NE(state.find("\"frame\": 300"), std::string::npos) << state;
  EXPECT_NE(state.find("\"scene\": \"stage\""), std::string::npos) << state;

  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(replays / "free01_02.rpl4_566"))) << Read(Transcript());
  EXPECT_TRUE(ReadTextFile(m_Folder / "a.txt") == "precious") << "the file outside was replaced";
  EXPECT_FALSE(fs::exists(fs::symlink_status(m_Folder / "profile")));
  for (const char* link : {"free01_00.rpl4_566", "free01_01.rpl4_566"})
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(replays / link))) << link;
  const std::string refusal = "free01_01.rpl4_566" + Utf8(" の保存に失敗しました！");
  const std::string transcript = Read(Transcript());
  EXPECT_NE(transcript.find(Utf8("free01_01.rpl4_566 は既に存在します（../../../a.txt へのリンク）")), std::string::npos)
      << transcript;
  EXPECT_NE(transcript.find(refusal), std::string::npos) << transcript;
  const std::string report = Read(Project() / "Report_Game.txt");
  EXPECT_NE(report.find(refusal), std::string::npos) << report;
  EXPECT_NE(report.find("a link, not written through"), std::string::npos) << report;
}

// Another user who may rename entries beside the game's folder swaps it
// with a link to a folder of the player's user, again and again, from the
// moment the player runs in it, through its start (the report, the user
// folders, the clean-up) to its end: nothing lands in that folder, and the
// player ends as a program does (a start refused while the folder is
// renamed away says so and ends with status 1).
TEST_F(PlayerRun, TheGamesFolderSwappedForALinkWhileItRunsLeadsNoWriteOut) {
  const fs::path victim = m_Folder / "victim";
  fs::create_directories(victim / "user_data");
  for (const char* file : {"Report_Game.txt", "user_data/Option.dat", "user_data/Boot.dat"})
    WriteTextFile(victim / file, "precious");
  const fs::path swap = m_Folder / "swap";
  fs::create_directory_symlink(victim, swap);
  const std::map<std::string, std::string> before = FolderSnapshot(victim);
  struct stat game;
  ASSERT_EQ(::stat(Project().c_str(), &game), 0);
  m_Env.Set("PLAYER_FRAMES", "120");
  for (int run = 0; run < 3; ++run) {
    StartedProgram player(PLAYER_PROGRAM, {}, Project());
    // The swaps begin once the program runs in the game's folder.
    const std::string cwd = "/proc/" + std::to_string(player.Pid()) + "/cwd";
    struct stat at {};
    for (int i = 0; i < 400 && !(::stat(cwd.c_str(), &at) == 0 && at.st_ino == game.st_ino); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    int swaps = 0;
    std::optional<ProgramResult> result;
    while (!(result = player.WaitAtMost(std::chrono::milliseconds(0)))) {
      ASSERT_EQ(::renameat2(AT_FDCWD, Project().c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE), 0)
          << std::strerror(errno);
      ++swaps;
    }
    if (swaps % 2 != 0) {
      ASSERT_EQ(::renameat2(AT_FDCWD, Project().c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE), 0);
    }
    EXPECT_GT(swaps, 100);
    EXPECT_TRUE(result->status == 0 || result->status == 1) << result->status << result->err;
    EXPECT_EQ(FolderSnapshot(victim), before);
  }
}

// The demo's story as a person hears it, captured headless under the virtual
// clock: the mixed sound frame by frame, 735 stereo frames of 44100 Hz a
// game frame at 60 frames a second.
class HeardRun : public PlayerRun {
 protected:
  static constexpr std::size_t kSamplesPerFrame = 735;
  // About -24 dBFS: plainly audible, far above any rounding noise.
  static constexpr int kAudible = 2000;

  // The capture of a run's nFrames frames with an input script, as
  // interleaved stereo samples.
  std::vector<std::int16_t> Capture(int nFrames, const std::string& inputScript,
                                    const std::vector<std::string>& args = {}) {
    m_Env.Set("PLAYER_INPUT_SCRIPT", inputScript);
    m_Env.Set("PLAYER_FRAMES", std::to_string(nFrames));
    const fs::path wav = m_Folder / "sound.wav";
    m_Env.Set("PLAYER_AUDIO_CAPTURE", wav.string());
    const ProgramResult result = Play(args);
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::uint8_t> bytes;
    platform::WaveFormat format;
    std::span<const std::uint8_t> data;
    if (!platform::ReadWholeFile(wav, bytes) || platform::ParseRiffWave(bytes, format, data) != platform::WaveError::None) {
      ADD_FAILURE() << "no capture: " << result.err;
      return {};
    }
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_EQ(data.size(), static_cast<std::size_t>(nFrames) * kSamplesPerFrame * 4) << "not one frame's worth a frame";
    std::vector<std::int16_t> samples(data.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<std::int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    ExpectNoClippingRun(samples);
    return samples;
  }

  // Largest absolute sample of game frames [first, last).
  static int Peak(const std::vector<std::int16_t>& samples, int first, int last) {
    int peak = 0;
    for (std::size_t i = first * kSamplesPerFrame * 2; i < last * kSamplesPerFrame * 2 && i < samples.size(); ++i)
      peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
  }

  // A clipped mix shows as samples stuck at full scale one after another.
  static void ExpectNoClippingRun(const std::vector<std::int16_t>& samples) {
    int run = 0;
    for (std::size_t i = 0; i < samples.size(); i += 2) {
      const bool full = std::abs(static_cast<int>(samples[i])) >= 32767 || std::abs(static_cast<int>(samples[i + 1])) >= 32767;
      run = full ? run + 1 : 0;
      ASSERT_LT(run, 3) << "clipped at stereo frame " << i / 2;
    }
  }

  void SwitchMusicOff() {
    EditOptions([](cOptionData& options) { options.m_bBgm = 0; });
  }
};

TEST_F(HeardRun, TheStoryStageHasItsMusicAndItsSoundEffects) {
  // The title's music before any key, and the stage's from its start (frame
  // 360) without a gap.
  const std::vector<std::int16_t> music = Capture(720, STORY_INPUT_SCRIPT);
  EXPECT_GE(Peak(music, 0, 55), kAudible) << "no title music";
  for (int frame = 420; frame + 30 <= 720; frame += 30) {
    EXPECT_GE(Peak(music, frame, frame + 30), kAudible) << "no music in frames " << frame << " to " << frame + 30;
  }

  // Without music, the story stage started directly and played as the story
  // script plays it up to its first shot, which hits the second walker
  // (system sound 9); nothing is heard before it.
  SwitchMusicOff();
  WriteTextFile(m_Folder / "shot.txt", "200 RIGHT down\n245 Z down\n270 Z up\n375 Z down\n400 Z up\n417 X down\n419 X up\n");
  const std::vector<std::int16_t> effects = Capture(440, (m_Folder / "shot.txt").string(), {"data\\stg4\\story01.stg4"});
  EXPECT_EQ(Peak(effects, 0, 400), 0) << "music though it is off";
  EXPECT_GE(Peak(effects, 400, 440), kAudible) << "no hit";
  EXPECT_NE(Read(Transcript()).find("sound 9"), std::string::npos) << Read(Transcript());
}

TEST_F(PlayerRun, TheLauncherShowsWithoutBootDataAndCancellingEndsTheProgram) {
  SetIniValue("Direct3D", "2");
  const ProgramResult result = Play();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(Read(Transcript()).find("launcher"), std::string::npos) << Read(Transcript());
  EXPECT_FALSE(fs::exists(StateFile())) << "the game never started";
  EXPECT_FALSE(fs::exists(Project() / "user_data" / "Boot.dat"));
}

TEST_F(PlayerRun, TheLauncherChoiceIsStoredAndNotAskedAgain) {
  SetIniValue("Direct3D", "2");
  UseDialogScript("launcher start renderer=0 hide=1\n");
  ExpectFramesRun(Play(), "title");
  ASSERT_TRUE(fs::exists(Project() / "user_data" / "Boot.dat"));

  // The second start uses the stored choice without a dialog.
  fs::remove(Transcript());
  fs::remove(StateFile());
  UseDialogScript("");
  ExpectFramesRun(Play(), "title");
  EXPECT_EQ(Read(Transcript()).find("launcher"), std::string::npos) << Read(Transcript());
}

TEST_F(PlayerRun, AMissingSystemIniIsToldInABoxAndTheDefaultsRun) {
  fs::remove(Project() / "System.ini");
  const ProgramResult result = Play();
  ExpectFramesRun(result, "title");
  EXPECT_NE(Read(Transcript()).find(Utf8("System.ini の読み込みに失敗しました！")), std::string::npos)
      << Read(Transcript());
}

// A second player started while one runs shows the box and ends, and
// leaves the running player's report (its record of faults) and its frame
// log as they are, though it was asked to write the same files.
TEST_F(PlayerRun, ASecondInstanceShowsTheBoxAndLeavesTheRunningPlayersReport) {
  // The running player: on the real clock, far more frames than the test
  // takes; it is killed at the end.
  const fs::path firstTranscript = m_Folder / "first-transcript.txt";
  const fs::path frameLog = m_Folder / "frames.log";
  m_Env.Unset("PLAYER_CLOCK");
  m_Env.Set("PLAYER_FRAMES", "100000");
  m_Env.Set("PLAYER_TRANSCRIPT", firstTranscript.string());
  m_Env.Set("PLAYER_FRAME_LOG", frameLog.string());
  StartedProgram first(PLAYER_PROGRAM, {}, Project());
  // The title's music request comes after the lock and the report.
  for (int i = 0; i < 1200 && Read(firstTranscript).find("music 0 ") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_NE(Read(firstTranscript).find("music 0 "), std::string::npos) << "the first player did not start";
  const fs::path report = Project() / "Report_Game.txt";
  WriteTextFile(report, Read(report) + "a line of the running player\n");
  const std::string before = Read(report);
  for (int i = 0; i < 200 && Read(frameLog).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::string logBefore = Read(frameLog);
  ASSERT_FALSE(logBefore.empty()) << "the first player logged no frame";

  m_Env.Set("PLAYER_CLOCK", "virtual");
  m_Env.Set("PLAYER_FRAMES", "30");
  m_Env.Set("PLAYER_TRANSCRIPT", Transcript().string());
  const ProgramResult result = Play();
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string transcript = Read(Transcript());
  EXPECT_NE(transcript.find(Utf8("二重起動")), std::string::npos) << transcript;
  EXPECT_NE(transcript.find(Utf8("既に起動しています")), std::string::npos) << transcript;
  EXPECT_FALSE(fs::exists(StateFile()));
  const std::string after = Read(report);
  EXPECT_TRUE(after.starts_with(before)) << after;  // the running player may have added lines
  // An emptied log would refill behind NUL bytes from where the running
  // player had got to.
  const std::string logAfter = Read(frameLog);
  EXPECT_TRUE(logAfter.starts_with(logBefore)) << logAfter.substr(0, 200);
  EXPECT_EQ(logAfter.find('\0'), std::string::npos);
}

// PLAYER_FRAMES=N counts the game loop's frames, not those of the in-stage
// loops; a run held in one still ends, at 2N frames presented in all. Here
// the hero walks into the mansion's keeper, whose message holds the game
// until a key that never comes.
TEST_F(PlayerRun, ARunHeldByAMessageEndsAtTwiceItsFrames) {
  constexpr int kFrames = 500;  // the message holds the game from about frame 440
  const fs::path log = m_Folder / "frames.log";
  WriteTextFile(m_Folder / "input.txt", "1 RIGHT down\n");
  m_Env.Set("PLAYER_INPUT_SCRIPT", (m_Folder / "input.txt").string());
  m_Env.Set("PLAYER_FRAMES", std::to_string(kFrames));
  m_Env.Set("PLAYER_FRAME_LOG", log.string());
  // A run that the bound does not end is stopped (status 124) after two
  // minutes.
  const ProgramResult result =
      RunProgram("/usr/bin/timeout", {"120", PLAYER_PROGRAM, "data\\stg4\\story03.stg4"}, Project());
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string lines = Read(log);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2 * kFrames);
  // The game loop ran fewer than its N frames: the message held the rest.
  const std::string state = Read(StateFile());
  std::smatch frame;
  ASSERT_TRUE(std::regex_search(state, frame, std::regex("\"frame\": (\\d+)"))) << state;
  EXPECT_LT(std::stoi(frame[1]), kFrames) << state;
}

// The temporary files that players killed while saving left beside their
// saves go at the next start; those of a player that runs (this test's own
// process) and every other file stay.
TEST_F(PlayerRun, StartUpRemovesTheTemporaryFilesOfPlayersThatNoLongerRun) {
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const std::string deadTemp = ".player-" + std::to_string(dead) + "-0.tmp";
  const std::string liveTemp = ".player-" + std::to_string(::getpid()) + "-0.tmp";
  const std::vector<std::string> gone = {deadTemp, "user_data/" + deadTemp, "user_data/story/" + deadTemp,
                                         "user_data/rpl4/" + deadTemp};
  const std::vector<std::string> kept = {"user_data/" + liveTemp, "user_data/.player-x-0.tmp",
                                         "user_data/player-" + std::to_string(dead) + "-0.tmp",
                                         "user_data/story/notes.tmp"};
  for (const std::string& name : gone) WriteTextFile(Project() / name, "half a save");
  for (const std::string& name : kept) WriteTextFile(Project() / name, "kept");
  ExpectFramesRun(Play(), "title");
  for (const std::string& name : gone) EXPECT_FALSE(fs::exists(Project() / name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(Read(Project() / name), "kept") << name;
}

// A project shipped with default\ and no data\: the first start asks to
// make data\ as a copy, and the copy takes a while (files large on disk
// once copied, sparse here).
class PlayerDataCopy : public PlayerRun, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    PlayerRun::SetUp();
    fs::rename(Project() / "data", Project() / "default");
    for (const char* name : {"a.bin", "b.bin"}) {
      WriteTextFile(Project() / "default" / name, "");
      fs::resize_file(Project() / "default" / name, std::uintmax_t{96} << 20);
    }
  }

  // True while a temporary folder of a copy stands in the project's folder.
  bool CopyAside() const {
    for (const fs::directory_entry& entry : fs::directory_iterator(Project()))
      if (entry.path().filename().string().starts_with(".player-") && entry.is_directory()) return true;
    return false;
  }
};

// Killed during the copy (a log-out's SIGKILL) or asked to stop (SIGTERM),
// the player leaves no data\ to be taken as whole; the next start asks
// again, makes it whole, removes what the killed one left, and plays.
TEST_P(PlayerDataCopy, CutShortLeavesNoDataFolderAndTheNextStartMakesItWhole) {
  UseDialogScript("message yes\n");
  {
    StartedProgram player(PLAYER_PROGRAM, {}, Project());
    // Under way once anything of it is on disk, under whatever name.
    bool started = false;
    std::optional<ProgramResult> result;
    for (int i = 0; i < 60000 && !started && !result; ++i) {
      started = CopyAside() || fs::exists(fs::symlink_status(Project() / "data"));
      if (!started) result = player.WaitAtMost(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(started) << "no copy seen; " << (result ? result->err : "the player ran on");
    ::kill(player.Pid(), GetParam());
    result = player.WaitAtMost(kStopBound);
    ASSERT_TRUE(result) << "the player ran on after the signal";
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(Project() / "data")));
  if (GetParam() == SIGTERM) {
    EXPECT_FALSE(CopyAside());
    const std::string report = Read(Project() / "Report_Game.txt");
    EXPECT_NE(report.find("stopped: the player was asked to close"), std::string::npos) << report;
  }

  fs::remove(Transcript());
  UseDialogScript("message yes\n");
  ExpectFramesRun(Play(), "title");
  EXPECT_NE(Read(Transcript()).find(Utf8("デフォルトデータを作成しますか")), std::string::npos) << Read(Transcript());
  EXPECT_FALSE(CopyAside());
  EXPECT_EQ(fs::file_size(Project() / "data" / "b.bin"), std::uintmax_t{96} << 20);
}

INSTANTIATE_TEST_SUITE_P(Signals, PlayerDataCopy, testing::Values(SIGKILL, SIGTERM),
                         [](const auto& info) { return std::string("SIG") + sigabbrev_np(info.param); });

// Raises this process's limit of open files, for the programs it starts,
// as `ulimit -n` does in a shell.
class ScopedFileLimit {
 public:
  explicit ScopedFileLimit(rlim_t files) {
    ::getrlimit(RLIMIT_NOFILE, &m_Before);
    struct rlimit raised = m_Before;
    raised.rlim_cur = std::min(files, m_Before.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &raised);
  }
  ~ScopedFileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_Before); }
  ScopedFileLimit(const ScopedFileLimit&) = delete;
  ScopedFileLimit& operator=(const ScopedFileLimit&) = delete;

 private:
  struct rlimit m_Before {};
};

// Makes (or, with `remove`, removes) a chain of `depth` folders named "d"
// below `top`, a level at a time: its path is far longer than a path may be.
bool NestFolders(const fs::path& top, int depth, bool remove) {
  std::vector<int> levels{::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  while (levels.back() >= 0 && static_cast<int>(levels.size()) <= depth) {
    if (!remove && ::mkdirat(levels.back(), "d", 0777) != 0) break;
    levels.push_back(::openat(levels.back(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  const bool whole = levels.back() >= 0 && static_cast<int>(levels.size()) == depth + 1;
  for (std::size_t i = levels.size() - 1; i > 0; --i) {
    if (levels[i] >= 0) ::close(levels[i]);
    if (remove) ::unlinkat(levels[i - 1], "d", AT_REMOVEDIR);
  }
  ::close(levels[0]);
  return whole;
}

// A default\ nested thousands of folders deep, with descriptors enough to
// walk it all: the copy is refused at its depth bound with the reason,
// nothing is left, and the player ends with the start-up's box.
TEST_F(PlayerRun, ADefaultFolderNestedThousandsDeepIsRefusedAndLeavesNothing) {
  constexpr int kDepth = 6000;
  fs::rename(Project() / "data", Project() / "default");
  const ScopedFileLimit limit(20000);
  ASSERT_TRUE(NestFolders(Project() / "default", kDepth, false));
  UseDialogScript("message yes\n");
  const ProgramResult result = Play();
  EXPECT_EQ(result.status, 1) << result.err;
  const std::string report = Read(Project() / "Report_Game.txt");
  EXPECT_NE(report.find(" : more than 64 levels of folders)"), std::string::npos) << report;
  EXPECT_NE(Read(Transcript()).find(Utf8("「data」フォルダの作成に失敗")), std::string::npos) << Read(Transcript());
  for (const fs::directory_entry& entry : fs::directory_iterator(Project()))
    EXPECT_FALSE(entry.path().filename() == "data" || entry.path().filename().string().starts_with(".player-"))
        << entry.path();
  EXPECT_TRUE(NestFolders(Project() / "default", kDepth, true));
}

// Without a folder for the lock file the player cannot tell whether
// another runs: it says so, and runs.
TEST_F(PlayerRun, ALockThatCannotBeMadeIsToldAndTheGameRuns) {
  m_Env.Set("XDG_RUNTIME_DIR", (m_Folder / "missing").string());
  ExpectFramesRun(Play(), "title");
  const std::string transcript = Read(Transcript());
  EXPECT_NE(transcript.find(Utf8("二重起動を確認するためのファイルを作成できません。")), std::string::npos) << transcript;
  EXPECT_NE(transcript.find((m_Folder / "missing/").string() + Utf8(" がありません")), std::string::npos)
      << transcript;
  EXPECT_EQ(transcript.find(Utf8("既に起動しています")), std::string::npos) << transcript;
}

// A lock file that another user owns is no player of this user's, even
// while it is locked: the game starts.
TEST_F(PlayerRun, ALockFileOfAnotherUserDoesNotStopTheStart) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a file to another user";
  const fs::path lockFile = m_Folder / "runtime" / Utf8("ゲーム.lock");
  WriteTextFile(lockFile, "");
  ASSERT_EQ(::chown(lockFile.c_str(), 4242, 4242), 0);
  const int planted = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(planted, 0);
  ASSERT_EQ(::flock(planted, LOCK_EX | LOCK_NB), 0);
  const ProgramResult result = Play();
  ::close(planted);
  ExpectFramesRun(result, "title");
  EXPECT_EQ(Read(Transcript()).find(Utf8("既に起動しています")), std::string::npos);
}

// Without a runtime folder the lock goes into a folder of the user's alone
// in the temporary folder; when another user took every such place, a
// second player could not be told: the start is refused with a box that
// says why.
TEST_F(PlayerRun, ALockWhosePlacesAreAllAnotherUsersRefusesTheStart) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root gives a folder to another user";
  const fs::path tmp = m_Folder / "tmp";
  m_Env.Unset("XDG_RUNTIME_DIR");
  m_Env.Set("TMPDIR", tmp.string());
  const std::string first = (tmp / (Utf8("ゲーム-") + std::to_string(::geteuid()))).string();
  for (int i = 0; i < 8; ++i) {
    const fs::path place = i == 0 ? first : first + "." + std::to_string(i);
    fs::create_directories(place);
    ASSERT_EQ(::chown(place.c_str(), 4242, 4242), 0);
  }
  const ProgramResult result = Play();
  EXPECT_EQ(result.status, 1) << result.err;
  const std::string transcript = Read(Transcript());
  EXPECT_NE(transcript.find(Utf8("二重起動を確認するためのフォルダがすべて他のユーザーのものです。")), std::string::npos)
      << transcript;
  EXPECT_NE(transcript.find(first + Utf8("/ は他のユーザーのものです")), std::string::npos) << transcript;
  EXPECT_FALSE(fs::exists(StateFile())) << "the game started";
}

TEST_F(PlayerRun, AStageFileThatDoesNotExistStartsAtTheTitle) {
  const ProgramResult result = Play({"data\\stg4\\nothing.stg4"});
  ExpectFramesRun(result, "title");
  EXPECT_NE(Read(Project() / "Report_Game.txt").find(Utf8("「data\\stg4\\nothing.stg4」の読み込みに失敗しました！")),
            std::string::npos)
      << Read(Project() / "Report_Game.txt");
}

TEST_F(PlayerRun, ANamedStageFileStartsInStagePlayWithItsNewestVersion) {
  const fs::path stages = Project() / "data" / "stg4";
  fs::copy_file(stages / "free01.stg4_000", stages / "direct.stg4_001");
  fs::copy_file(stages / "free01.stg4_000", stages / "direct.stg4_005");
  ExpectFramesRun(Play({"data\\stg4\\direct.stg4"}), "stage");
  const std::string state = Read(StateFile());
  EXPECT_NE(state.find("\"play_mode\": 2"), std::string::npos) << state;
  EXPECT_NE(state.find("\"play_start\": 3"), std::string::npos) << state;
  EXPECT_NE(state.find("direct."), std::string::npos) << state;
}

// A stage file whose values are far out of range (the hero's box colour
// -939524096: one byte of the file changed) plays: arithmetic on values
// read from files wraps as 32-bit arithmetic does, and the sanitizer build
// finds no undefined behaviour in it.
TEST_F(PlayerRun, AStageOfDamagedValuesPlays) {
  const fs::path stage = Project() / "data" / "stg4" / "free01.stg4_000";
  std::string bytes = ReadTextFile(stage);
  ASSERT_GT(bytes.size(), 243u);
  bytes[243] = static_cast<char>(0xC8);
  WriteTextFile(stage, bytes);
  ExpectFramesRun(Play({"data\\stg4\\free01.stg4"}), "stage");
}

// A close (the window's close box) while the free stage runs ends the
// program at once and in order: exit code 0 within a few frames of the
// close, the stage still where the close found it, no box, no file saved.
struct CloseRun {
  const char* name;
  const char* script;
  int closeFrame;
  int stageState;
};

class PlayerCloseRun : public PlayerRun, public testing::WithParamInterface<CloseRun> {};

TEST_P(PlayerCloseRun, EndsTheProgramAtTheClose) {
  const CloseRun& c = GetParam();
  WriteTextFile(m_Folder / "input.txt", c.script);
  m_Env.Set("PLAYER_INPUT_SCRIPT", (m_Folder / "input.txt").string());
  m_Env.Set("PLAYER_FRAMES", "1000");
  const ProgramResult result = Play({"data\\stg4\\free01.stg4"});
  EXPECT_EQ(result.status, 0) << result.err;

  const std::string state = Read(StateFile());
  std::smatch frame;
  ASSERT_TRUE(std::regex_search(state, frame, std::regex("\"frame\": (\\d+)"))) << state;
  // The game thread sees its quit at its next frame at the latest.
  const int frames = std::stoi(frame[1]);
  EXPECT_GE(frames, c.closeFrame) << state;
  EXPECT_LE(frames, c.closeFrame + 2) << state;
  EXPECT_NE(state.find("\"scene\": \"stage\", \"state\": " + std::to_string(c.stageState) + ","), std::string::npos)
      << state;
  EXPECT_EQ(Read(Transcript()).find("message ["), std::string::npos) << Read(Transcript());
  for (const char* folder : {"user_data/rpl4", "user_data/free"}) {
    EXPECT_TRUE(fs::is_empty(Project() / folder)) << folder;
  }
}

INSTANTIATE_TEST_SUITE_P(Closes, PlayerCloseRun,
                         // The stage scene loads its images on the first frame; the pause menu
                         // comes after the fade in and the start banners.
                         testing::Values(CloseRun{"AsTheStageLoads", "1 close\n", 1, 0},
                                         CloseRun{"DuringThePauseMenu", "180 SPACE down\n182 SPACE up\n190 close\n",
                                                  190, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// On the real clock the game never runs faster than 60 frames a second, in
// every display mode: Direct3D with VSync waits for the display's blanks,
// without it the frame timer paces, DirectDraw does both. The bound is a
// lower one only (a loaded machine runs slower, never faster): N frames
// hold at least N - 1 intervals of 1/60 s, less 5 %.
struct PacedRun {
  const char* name;
  const char* direct3D;
  const char* windowMode;
  const char* vsync;
  int frames;
};

class PlayerPacing : public PlayerRun, public testing::WithParamInterface<PacedRun> {
 protected:
  void ExpectPaced(const PacedRun& c) {
    SetIniValue("Direct3D", c.direct3D);
    SetIniValue("WindowMode", c.windowMode);
    SetIniValue("VSync", c.vsync);
    m_Env.Set("PLAYER_CLOCK", "real");
    m_Env.Set("PLAYER_FRAMES", std::to_string(c.frames));
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult result = Play();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(Read(StateFile()).find("\"frame\": " + std::to_string(c.frames)), std::string::npos)
        << Read(StateFile());
    EXPECT_GE(seconds, (c.frames - 1) / 60.0 * 0.95) << c.frames << " frames in " << seconds << " s";
  }
};

TEST_P(PlayerPacing, NeverRunsFasterThanSixtyFramesASecond) { ExpectPaced(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Modes, PlayerPacing,
                         testing::Values(PacedRun{"Direct3DWithVSync", "1", "1", "2", 300},
                                         PacedRun{"Direct3DWithoutVSync", "1", "1", "0", 120},
                                         PacedRun{"DirectDrawInAWindow", "0", "1", "0", 120},
                                         PacedRun{"DirectDrawFullScreenWithVSync", "0", "0", "1", 120}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerPacing, UnderADisplayInAWindowNeverRunsFasterThanSixtyFramesASecond) {
  if (!std::getenv("PLAYER_TEST_UNDER_XVFB")) GTEST_SKIP() << "runs under xvfb-run (player_under_xvfb)";
  m_Env.Unset("PLAYER_HEADLESS");
  m_Env.Set("SDL_AUDIODRIVER", "dummy");
  ExpectPaced({"Direct3DWithVSync", "1", "1", "2", 300});
}

// Folders the player refuses before it writes anything there: each is told
// in a box naming what is wrong, which is also on standard error once, and
// the program ends with status 1.
struct RefusedFolder {
  const char* name;
  void (*make)(const fs::path& project);
  bool readOnly;
  const char* box;  // in the box (the transcript) and on standard error
};

// `text` is in `told` exactly once.
void ExpectToldOnce(const std::string& told, const std::string& text) {
  const std::size_t at = told.find(text);
  ASSERT_NE(at, std::string::npos) << told;
  EXPECT_EQ(told.find(text, at + 1), std::string::npos) << told;
}

class PlayerRefusesFolder : public PlayerRun, public testing::WithParamInterface<RefusedFolder> {};

TEST_P(PlayerRefusesFolder, TellsWhyAndWritesNothing) {
  const RefusedFolder& c = GetParam();
  fs::remove_all(Project());
  fs::create_directories(Project());
  c.make(Project());
  std::vector<std::string> before;
  for (const auto& entry : fs::recursive_directory_iterator(Project())) before.push_back(entry.path().string());

  ProgramResult result;
  if (c.readOnly) {
    fs::permissions(Project(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Root writes into any folder: the player then runs as nobody, who may
    // read the project and write its lock and transcript beside it.
    if (::geteuid() == 0) {
      fs::permissions(m_Folder.path(), fs::perms::all, fs::perm_options::add);
      fs::permissions(m_Folder / "runtime", fs::perms::all, fs::perm_options::add);
      result = RunProgram("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", PLAYER_PROGRAM},
                          Project());
    } else {
      result = Play();
    }
    fs::permissions(Project(), fs::perms::owner_write, fs::perm_options::add);
  } else {
    result = Play();
  }

  EXPECT_EQ(result.status, 1) << result.err;
  ExpectToldOnce(result.err, Utf8(c.box));
  const std::string transcript = Read(Transcript());
  EXPECT_NE(transcript.find("message ["), std::string::npos) << transcript;
  EXPECT_NE(transcript.find(Utf8(c.box)), std::string::npos) << transcript;
  std::vector<std::string> after;
  for (const auto& entry : fs::recursive_directory_iterator(Project())) after.push_back(entry.path().string());
  EXPECT_EQ(after, before) << "the folder was written into";
  EXPECT_FALSE(fs::exists(StateFile())) << "the game started";
}

void MakeNothing(const fs::path&) {}
void MakeDataFolderWithoutSettings(const fs::path& project) {
  fs::create_directories(project / "data" / "stg4");
  WriteTextFile(project / "readme.txt", "not a game");
}
void MakeDemoProject(const fs::path& project) {
  fs::copy(DemoTemplate(MAKE_DEMO_PROGRAM), project, fs::copy_options::recursive);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, PlayerRefusesFolder,
    testing::Values(RefusedFolder{"Empty", MakeNothing, false, "data\\System.dat がありません"},
                    RefusedFolder{"DataFolderWithoutSettings", MakeDataFolderWithoutSettings, false,
                                  "data\\System.dat がありません"},
                    RefusedFolder{"ReadOnlyProject", MakeDemoProject, true, "プロジェクトのフォルダに書き込めません！"}),
    [](const auto& info) { return std::string(info.param.name); });

// A game from a stranger's archive, whose links lead out of its folder: the
// player writes nothing outside, says what it refused, and plays on. The
// launcher's choice is the save that each run makes (user_data\Boot.dat).
struct LinkedGame {
  const char* name;
  // Makes the links in the project; `outside` holds a.txt ("precious"), a
  // named pipe, and user_data, a copy of the project's.
  void (*make)(const fs::path& project, const fs::path& outside);
  const char* refused;  // the file refused, as the report names it; nullptr: nothing is
};

class PlayerLinkedGame : public PlayerRun, public testing::WithParamInterface<LinkedGame> {};

TEST_P(PlayerLinkedGame, WritesNothingOutsideItsFolderAndSaysWhatItRefused) {
  const LinkedGame& c = GetParam();
  const fs::path outside = m_Folder / "outside";
  fs::create_directories(outside);
  WriteTextFile(outside / "a.txt", "precious");
  ASSERT_EQ(::mkfifo((outside / "pipe").c_str(), 0644), 0);
  fs::copy(Project() / "user_data", outside / "user_data", fs::copy_options::recursive);
  c.make(Project(), outside);
  SetIniValue("Direct3D", "2");
  UseDialogScript("launcher start renderer=0 hide=1\n");
  const std::map<std::string, std::string> before = FolderSnapshot(outside);

  ExpectFramesRun(Play(), "title");

  EXPECT_EQ(FolderSnapshot(outside), before) << "written outside the game's folder";
  const std::string report = Read(Project() / "Report_Game.txt");
  const std::string transcript = Read(Transcript());
  if (c.refused) {
    EXPECT_NE(report.find(std::string(c.refused) + " : outside the game's folder"), std::string::npos) << report;
    EXPECT_NE(transcript.find(Utf8("user_data\\Boot.dat の保存に失敗しました！")), std::string::npos) << transcript;
  } else {
    EXPECT_EQ(report.find("outside the game's folder"), std::string::npos) << report;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(fs::canonical(Project()) / "user_data" / "Boot.dat")));
  }
}

void LinkBootTo(const fs::path& project, const fs::path& named) {
  fs::remove(project / "user_data" / "Boot.dat");
  fs::create_symlink(named, project / "user_data" / "Boot.dat");
}

INSTANTIATE_TEST_SUITE_P(
    Links, PlayerLinkedGame,
    testing::Values(
        LinkedGame{"ToAFileOutside", [](const fs::path& p, const fs::path&) { LinkBootTo(p, "../../outside/a.txt"); },
                   "user_data\\Boot.dat"},
        LinkedGame{"ToAPipeOutside", [](const fs::path& p, const fs::path& o) { LinkBootTo(p, o / "pipe"); },
                   "user_data\\Boot.dat"},
        LinkedGame{"DanglingOutside", [](const fs::path& p, const fs::path&) { LinkBootTo(p, "../../outside/new.dat"); },
                   "user_data\\Boot.dat"},
        LinkedGame{"UserDataOutside",
                   [](const fs::path& p, const fs::path& o) {
                     fs::remove_all(p / "user_data");
                     // A folder that start-up makes is not made there either.
                     fs::remove_all(o / "user_data" / "rpl4");
                     fs::create_symlink(o / "user_data", p / "user_data");
                   },
                   "user_data\\Boot.dat"},
        // A folder of the game named "..\outside" (a backslash is part of a
        // name): user_data linked to it is inside, and every write lands in
        // it, none in the folder "outside" beside the game.
        LinkedGame{"ToAFolderNamedWithABackslash",
                   [](const fs::path& p, const fs::path&) {
                     fs::rename(p / "user_data", p / "..\\outside");
                     fs::create_directory_symlink("..\\outside", p / "user_data");
                   },
                   nullptr},
        // The game's folder itself a link: its saves kept on another disk.
        LinkedGame{"TheGameFolderALink",
                   [](const fs::path& p, const fs::path& o) {
                     fs::rename(p, o.parent_path() / "kept");
                     fs::create_symlink(o.parent_path() / "kept", p);
                   },
                   nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A disk without a free block still makes an empty report: the start is
// refused all the same, with the box naming the lack of space.
TEST_F(PlayerRun, ADiskWithoutAFreeBlockRefusesTheStartAndSaysWhy) {
  std::uintmax_t size = 0;
  for (const auto& entry : fs::recursive_directory_iterator(Project())) {
    if (entry.is_regular_file()) size += (entry.file_size() + 4095) / 4096 * 4096;
  }
  SmallDisk disk(static_cast<std::size_t>(size) + (1 << 20));
  if (!disk.Mounted()) GTEST_SKIP() << kNoSmallDiskMessage;
  const fs::path project = disk.path() / "project";
  fs::copy(Project(), project, fs::copy_options::recursive);
  disk.Fill();
  const ProgramResult result = RunProgram(PLAYER_PROGRAM, {}, project);
  EXPECT_EQ(result.status, 1) << result.err;
  ExpectToldOnce(result.err, Utf8("プロジェクトのフォルダに書き込めません！"));
  EXPECT_NE(result.err.find(std::string("Report_Game.txt : ") + std::strerror(ENOSPC)), std::string::npos)
      << result.err;
  EXPECT_FALSE(fs::exists(StateFile())) << "the game started";
}

// Games kept in folders of any name: the download folder of a French
// desktop, an emoji, a byte that is not UTF-8, the brackets of a download's
// version, a backslash. Each starts, saves its options, names its files in
// the report and its folder in a box as the system spells them, and starts
// through scripts/play too.
struct NamedFolder {
  const char* name;
  std::string folder;  // the game's folder below the test's, as the system spells it
  std::string shown;   // the same as the report shows it (UTF-8)
};

void PrintTo(const NamedFolder& folder, std::ostream* out) { *out << folder.name; }

class PlayerInNamedFolder : public PlayerRun, public testing::WithParamInterface<NamedFolder> {
 protected:
  fs::path Game() const { return m_Folder / GetParam().folder; }
  std::string Shown(const std::string& below) const {
    return fs::canonical(m_Folder.path()).string() + "/" + GetParam().shown + below;
  }
  bool MusicOn() const {
    std::vector<std::uint8_t> bytes;
    cOptionData options;
    return platform::ReadWholeFile(Game() / "user_data" / "Option.dat", bytes) && options.LoadBytes(bytes) &&
           options.MusicOn();
  }
};

TEST_P(PlayerInNamedFolder, StartsSavesItsOptionsAndShowsItsRealName) {
  fs::create_directories(Game().parent_path());
  fs::rename(Project(), Game());
  ASSERT_TRUE(MusicOn());
  // From the title into the options, the music off, back to the title:
  // leaving the options saves them.
  WriteTextFile(m_Folder / "input.txt",
                "60 DOWN down\n62 DOWN up\n70 DOWN down\n72 DOWN up\n80 DOWN down\n82 DOWN up\n"
                "90 DOWN down\n92 DOWN up\n100 DOWN down\n102 DOWN up\n120 Z down\n122 Z up\n"
                "200 DOWN down\n202 DOWN up\n220 Z down\n222 Z up\n240 UP down\n242 UP up\n260 Z down\n262 Z up\n"
                "280 DOWN down\n282 DOWN up\n300 DOWN down\n302 DOWN up\n320 DOWN down\n322 DOWN up\n"
                "340 DOWN down\n342 DOWN up\n360 Z down\n362 Z up\n");
  m_Env.Set("PLAYER_INPUT_SCRIPT", (m_Folder / "input.txt").string());
  m_Env.Set("PLAYER_FRAMES", "480");
  // A stage named by its full path that is not there: the game starts at
  // the title, and the report names the file.
  const fs::path game = fs::canonical(Game());
  const ProgramResult result = RunProgram(PLAYER_PROGRAM, {(game / "data" / "stg4" / "none.stg4").string()}, game);
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string state = Read(StateFile());
  EXPECT_NE(state.find("\"frame\": 480"), std::string::npos) << state;
  EXPECT_NE(state.find("\"scene\": \"title\""), std::string::npos) << state;
  EXPECT_FALSE(MusicOn()) << "the options were not saved";
  const std::string report = Read(Game() / "Report_Game.txt");
  EXPECT_NE(report.find(Utf8("「") + Shown("/data/stg4/none.stg4") + Utf8("」の読み込みに失敗しました！")),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find(Utf8("保存に失敗")), std::string::npos) << report;

  // scripts/play.
  fs::remove(StateFile());
  m_Env.Unset("PLAYER_INPUT_SCRIPT");
  m_Env.Set("PLAYER_FRAMES", "30");
  const ProgramResult played = RunProgram("/bin/bash", {PlayScript().string(), Game().string()});
  EXPECT_EQ(played.status, 0) << played.out << played.err;
  EXPECT_NE(Read(StateFile()).find("\"frame\": 30"), std::string::npos) << played.out << played.err;

  // Not a project any more: the box names the folder.
  fs::rename(Game() / "data", Game() / "data.old");
  const ProgramResult refused = RunProgram(PLAYER_PROGRAM, {}, Game());
  EXPECT_EQ(refused.status, 1);
  ExpectToldOnce(refused.err, Utf8("プロジェクトのフォルダではありません！\n") + Shown("\n"));
  EXPECT_NE(Read(Transcript()).find(Shown("\n")), std::string::npos) << Read(Transcript());
}

INSTANTIATE_TEST_SUITE_P(
    Names, PlayerInNamedFolder,
    testing::Values(NamedFolder{"Downloads", "T\xC3\xA9l\xC3\xA9" "chargements/jeu", "T\xC3\xA9l\xC3\xA9" "chargements/jeu"},
                    NamedFolder{"Emoji", "\xF0\x9F\x8E\xAE games", "\xF0\x9F\x8E\xAE games"},
                    NamedFolder{"NotUtf8", "jeu\xE9", "jeu\xEF\xBF\xBD"},
                    NamedFolder{"Brackets", "Game [v1.2]/game[1]", "Game [v1.2]/game[1]"},
                    NamedFolder{"Backslash", "a\\b\\..", "a\\b\\.."}),
    [](const auto& info) { return std::string(info.param.name); });

// A report that is a link out of the folder: the start is refused, naming
// the file and why, and the file it names keeps its text.
TEST_F(PlayerRun, AReportLinkedOutOfTheFolderIsRefusedAndSaid) {
  WriteTextFile(m_Folder / "a.txt", "precious");
  fs::create_symlink("../a.txt", Project() / "Report_Game.txt");
  const ProgramResult result = Play();
  EXPECT_EQ(result.status, 1) << result.err;
  ExpectToldOnce(result.err, Utf8("プロジェクトのフォルダに書き込めません！"));
  EXPECT_NE(result.err.find("Report_Game.txt : outside the game's folder"), std::string::npos) << result.err;
  EXPECT_EQ(ReadTextFile(m_Folder / "a.txt"), "precious");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Project() / "Report_Game.txt")));
  EXPECT_FALSE(fs::exists(StateFile())) << "the game started";
}

// The developer's files named at links the game holds, in real runs: the
// frame log and its pictures' folder (opened at the start), the transcript
// line of a second start's box (written before the lock is taken), the
// digests, the audio capture and the dumps (written as the run goes and at
// its end), given to the player and through scripts/play, which hands the
// paths on unresolved. No file outside changes.
TEST_F(PlayerRun, TheDevelopersFilesAtTheGamesLinksLeadNoWriteOut) {
  m_Env.Set("PLAYER_FRAMES", "5");
  const fs::path victims = m_Folder / "victims";
  const std::map<std::string, std::string> files = {
      {"PLAYER_FRAME_LOG", "frames.log"},     {"PLAYER_FRAME_PICTURES", "pictures"},
      {"PLAYER_TRANSCRIPT", "transcript.txt"}, {"PLAYER_DUMP_DIGESTS", "digests.txt"},
      {"PLAYER_AUDIO_CAPTURE", "capture.wav"}, {"PLAYER_DUMP_STATE", "state.json"},
      {"PLAYER_DUMP_FRAME", "frame.png"}};
  fs::create_directories(victims / "pictures");
  for (const auto& [variable, name] : files) {
    if (variable != "PLAYER_FRAME_PICTURES") WriteTextFile(victims / name, "precious");
    fs::create_symlink(victims / name, Project() / name);
  }
  const auto untouched = [&victims, &files] {
    for (const auto& [variable, name] : files) {
      if (variable == "PLAYER_FRAME_PICTURES") {
        EXPECT_TRUE(fs::is_empty(victims / name)) << variable;
      } else {
        EXPECT_EQ(ReadTextFile(victims / name), "precious") << variable;
      }
    }
  };
  const auto name = [&](const std::vector<std::string>& variables, bool relative) {
    for (const auto& [variable, file] : files) m_Env.Unset(variable);
    for (const std::string& variable : variables)
      m_Env.Set(variable, relative ? files.at(variable) : (Project() / files.at(variable)).string());
  };
  // The frame log is refused, and with it the start.
  name({"PLAYER_FRAME_LOG", "PLAYER_FRAME_PICTURES", "PLAYER_TRANSCRIPT"}, true);
  EXPECT_EQ(Play().status, 1);
  untouched();
  // The others are refused, and the run goes on to its end.
  name({"PLAYER_TRANSCRIPT", "PLAYER_DUMP_DIGESTS", "PLAYER_AUDIO_CAPTURE", "PLAYER_DUMP_STATE",
        "PLAYER_DUMP_FRAME"}, false);
  EXPECT_EQ(Play().status, 0);
  untouched();
  // A second start's box, while another player holds the lock.
  const int held = ::open(platform::InstanceLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(Play().status, 0);
  ::close(held);
  untouched();

  // scripts/play, started in the game's folder with the names relative to
  // it.
  name({"PLAYER_TRANSCRIPT", "PLAYER_DUMP_DIGESTS", "PLAYER_AUDIO_CAPTURE", "PLAYER_DUMP_STATE",
        "PLAYER_DUMP_FRAME"}, true);
  const ProgramResult played = RunProgram("/bin/bash", {PlayScript().string(), "."}, Project());
  EXPECT_EQ(played.status, 0) << played.out << played.err;
  // The path as it was named, not the file its link names.
  const std::string report = Read(Project() / "Report_Game.txt");
  EXPECT_NE(report.find("PLAYER_DUMP_STATE: cannot write " + (Project() / "state.json").string()), std::string::npos)
      << report;
  untouched();
}

// Run settings that cannot be used end the program with status 1 before
// the game starts, and say why on standard error.
struct RefusedSetting {
  const char* name;
  const char* variable;
  const char* value;  // an input script's text when variable is PLAYER_INPUT_SCRIPT
  const char* standardError;
};

class PlayerRefusesSetting : public PlayerRun, public testing::WithParamInterface<RefusedSetting> {};

TEST_P(PlayerRefusesSetting, TellsWhyOnStandardError) {
  const RefusedSetting& c = GetParam();
  if (std::string(c.variable) == "PLAYER_INPUT_SCRIPT") {
    WriteTextFile(m_Folder / "input.txt", c.value);
    m_Env.Set(c.variable, (m_Folder / "input.txt").string());
  } else {
    m_Env.Set(c.variable, c.value);
  }
  const ProgramResult result = Play();
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find(c.standardError), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(StateFile())) << "the game started";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PlayerRefusesSetting,
    testing::Values(RefusedSetting{"UnknownClock", "PLAYER_CLOCK", "fast", "PLAYER_CLOCK=fast"},
                    RefusedSetting{"FramesNotANumber", "PLAYER_FRAMES", "ten", "PLAYER_FRAMES=ten"},
                    RefusedSetting{"UnknownKeyInInputScript", "PLAYER_INPUT_SCRIPT", "60 z down\n",
                                   "input.txt: line 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The title plays no MIDI and shows no dialog: the synthesizer's library is
// never loaded, and the window draws without OpenGL (neither SDL nor GTK
// brings in a GL driver). The dynamic loader names every library it maps.
class PlayerLibraries : public PlayerRun {
 protected:
  void ExpectNoneLoaded(const std::vector<std::string>& names) {
    m_Env.Set("LD_DEBUG", "files");
    const ProgramResult result = Play();
    EXPECT_EQ(result.status, 0);
    ASSERT_NE(result.err.find("generating link map"), std::string::npos) << "LD_DEBUG said nothing";
    for (const std::string& name : names) {
      EXPECT_EQ(result.err.find("file=" + name), std::string::npos) << name << " was loaded";
    }
  }
};

TEST_F(PlayerLibraries, TheTitleLoadsNoSynthesizer) { ExpectNoneLoaded({"libfluidsynth"}); }

TEST_F(PlayerLibraries, UnderADisplayTheTitleLoadsNeitherTheSynthesizerNorOpenGL) {
  if (!std::getenv("PLAYER_TEST_UNDER_XVFB")) GTEST_SKIP() << "runs under xvfb-run (player_under_xvfb)";
  m_Env.Unset("PLAYER_HEADLESS");
  m_Env.Set("SDL_AUDIODRIVER", "dummy");
  ExpectNoneLoaded({"libfluidsynth", "libGL", "libEGL", "swrast_dri"});
}

// A start-up that fails ends with status 1 and its box, whose text is also
// on standard error once, with the cause the report has (for a terminal,
// where the box on a desktop may go unseen).
struct FailedStart {
  const char* name;
  void (*make)(const fs::path& project);
  const char* box;
  const char* cause;  // nullptr: the report has none
};

class PlayerFailedStart : public PlayerRun, public testing::WithParamInterface<FailedStart> {};

TEST_P(PlayerFailedStart, EndsWithItsBoxToldOnStandardError) {
  const FailedStart& c = GetParam();
  c.make(Project());
  const ProgramResult result = Play();
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(Read(Transcript()).find(Utf8(c.box)), std::string::npos) << Read(Transcript());
  ExpectToldOnce(result.err, Utf8(c.box));
  if (c.cause) {
    ExpectToldOnce(result.err, c.cause);
    EXPECT_NE(Read(Project() / "Report_Game.txt").find(c.cause), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(StateFile()));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, PlayerFailedStart,
    testing::Values(
        FailedStart{"DamagedSystemDat",
                    [](const fs::path& project) {
                      const fs::path file = project / "data" / "System.dat";
                      WriteTextFile(file, ReadTextFile(file).substr(0, 100));
                    },
                    "data\\System.dat の読み込みに失敗…", "data\\System.dat : file ends early (at byte 100)"},
        FailedStart{"ScreenModeOf24Bits", [](const fs::path& project) { SetProjectIniValue(project, "Bpp", "24"); },
                    "画面モードが不正です！", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged palette picture ends start-up with its box and report line,
// and the program with status 1.
TEST_F(PlayerRun, ADamagedPalettePictureEndsWithItsBoxAndStatus1) {
  const fs::path picture = Project() / "bmp" / "plt" / "Palette.bmp";
  const std::string intact = ReadTextFile(picture);
  // The little-endian 32-bit word at `offset` set to `value`.
  const auto patched = [&](std::size_t offset, std::uint32_t value) {
    std::string bytes = intact;
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"half", intact.substr(0, intact.size() / 2)},
      {"huge pixel offset", patched(10, 0x7FFFFFF0u)},
      {"huge width", patched(18, 0x7FFFFFF0u)},
      {"huge height", patched(22, 0x7FFFFFF0u)},
  };
  const std::string box = Utf8("bmp\\plt\\Palette.bmp の読み込みに失敗！");
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    WriteTextFile(picture, bytes);
    fs::remove(Transcript());
    fs::remove(Project() / "Report_Game.txt");
    const ProgramResult result = Play();
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(Read(Transcript()).find("message [" + Utf8("エラー") + "] " + box), std::string::npos)
        << Read(Transcript());
    EXPECT_NE(Read(Project() / "Report_Game.txt").find("\n" + box + "\n"), std::string::npos)
        << Read(Project() / "Report_Game.txt");
    EXPECT_FALSE(fs::exists(StateFile()));
  }
}

// A story save of a gigabyte or four (sparse) is refused as damaged with
// its report line when the title lists the slots, and the list opens in as
// little memory as without it: the file is never read.
TEST_F(PlayerRun, AHugeStorySaveIsRefusedAndTheSlotListOpensAsWithoutIt) {
  // "つづきから" opens the slot list.
  WriteTextFile(m_Folder / "slots.txt", "60 DOWN down\n62 DOWN up\n70 Z down\n72 Z up\n");
  m_Env.Set("PLAYER_INPUT_SCRIPT", (m_Folder / "slots.txt").string());
  m_Env.Set("PLAYER_FRAMES", "100");
  const auto peakKilobytes = [&] {
    std::smatch match;
    const std::string state = Read(StateFile());
    return std::regex_search(state, match, std::regex("\"peak_rss_kb\": ([0-9]+)")) ? std::stoll(match[1]) : -1;
  };
  ASSERT_EQ(Play().status, 0);
  const long long without = peakKilobytes();
  ASSERT_GT(without, 0);

  const fs::path save = Project() / "user_data" / "story" / "Story01.dat";
  for (const std::uintmax_t size : {std::uintmax_t{1} << 30, std::uintmax_t{4} << 30}) {
    SCOPED_TRACE(size);
    fs::remove(Project() / "Report_Game.txt");
    fs::remove(StateFile());
    fs::create_directories(save.parent_path());
    WriteTextFile(save, "");
    fs::resize_file(save, size);
    const ProgramResult result = Play();
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(Read(StateFile()).find("\"frame\": 100"), std::string::npos) << Read(StateFile());
    EXPECT_NE(Read(Project() / "Report_Game.txt").find("user_data\\story\\Story01.dat : larger than "),
              std::string::npos)
        << Read(Project() / "Report_Game.txt");
    EXPECT_LT(peakKilobytes(), without + 32 * 1024);
  }
}

// A fatal error while the game runs (a replay file that cannot be read,
// chosen from the title) ends the program with status 1; a quit from the
// title's menu ends it with 0.
TEST_F(PlayerRun, AnErrorWhileTheGameRunsEndsWithStatus1AndAQuitWith0) {
  WriteTextFile(Project() / "user_data" / "rpl4" / "bad.rpl4_566", "damaged");
  // The title's fifth item is the replay, the seventh the quit.
  WriteTextFile(m_Folder / "replay.txt",
                "60 DOWN down\n62 DOWN up\n70 DOWN down\n72 DOWN up\n80 DOWN down\n82 DOWN up\n"
                "90 DOWN down\n92 DOWN up\n110 Z down\n112 Z up\n");
  m_Env.Set("PLAYER_INPUT_SCRIPT", (m_Folder / "replay.txt").string());
  m_Env.Set("PLAYER_FRAMES", "300");
  UseDialogScript("open user_data/rpl4/bad.rpl4_566\n");
  ProgramResult result = Play();
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(Read(Transcript()).find("bad.rpl4_566"), std::string::npos) << Read(Transcript());

  WriteTextFile(m_Folder / "quit.txt", "60 UP down\n62 UP up\n80 Z down\n82 Z up\n");
  m_Env.Set("PLAYER_INPUT_SCRIPT", (m_Folder / "quit.txt").string());
  fs::remove(StateFile());
  result = Play();
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string state = Read(StateFile());
  EXPECT_EQ(state.find("\"frame\": 300"), std::string::npos) << "the quit did not end the run: " << state;
}

// The launcher's choice that cannot be kept (Boot.dat cannot be written) is
// told in a box and the report; the game starts with it all the same.
TEST_F(PlayerRun, ALauncherChoiceThatCannotBeKeptIsToldAndTheGameRuns) {
  SetIniValue("Direct3D", "2");
  fs::create_directories(Project() / "user_data" / "Boot.dat");  // a folder in the way
  UseDialogScript("launcher start renderer=0 hide=1\n");
  ExpectFramesRun(Play(), "title");
  const std::string box = Utf8("user_data\\Boot.dat の保存に失敗しました！");
  EXPECT_NE(Read(Transcript()).find(box), std::string::npos) << Read(Transcript());
  EXPECT_NE(Read(Project() / "Report_Game.txt").find(box), std::string::npos);
}

// A named pipe in place of a file that the start reads (the 8-bit blend
// table included: the project runs at 256 colours) never holds the player:
// it starts, or ends with a box, at once, and a pipe is never opened for
// reading in a way that waits for a writer.
struct PipeInPlace {
  const char* file;
  const char* box;  // the box that ends the start; nullptr: it may start
};

class PlayerPipeInPlace : public PlayerRun, public testing::WithParamInterface<PipeInPlace> {
 protected:
  void SetUp() override {
    PlayerRun::SetUp();
    const fs::path settings = Project() / "data" / "System.dat";
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(settings, bytes));
    cSystemData system;
    ASSERT_TRUE(system.LoadBytes(bytes));
    system.m_bFullColour = 0;
    g_nDataVersion = DATA_VERSION;
    ASSERT_TRUE(platform::WriteFileAtomic(settings, system.SaveBytes()));
    SetIniValue("Direct3D", "0");
    SetIniValue("WindowMode", "0");
    SetIniValue("Bpp", "8");
  }
};

TEST_P(PlayerPipeInPlace, StartsOrEndsAtOnce) {
  const PipeInPlace& c = GetParam();
  const fs::path file = Project() / c.file;
  fs::remove(file);  // a file the start reads when it is there (Boot.dat) may be missing
  ASSERT_TRUE(fs::is_directory(file.parent_path())) << file;
  ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  StartedProgram player(PLAYER_PROGRAM, {}, Project());
  const std::optional<ProgramResult> result = player.WaitAtMost(std::chrono::seconds(60));
  ASSERT_TRUE(result) << "the player waits on the pipe";
  if (c.box) {
    EXPECT_EQ(result->status, 1) << result->err;
    EXPECT_NE(Read(Transcript()).find(Utf8(c.box)), std::string::npos) << Read(Transcript());
  } else if (result->status != 0) {
    EXPECT_EQ(result->status, 1) << result->err;
    EXPECT_FALSE(Read(Transcript()).empty()) << "it ended without a box";
  }
}

INSTANTIATE_TEST_SUITE_P(
    StartFiles, PlayerPipeInPlace,
    testing::Values(PipeInPlace{"System.ini", nullptr}, PipeInPlace{"data/System.dat", nullptr},
                    PipeInPlace{"data/database/AnimeSet.dat", nullptr}, PipeInPlace{"data/database/Sound.dat", nullptr},
                    PipeInPlace{"bmp/plt/Palette.bmp", nullptr},
                    PipeInPlace{"bmp/hbt/hbt00.dat", "bmp\\hbt\\hbt00.dat の読み込みに失敗！"},
                    PipeInPlace{"wave/System00.wav", nullptr}, PipeInPlace{"user_data/Option.dat", nullptr},
                    PipeInPlace{"user_data/Boot.dat", nullptr}),
    [](const auto& info) {
      std::string name;
      for (const char c : std::string_view(info.param.file)) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      }
      return name;
    });

}  // namespace

// The launcher and the name entry, answered by dialog scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "model/user/options.h"
#include "model/settings/system_data.h"
#include "platform/text.h"
#include "shell/launcher_dialog.h"
#include "shell/name_entry_dialog.h"
#include "shell/system_ini.h"
#include "support/scoped_dialog_script.h"
#include "support/scoped_message_boxes.h"
#include "support/temp_folder.h"
#include "support/utf8.h"

namespace fs = std::filesystem;

namespace {

// Keeps what a dialog was shown with, then answers like the script.
class PeekingDialogs : public platform::DialogBackend {
 public:
  explicit PeekingDialogs(std::string_view script) : m_Script(script), m_pPrevious(platform::SetDialogBackend(this)) {}
  ~PeekingDialogs() override { platform::SetDialogBackend(m_pPrevious); }
  int RunDialog(platform::DialogRequest& request) override {
    m_Shown.push_back(request);
    return m_Script.RunDialog(request);
  }
  std::optional<fs::path> ChooseFile(const platform::FileRequest& request) override {
    return m_Script.ChooseFile(request);
  }
  std::vector<platform::DialogRequest> m_Shown;

 private:
  platform::ScriptedDialogs m_Script;
  platform::DialogBackend* m_pPrevious;
};

class LauncherTest : public testing::Test {
 protected:
  void SetUp() override {
    g_Boot = cBootData();
    g_SystemData.m_strTitle = "冒険ゲーム";
    fs::create_directories(m_Folder / "user_data");
  }
  void TearDown() override { g_Boot = cBootData(); }

  TempFolder m_Folder;
  ScopedCurrentFolder m_Current{m_Folder.path()};
  ScopedMessageBoxes m_Boxes;
};

TEST_F(LauncherTest, StartStoresTheChoiceAndSavesBootDat) {
  PeekingDialogs dialogs("launcher start renderer=0 hide=1\n");
  cLauncherDialog launcher(100, 100);
  EXPECT_EQ(launcher.DoModal(), 1);
  EXPECT_EQ(g_Boot.m_nRenderer, 0);
  EXPECT_EQ(g_Boot.m_bNoLauncher, 1);
  cBootData saved;
  ASSERT_EQ(saved.LoadFile("user_data\\Boot.dat"), 1);
  EXPECT_EQ(saved.m_nRenderer, 0);
  EXPECT_EQ(saved.m_bNoLauncher, 1);

  // First use shows Direct3D chosen and the box unticked, under the
  // project's title, over the main window.
  ASSERT_EQ(dialogs.m_Shown.size(), 1u);
  const platform::DialogRequest& shown = dialogs.m_Shown[0];
  EXPECT_EQ(shown.title, "冒険ゲーム");
  EXPECT_EQ(shown.x, 233);
  EXPECT_EQ(shown.y, 204);
  EXPECT_EQ(shown.items.checks.at(IDC_LAUNCHER_DIRECT3D), 1);
  EXPECT_EQ(shown.items.checks.at(IDC_LAUNCHER_DIRECTDRAW), 0);
  EXPECT_EQ(shown.items.checks.at(IDC_LAUNCHER_NO_LAUNCHER), 0);
}

// The launcher shows the stored renderer's button checked and stores the
// button checked when it starts, whichever way the choice changes; an
// unchecked button stores nothing.
TEST_F(LauncherTest, OnlyTheCheckedRendererIsStoredBothWays) {
  struct Case {
    int stored;
    const char* answer;
    int chosen;
  };
  const Case cases[] = {{0, "launcher start renderer=1", 1}, {1, "launcher start renderer=0", 0},
                        {0, "launcher start", 0},             {1, "launcher start", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer + std::string(", stored ") + std::to_string(c.stored));
    cBootData boot;
    boot.m_nRenderer = c.stored;
    ASSERT_EQ(boot.SaveFile("user_data\\Boot.dat"), 1);
    PeekingDialogs dialogs(c.answer);
    SYSTEMINIDATA ini;
    ini.nDirect3D = 2;
    EXPECT_EQ(ChooseRendererAtStartup(ini, 100, 100), 1);
    EXPECT_EQ(ini.nDirect3D, c.chosen);
    ASSERT_EQ(dialogs.m_Shown.size(), 1u);
    EXPECT_EQ(dialogs.m_Shown[0].items.checks.at(IDC_LAUNCHER_DIRECT3D), c.stored == 1 ? 1 : 0);
    EXPECT_EQ(dialogs.m_Shown[0].items.checks.at(IDC_LAUNCHER_DIRECTDRAW), c.stored == 0 ? 1 : 0);
    cBootData saved;
    ASSERT_EQ(saved.LoadFile("user_data\\Boot.dat"), 1);
    EXPECT_EQ(saved.m_nRenderer, c.chosen);
  }
}

TEST_F(LauncherTest, CancelAndTheCloseBoxGiveZeroAndChangeNothing) {
  for (const char* answer : {"launcher cancel renderer=0 hide=1", "launcher close", ""}) {
    SCOPED_TRACE(answer);
    ScopedDialogScript script(answer);
    cLauncherDialog launcher(100, 100);
    EXPECT_EQ(launcher.DoModal(), 0);
    EXPECT_EQ(g_Boot.m_nRenderer, 1);
    EXPECT_EQ(g_Boot.m_bNoLauncher, 0);
    EXPECT_FALSE(fs::exists(m_Folder / "user_data" / "Boot.dat"));
  }
}

TEST_F(LauncherTest, StartUpAsksOnlyWhenSystemIniSaysSoAndNotToldOtherwise) {
  struct Case {
    const char* name;
    int direct3D;
    const char* script;
    int result;
    int direct3DAfter;
    std::size_t answersLeft;
  };
  const Case cases[] = {
      {"Direct3D chosen in System.ini", 1, "launcher start renderer=0", 1, 1, 1},
      {"DirectDraw chosen in System.ini", 0, "launcher start renderer=1", 1, 0, 1},
      {"launcher chooses DirectDraw", 2, "launcher start renderer=0 hide=1", 1, 0, 0},
      {"told not to ask: the stored DirectDraw without asking", 2, "launcher start renderer=1", 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedDialogScript script(c.script);
    SYSTEMINIDATA ini;
    ini.nDirect3D = c.direct3D;
    EXPECT_EQ(ChooseRendererAtStartup(ini, 100, 100), c.result);
    EXPECT_EQ(ini.nDirect3D, c.direct3DAfter);
    EXPECT_EQ(script.PendingAnswers(), c.answersLeft);
  }
}

// Boot.dat may hold any renderer: only 1 is Direct3D.
TEST_F(LauncherTest, AStoredRendererOtherThanDirect3DIsDirectDraw) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 0}, {-1, 0}};  // stored, Direct3D
  for (const auto& [stored, direct3D] : cases) {
    SCOPED_TRACE(stored);
    cBootData boot;
    boot.m_nRenderer = stored;
    boot.m_bNoLauncher = 1;
    ASSERT_EQ(boot.SaveFile("user_data\\Boot.dat"), 1);
    ScopedDialogScript script("");
    SYSTEMINIDATA ini;
    ini.nDirect3D = 2;
    EXPECT_EQ(ChooseRendererAtStartup(ini, 100, 100), 1);
    EXPECT_EQ(ini.nDirect3D, direct3D);
  }
}

TEST_F(LauncherTest, CancelAtStartUpEndsTheProgram) {
  ScopedDialogScript script("launcher cancel");
  SYSTEMINIDATA ini;
  ini.nDirect3D = 2;
  EXPECT_EQ(ChooseRendererAtStartup(ini, 100, 100), 0);
  EXPECT_TRUE(m_Boxes.Shown().empty());
}

struct NameCase {
  const char* name;
  std::string before;
  std::string typed;  // UTF-8, typed one character at a time
  std::string after;  // CP932
};

const NameCase kNameCases[] = {
    {"ThreeLetters", "OLD", "ABC", "ABC"},
    {"FourthLetterIsCutOff", "OLD", "ABCD", "ABC"},
    {"ThreeDoubleByteCharactersFillSixBytes", "", Utf8(u8"表示ソア"), "表示ソ"},
    {"HalfWidthKatakanaCountsOneByteEach", "", Utf8(u8"ｱｲｳｴ"), "ｱｲｳ"},
    {"MixedWidths", "", Utf8(u8"A表B示"), "A表B"},
    {"TextWithoutACp932FormIsRefused", "", Utf8(u8"a\U0001F600b\u00E9c"), "abc"},
    {"NothingTyped", "OLD", "", ""},
};

class NameEntryTest : public testing::TestWithParam<NameCase> {};

TEST_P(NameEntryTest, OkStoresWhatTheEditKept) {
  const NameCase& c = GetParam();
  ScopedDialogScript script("name " + c.typed + "\n");
  std::string name = c.before;
  cNameEntryDialog dialog(&name, true, 100, 100);
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_EQ(name, c.after);
}

INSTANTIATE_TEST_SUITE_P(Typing, NameEntryTest, testing::ValuesIn(kNameCases),
                         [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// Escape is the command IDCANCEL, which neither dialog takes: the dialog
// stays for the next answer, and without one it is closed.
TEST_F(LauncherTest, EscapeLeavesBothDialogsUp) {
  {
    ScopedDialogScript script("launcher escape\nlauncher start renderer=0\n");
    cLauncherDialog launcher(100, 100);
    EXPECT_EQ(launcher.DoModal(), 1);
    EXPECT_EQ(g_Boot.m_nRenderer, 0);
  }
  {
    ScopedDialogScript script("name escape\nname ABC\n");
    std::string name = "OLD";
    cNameEntryDialog dialog(&name, true, 100, 100);
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(name, "ABC");
  }
  {
    ScopedDialogScript script("name escape\n");
    std::string name = "OLD";
    cNameEntryDialog dialog(&name, true, 100, 100);
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(name, "OLD");
  }
}

TEST(NameEntry, ClosingStoresNothing) {
  ScopedDialogScript script("name close\n");
  std::string name = "OLD";
  cNameEntryDialog dialog(&name, true, 100, 100);
  EXPECT_EQ(dialog.DoModal(), 0);
  EXPECT_EQ(name, "OLD");
}

TEST(NameEntry, ShowsTheNameCutToItsLimitsSelectedAtItsPlace) {
  for (const bool windowed : {true, false}) {
    PeekingDialogs dialogs("name close");
    std::string name = "長すぎる名前";
    cNameEntryDialog dialog(&name, windowed, 100, 50);
    dialog.DoModal();
    ASSERT_EQ(dialogs.m_Shown.size(), 1u);
    EXPECT_EQ(dialogs.m_Shown[0].items.texts.at(IDC_NAME_EDIT), "長すぎ");
    EXPECT_EQ(dialogs.m_Shown[0].x, windowed ? 340 : 240);
    EXPECT_EQ(dialogs.m_Shown[0].y, windowed ? 270 : 220);
    EXPECT_EQ(name, "長すぎる名前");
  }
}

// A stored name too long is cut by whole characters, found from the start
// of the name: a trail byte in the lead-byte range is never taken for the
// lead byte of a last character.
TEST(NameEntry, AStoredNameIsCutByWholeCharactersFromItsStart) {
  struct Case {
    std::string stored, kept;
  };
  const Case cases[] = {
      {"ABC", "ABC"},                         // at the limit
      {"ABCD", "ABC"},                        // one past it
      {"AB\x88\x9F" "C", "AB\x88\x9F"},       // "AB亜C": 9F 43 is no character
      {"A\x88\x9F\x88\x9F" "C", "A\x88\x9F\x88\x9F"},  // "A亜亜C"
      {"A\x88\x9F" "BC", "A\x88\x9F" "B"},      // "A亜BC"
      {"AB\x88\x9F\x88\x9F", "AB\x88\x9F"},   // "AB亜亜": cut after a whole double-byte character
      {"\x88\x9F\x88\x9F\x88\x9F", "\x88\x9F\x88\x9F\x88\x9F"},  // three double-byte characters fill it
      {"\x88\x9F\x88\x9F\x88\x9F" "C", "\x88\x9F\x88\x9F\x88\x9F"},  // and a fourth byte is past it
      {"A\r\nB", "A"},                      // its first line
      {"\r\nAB", ""},
  };
  for (const Case& c : cases) {
    ScopedDialogScript script("name ok\n");
    std::string name = c.stored;
    cNameEntryDialog dialog(&name, true, 100, 100);
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(name, c.kept) << platform::Cp932ToUtf8(c.stored);
  }
}

// An input method commits its characters at once: the edit reads them back
// through its buffer and keeps what fits, while a line that is still too
// long puts back the text it had.
class CommittingDialogs : public platform::DialogBackend {
 public:
  explicit CommittingDialogs(std::vector<std::string> commits)
      : m_vCommits(std::move(commits)), m_pPrevious(platform::SetDialogBackend(this)) {}
  ~CommittingDialogs() override { platform::SetDialogBackend(m_pPrevious); }
  int RunDialog(platform::DialogRequest& request) override {
    std::string& text = request.items.texts[IDC_NAME_EDIT];
    for (const std::string& commit : m_vCommits) {
      std::string changed = text + commit;
      request.onEditChange(IDC_NAME_EDIT, changed);
      text = changed;
    }
    return request.onCommand(IDC_NAME_OK) ? IDC_NAME_OK : 0;
  }
  std::optional<fs::path> ChooseFile(const platform::FileRequest&) override { return std::nullopt; }

 private:
  std::vector<std::string> m_vCommits;
  platform::DialogBackend* m_pPrevious;
};

TEST(NameEntry, AnInputMethodsCommitKeepsWhatTheBufferReadsBack) {
  struct Case {
    const char* name;
    std::vector<std::string> commits;  // UTF-8
    std::string kept;                  // CP932
  };
  const Case cases[] = {
      {"ThreeWideFitTheBuffer", {Utf8(u8"表示ソ")}, "表示ソ"},
      {"FourWideKeepTheFirstThree", {Utf8(u8"表示ソア")}, "表示ソ"},
      {"AWideOnePastTheBufferAfterALetter", {"A", Utf8(u8"表示ソ")}, "A表示"},
      {"FourLettersFitTheBufferButNotTheLine", {"ab", "cdef"}, "ab"},
      {"ThreeLettersAndAWideOne", {Utf8(u8"abc表")}, ""},
      // The edit has one line: a second one puts back the text it had.
      {"APastedSecondLine", {"A", "\r\nB"}, "A"},
      {"TwoLinesAtOnce", {"A\r\nB"}, ""},
      {"ALineFeedAlone", {"A", "\nB"}, "A"},
      {"ALineBreakLast", {"AB", "\r\n"}, "AB"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> commits;
    for (const std::string& commit : c.commits) commits.push_back(platform::Utf8ToCp932(commit));
    CommittingDialogs dialogs(commits);
    std::string name = "";
    cNameEntryDialog dialog(&name, true, 100, 100);
    EXPECT_EQ(dialog.DoModal(), 1) << c.name;
    EXPECT_EQ(name, c.kept) << c.name;
  }
}

TEST(NameEntry, TheOptionsNameWhenStartedFromTheOptionsItemElseTheStagesName) {
  std::string stageName;
  EXPECT_EQ(NameEntryTarget(TITLE_OPTION, &stageName), &g_OptionData.m_strName);
  EXPECT_EQ(NameEntryTarget(TITLE_OPTION, nullptr), &g_OptionData.m_strName);
  EXPECT_EQ(NameEntryTarget(0, &stageName), &stageName);
  EXPECT_EQ(NameEntryTarget(0, nullptr), nullptr);

  // Bound to nothing: the edit still limits, OK stores nothing.
  ScopedDialogScript script("name ABCD");
  cNameEntryDialog dialog(nullptr, true, 100, 100);
  EXPECT_EQ(dialog.DoModal(), 1);
}

}  // namespace

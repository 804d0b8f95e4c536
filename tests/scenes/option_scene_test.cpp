// The options scene driven frame by frame: each option stepped, applied and
// written when the scene is left; a cancelled edit puts the value back; the
// volume reaches every buffer of every sound; music is set up again on
// leaving; the name entry; a failed write is reported.
#include "scenes/front_end/option_scene.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "base/report.h"
#include "model/settings/paths.h"
#include "platform/audio/wave_file.h"
#include "shell/sound/bgm.h"
#include "shell/sound/sound_effects.h"
#include "support/front_end_harness.h"
#include "support/front_end_pictures.h"
#include "support/scoped_audio.h"
#include "support/temp_folder.h"

namespace {

// Each case runs in a temporary folder made current, with the front-end pictures, a user_data
// folder, an open report file and the option scene already started, and drives the scene by key
// presses through m_Harness.
class OptionSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Harness.Started());
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
    WriteFrontEndPictures(m_Folder.path());
    // Option.dat is written under this folder. AFailedWriteIsReportedAndTheOptionsStay puts a
    // plain file in its place so that the write fails.
    std::filesystem::create_directories(m_Folder / "user_data");
    RegisterOptionScene();
    m_Harness.Start(SCENE_OPTION);
  }
  // LeavingSetsTheMusicUpOnlyWhenItIsOn can leave g_Bgm set up, so releasing it here keeps that
  // from carrying into the next case.
  void TearDown() override { g_Bgm.Release(); }

  // Runs the fade-in frames. State 1 is where the scene takes menu keys, and every Edit below
  // depends on it.
  void ShowOptions() {
    m_Harness.Idle(kFrontEndFadeFrames);
    ASSERT_EQ(m_Harness.Scene()->m_nState, 1);
  }
  // Edits the entry on `row`: decide, then the keys, then decide or cancel.
  void Edit(int row, const std::vector<int>& keys, int end) {
    for (int i = 0; i < row; ++i) m_Harness.Press(CURSOR_DOWN);
    m_Harness.Press(0, MENU_DECIDE);
    for (int key : keys) m_Harness.Press(key);
    m_Harness.Press(0, end);
  }
  // The static_cast holds only while the scene registered for SCENE_OPTION is a cOptionScene.
  cOptionScene& Options() { return *static_cast<cOptionScene*>(g_SceneManager.Scene(SCENE_OPTION)); }
  // Option.dat as written.
  cOptionData Written() {
    cOptionData written;
    EXPECT_EQ(written.LoadFile(g_astrFilePath[PATH_OPTION]), 1);
    return written;
  }
  // Returns the scene number that the harness reports once the scene has changed.
  int Leave() {
    m_Harness.Press(0, MENU_CANCEL);
    return m_Harness.RunUntilSceneChanges();
  }

  // Members are built in this order and destroyed in reverse. The harness goes first, then the old
  // current folder is entered again, and only then is the temporary folder removed.
  TempFolder m_Folder;
  ScopedCurrentFolder m_Current{m_Folder.path()};
  FrontEndHarness m_Harness;
};

struct StepCase {
  int row;
  std::vector<int> keys;
  std::int32_t before;
  std::int32_t after;
  // A pointer to a member lets one table of cases step, check and compare any int field of
  // cOptionData.
  std::int32_t cOptionData::*field;
};

TEST_F(OptionSceneTest, EachOptionIsSteppedWithWrappingAndWrittenOnLeaving) {
  // The ranges shown are palette 0..23, music 0..1, volume 0..10 and ranking mode 0..3, and
  // CURSOR_DOWN lowers the value. Out of range, a value above the top goes to 0 and one below the
  // bottom goes to the top. For example, volume 40 stepped down gives 39 and then 0, and INT_MIN
  // stepped down gives 10.
  const StepCase cases[] = {
      {OPTION_PALETTE, {CURSOR_DOWN}, 0, 23, &cOptionData::m_nPalette},
      {OPTION_PALETTE, {CURSOR_UP, CURSOR_UP}, 22, 0, &cOptionData::m_nPalette},
      {OPTION_MUSIC, {CURSOR_UP}, 0, 1, &cOptionData::m_bBgm},
      {OPTION_VOLUME, {CURSOR_UP}, 10, 0, &cOptionData::m_nVolume},
      {OPTION_VOLUME, {CURSOR_DOWN, CURSOR_DOWN}, 5, 3, &cOptionData::m_nVolume},
      {OPTION_RANKING_MODE, {CURSOR_DOWN}, 0, 3, &cOptionData::m_nRankingMode},
      // Damaged values: one step that leaves the range wraps to its other end.
      {OPTION_VOLUME, {CURSOR_UP}, 40, 0, &cOptionData::m_nVolume},
      {OPTION_VOLUME, {CURSOR_DOWN}, 40, 0, &cOptionData::m_nVolume},
      {OPTION_PALETTE, {CURSOR_UP}, -5, 23, &cOptionData::m_nPalette},
      {OPTION_RANKING_MODE, {CURSOR_DOWN}, 9, 0, &cOptionData::m_nRankingMode},
      {OPTION_MUSIC, {CURSOR_DOWN}, 5, 0, &cOptionData::m_bBgm},
      {OPTION_VOLUME, {CURSOR_UP}, INT_MAX, 0, &cOptionData::m_nVolume},
      {OPTION_VOLUME, {CURSOR_DOWN}, INT_MIN, 10, &cOptionData::m_nVolume},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.row);
    // Resetting the options and restarting the scene for each case stops one case's value or
    // cursor from leaking into the next.
    g_OptionData = cOptionData();
    g_OptionData.*c.field = c.before;
    m_Harness.Start(SCENE_OPTION);
    // Cleared after Start, so that only the sounds and music of this case's edit and leave are
    // compared.
    m_Harness.sounds.clear();
    m_Harness.music.clear();
    ShowOptions();
    Edit(c.row, c.keys, MENU_DECIDE);
    EXPECT_EQ(g_OptionData.*c.field, c.after);
    // The edit's level of the cursor stack has been popped, leaving the list level alone.
    EXPECT_EQ(g_MenuCursor.Stack().size(), 1u);
    EXPECT_EQ(Leave(), SCENE_TITLE);
    EXPECT_EQ(g_SceneManager.m_nPrevScene, SCENE_OPTION);
    EXPECT_EQ(Written().*c.field, c.after);
    EXPECT_EQ(m_Harness.music, std::vector<int>{BGMREQ_OPTION});
    EXPECT_EQ(m_Harness.sounds, (std::vector<int>{1, 1, 2}));
  }
}

TEST_F(OptionSceneTest, ACancelledEditPutsTheValueBack) {
  g_OptionData.m_nRankingMode = 2;
  ShowOptions();
  // CURSOR_UP would move the ranking mode away from 2. The cancel undoes it and leaves the cursor
  // on the same row.
  Edit(OPTION_RANKING_MODE, {CURSOR_UP}, MENU_CANCEL);
  EXPECT_EQ(g_OptionData.m_nRankingMode, 2);
  EXPECT_EQ(g_MenuCursor.Stack().size(), 1u);
  EXPECT_EQ(g_MenuCursor.Current()->nRow, OPTION_RANKING_MODE);
  EXPECT_EQ(m_Harness.Scene()->m_nState, 1);
}

TEST_F(OptionSceneTest, TheVolumeReachesEveryBufferOfEverySoundAndACancelRestoresIt) {
  ScopedAudio audio;
  const std::vector<std::int16_t> samples(100, 1000);
  const auto wave = platform::MakeWaveFile(samples, 22050, 1);
  WriteTextFile(m_Folder / "beep.wav", std::string(wave.begin(), wave.end()));
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  g_vSound.resize(2);
  ASSERT_TRUE(DS_LoadSound(&g_vSound[0], "beep.wav", 2, -800));
  ASSERT_TRUE(DS_LoadSound(&g_vSound[1], "beep.wav", 1, -800));
  g_OptionData.m_nVolume = 4;
  // Reads both buffers of the first sound, which was loaded with 2, and the one buffer of the
  // second.
  const auto volumes = [] {
    return std::vector<int>{DS_GetVolume(&g_vSound[0], 0), DS_GetVolume(&g_vSound[0], 1), DS_GetVolume(&g_vSound[1], 0)};
  };
  ShowOptions();
  for (int i = 0; i < OPTION_VOLUME; ++i) m_Harness.Press(CURSOR_DOWN);
  m_Harness.Press(0, MENU_DECIDE);
  m_Harness.Press(CURSOR_UP);
  // Volume 4 stepped up to 5 gives -500 on every buffer.
  EXPECT_EQ(volumes(), (std::vector<int>{-500, -500, -500}));
  m_Harness.Press(CURSOR_DOWN);
  m_Harness.Press(CURSOR_DOWN);
  m_Harness.Press(CURSOR_DOWN);
  // Three steps down reach volume 2, which gives -2000.
  EXPECT_EQ(volumes(), (std::vector<int>{-2000, -2000, -2000}));
  m_Harness.Press(0, MENU_CANCEL);
  // Cancel returns the buffers to the -800 they were loaded with.
  EXPECT_EQ(volumes(), (std::vector<int>{-800, -800, -800}));
  DS_Release();
  g_vSound.clear();
}

TEST_F(OptionSceneTest, LeavingSetsTheMusicUpOnlyWhenItIsOn) {
  ScopedAudio audio;
  std::vector<std::string> ogg, midi;
  SetDefaultBgmNames(ogg, midi);
  ASSERT_EQ(g_Bgm.Init(1, &ogg, &midi, 5), 1);
  g_OptionData.m_bBgm = 1;
  ShowOptions();
  Edit(OPTION_MUSIC, {CURSOR_UP}, MENU_DECIDE);
  EXPECT_TRUE(g_Bgm.IsInit());  // takes effect only when leaving
  EXPECT_EQ(Leave(), SCENE_TITLE);
  EXPECT_FALSE(g_Bgm.IsInit());

  // g_Bgm was released by the first leave, so turning the music back on has to set it up again.
  m_Harness.Start(SCENE_OPTION);
  ShowOptions();
  Edit(OPTION_MUSIC, {CURSOR_DOWN}, MENU_DECIDE);
  EXPECT_EQ(Leave(), SCENE_TITLE);
  EXPECT_TRUE(g_Bgm.IsInit());
  EXPECT_EQ(g_Bgm.SlotKind(4), 0);  // five slots
}

TEST_F(OptionSceneTest, TheNameIsEditedInTheNameEntry) {
  // This hook stands in for the name-entry screen. The name it sets has to reach Option.dat when
  // the scene is left.
  m_Harness.nameEntry = [] { g_OptionData.m_strName = "XYZ"; };
  ShowOptions();
  for (int i = 0; i < OPTION_RANKING_NAME; ++i) m_Harness.Press(CURSOR_DOWN);
  m_Harness.Press(0, MENU_DECIDE);
  EXPECT_EQ(m_Harness.nameEntries, 1);
  EXPECT_EQ(m_Harness.Scene()->m_nState, 1);
  EXPECT_EQ(g_MenuCursor.Stack().size(), 1u);
  EXPECT_EQ(Leave(), SCENE_TITLE);
  EXPECT_EQ(Written().m_strName, "XYZ");
}

// The default list has no back entry: only cancel leaves. A project's list
// with six entries leaves from the sixth; with none enabled the palette
// stands alone.
TEST_F(OptionSceneTest, TheRowsAreTheEnabledEntriesOfTheProjectsList) {
  ShowOptions();
  EXPECT_EQ(Options().m_nItemCount, cSystemData::kOptionItems);
  EXPECT_EQ(Leave(), SCENE_TITLE);

  // With the music entry disabled, the count is one short of the six entries.
  g_SystemData.m_vOptionItems.resize(OPTION_ITEM_COUNT + 2);  // entries past the six are left out
  g_SystemData.m_vOptionItems[OPTION_MUSIC].m_bEnabled = 0;
  m_Harness.Start(SCENE_OPTION);
  ShowOptions();
  EXPECT_EQ(Options().m_nItemCount, OPTION_ITEM_COUNT - 1);
  // CURSOR_UP from the first row wraps to the last row, which is the sixth entry, and choosing it
  // leaves the scene.
  m_Harness.Press(CURSOR_UP);
  m_Harness.Press(0, MENU_DECIDE);
  EXPECT_EQ(m_Harness.RunUntilSceneChanges(), SCENE_TITLE);

  for (cEdMenuItem& item : g_SystemData.m_vOptionItems) item.m_bEnabled = 0;
  m_Harness.Start(SCENE_OPTION);
  ShowOptions();
  EXPECT_EQ(Options().m_nItemCount, 1);
  EXPECT_EQ(Options().m_anItem[0], OPTION_PALETTE);
}

TEST_F(OptionSceneTest, AFailedWriteIsReportedAndTheOptionsStay) {
  std::filesystem::remove_all(m_Folder / "user_data");
  WriteTextFile(m_Folder / "user_data", "not a folder");
  ShowOptions();
  Edit(OPTION_PALETTE, {CURSOR_UP}, MENU_DECIDE);
  EXPECT_EQ(Leave(), SCENE_TITLE);
  // The palette that was stepped from 0 to 1 stays in memory even though Option.dat could not be
  // written.
  EXPECT_EQ(g_OptionData.m_nPalette, 1);
  EXPECT_NE(ReadTextFile(m_Folder / "Report_Game.txt").find("Option.dat"), std::string::npos);
}

}  // namespace

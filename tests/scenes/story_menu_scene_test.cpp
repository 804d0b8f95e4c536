// The story menu driven frame by frame: cancel and the back entries, saving
// into a slot (the list opens on the slot in use, the prompt starts on "do
// not", a failed write changes nothing), and the auto-save switch.
#include "scenes/front_end/story_menu_scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/report.h"
#include "support/front_end_harness.h"
#include "support/front_end_pictures.h"
#include "support/temp_folder.h"

namespace {

// Rows of the story menu from the top; Open presses down this many times, so the values must keep
// the menu's order.
enum { ENTRY_SAVE, ENTRY_AUTO_SAVE, ENTRY_BACK, ENTRY_TITLE };

class StoryMenuSceneTest : public testing::Test {
 protected:
  // The report is opened first so that a failed save can be read back from Report_Game.txt. The
  // slots are reset to STORY_SLOT_COUNT empty ones, so no slot starts out used. The scene is
  // started only after it has been registered.
  void SetUp() override {
    ASSERT_TRUE(m_Harness.Started());
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
    WriteFrontEndPictures(m_Folder.path());
    std::filesystem::create_directories(m_Folder / "user_data" / "story");
    RegisterStoryMenuScene();
    g_SaveSlots.assign(STORY_SLOT_COUNT, cSaveSlot());
    m_Harness.Start(SCENE_STORYMENU);
  }

  // After the fade, state 1 means the menu is waiting. Clearing the sounds after the decide leaves
  // each test's sound list counting only what follows opening the entry.
  void Open(int entry) {
    m_Harness.Idle(kFrontEndFadeFrames);
    ASSERT_EQ(m_Harness.Scene()->m_nState, 1);
    for (int i = 0; i < entry; ++i) m_Harness.Press(CURSOR_DOWN);
    m_Harness.Press(0, MENU_DECIDE);
    m_Harness.sounds.clear();
  }
  int State() { return m_Harness.Scene()->m_nState; }
  // The slot is zero-based but the file name is one-based, so slot 5 is Story06.dat.
  bool SlotFileExists(int slot) { return std::filesystem::exists(m_Folder / "user_data" / "story" / ("Story0" + std::to_string(slot + 1) + ".dat")); }

  TempFolder m_Folder;
  // Members are built in declaration order, so the current folder is already the temp folder when
  // the harness starts and relative files land there.
  ScopedCurrentFolder m_Current{m_Folder.path()};
  FrontEndHarness m_Harness;
};

TEST_F(StoryMenuSceneTest, CancelAndTheBackEntriesLeaveForTheirScenes) {
  m_Harness.Idle(kFrontEndFadeFrames);
  m_Harness.Press(0, MENU_CANCEL);
  EXPECT_EQ(m_Harness.RunUntilSceneChanges(), SCENE_WORLDMAP);
  EXPECT_EQ(g_SceneManager.m_nPrevScene, SCENE_STORYMENU);
  EXPECT_EQ(m_Harness.music, std::vector<int>{BGMREQ_MAP});

  m_Harness.Start(SCENE_STORYMENU);
  Open(ENTRY_BACK);
  EXPECT_EQ(m_Harness.RunUntilSceneChanges(), SCENE_WORLDMAP);

  m_Harness.Start(SCENE_STORYMENU);
  Open(ENTRY_TITLE);
  // Because the first row is "do not", this decide only closes the prompt: one cursor is left on
  // the stack, still on the title row.
  m_Harness.Press(0, MENU_DECIDE);  // the prompt starts on "do not"
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(g_MenuCursor.Stack().size(), 1u);
  EXPECT_EQ(g_MenuCursor.Current()->nRow, ENTRY_TITLE);
  // This opens the prompt again; up moves to "yes" and decide leaves for the title.
  m_Harness.Press(0, MENU_DECIDE);
  m_Harness.Press(CURSOR_UP);
  m_Harness.Press(0, MENU_DECIDE);
  EXPECT_EQ(m_Harness.RunUntilSceneChanges(), SCENE_TITLE);
  EXPECT_EQ(m_Harness.sounds, (std::vector<int>{1, 1, 1}));
}

TEST_F(StoryMenuSceneTest, SavingOpensOnTheSlotInUseAndNeedsTheFirstAnswer) {
  // With slot 4 in use the list opens on row 4, and down moves to slot 5.
  g_SaveData.m_nSaveSlot = 4;
  g_SaveData.m_nScore = 321;
  Open(ENTRY_SAVE);
  EXPECT_EQ(g_MenuCursor.Current()->nRow, 4);
  m_Harness.Press(CURSOR_DOWN);
  m_Harness.Press(0, MENU_DECIDE);
  // The prompt starts on "do not", so this decide writes nothing.
  m_Harness.Press(0, MENU_DECIDE);  // "do not"
  EXPECT_FALSE(SlotFileExists(5));
  m_Harness.Press(0, MENU_DECIDE);
  m_Harness.Press(CURSOR_UP);
  m_Harness.Press(0, MENU_DECIDE);
  EXPECT_TRUE(SlotFileExists(5));
  EXPECT_EQ(g_SaveData.m_nSaveSlot, 5);
  EXPECT_EQ(g_SaveSlots[5].m_bUsed, 1);
  EXPECT_EQ(m_Harness.sounds, (std::vector<int>{1, 1, 1, 5}));
  cSaveData saved;
  ASSERT_EQ(saved.LoadStory(5), 1);
  EXPECT_EQ(saved.m_nScore, 321);
  EXPECT_EQ(saved.m_nSaveSlot, 5);
  // Cancel from the slot list goes back to the menu with a single cursor.
  m_Harness.Press(0, MENU_CANCEL);
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(g_MenuCursor.Stack().size(), 1u);
}

TEST_F(StoryMenuSceneTest, ANewStorysListOpensOnTheFirstSlotAndAFailedSaveChangesNothing) {
  // A plain file where the story folder should be makes every slot write fail.
  std::filesystem::remove_all(m_Folder / "user_data" / "story");
  WriteTextFile(m_Folder / "user_data" / "story", "not a folder");
  Open(ENTRY_SAVE);
  m_Harness.Frame();
  EXPECT_EQ(g_MenuCursor.Current()->nRow, 0);
  m_Harness.Press(0, MENU_DECIDE);
  m_Harness.Press(CURSOR_UP);
  m_Harness.Press(0, MENU_DECIDE);
  EXPECT_EQ(g_SaveData.m_nSaveSlot, -1);
  EXPECT_EQ(g_SaveSlots[0].m_bUsed, 0);
  // The failed write plays sound 3, leaves the slot and the save unchanged, and names Story01.dat
  // in the report.
  EXPECT_EQ(m_Harness.sounds, (std::vector<int>{1, 3}));
  EXPECT_NE(ReadTextFile(m_Folder / "Report_Game.txt").find("Story01.dat"), std::string::npos);
}

TEST_F(StoryMenuSceneTest, AutoSaveOnSavesAtOnceAndWithoutASlotOnlyTellsSo) {
  Open(ENTRY_AUTO_SAVE);
  // With no slot in use, choosing "on" only shows a message, and the next decide closes it without
  // changing the setting.
  m_Harness.Press(CURSOR_UP);
  m_Harness.Press(0, MENU_DECIDE);  // closes the message
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(g_SaveData.m_bAutoSave, 0);
  EXPECT_EQ(m_Harness.sounds, (std::vector<int>{1}));

  // Once slot 2 is in use, the switch opens on its current value (row 1, off), and choosing "on"
  // saves into slot 2 at once.
  g_SaveData.m_nSaveSlot = 2;
  m_Harness.Press(0, MENU_DECIDE);
  m_Harness.Frame();
  EXPECT_EQ(g_MenuCursor.Current()->nRow, 1);  // off
  m_Harness.Press(CURSOR_UP);
  m_Harness.Press(0, MENU_DECIDE);
  EXPECT_EQ(g_SaveData.m_bAutoSave, 1);
  cSaveData saved;
  ASSERT_EQ(saved.LoadStory(2), 1);
  EXPECT_EQ(saved.m_bAutoSave, 1);
  // Opened again, it starts on row 0 because auto-save is now on.
  m_Harness.Press(0, MENU_DECIDE);
  m_Harness.Frame();
  EXPECT_EQ(g_MenuCursor.Current()->nRow, 0);  // on
  m_Harness.Press(CURSOR_DOWN);
  m_Harness.Press(0, MENU_DECIDE);
  EXPECT_EQ(g_SaveData.m_bAutoSave, 0);
}

}  // namespace

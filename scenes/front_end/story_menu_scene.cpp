/*
 * Runs the story menu as a table of states. SetStates lists SelectMenu, SaveToSlot,
 * SaveToCurrentSlot, BackToMap and BackToTitle as states 1 to 5, so a decided row's item number
 * plus kFirstEntryState picks its state. Each sub-state walks m_nStep: step 0 seeds the cursor,
 * and later steps move, decide and draw. A sub-state pushes its own level onto g_MenuCursor so the
 * menu's row waits beneath it, and CloseSubMenu pops that level and returns to state 1. Each frame
 * redraws the whole screen from FillScreen up.
 */
#include "scenes/front_end/story_menu_scene.h"

#include <algorithm>
#include <memory>
#include <string>

#include "base/checked_access.h"
#include "base/requests.h"
#include "base/screen_size.h"
#include "base/strings.h"
#include "base/wrap_arithmetic.h"
#include "graphics/blit.h"
#include "graphics/device.h"
#include "graphics/font.h"
#include "graphics/frame_effects.h"
#include "graphics/image_table.h"
#include "model/settings/message_box_layout.h"
#include "model/user/save_data.h"
#include "scenes/colour_cycle.h"
#include "scenes/front_end/menu_input.h"
#include "scenes/front_end/message_box_drawing.h"
#include "scenes/scene_manager.h"

namespace {

// The five functions given to SetStates take states 1 to 5 after the fade-in at 0, so the fade-out
// is the next number, 6.
enum eStoryMenuState { STORY_STATE_MENU = 1, STORY_STATE_LEAVE = 6 };
// Entries past the four known ones never reach a state.
constexpr int kFirstEntryState = 2;

// The settings' message texts used here.
enum {
  MESSAGE_MENU_TOTAL_SCORE = 4,
  MESSAGE_SAVE = 12,          // save, and "do not" below it
  MESSAGE_AUTO_SAVE = 14,     // on, and off below it
  MESSAGE_NO_SLOT = 16,
  MESSAGE_TO_TITLE = 17,      // back, and "do not" below it
};

// Counts the characters of the decimal text, so 12345 gives 5. DrawTotalScore calls it only for
// totals above zero, so a minus sign never enters the count.
int Digits(int value) { return static_cast<int>(std::to_string(value).size()); }

// Every state repaints from this fill, so nothing from an earlier frame stays on screen.
void FillScreen() { DDFillRectPal(&g_sdBackBuffer, 0, 0, kScreenWidth, kScreenHeight, 16); }

}  // namespace

cStoryMenuScene::cStoryMenuScene()
    : cFrontEndScene(MENU_ONE_SHOT_BUTTONS, {IMAGE_WINDOW, IMAGE_SYMBOL, IMAGE_ACCESSORY}) {
  // The order of this list fixes the state numbers: the n-th function is state n, counting from 1.
  SetStates({static_cast<State>(&cStoryMenuScene::SelectMenu), static_cast<State>(&cStoryMenuScene::SaveToSlot),
             static_cast<State>(&cStoryMenuScene::SaveToCurrentSlot), static_cast<State>(&cStoryMenuScene::BackToMap),
             static_cast<State>(&cStoryMenuScene::BackToTitle)});
}

void cStoryMenuScene::Enter() {
  EnterCommon(BGMREQ_MAP);
  // Row i shows item m_anItem[i]. The returned count is bounded by the array's size, which is
  // passed here.
  m_nItemCount =
      FillEnabledItems(g_SystemData.m_vStoryMenuItems, m_anItem.data(), static_cast<int>(m_anItem.size()));
  // A sub-state opened later starts at its set-up step.
  m_nStep = 0;
}

void cStoryMenuScene::Draw() {
  FillScreen();
  DrawMenu();
  DrawTotalScore();
  CyclePalette();
}

void cStoryMenuScene::DrawMenu() {
  int chars = 0;
  for (int i = 0; i < m_nItemCount; ++i) {
    const char* item = CheckedAt(g_SystemData.m_vStoryMenuItems, m_anItem[i]).m_strText.c_str();
    chars = std::max(chars, CountChars(item, kMostShownChars));
  }
  // The window is one 16-px column wider than the longest item, and 16 px high per row. A
  // 6-character longest item gives a width of 112.
  DDBltFrame(&g_sdBackBuffer, kMenuX, kMenuY, WrapMul32(chars + 1, 16), m_nItemCount * 16, &g_SurfaceTable[IMAGE_WINDOW], 1,
             240);
  for (int i = 0; i < m_nItemCount; ++i)
    g_Font[1].DrawText(&g_sdBackBuffer, kMenuX + 16, kMenuY + 16 * i,
                       CheckedAt(g_SystemData.m_vStoryMenuItems, m_anItem[i]).m_strText.c_str(), 0);
}

void cStoryMenuScene::DrawTotalScore() {
  const int total = g_SaveData.m_nBestTotal;
  // Nothing is drawn when the setting is off or when no positive best total exists yet.
  if (g_SystemData.m_bStoryMenuShowTotal == 0 || total <= 0) return;
  const char* label = CheckedAt(g_SystemData.m_vTexts, MESSAGE_MENU_TOTAL_SCORE).c_str();
  // Each label character and each digit is 16 px wide. A 5-character label with a total of 12345
  // gives a width of 160, so x is half the screen width minus 80.
  const int width = WrapMul32(16, CountChars(label, kMostShownChars) + Digits(total));
  const int x = WrapSub32(kScreenWidth / 2, width / 2);
  g_Font[1].DrawBox(&g_sdBackBuffer, x, kTotalScoreY, width, 16);
  // Only ShownBytes(label) bytes of the label are printed, followed directly by the total.
  g_Font[1].Printf(&g_sdBackBuffer, x, kTotalScoreY, "%.*s%d", ShownBytes(label), label, total);
}

void cStoryMenuScene::FadeIn() {
  Draw();
  // During the fade the cursor rests on the first row of the menu.
  DrawCursor(CURSOR_PICTURE_LIST, CURSORPOS{0, 0, kMenuX, kMenuY});
  if (FadeInStep()) m_nState = STORY_STATE_MENU;
}

void cStoryMenuScene::SelectMenu() {
  // One column of m_nItemCount rows, 16 px apart, so the row stays inside the menu.
  g_MenuCursor.MoveGrid(Directions(), kMenuX, kMenuY, 0, 16, 1, m_nItemCount);
  PlayCursorSound(2);
  if (Decided()) {
    RequestSystemSound(1);
    // The grid move has put the row within the menu.
    m_nState = m_anItem[static_cast<std::size_t>(g_MenuCursor.Current()->nRow)] + kFirstEntryState;
    // Gives the sub-state a fresh cursor level. The menu's row stays below it for CloseSubMenu's
    // Pop.
    g_MenuCursor.Push(0);
    return;
  }
  if (Cancelled()) {
    RequestSystemSound(2);
    m_nState = kFirstEntryState + 2;  // back to the map
    return;
  }
  Draw();
  DrawCursor(CURSOR_PICTURE_LIST, *g_MenuCursor.Current());
}

void cStoryMenuScene::CloseSubMenu() {
  // Dropping the sub-state's level brings back the menu row. Clearing m_nStep makes the next
  // opening seed its cursor again.
  g_MenuCursor.Pop(1);
  m_nStep = 0;
  m_nState = STORY_STATE_MENU;
}

int cStoryMenuScene::MovePrompt(int nFirst, int y) {
  // Centres the two-row box of messages nFirst and nFirst + 1 on the screen's middle. The cursor
  // then moves over its 2 rows, 16 px apart.
  const int x = CenterMessageBoxX(kScreenWidth / 2, nFirst, 2, 1);
  g_MenuCursor.MoveGrid(Directions(), x, y, 0, 16, 1, 2);
  PlayCursorSound(2);
  return x;
}

void cStoryMenuScene::DrawPrompt(int x, int y, int nFirst, int nCount, int bCursor) {
  DrawMessageBox(x, y, nFirst, nCount, bCursor);
  if (bCursor) DrawCursor(CURSOR_PICTURE_LIST, *g_MenuCursor.Current());
}

void cStoryMenuScene::SaveToSlot() {
  if (m_nStep == 0) {
    // The list opens on the slot in use (none: the first, by the list move).
    *g_MenuCursor.Current() = CURSORPOS{0, g_SaveData.m_nSaveSlot, 0, 0};
    m_nStep = 1;
    // The slots are scanned each time the list opens, so the list shows the files as they are now.
    ScanStorySlots(g_SaveSlots);
    // At most kSlotRowsShown rows are shown. Fewer slots show fewer rows.
    m_nSlotRows = std::min(static_cast<int>(g_SaveSlots.size()), kSlotRowsShown);
    m_nSlotTop = g_SaveData.m_nSaveSlot;
  }
  if (m_nStep == 1) {
    g_MenuCursor.MoveList(Directions(), 1, m_nSlotTop, kSlotListY, 16, kSlotListX, m_nSlotRows,
                          static_cast<int>(g_SaveSlots.size()), 1);
    PlayCursorSound(3);
    if (Decided()) {
      RequestSystemSound(1);
      // The prompt gets its own level, so Below() still holds the row of the chosen slot.
      g_MenuCursor.Push(0);
      g_MenuCursor.Current()->nRow = 1;  // the prompt starts on "do not"
      m_nStep = 2;
    } else if (Cancelled()) {
      RequestSystemSound(2);
      CloseSubMenu();
    } else {
      FillScreen();
      DrawStorySlots(&g_sdBackBuffer, kSlotListX, kSlotListY, g_SaveSlots, m_nSlotTop, m_nSlotRows);
      DrawCursor(CURSOR_PICTURE_LIST, *g_MenuCursor.Current());
    }
    return;
  }
  // Step 2: the save prompt drawn over the slot list.
  const int x = MovePrompt(MESSAGE_SAVE, kSavePromptY);
  if (Decided() || Cancelled()) {
    // Only the decided "save" row writes. "Do not" and cancel go back to the list without saving.
    if (Decided() && g_MenuCursor.Current()->nRow == 0) {
      // The saved progress names its own slot; a failed write (reported)
      // leaves the slot in use and the slot's file as they were.
      const int previous = g_SaveData.m_nSaveSlot;
      // The level under the prompt is the slot list, so its row is the chosen slot.
      g_SaveData.m_nSaveSlot = g_MenuCursor.Below()->nRow;
      if (g_SaveData.SaveStory(g_SaveData.m_nSaveSlot)) {
        RequestSystemSound(5);
      } else {
        g_SaveData.m_nSaveSlot = previous;
        RequestSystemSound(3);
      }
    } else {
      RequestSystemSound(Decided() ? 1 : 2);
    }
    // Back to step 1 on the list level, with the list not scanned again.
    g_MenuCursor.Pop(1);
    m_nStep = 1;
    return;
  }
  FillScreen();
  DrawStorySlots(&g_sdBackBuffer, kSlotListX, kSlotListY, g_SaveSlots, m_nSlotTop, m_nSlotRows);
  DrawMessageBox(x, kSavePromptY, MESSAGE_SAVE, 2, 1);
  // The pointer marks the chosen slot in the list while the list cursor sits on the prompt.
  DrawCursor(CURSOR_PICTURE_POINTER, *g_MenuCursor.Below());
  DrawCursor(CURSOR_PICTURE_LIST, *g_MenuCursor.Current());
}

void cStoryMenuScene::SaveToCurrentSlot() {
  if (m_nStep == 0) {
    *g_MenuCursor.Current() = CURSORPOS{0, g_SaveData.m_bAutoSave != 0 ? 0 : 1, 0, 0};
    // A slot of -1 means none is in use, so step 2 shows only the message. Returning here means
    // input is read from the next frame on.
    m_nStep = g_SaveData.m_nSaveSlot == -1 ? 2 : 1;
    return;
  }
  if (m_nStep == 2) {
    // No slot in use yet: only the message, which any button closes.
    if (Decided() || Cancelled()) {
      RequestSystemSound(Decided() ? 1 : 2);
      CloseSubMenu();
      return;
    }
    FillScreen();
    DrawMessageBox(CenterMessageBoxX(kScreenWidth / 2, MESSAGE_NO_SLOT, 1, 0), kNoSlotMessageY, MESSAGE_NO_SLOT, 1, 0);
    return;
  }
  // Step 1: the on/off prompt.
  const int x = MovePrompt(MESSAGE_AUTO_SAVE, kAutoSavePromptY);
  if (Decided()) {
    RequestSystemSound(1);
    if (g_MenuCursor.Current()->nRow == 0) {
      // Switched on, the progress is saved at once, saying so itself.
      const int previous = g_SaveData.m_bAutoSave;
      g_SaveData.m_bAutoSave = 1;
      // A failed save puts the old switch value back.
      if (!g_SaveData.SaveStory(g_SaveData.m_nSaveSlot)) {
        g_SaveData.m_bAutoSave = previous;
        RequestSystemSound(3);
      }
    } else {
      // Switching off writes nothing.
      g_SaveData.m_bAutoSave = 0;
    }
    CloseSubMenu();
    return;
  }
  if (Cancelled()) {
    RequestSystemSound(2);
    CloseSubMenu();
    return;
  }
  FillScreen();
  DrawPrompt(x, kAutoSavePromptY, MESSAGE_AUTO_SAVE, 2, 1);
}

void cStoryMenuScene::BackToMap() {
  // The cursor stack stays: the map's Enter resets it.
  m_nStep = 0;
  // This state runs for a single frame and goes straight to the fade-out, with the map as the next
  // scene.
  m_nState = STORY_STATE_LEAVE;
  g_SceneManager.m_nNextScene = SCENE_WORLDMAP;
}

void cStoryMenuScene::BackToTitle() {
  if (m_nStep == 0) {
    *g_MenuCursor.Current() = CURSORPOS{0, 1, 0, 0};  // starts on "do not"
    m_nStep = 1;
  }
  const int x = MovePrompt(MESSAGE_TO_TITLE, kTitlePromptY);
  // Only a decided row 0 leaves for the title. Any other decision, or cancel, closes the prompt.
  if (Decided() && g_MenuCursor.Current()->nRow == 0) {
    RequestSystemSound(1);
    m_nState = STORY_STATE_LEAVE;
    g_SceneManager.m_nNextScene = SCENE_TITLE;
    return;
  }
  if (Decided() || Cancelled()) {
    RequestSystemSound(Decided() ? 1 : 2);
    CloseSubMenu();
    return;
  }
  FillScreen();
  DrawPrompt(x, kTitlePromptY, MESSAGE_TO_TITLE, 2, 1);
}

void cStoryMenuScene::Leave() {
  // The fade-out goes on frame by frame until FadeOutStep reports it has finished.
  if (!FadeOutStep()) return;
  HandOver(SCENE_STORYMENU);
  // The scene manager may keep this scene: it enters again next time.
  m_nState = SCENE_STATE_ENTER;
}

void RegisterStoryMenuScene() {
  // The factory builds a fresh scene whenever the scene manager asks for SCENE_STORYMENU.
  cSceneManager::SetSceneFactory(SCENE_STORYMENU, [] { return std::make_unique<cStoryMenuScene>(); });
}

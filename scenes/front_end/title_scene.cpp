/*
 * Runs the title screen. Enter collects the enabled title items, puts the cursor on the item that
 * started the last play, and builds the menu once into a work surface. That surface is redrawn
 * only when it is created, when it is lost, or on every 8-bit fade-in frame. SelectMenu stores the
 * chosen item in the scene manager, and Decide sets the play mode and the next scene before
 * jumping to LastState for the fade-out. The continue item instead pushes a cursor level and opens
 * SelectSaveSlot, whose cancel pops back to the menu row. Leave resets the cursor stack and hands
 * over.
 */
#include "scenes/front_end/title_scene.h"

#include <algorithm>
#include <memory>

#include "base/checked_access.h"
#include "base/close_request.h"
#include "base/requests.h"
#include "base/screen_size.h"
#include "base/strings.h"
#include "base/wrap_arithmetic.h"
#include "graphics/blit.h"
#include "graphics/device.h"
#include "graphics/font.h"
#include "graphics/frame_effects.h"
#include "graphics/image_table.h"
#include "model/user/save_data.h"
#include "scenes/colour_cycle.h"
#include "scenes/front_end/menu_input.h"
#include "scenes/front_end/message_box_drawing.h"
#include "scenes/front_end/play_start.h"
#include "scenes/scene_manager.h"
#include "shell/replay_requests.h"

namespace {

enum eTitleState { TITLE_STATE_MENU = 1, TITLE_STATE_SAVE_SLOT = 2 };

// In this mode FadeIn redraws the menu surface on every fade frame.
bool EightBitDirectDraw() { return !g_lpD3DState && g_nBpp == 8; }

}  // namespace

cTitleScene::cTitleScene()
    : cFrontEndScene(MENU_ONE_SHOT_BUTTONS, {IMAGE_TITLE, IMAGE_GAME_MODE, IMAGE_ACCESSORY, IMAGE_WINDOW}) {
  // SelectMenu is state 1 and SelectSaveSlot is state 2, in the order given here.
  SetStates({static_cast<State>(&cTitleScene::SelectMenu), static_cast<State>(&cTitleScene::SelectSaveSlot)});
}

void cTitleScene::Enter() {
  EnterCommon(BGMREQ_TITLE);
  m_nItemCount = FillEnabledItems(g_SystemData.m_vTitleItems, m_anItem.data(), static_cast<int>(m_anItem.size()));
  // The cursor starts on the item that started the last play. An item that
  // is no row stays as the row: the first move wraps it.
  CURSORPOS& cursor = *g_MenuCursor.Current();
  // m_nPlayStart holds an item number, not a row. With items {0, 2, 4} and a last start of 4, the
  // row found is 2.
  cursor.nRow = g_SceneManager.m_nPlayStart;
  const auto end = m_anItem.begin() + m_nItemCount;
  const auto found = std::find(m_anItem.begin(), end, g_SceneManager.m_nPlayStart);
  if (found != end) cursor.nRow = static_cast<int>(found - m_anItem.begin());
  // The picture menu is centred on x 288, so a picture 160 px wide puts the menu at x 208.
  if (g_SystemData.m_bTitlePicture != 0) m_nMenuX = 288 - g_SurfaceTable[IMAGE_GAME_MODE].nWidth / 2;
  CreateMenuSurface();
  m_nStep = 0;
}

void cTitleScene::CreateMenuSurface() {
  if (g_SystemData.m_bTitlePicture != 0) {
    // The extra 32 px is the left margin, because DrawMenuSurface places the rows at x 32.
    m_nMenuWidth = g_SurfaceTable[IMAGE_GAME_MODE].nWidth + 32;
  } else {
    int chars = 0;
    for (int i = 0; i < m_nItemCount; ++i) {
      const char* item = CheckedAt(g_SystemData.m_vTitleItems, m_anItem[i]).m_strText.c_str();
      chars = std::max(chars, CountChars(item, kMostShownChars));
    }
    // Each character is 32 px, plus a 34-px margin, so a 5-character longest item gives 194. The
    // height is 32 per row plus 2, so 3 rows give 98.
    m_nMenuWidth = WrapAdd32(WrapMul32(chars, 32), 34);
  }
  m_nMenuHeight = m_nItemCount * 32 + 2;
  // The content is drawn only when the surface is made.
  if (AddWorkSurface(m_nMenuWidth, m_nMenuHeight, 1)) DrawMenuSurface();
}

void cTitleScene::DrawMenuSurface() {
  DDSURFACEDATA* work = WorkSurface();
  if (!work) return;
  if (g_SystemData.m_bTitlePicture != 0) {
    DDSURFACEDATA* rows = &g_SurfaceTable[IMAGE_GAME_MODE];
    DDFillRectPal(work, 0, 0, m_nMenuWidth, m_nMenuHeight, 0);
    // Row i copies the 32-px band at m_anItem[i] * 32, so item 3 comes from source y 96.
    for (int i = 0; i < m_nItemCount; ++i) DDBlt(work, 32, 32 * i, rows->nWidth, 32, rows, 0, m_anItem[i] * 32, 0);
    return;
  }
  // The window is inset by 1 px on each side of the work surface.
  DDBltFrame(work, 1, 1, m_nMenuWidth - 2, m_nMenuHeight - 2, &g_SurfaceTable[IMAGE_WINDOW], 1, 240);
  for (int i = 0; i < m_nItemCount; ++i)
    g_Font[2].DrawText(work, 32, 32 * i, CheckedAt(g_SystemData.m_vTitleItems, m_anItem[i]).m_strText.c_str(), 0);
}

void cTitleScene::DrawBackground() {
  DDBlt(&g_sdBackBuffer, 0, 0, kScreenWidth, kScreenHeight, &g_SurfaceTable[IMAGE_TITLE], 0, 0, 0);
  // A lost surface gets its content back before it is copied to the screen.
  if (TakeWorkSurfaceLost()) DrawMenuSurface();
  if (DDSURFACEDATA* work = WorkSurface()) DDBlt(&g_sdBackBuffer, m_nMenuX, kMenuY, m_nMenuWidth, m_nMenuHeight, work, 0, 0, 1);
  CyclePalette();
}

void cTitleScene::FadeIn() {
  if (EightBitDirectDraw()) DrawMenuSurface();
  DrawBackground();
  // The menu takes over only once the fade has finished.
  if (FadeInStep()) m_nState = TITLE_STATE_MENU;
}

void cTitleScene::SelectMenu() {
  g_MenuCursor.MoveGrid(Directions(), m_nMenuX, kMenuY, 0, 32, 1, m_nItemCount);
  PlayCursorSound(2);
  if (!Decided()) {
    DrawBackground();
    DrawCursor(CURSOR_PICTURE_LARGE, *g_MenuCursor.Current());
    return;
  }
  RequestSystemSound(1);
  // The grid move has put the row within the menu.
  const int item = m_anItem[static_cast<std::size_t>(g_MenuCursor.Current()->nRow)];
  // Stored so the next Enter puts the cursor on this item.
  g_SceneManager.m_nPlayStart = item;
  Decide(item);
}

void cTitleScene::Decide(int nItem) {
  switch (nItem) {
    case TITLE_NEWGAME:
      SetPlayMode(PLAY_STORY);
      ResetProgress();
      g_SceneManager.m_nNextScene = SCENE_WORLDMAP;
      m_nState = LastState();
      return;
    case TITLE_CONTINUE:
      SetPlayMode(PLAY_STORY);
      // The slot list gets its own cursor level, and its cancel pops back to this menu row.
      g_MenuCursor.Push(0);
      m_nState = TITLE_STATE_SAVE_SLOT;
      m_nStep = 0;
      return;
    case TITLE_CHALLENGE:
      SetPlayMode(PLAY_CHALLENGE);
      // The challenge progress is loaded before the stage list scene opens.
      LoadChallengeProgress();
      g_SceneManager.m_nNextScene = SCENE_STAGESELECT;
      m_nState = LastState();
      return;
    case TITLE_STAGEFILE:
    case TITLE_REPLAY:
      // A cancelled chooser keeps the menu, with the play mode already set.
      SetPlayMode(nItem == TITLE_STAGEFILE ? PLAY_FREESTAGE : PLAY_REPLAY);
      // A zero result means the chooser was cancelled, and the menu state stays.
      if ((nItem == TITLE_STAGEFILE ? OpenStageFile() : RequestReplayOpen()) == 0) return;
      g_SceneManager.m_nNextScene = SCENE_STAGE;
      m_nState = LastState();
      return;
    case TITLE_OPTION:
      g_SceneManager.m_nNextScene = SCENE_OPTION;
      m_nState = LastState();
      return;
    case TITLE_QUIT:
      // The state does not change here: the scene stays in the menu while the close request is
      // served.
      RequestMainWindowClose();
      return;
  }
}

void cTitleScene::SelectSaveSlot() {
  if (m_nStep == 0) {
    *g_MenuCursor.Current() = CURSORPOS{};
    m_nSlotTop = 0;
    m_nStep = 1;
    ScanStorySlots(g_SaveSlots);
  }
  const int count = static_cast<int>(g_SaveSlots.size());
  // Recomputed every frame from the current slot count.
  m_nSlotRows = std::min(count, kSlotRowsShown);
  g_MenuCursor.MoveList(Directions(), 1, m_nSlotTop, kSlotListY, 16, kSlotListX, m_nSlotRows, count, 1);
  PlayCursorSound(3);
  if (Decided()) {
    // A slot that is empty, or whose file cannot be read (any more), keeps
    // the list open and the progress as it was.
    const int slot = g_MenuCursor.Current()->nRow;
    // The slot is loaded only when it is marked used.
    if (!CheckedAt(g_SaveSlots, slot).m_bUsed || !g_SaveData.LoadStory(slot)) {
      RequestSystemSound(3);
      return;
    }
    RequestSystemSound(1);
    g_SceneManager.m_nNextScene = SCENE_WORLDMAP;
    m_nState = LastState();
    return;
  }
  if (Cancelled()) {
    RequestSystemSound(2);
    // Popping returns the cursor to the menu row that opened the list.
    g_MenuCursor.Pop(1);
    m_nState = TITLE_STATE_MENU;
    m_nStep = 0;
    return;
  }
  // The list is drawn over the plain title picture, without the menu surface.
  DDBlt(&g_sdBackBuffer, 0, 0, kScreenWidth, kScreenHeight, &g_SurfaceTable[IMAGE_TITLE], 0, 0, 0);
  CyclePalette();
  DrawStorySlots(&g_sdBackBuffer, kSlotListX, kSlotListY, g_SaveSlots, m_nSlotTop, m_nSlotRows);
  DrawCursor(CURSOR_PICTURE_LIST, *g_MenuCursor.Current());
}

void cTitleScene::Leave() {
  if (!FadeOutStep()) return;
  // The next scene starts with a fresh cursor stack.
  g_MenuCursor.Reset();
  HandOver(SCENE_TITLE);
}

// Any nonzero reply to the open-stage request counts as a started stage.
int cTitleScene::OpenStageFile() { return RequestDialog(WM_REQ_OPEN_STAGE) != 0 ? 1 : 0; }

void RegisterTitleScene() {
  cSceneManager::SetSceneFactory(SCENE_TITLE, [] { return std::make_unique<cTitleScene>(); });
}

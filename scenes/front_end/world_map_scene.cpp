/*
 * Lets the hero walk a grid of cells on the world map, shows the stage entry he stands on, and
 * starts its stage. Enter places the cursor from the save data, finds the point and enabled event
 * under it, makes the ranking work surface, and draws the part of the map in view into the
 * IMAGE_WORLD_MAP surface. Each frame copies that surface and draws the hero, lives and panel on
 * top. The map surface is redrawn only when the view origin moves, after a loss, or on StepBack.
 * MoveCursor walks and opens ConfirmStage on entries, and StartStage records the entry and fades
 * out to the stage. m_BackupCursor, m_LastCell and m_DeclinedCell track cells of the cursor
 * stack's current level.
 */
#include "scenes/front_end/world_map_scene.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "base/checked_access.h"
#include "base/close_request.h"
#include "base/paths.h"
#include "base/report.h"
#include "base/requests.h"
#include "base/screen_size.h"
#include "base/strings.h"
#include "game/core/numeric.h"
#include "graphics/blit.h"
#include "graphics/device.h"
#include "graphics/font.h"
#include "graphics/image_table.h"
#include "model/settings/message_box_layout.h"
#include "model/settings/system_data.h"
#include "model/stage/stage.h"
#include "model/stage/stage_loader.h"
#include "model/user/ranking.h"
#include "model/user/save_data.h"
#include "scenes/front_end/menu_input.h"
#include "scenes/front_end/message_box_drawing.h"
#include "scenes/number_text.h"
#include "scenes/ranking_display.h"
#include "scenes/scene_manager.h"

namespace {

// ConfirmStage is state 2, and LEAVE (3) follows the two functions given to SetStates.
enum eWorldMapState { MAP_STATE_MOVE = 1, MAP_STATE_CONFIRM = 2, MAP_STATE_LEAVE = 3 };

// The settings' message texts used here.
enum {
  MESSAGE_SCORE = 2,
  MESSAGE_ENTER = 10,  // enter, and "do not" below it
};

constexpr int kPromptCentreX = 304;
constexpr int kPanelX = 304;            // the caption and score are centred on it
constexpr int kLivesRight = 605;
constexpr int kHeroFrames = 2;
// The hero's walk counter belongs to the program, not to one opening of the
// map: the walk goes on where it was when the map opens again.
int g_nHeroCounter = 0;

// Only the cell is compared; the pixel places nX and nY are ignored.
bool SameCell(const CURSORPOS& a, const CURSORPOS& b) { return a.nCol == b.nCol && a.nRow == b.nRow; }

}  // namespace

cWorldMapScene::cWorldMapScene()
    : cFrontEndScene(MENU_ONE_SHOT_BUTTONS_AND_RANKING, {IMAGE_WORLD_BACK, IMAGE_WORLD_MAP_CHIP, IMAGE_WORLD_EVENT,
                                                         IMAGE_ACCESSORY, IMAGE_WINDOW, IMAGE_WORLD_MAP}) {
  SetStates({static_cast<State>(&cWorldMapScene::MoveCursor), static_cast<State>(&cWorldMapScene::ConfirmStage)});
}

void cWorldMapScene::Enter() {
  // The back picture's name comes from the loaded world map and is set before EnterCommon runs.
  CopyName(g_ImageTable[IMAGE_WORLD_BACK].szFileName, g_WorldMap.m_strImage.c_str());
  EnterCommon(BGMREQ_MAP);
  CURSORPOS& cursor = *g_MenuCursor.Current();
  // The hero's cell comes from the save data, and his screen place is the fixed spot kHeroX,
  // kHeroY.
  cursor = CURSORPOS{g_SaveData.m_nMapX, g_SaveData.m_nMapY, kHeroX, kHeroY};
  SetViewOrigin(cursor);
  // m_nMapPoint holds the facing, which MoveHero and ConfirmStage write back.
  m_nFacing = g_SaveData.m_nMapPoint;
  FindPointAndEvent();
  // A blocked first step returns to this cell.
  m_BackupCursor = cursor;
  CreateRankingSurface();
  // An entry under the hero at opening gets its best score and ranking read here. m_LastCell is
  // set so MoveCursor does not read them again.
  if (OnStageEntry()) {
    SelectStageEvent();
    m_LastCell = cursor;
  }
  // A new story has no slot yet: nothing to save into.
  if (g_SaveData.m_bAutoSave != 0 && g_SceneManager.m_nPrevScene == SCENE_STAGE && g_SaveData.m_nSaveSlot >= 0)
    g_SaveData.SaveStory(g_SaveData.m_nSaveSlot);
  // The map is drawn once here; later frames only copy it.
  DrawMapSurface(&g_SurfaceTable[IMAGE_WORLD_MAP]);
  m_nStep = 0;
}

void cWorldMapScene::SetViewOrigin(const CURSORPOS& cursor) {
  // The origin is the hero's cell minus his fixed column and row on screen, so it goes negative
  // near the map's top or left edge.
  m_nViewX = cursor.nCol - kHeroColumn;
  m_nViewY = cursor.nRow - kHeroRow;
}

const cEdMapEvent* cWorldMapScene::FindEnabledEvent(const cEdMapPoint* pPoint) {
  return FindMapEvent(pPoint, g_SaveData);
}

int cWorldMapScene::IsCleared(const cEdMapEvent* pEvent) {
  if (pEvent == nullptr) return 0;
  // An entry counts as cleared when the switch numbered by its stage is nonzero.
  return CheckedAt(g_SaveData.m_vSwitches, pEvent->m_nStage) != 0 ? 1 : 0;
}

int cWorldMapScene::IsManualEntry(const cEdMapEvent* pEvent) {
  if (pEvent == nullptr) return 0;
  // A cleared entry also waits for the decide button, even if it is not flagged manual.
  return pEvent->m_bManual != 0 ? 1 : IsCleared(pEvent);
}

void cWorldMapScene::FindPointAndEvent() {
  const CURSORPOS& cursor = *g_MenuCursor.Current();
  m_nPointIndex = g_WorldMap.FindPointAt(cursor.nCol, cursor.nRow);
  m_pPoint = g_WorldMap.PointAt(m_nPointIndex);
  m_pEvent = FindEnabledEvent(m_pPoint);
}

bool cWorldMapScene::OnStageEntry() const {
  return m_pEvent != nullptr && m_pEvent->m_nKind == cEdMapEvent::KIND_STAGE;
}

void cWorldMapScene::MoveHero(CURSORPOS& cursor, int nKeys) {
  // Any direction key records the cell before the move as the return cell and the backup.
  if ((nKeys & (CURSOR_LEFT | CURSOR_RIGHT | CURSOR_UP | CURSOR_DOWN)) != 0) {
    g_SaveData.m_nMapReturnX = cursor.nCol;
    g_SaveData.m_nMapReturnY = cursor.nRow;
    m_BackupCursor = cursor;
  }
  // Only one direction is taken per frame, checked left, right, up, down. Moves clamp at the
  // edges, so left at column 0 stays at column 0.
  if ((nKeys & CURSOR_LEFT) != 0) {
    m_nFacing = FACING_LEFT;
    cursor.nCol = std::max(cursor.nCol - 1, 0);
  } else if ((nKeys & CURSOR_RIGHT) != 0) {
    m_nFacing = FACING_RIGHT;
    cursor.nCol = std::min(cursor.nCol + 1, g_WorldMap.m_nWidth - 1);
  } else if ((nKeys & CURSOR_UP) != 0) {
    m_nFacing = FACING_UP;
    cursor.nRow = std::max(cursor.nRow - 1, 0);
  } else if ((nKeys & CURSOR_DOWN) != 0) {
    m_nFacing = FACING_DOWN;
    cursor.nRow = std::min(cursor.nRow + 1, g_WorldMap.m_nHeight - 1);
  }

  const cEdMapEvent* event = FindEnabledEvent(g_WorldMap.PointAt(g_WorldMap.FindPointAt(cursor.nCol, cursor.nRow)));
  // A cell without a chip (a damaged grid) is open ground.
  const cEdMapChip* chip = g_WorldMap.ChipAt(cursor.nCol, cursor.nRow);
  // An event, when present, decides alone whether the cell is blocked (KIND_BLOCKED). Otherwise
  // the chip's flag decides.
  const bool blocked = event == nullptr ? chip != nullptr && chip->m_bBlocked != 0
                                        : event->m_nKind == cEdMapEvent::KIND_BLOCKED;
  if (blocked) {
    cursor = m_BackupCursor;
  } else {
    SetViewOrigin(cursor);
    // The facing is stored only for steps that were not blocked.
    g_SaveData.m_nMapPoint = m_nFacing;
    // The map surface is redrawn only when the view origin differs from the one last drawn.
    if (m_nViewX != m_nDrawnViewX || m_nViewY != m_nDrawnViewY) DrawMapSurface(&g_SurfaceTable[IMAGE_WORLD_MAP]);
  }
  // The pixel place is put back to the hero's fixed spot in every case.
  cursor.nX = kHeroX;
  cursor.nY = kHeroY;
}

void cWorldMapScene::SelectStageEvent() {
  g_SaveData.SetStageFile(PathRoomName(m_pEvent->m_strStageFile).c_str());
  // The best score is looked up by the stage path that SetStageFile has just set.
  m_nStageBest = g_SaveData.GetStageBest(g_SaveData.m_strStagePath);
  if (g_SceneManager.m_bUseRanking == 0) return;
  LoadStageRanking(g_RankingSet, g_SceneManager.m_nPlayMode, g_SaveData.m_strStagePath);
  g_SaveData.StepRankingKind(g_SceneManager.m_nPlayMode, 0);
  if (DDSURFACEDATA* work = WorkSurface()) DrawRankingSurface(work);
}

void cWorldMapScene::PrepareStagePlay() {
  g_SaveData.SetStageFile(g_LoadedStage.m_strPath.c_str());
  g_SaveData.m_nStageNo = m_pEvent->m_nStage;
  g_SaveData.m_nSeriesNo = 1;
  if (g_SystemData.m_bKeepLives != 0) {
    // Lives carried over are the current lives plus 1, capped to an int, so a count already at the
    // int's maximum stays there instead of overflowing.
    g_SaveData.m_nStartLives = CheckedAt(g_SystemData.m_vInfiniteLives, PLAY_STORY) != 0
                                   ? UNLIMITED_LIVES
                                   : CapToInt(static_cast<std::int64_t>(g_SaveData.m_nLives) + 1);
  } else {
    g_SaveData.m_nStartLives = CheckedAt(g_SystemData.m_vStartLives, PLAY_STORY);
  }
  // The point index is recorded as the map entry.
  g_SaveData.m_nMapEntry = m_nPointIndex;
}

bool cWorldMapScene::LoadEntryStage(const cEdMapEvent& event) {
  const std::string name = PathRoomName(event.m_strStageFile);
  // The stage is loaded into g_PlayStage; a failed load shows the error box and returns false.
  if (LoadStageFile(name.c_str(), 1, &g_PlayStage)) return true;
  ErrorBoxF("ステージファイル %s が読み込めません！", name.c_str());
  return false;
}

void cWorldMapScene::StartStage() {
  PrepareStagePlay();
  m_nStep = 0;
  m_nState = MAP_STATE_LEAVE;
  g_SceneManager.m_nNextScene = SCENE_STAGE;
}

void cWorldMapScene::CreateRankingSurface() {
  // The surface's content is drawn only when AddWorkSurface returns one.
  if (DDSURFACEDATA* work = AddWorkSurface(kRankingWidth, kRankingHeight, 1)) DrawRankingSurface(work);
}

void cWorldMapScene::DrawRankingSurface(DDSURFACEDATA* lpSD) {
  DrawRanking(g_RankingSet, lpSD, 0, 0, g_SaveData.m_nRankingKind, -1);
}

void cWorldMapScene::DrawMapSurface(DDSURFACEDATA* lpSD) {
  const cEdWorldMap& map = g_WorldMap;
  DDFillRectPal(lpSD, 0, 0, kScreenWidth, kScreenHeight, static_cast<std::uint32_t>(map.m_nBackColour));
  if (map.m_bShowImage != 0) {
    // The picture is the whole map's: the part under the view, placed where
    // the map's corner is on screen.
    DDBlt(lpSD, m_nViewX < 0 ? -32 * m_nViewX : 0, m_nViewY < 0 ? -32 * m_nViewY : 0, kScreenWidth, kScreenHeight,
          &g_SurfaceTable[IMAGE_WORLD_BACK], m_nViewX >= 0 ? 32 * m_nViewX : 0, m_nViewY >= 0 ? 32 * m_nViewY : 0, 0);
  }
  for (int row = 0; row < kViewRows; ++row) {
    const int y = m_nViewY + row;
    // Rows and columns outside the map leave the back colour showing.
    if (y < 0 || y >= map.m_nHeight) continue;
    for (int column = 0; column < kViewColumns; ++column) {
      const int x = m_nViewX + column;
      if (x < 0 || x >= map.m_nWidth) continue;
      const cEdMapChip* chip = map.ChipAt(x, y);
      if (chip == nullptr || chip->m_nGraphic < 0) continue;
      const int tile = chip->m_nGraphic;
      // The chip sheet is 5 tiles wide, so tile 12 comes from source (64, 64).
      DDBlt(lpSD, 32 * column, 32 * row, 32, 32, &g_SurfaceTable[IMAGE_WORLD_MAP_CHIP], 32 * (tile % 5),
            WrapMul32(32, tile / 5), 1);
    }
  }
  // Points one column and row beyond the view show their icons' edges.
  // Icons of different cells do not overlap: drawn cell by cell, the
  // picture is the one of the points drawn in list order.
  map.ForEachPointIn(m_nViewX, m_nViewY, m_nViewX + kViewColumns, m_nViewY + kViewRows, [&](int index) {
    const cEdMapPoint& point = *map.PointAt(index);
    const cEdMapEvent* event = FindEnabledEvent(&point);
    if (event == nullptr) return;
    // Cleared entries take the icon at source x 32, and the icon number picks the 32-px row.
    DDBlt(lpSD, 32 * (point.m_nX - m_nViewX), 32 * (point.m_nY - m_nViewY), 32, 32, &g_SurfaceTable[IMAGE_WORLD_EVENT],
          IsCleared(event) ? 32 : 0, WrapMul32(32, event->m_nIcon), 1);
  });
  // MoveHero compares against these values to decide whether to redraw.
  m_nDrawnViewX = m_nViewX;
  m_nDrawnViewY = m_nViewY;
}

void cWorldMapScene::DrawHero() {
  // Source of the first picture per facing; the second lies 32 to the right.
  static constexpr int kSource[4][2] = {{0, 64}, {64, 64}, {64, 96}, {0, 96}};
  // kSource's four rows are indexed by facing, so a facing outside FACING_DOWN..FACING_RIGHT is
  // drawn as down.
  const int facing = m_nFacing >= FACING_DOWN && m_nFacing <= FACING_RIGHT ? m_nFacing : FACING_DOWN;
  ++g_nHeroCounter;
  // Counter values 1 to kHeroFrameLength show the first picture, and the following
  // kHeroFrameLength values show the second. At 2 * kHeroFrameLength the counter returns to 0.
  const int sx = kSource[facing][0] + (g_nHeroCounter > kHeroFrameLength ? 32 : 0);
  if (g_nHeroCounter >= kHeroFrames * kHeroFrameLength) g_nHeroCounter = 0;
  DDBlt(&g_sdBackBuffer, kHeroX, kHeroY, 32, 32, &g_SurfaceTable[IMAGE_ACCESSORY], sx, kSource[facing][1], 1);
}

void cWorldMapScene::Draw(int bWithPanel) {
  // A device recovery makes the map's surface again empty.
  if (TakeSurfaceLost(&g_SurfaceTable[IMAGE_WORLD_MAP])) DrawMapSurface(&g_SurfaceTable[IMAGE_WORLD_MAP]);
  DDBlt(&g_sdBackBuffer, 0, 0, kScreenWidth, kScreenHeight, &g_SurfaceTable[IMAGE_WORLD_MAP], 0, 0, 0);
  DrawHero();

  if (g_SystemData.m_bMapShowLives != 0) {
    const bool unlimited = g_SaveData.m_nLives == UNLIMITED_LIVES;
    const int digits = unlimited ? 1 : CountDigits(g_SaveData.m_nLives);
    // The box is right-aligned at kLivesRight, so 3 digits give x 557. Unlimited lives count as
    // one character.
    const int x = kLivesRight - 16 * digits;
    // The box is one 16-px column wider than the digits, to hold the lives icon.
    g_Font[1].DrawBox(&g_sdBackBuffer, x, 17, (digits + 1) * 16, 20);
    DDBlt(&g_sdBackBuffer, x, 19, 16, 16, &g_SurfaceTable[IMAGE_ACCESSORY], 0, 48, 1);
    if (unlimited) {
      g_Font[1].Printf(&g_sdBackBuffer, x + 16, 19, "∞");
    } else {
      g_Font[1].Printf(&g_sdBackBuffer, x + 16, 19, "%d", g_SaveData.m_nLives);
    }
  }
  // The ranking, caption and best score appear only when asked for and only on a stage entry.
  if (bWithPanel == 0 || !OnStageEntry()) return;

  if (CheckedAt(g_SystemData.m_vRanking, PLAY_STORY).m_bEnabled != 0 && g_SaveData.m_bShowRanking != 0) {
    if (DDSURFACEDATA* work = WorkSurface()) {
      if (TakeWorkSurfaceLost()) DrawRankingSurface(work);
      DDBlt(&g_sdBackBuffer, kRankingX, kRankingY, kRankingWidth, kRankingHeight, work, 0, 0, 1);
    }
  }
  const bool showBest = g_SystemData.m_bMapShowBest != 0 && m_nStageBest > 0;
  // With a best score, the caption moves up by 20 px so that the score line sits at 204.
  const int panelY = showBest ? 184 : 204;
  const char* caption = m_pEvent->m_strCaption.c_str();
  const int chars = CountChars(caption, kMostShownChars);
  if (chars >= 1)
    g_Font[1].PrintfBox(&g_sdBackBuffer, kPanelX - 8 * chars, panelY, WrapMul32(16, chars), 16, "%.*s",
                        ShownBytes(caption), caption);
  if (showBest) {
    const char* label = CheckedAt(g_SystemData.m_vTexts, MESSAGE_SCORE).c_str();
    const int width = WrapMul32(16, CountChars(label, kMostShownChars) + CountDigits(m_nStageBest));
    g_Font[1].PrintfBox(&g_sdBackBuffer, kPanelX - width / 2, panelY + 20, width, 16, "%.*s%d", ShownBytes(label), label,
                        m_nStageBest);
  }
}

void cWorldMapScene::StepBack() {
  CURSORPOS& cursor = *g_MenuCursor.Current();
  // A position of a damaged save stays on the map.
  cursor.nCol = std::clamp(g_SaveData.m_nMapReturnX, 0, std::max(g_WorldMap.m_nWidth - 1, 0));
  cursor.nRow = std::clamp(g_SaveData.m_nMapReturnY, 0, std::max(g_WorldMap.m_nHeight - 1, 0));
  SetViewOrigin(cursor);
  // The map is redrawn in full because the view origin may jump.
  DrawMapSurface(&g_SurfaceTable[IMAGE_WORLD_MAP]);
  FindPointAndEvent();
}

void cWorldMapScene::FadeIn() {
  // As on the title, the ranking surface is redrawn on every fade frame in 8-bit mode without
  // Direct3D.
  if (!g_lpD3DState && g_nBpp == 8) {
    if (DDSURFACEDATA* work = WorkSurface()) DrawRankingSurface(work);
  }
  // The panel stays hidden while the hero returns from a given-up stage.
  Draw(g_SaveData.m_bGaveUp != 0 ? 0 : 1);
  if (!FadeInStep()) return;
  if (OnStageEntry()) {
    if (g_SaveData.m_bGaveUp != 0) {
      // Back from a stage given up: on the cell the hero came from, unless
      // it was cleared. A stage started as the map opened was entered from
      // its own cell, so he stays on it and its prompt opens.
      g_SaveData.m_bGaveUp = 0;
      if (!IsCleared(m_pEvent)) StepBack();
    } else if (g_SceneManager.m_nPrevScene != SCENE_STORYMENU && !IsCleared(m_pEvent)) {
      if (!LoadEntryStage(*m_pEvent)) {
        // A stage that cannot be loaded closes the program.
        RequestMainWindowCloseForError();
        return;
      }
      const CURSORPOS& cursor = *g_MenuCursor.Current();
      // A give-up then brings the hero back to this cell.
      g_SaveData.m_nMapReturnX = cursor.nCol;
      g_SaveData.m_nMapReturnY = cursor.nRow;
      StartStage();
      return;
    }
  }
  m_nState = MAP_STATE_MOVE;
}

void cWorldMapScene::MoveCursor() {
  CURSORPOS& cursor = *g_MenuCursor.Current();
  MoveHero(cursor, Directions());
  PlayCursorSound(3);
  FindPointAndEvent();
  // Leaving the declined cell forgets it, so stepping on it again opens the prompt.
  if (!SameCell(cursor, m_DeclinedCell)) m_DeclinedCell = CURSORPOS{-1, -1, 0, 0};
  if (OnStageEntry()) {
    // The stage's best score and ranking are read only when the hero has moved to a new entry
    // cell.
    if (!SameCell(cursor, m_LastCell)) {
      SelectStageEvent();
      m_LastCell = cursor;
    }
    // An entry that does not wait for the decide button opens its prompt
    // as the hero steps on it, but not again after a "no" while he stays
    // on it (he would never get away); a cleared one that cannot be played
    // again does not open.
    const bool open = (IsManualEntry(m_pEvent) == 0 && !SameCell(cursor, m_DeclinedCell)) || Decided();
    if (open && !(IsCleared(m_pEvent) != 0 && m_pEvent->m_bReplayable == 0)) {
      // The position is saved before the prompt so that StartStage and the story menu find it.
      g_SaveData.m_nMapX = cursor.nCol;
      g_SaveData.m_nMapY = cursor.nRow;
      g_MenuCursor.Push(0);
      m_nStep = 0;
      m_nState = MAP_STATE_CONFIRM;
      return;
    }
    // The ranking keys work only while the hero stands on a stage entry.
    StoryRankingKeys();
  }
  if (Cancelled()) {
    RequestSystemSound(4);
    g_SaveData.m_nMapX = cursor.nCol;
    // The position is stored so the map reopens on this cell after the story menu.
    g_SaveData.m_nMapY = cursor.nRow;
    m_nStep = 0;
    m_nState = MAP_STATE_LEAVE;
    g_SceneManager.m_nNextScene = SCENE_STORYMENU;
    return;
  }
  Draw(1);
}

void cWorldMapScene::ConfirmStage() {
  if (m_nStep == 0) {
    RequestSystemSound(1);
    // The stage is loaded as the prompt opens. After a failed load, "enter" only closes the
    // prompt.
    m_bStageLoaded = LoadEntryStage(*m_pEvent);
    g_MenuCursor.Current()->nRow = 1;  // starts on "do not"
    m_nStep = 1;
  }
  // The prompt's x is recomputed each frame from its message texts.
  m_nPromptX = CenterMessageBoxX(kPromptCentreX, MESSAGE_ENTER, 2, 1);
  g_MenuCursor.MoveGrid(Directions(), m_nPromptX, kPromptY, 0, 16, 1, 2);
  PlayCursorSound(2);
  if (Decided()) {
    RequestSystemSound(1);
    if (g_MenuCursor.Current()->nRow == 0 && m_bStageLoaded) {
      g_SaveData.m_nMapPoint = m_nFacing;
      // The cursor stack is reset as the map is left.
      StartStage();
      return;
    }
    ClosePrompt();
    return;
  }
  if (Cancelled()) {
    RequestSystemSound(2);
    ClosePrompt();
    return;
  }
  StoryRankingKeys();
  Draw(1);
  DrawMessageBox(m_nPromptX, kPromptY, MESSAGE_ENTER, 2, 1);
  DrawCursor(CURSOR_PICTURE_LIST, *g_MenuCursor.Current());
}

void cWorldMapScene::StoryRankingKeys() {
  // The ranking surface is redrawn only when the keys changed the ranking shown.
  if (!RankingKeys(PLAY_STORY)) return;
  if (DDSURFACEDATA* work = WorkSurface()) DrawRankingSurface(work);
}

void cWorldMapScene::ClosePrompt() {
  const bool manual = IsManualEntry(m_pEvent) != 0;
  g_MenuCursor.Pop(1);
  // After the pop, the current level holds the entry cell, which is remembered as declined.
  m_DeclinedCell = *g_MenuCursor.Current();
  // Stepped on without the decide button: back to the cell he came from.
  if (!manual) *g_MenuCursor.Current() = m_BackupCursor;
  m_nStep = 0;
  m_nState = MAP_STATE_MOVE;
}

void cWorldMapScene::Leave() {
  // The map keeps being drawn during the fade-out.
  Draw(1);
  if (!FadeOutStep()) return;
  // The cursor stack is reset here, so that ConfirmStage can leave its pushed level in place.
  g_MenuCursor.Reset();
  HandOver(SCENE_WORLDMAP);
}

void RegisterWorldMapScene() {
  // The factory builds a fresh scene whenever the scene manager asks for SCENE_WORLDMAP.
  cSceneManager::SetSceneFactory(SCENE_WORLDMAP, [] { return std::make_unique<cWorldMapScene>(); });
}

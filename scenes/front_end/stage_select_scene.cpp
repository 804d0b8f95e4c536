/*
 * Runs the challenge stage list as a front-end scene. Enter restores the row and top kept in the
 * scene manager, loads the ranking of that row's stage and draws the static list onto the work
 * surface. Each frame SelectStage moves the cursor through the open stages, reloading the ranking
 * and redrawing the surface whenever a direction is pressed. Decide loads the stage and keeps the
 * row and top for the next visit, and cancel goes to the title; both leave through the fade out
 * and HandOver.
 */
#include "scenes/front_end/stage_select_scene.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "base/checked_access.h"
#include "base/format.h"
#include "base/report.h"
#include "base/requests.h"
#include "base/screen_size.h"
#include "base/strings.h"
#include "base/wrap_arithmetic.h"
#include "graphics/blit.h"
#include "graphics/device.h"
#include "graphics/font.h"
#include "graphics/image_table.h"
#include "model/settings/paths.h"
#include "model/settings/system_data.h"
#include "model/stage/stage.h"
#include "model/stage/stage_loader.h"
#include "model/user/ranking.h"
#include "model/user/save_data.h"
#include "scenes/colour_cycle.h"
#include "scenes/front_end/menu_input.h"
#include "scenes/front_end/play_start.h"
#include "scenes/number_text.h"
#include "scenes/ranking_display.h"
#include "scenes/scene_manager.h"

namespace {

enum eStageSelectState { SELECT_STATE_LIST = 1, SELECT_STATE_LEAVE = 2 };

// The settings' message texts used here.
enum {
  MESSAGE_ROW_CAPTION = 0,
  MESSAGE_HIGH_SCORE = 3,
  MESSAGE_TOTAL_SCORE = 4,
};

constexpr int kHeadingY = 32, kTotalY = 88;
constexpr int kHighScoreHeadingX = 32, kHighScoreHeadingY = 128;

}  // namespace

// Ranking keys pass the one-shot filter too, so RankingKeys sees each press once.
cStageSelectScene::cStageSelectScene()
    : cFrontEndScene(MENU_ONE_SHOT_BUTTONS_AND_RANKING, {IMAGE_ACCESSORY, IMAGE_WINDOW}) {
  SetStates({static_cast<State>(&cStageSelectScene::SelectStage)});
}

std::string cStageSelectScene::ChallengeStageFile(int n) {
  std::string name;
  // Example: n 3 gives the prefix, then "03-1." and the extension; n 100 gives "100-1.".
  FormatString(name, "%s%02d-1.%s", g_astrFilePath[PATH_CHALLENGE_STAGE_PREFIX], n, g_astrFileExt[EXT_STG4]);
  return name;
}

void cStageSelectScene::Enter() {
  EnterCommon(BGMREQ_SELECT);
  // The row is 0-based, and its stage number is row + 1.
  g_MenuCursor.Current()->nRow = g_SceneManager.m_nStageSelectRow;
  m_nTop = g_SceneManager.m_nStageSelectTop;
  // LoadRanking also sets the save data's stage file to this stage, so the ranking and the stage
  // key agree.
  LoadRanking(g_MenuCursor.Current()->nRow + 1);
  CreateListSurface();
  m_nStep = 0;
}

void cStageSelectScene::UpdateCounts() {
  // A negative count from Challenge.dat (validation only lowers it) lists
  // nothing; the top kept from the last start may lie past it.
  m_nStageCount = std::max(
      g_SystemData.m_bChallengeAllOpen != 0 ? g_SystemData.m_nChallengeStages : g_SaveData.m_nOpenStages, 0);
  // The rows shown are count - top, capped at kRowsShown. When the top lies past the count this is
  // 0 or less, and the list draws no row.
  m_nRows = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(m_nStageCount) - m_nTop, kRowsShown));
}

void cStageSelectScene::LoadRanking(int n) {
  g_SaveData.SetStageFile(ChallengeStageFile(n).c_str());
  // The ranking is read only when the play mode keeps rankings.
  if (g_SceneManager.m_bUseRanking != 0)
    LoadStageRanking(g_RankingSet, g_SceneManager.m_nPlayMode, g_SaveData.m_strStagePath);
}

void cStageSelectScene::CreateListSurface() {
  if (DDSURFACEDATA* work = AddWorkSurface(kScreenWidth, kScreenHeight, 0)) DrawList(work);
}

void cStageSelectScene::DrawList(DDSURFACEDATA* lpSD) {
  g_Font[2].DrawBox(lpSD, 1, 1, kScreenWidth - 2, kScreenHeight - 2);  // a pixel inside the screen
  const char* heading = CheckedAt(g_SystemData.m_vTitleItems, TITLE_CHALLENGE).m_strText.c_str();
  g_Font[2].DrawText(lpSD, WrapSub32(kScreenWidth / 2, WrapMul32(16, CountChars(heading, kMostShownChars))), kHeadingY,
                     heading, 0);

  const int total = g_SaveData.m_nBestTotal;
  // The total is shown only when it is positive.
  if (g_SystemData.m_bSelectShowTotal != 0 && total > 0) {
    const char* label = CheckedAt(g_SystemData.m_vTexts, MESSAGE_TOTAL_SCORE).c_str();
    const int chars = CountChars(label, kMostShownChars) + CountDigits(total);
    // The label and the total are centred at 8 pixels per character: 10 characters start 80 pixels
    // left of centre.
    const int x = WrapSub32(kScreenWidth / 2, WrapMul32(16, chars) / 2);
    g_Font[1].Printf(lpSD, x, kTotalY, "%.*s%d", ShownBytes(label), label, total);
  }
  const bool showBest = g_SystemData.m_bSelectShowBest != 0;
  // The best-score heading is drawn only while the ranking is hidden, pushed right by nine spaces.
  if (g_SaveData.m_bShowRanking == 0 && showBest) {
    const char* heading = CheckedAt(g_SystemData.m_vTexts, MESSAGE_HIGH_SCORE).c_str();
    g_Font[2].Printf(lpSD, kHighScoreHeadingX, kHighScoreHeadingY, "         %.*s", ShownBytes(heading), heading);
  }

  UpdateCounts();
  const char* caption = CheckedAt(g_SystemData.m_vTexts, MESSAGE_ROW_CAPTION).c_str();
  const int captionChars = CountChars(caption, kMostShownChars);
  for (int i = 0; i < m_nRows; ++i) {
    // n is the stage's 0-based index; its caption shows n + 1.
    const int n = m_nTop + i;
    const int y = kListY + kRowHeight * i;
    g_Font[2].Printf(lpSD, kListX, y, "%.*s%d", ShownBytes(caption), caption, n + 1);
    // A progress with fewer records than stages listed (a damaged file)
    // shows the rows past its records as neither cleared nor scored.
    if (n < 0 || n >= static_cast<int>(g_SaveData.m_vChallenge.size())) continue;
    const cSaveIntPair& record = g_SaveData.m_vChallenge[static_cast<std::size_t>(n)];
    if (record.m_bCleared != 0)
      DDBlt(lpSD, WrapMul32(32, captionChars + 4), y, 32, 32, &g_SurfaceTable[IMAGE_ACCESSORY], 96, 0, 1);
    if (showBest) g_Font[2].Printf(lpSD, WrapAdd32(WrapMul32(32, captionChars), 192), y, "%d", record.m_nBest);
  }

  // The ranking is drawn only when the challenge keeps rankings and the progress shows them.
  if (CheckedAt(g_SystemData.m_vRanking, PLAY_CHALLENGE).m_bEnabled != 0 && g_SaveData.m_bShowRanking != 0)
    DrawRanking(g_RankingSet, lpSD, kRankingX, kRankingY, g_SaveData.m_nRankingKind, -1);
}

void cStageSelectScene::Redraw() {
  if (DDSURFACEDATA* work = WorkSurface()) DrawList(work);
}

void cStageSelectScene::Draw() {
  DDSURFACEDATA* work = WorkSurface();
  if (!work) return;
  if (TakeWorkSurfaceLost()) DrawList(work);
  DDBlt(&g_sdBackBuffer, 0, 0, kScreenWidth, kScreenHeight, work, 0, 0, 0);
  CyclePalette();
}

void cStageSelectScene::FadeIn() {
  if (!g_lpD3DState && g_nBpp == 8) Redraw();
  Draw();
  if (FadeInStep()) m_nState = SELECT_STATE_LIST;
}

bool cStageSelectScene::StartStage(int nRow) {
  const std::string name = ChallengeStageFile(nRow + 1);
  // Loads the newest version of the stage.
  if (!LoadStageFile(name.c_str(), 1, &g_PlayStage)) {
    RequestSystemSound(3);
    // After the error the scene stays in the list state.
    ErrorBoxF("ステージファイル %s が読み込めません！", name.c_str());
    return false;
  }
  RequestSystemSound(1);
  // The stage key comes from the path the loader reports, not from the name built above.
  g_SaveData.SetStageFile(g_LoadedStage.m_strPath.c_str());
  g_SaveData.m_nSeriesNo = 1;
  g_SaveData.m_nStageNo = nRow + 1;
  // Every challenge start gets the challenge's lives again.
  SetStartLives(CheckedAt(g_SystemData.m_vInfiniteLives, PLAY_CHALLENGE) != 0, PLAY_CHALLENGE);
  g_SaveData.m_bSeries = 1;
  return true;
}

void cStageSelectScene::SelectStage() {
  // The counts are taken from the top before the move; MoveList may change the top.
  UpdateCounts();
  CURSORPOS& cursor = *g_MenuCursor.Current();
  // A vertical list with page keys; the cursor's x stays at kCursorX.
  g_MenuCursor.MoveList(Directions(), 1, m_nTop, kListY, kRowHeight, kCursorX, m_nRows, m_nStageCount, 1);
  PlayCursorSound(3);
  // Any direction reloads and redraws, even one clamped at an end of the list.
  if (Directions() != 0) {
    LoadRanking(cursor.nRow + 1);
    Redraw();
  }
  // The cursor rests on row 0 of an empty list: no stage to start.
  if (Decided() && m_nStageCount > 0) {
    // A failed start keeps the scene in the list, with the cursor unchanged.
    if (!StartStage(cursor.nRow)) return;
    // Kept in the scene manager for the next Enter of this scene.
    g_SceneManager.m_nStageSelectRow = cursor.nRow;
    g_SceneManager.m_nStageSelectTop = m_nTop;
    g_SceneManager.m_nNextScene = SCENE_STAGE;
    m_nState = SELECT_STATE_LEAVE;
    return;
  }
  if (Cancelled()) {
    RequestSystemSound(2);
    g_SceneManager.m_nNextScene = SCENE_TITLE;
    m_nState = SELECT_STATE_LEAVE;
    return;
  }
  // Ranking keys are read only in frames that neither start a stage nor leave.
  if (RankingKeys(PLAY_CHALLENGE)) Redraw();
  Draw();
  // The cursor is drawn last, over the copied surface.
  DrawCursor(CURSOR_PICTURE_LARGE, cursor);
}

void cStageSelectScene::Leave() {
  if (!FadeOutStep()) return;
  // The row survives the reset through the scene manager.
  g_MenuCursor.Reset();
  HandOver(SCENE_STAGESELECT);
}

void RegisterStageSelectScene() {
  cSceneManager::SetSceneFactory(SCENE_STAGESELECT, [] { return std::make_unique<cStageSelectScene>(); });
}

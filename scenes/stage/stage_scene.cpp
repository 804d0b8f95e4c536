/*
 * Holds the stage scene's lifetime and small services. The constructor sets up the state list and
 * ranking slots, resets the stage music, and publishes the scene as g_pStageScene. It also points
 * the draw target at the global character-exclusive, sword and effect image sets and the picture
 * surfaces. The destructor releases the stage images, tile sheets, those image sets, pictures and
 * message surfaces. Frame runs the state machine only while set-up has not failed.
 */
#include "scenes/stage/stage_scene.h"

#include <memory>

#include "base/close_request.h"
#include "base/requests.h"
#include "game/flows/flow_condition.h"
#include "graphics/blit.h"
#include "graphics/device.h"
#include "graphics/image_table.h"
#include "graphics/palette_colours.h"
#include "graphics/screen_fade.h"
#include "model/stage/stage.h"
#include "model/user/save_data.h"
#include "platform/keyboard.h"
#include "scenes/scene_manager.h"
#include "scenes/stage/background_tile_sheets.h"
#include "scenes/stage/stage_draw_layers.h"

DDSurfaceVector g_vecCharaExcSD;
ImageVector g_vecCharaExcImage;
SurfaceSlots g_vecCharaExcSlots;
DDSurfaceVector g_vecSwordSD;
ImageVector g_vecSwordImage;
SurfaceSlots g_vecSwordSlots;
DDSurfaceVector g_vecEffectSD;
ImageVector g_vecEffectImage;
SurfaceSlots g_vecEffectSlots;

const std::array<int, kStageImageCount>& StageImageNumbers() {
  // A constant without a destructor: a scene deleted at program exit still
  // reads it.
  static constexpr std::array<int, kStageImageCount> numbers = [] {
    std::array<int, kStageImageCount> a{};
    std::size_t i = 0;
    // The three ranges hold 46, 3 and 14 numbers, filling exactly the 63 entries of
    // kStageImageCount.
    for (int n = 2; n <= 47; ++n) a[i++] = n;
    for (int n = 49; n <= 51; ++n) a[i++] = n;
    for (int n = 55; n <= 68; ++n) a[i++] = n;
    return a;
  }();
  return numbers;
}

cStageScene::cStageScene() {
  SetStates({static_cast<State>(&cStageScene::ShowStartBanner), static_cast<State>(&cStageScene::Play),
             static_cast<State>(&cStageScene::PauseMenu), static_cast<State>(&cStageScene::ShowResult),
             static_cast<State>(&cStageScene::ContinueMenu), static_cast<State>(&cStageScene::GameOver)});
  // Each ranking kind starts at position -1 and value 0 until the end of a play finds its place.
  m_vRankPosition.assign(kRankingKindCount, -1);
  m_vRankValue.assign(kRankingKindCount, 0);
  g_SaveData.m_nStageBgm = 0;
  g_pStageScene = this;
  // The draw target reads these sets through the pointers, so the vectors the destructor clears
  // are the ones it draws from.
  m_DDTarget.SetImageSet(SURFACES_CHARA_EXC, &g_vecCharaExcSD, &g_vecCharaExcSlots);
  m_DDTarget.SetImageSet(SURFACES_SWORD, &g_vecSwordSD, &g_vecSwordSlots);
  m_DDTarget.SetImageSet(SURFACES_EFFECT, &g_vecEffectSD, &g_vecEffectSlots);
  m_DDTarget.SetPictureSet(&g_vPictureSurfaceAt);
  TakeCycleColours();
}

cStageScene::~cStageScene() {
  // Releases the same numbers the stage loads, so no stage image stays held after the scene.
  for (int n : StageImageNumbers()) DDReleaseSurface(&g_SurfaceTable[n]);
  ReleaseTileSheets();
  for (DDSurfaceVector* set : {&g_vecCharaExcSD, &g_vecSwordSD, &g_vecEffectSD}) {
    DDReleaseSurfaceVector(*set);
    // Emptied after release so that the next entry builds its sets from nothing.
    set->clear();
  }
  for (ImageVector* images : {&g_vecCharaExcImage, &g_vecSwordImage, &g_vecEffectImage}) images->clear();
  for (SurfaceSlots* slots : {&g_vecCharaExcSlots, &g_vecSwordSlots, &g_vecEffectSlots}) slots->clear();
  ClearPictures();
  ClearMessageSurfaces();
  // cStagePlay's destructor lets go of g_pStageScene.
}

void cStageScene::Frame() {
  // A set-up that stopped half-way asked the program to close; until it
  // does, no frame of play runs in the half-built scene.
  if (!m_bSetUpFailed && !EnterOnce()) m_bSetUpFailed = true;
  if (!m_bSetUpFailed) RunState();
}

void cStageScene::PlayBgm(int nEntry, int bOption) {
  g_SaveData.m_bStageBgmLoop = bOption;
  RequestBgm(BGMREQ_STAGE, nEntry);
}

int cStageScene::CheckPauseKey() {
  // The high bit means the key is down right now.
  if ((platform::GetAsyncKeyState(platform::VK_SPACE) & 0x8000) == 0) return 0;
  RequestSystemSound(4);
  // The state and step are kept so that the pause menu's resume returns to the exact point of
  // play.
  m_nPauseState = m_nState;
  m_nPauseStep = m_nStep;
  return 1;
}

void cStageScene::RebuildSightMask() {
  // Before the hero is placed there is no sight to build a mask from.
  if (!m_pHero) return;
  // The mask fills two neighbouring image-table slots.
  CreateEffectSurfaces(&g_SurfaceTable[IMAGE_SIGHT_MASK], &g_SurfaceTable[IMAGE_SIGHT_MASK + 1], m_pHero->m_nSight,
                       m_pHero->m_Chara.m_nSightShape);
}

int cStageScene::FramesPerSecond() const { return g_SceneManager.m_nFps; }

void RegisterStageScene() {
  cSceneManager::SetSceneFactory(SCENE_STAGE, [] { return std::make_unique<cStageScene>(); });
}

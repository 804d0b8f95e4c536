/*
 * Shared machinery of the front-end menu scenes. A scene is built with its one-shot input mask and
 * the image slots it owns, loads those images on entry, and releases them and the work surface on
 * destruction. Frame filters menu input, then opens the input contract around the derived scene's
 * RunFrame and closes it afterwards. The helpers read player 0's input, draw cursors from the
 * accessory image, fade the palette and hand over to the next scene. AddWorkSurface replaces any
 * earlier work surface, so g_vecScenePictureSD holds at most one.
 */
#include "scenes/front_end/front_end_scene.h"

#include "base/checked_access.h"
#include "base/close_request.h"
#include "base/input_state.h"
#include "base/requests.h"
#include "graphics/blit.h"
#include "graphics/device.h"
#include "graphics/image_table.h"
#include "graphics/palette_colours.h"
#include "graphics/screen_fade.h"
#include "model/settings/system_data.h"
#include "model/user/save_data.h"
#include "scenes/front_end/menu_input.h"
#include "scenes/scene_manager.h"
#include "shell/sound/sound_effects.h"

// These are shared by every front-end scene, and the images vector is cleared together with the
// surfaces.
DDSurfaceVector g_vecScenePictureSD;
ImageVector g_vecScenePictureImage;

// Writes the indices of enabled items into anItem, at most nSize of them, and returns the count.
// With none enabled it writes 0 and returns 1, so the result is at least 1. For example, items
// enabled as 0, 1, 1 give {1, 2} and a count of 2.
int FillEnabledItems(const std::vector<cEdMenuItem>& items, int* anItem, int nSize) {
  int count = 0;
  for (int i = 0; i < static_cast<int>(items.size()) && i < nSize; ++i) {
    if (items[static_cast<std::size_t>(i)].m_bEnabled != 0) anItem[count++] = i;
  }
  if (count > 0) return count;
  anItem[0] = 0;
  return 1;
}

cFrontEndScene::cFrontEndScene(int nOneShotMask, std::initializer_list<int> images)
    : m_nOneShotMask(nOneShotMask), m_vImages(images) {}

cFrontEndScene::~cFrontEndScene() {
  for (int image : m_vImages) DDReleaseSurface(&g_SurfaceTable[image]);
  ReleaseWorkSurfaces();
}

void cFrontEndScene::Frame() {
  FilterMenuInput(m_nOneShotMask);
  const cInputState& input = CheckedAt(g_InputStates, 0);
  // The contract counts as active only for states after 0 and before LastState().
  m_Contract.BeginFrame(m_nState > 0 && m_nState < LastState(), input.wDir, input.wButton);
  RunFrame();
  m_Contract.EndFrame();
}

void cFrontEndScene::EnterCommon(int nBgmRequest) {
  RequestBgm(nBgmRequest);
  // A failed load asks the main window to close for an error, but entry continues, and the cursor
  // is reset either way.
  if (!DDLoadSurfaces(g_SurfaceTable, m_vImages.data(), static_cast<int>(m_vImages.size())))
    RequestMainWindowCloseForError();
  g_MenuCursor.Reset();
}

bool cFrontEndScene::FadeInStep() {
  return DDFadeIn(g_palOriginal.data(), 0, 255, 0, 0, 0, g_SceneManager.m_nFadeSpeed, g_palCurrent.data(), 0);
}

bool cFrontEndScene::FadeOutStep() {
  // While the fade-out is unfinished this returns false; once it finishes, the back buffer is
  // cleared with palette value 16.
  if (!DDFadeOut(g_palOriginal.data(), 0, 255, 0, 0, 0, g_SceneManager.m_nFadeSpeed, g_palCurrent.data(), 0))
    return false;
  DDClearSurfacePal(&g_sdBackBuffer, 16);
  return true;
}

void cFrontEndScene::HandOver(int nOwnKind) {
  // m_nNextScene must already be set; the leaving scene records its own kind as the previous
  // scene.
  g_SceneManager.m_nPrevScene = nOwnKind;
  g_SceneManager.m_nScene = g_SceneManager.m_nNextScene;
}

void cFrontEndScene::ReleaseWorkSurfaces() {
  DDReleaseSurfaceVector(g_vecScenePictureSD);
  g_vecScenePictureSD.clear();
  g_vecScenePictureImage.clear();
}

DDSURFACEDATA* cFrontEndScene::AddWorkSurface(int w, int h, int bTransmit) {
  // Any earlier work surface is released first, so a scene has one at a time.
  ReleaseWorkSurfaces();
  if (!DDAddSurface(g_vecScenePictureSD, g_vecScenePictureImage, w, h, bTransmit, 1, 0, 0)) {
    RequestMainWindowCloseForError();
    return nullptr;
  }
  return WorkSurface();
}

DDSURFACEDATA* cFrontEndScene::WorkSurface() {
  return g_vecScenePictureSD.empty() ? nullptr : &g_vecScenePictureSD.front();
}

bool cFrontEndScene::TakeWorkSurfaceLost() { return TakeSurfaceLost(WorkSurface()); }

bool cFrontEndScene::TakeSurfaceLost(DDSURFACEDATA* lpSD) {
  // Reports a recreation once, since the flag is cleared here; a null surface or a missing draw
  // target gives false.
  if (!lpSD || !lpSD->lpDT || !lpSD->lpDT->bRecreated) return false;
  lpSD->lpDT->bRecreated = 0;
  return true;
}

void cFrontEndScene::DrawCursor(eCursorPicture picture, const CURSORPOS& at) {
  DDSURFACEDATA* accessory = &g_SurfaceTable[IMAGE_ACCESSORY];
  switch (picture) {
    // Source x in the accessory image is 0 for the 32x32 cursor and 64 or 80 for the 16x16 ones,
    // all from row 0.
    case CURSOR_PICTURE_LARGE: DDBlt(&g_sdBackBuffer, at.nX, at.nY, 32, 32, accessory, 0, 0, 1); break;
    case CURSOR_PICTURE_LIST: DDBlt(&g_sdBackBuffer, at.nX, at.nY, 16, 16, accessory, 64, 0, 1); break;
    case CURSOR_PICTURE_POINTER: DDBlt(&g_sdBackBuffer, at.nX, at.nY, 16, 16, accessory, 80, 0, 1); break;
  }
}

void cFrontEndScene::PlayCursorSound(int nAxes) { DS_PlayCursorSound(&CheckedAt(g_InputStates, 0).wDir, nAxes, 0); }

int cFrontEndScene::Directions() { return CheckedAt(g_InputStates, 0).wDir; }
bool cFrontEndScene::Decided() { return (CheckedAt(g_InputStates, 0).wButton & MENU_DECIDE) != 0; }
bool cFrontEndScene::Cancelled() { return (CheckedAt(g_InputStates, 0).wButton & MENU_CANCEL) != 0; }

// Returns whether a ranking key was handled. When the mode's ranking is enabled, show toggles it
// with a sound; when it is not, show only hides a ranking already shown. The kind key needs the
// ranking enabled, steps the kind with a sound only when at least two kinds exist, and returns
// true either way.
bool cFrontEndScene::RankingKeys(int nRankingMode) {
  const int buttons = CheckedAt(g_InputStates, 0).wButton;
  const bool enabled = CheckedAt(g_SystemData.m_vRanking, nRankingMode).m_bEnabled != 0;
  if ((buttons & MENU_RANKING_SHOW) != 0) {
    if (enabled) {
      RequestSystemSound(6);
      g_SaveData.m_bShowRanking = g_SaveData.m_bShowRanking != 0 ? 0 : 1;
      return true;
    }
    if (g_SaveData.m_bShowRanking == 0) return false;
    g_SaveData.m_bShowRanking = 0;
    return true;
  }
  if ((buttons & MENU_RANKING_KIND) == 0 || !enabled) return false;
  if (g_SystemData.CountRankingKinds(g_SceneManager.m_nPlayMode) >= 2) {
    RequestSystemSound(6);
    g_SaveData.StepRankingKind(g_SceneManager.m_nPlayMode, 1);
  }
  return true;
}

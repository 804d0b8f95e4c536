/*
 * Runs the game one frame at a time and owns the scenes: up to one scene object per kind, held in
 * an array of owning pointers reached through SlotOf and created by per-kind factories in a table
 * local to this file. Frame is the one entry point that changes which scene exists, and every
 * exception from creating or running a scene stops there, is logged and closes the window.
 * Presenting goes through Show, which picks a Direct3D present, a blit or a flip, followed by the
 * frame note and the optional hook.
 */
#include "scenes/scene_manager.h"

#include <algorithm>
#include <exception>
#include <list>
#include <new>

#include "base/close_request.h"
#include "base/input_state.h"
#include "base/key_config.h"
#include "base/report.h"
#include "base/requests.h"
#include "base/screen_size.h"
#include "base/timer.h"
#include "graphics/blit.h"
#include "graphics/device.h"
#include "graphics/device_recovery.h"
#include "graphics/font.h"
#include "graphics/image_table.h"
#include "graphics/message_surfaces.h"
#include "graphics/scene.h"
#include "model/settings/system_data.h"
#include "model/stage/stage.h"
#include "platform/video/ddraw.h"
#include "platform/window_messages.h"
#include "scenes/front_end/front_end_scene.h"
#include "scenes/held_game.h"
#include "scenes/stage/background_tile_sheets.h"
#include "scenes/stage/stage_scene.h"
#include "shell/system_ini.h"

cSceneManager g_SceneManager;
int g_bPresentByBlt = 0;
sFpsFigures g_FpsFigures;

namespace {

// A function-local static is built on its first call, so a factory registered during another
// file's static initialisation still finds the table ready.
std::array<cSceneManager::SceneFactory, SCENE_KIND_COUNT>& Factories() {
  static std::array<cSceneManager::SceneFactory, SCENE_KIND_COUNT> factories;
  return factories;
}

bool IsSceneKind(int kind) { return kind >= 0 && kind < SCENE_KIND_COUNT; }

platform::DirectDrawSurface7* DirectDrawSurfaceOf(const DDSURFACEDATA& sd) {
  return sd.lpDDraw ? sd.lpDDraw->lpDDS : nullptr;
}

}  // namespace

cSceneManager::~cSceneManager() { DeleteAllScenes(); }

// Every other kind uses its own number as its slot; callers pass only kinds already checked to be
// in range.
int cSceneManager::SlotOf(int kind) {
  // The options slot comes before the stage slot.
  switch (kind) {
    case SCENE_OPTION: return 4;
    case SCENE_STAGE: return 5;
    default: return kind;
  }
}

cScene* cSceneManager::Scene(int kind) const {
  return IsSceneKind(kind) ? m_apScene[SlotOf(kind)].get() : nullptr;
}

bool cSceneManager::IsReplay() const { return m_nPlayStart == TITLE_REPLAY; }

// A kind out of range is ignored; an empty function leaves the kind with no factory, so
// ChangeScene creates nothing for it.
void cSceneManager::SetSceneFactory(int kind, SceneFactory factory) {
  if (IsSceneKind(kind)) Factories()[kind] = std::move(factory);
}

int cSceneManager::Frame() {
  WaitFrameTime();
  StartTimer();
  // Only DirectDraw needs this; a failed restore skips input, the scene and presenting for this
  // frame.
  if (g_lpDDState && !RestoreLostSurfaces()) return 0;
  PollInput(g_InputStates);
  try {
    // Done before the scene runs, so a kind that the previous frame's scene set takes effect now.
    // Any error other than out of memory arrives here; the frame still goes on with whatever scene
    // exists.
    ChangeScene(m_nScene);
  } catch (const std::exception& error) {
    ErrorLogAndClose("%s", error.what());
  }
  if (cScene* scene = Scene(m_nScene)) {
    // An empty list that a damaged file left has no element for a checked
    // access to give: the line is written and the window closes, as a bad
    // index does, instead of the exception ending the program.
    try {
      scene->Frame();
    } catch (const std::exception& error) {
      ErrorLogAndClose("%s", error.what());
    }
  }
  const int fps = CountFps();
  // The timer started before the surface restore, so this counts the frame's work but not the wait
  // before it.
  const std::uint32_t ms = GetElapsedTime();
  if (g_SystemIni.nShowFps != 0) {
    g_FpsFigures.Add(ms);
    DrawFrameRate(g_SystemIni.nShowFps, fps, g_FpsFigures.nAverage);
  }
  Present();
  return 1;
}

void cSceneManager::ChangeScene(int kind) {
  // Every slot whose kind differs is cleared, so an out-of-range kind leaves no scene at all.
  for (int other = 0; other < SCENE_KIND_COUNT; ++other) {
    if (other != kind) m_apScene[SlotOf(other)].reset();
  }
  // An existing scene is kept as it is; the factory runs only when the slot is empty.
  if (!IsSceneKind(kind) || m_apScene[SlotOf(kind)] || !Factories()[kind]) return;
  try {
    m_apScene[SlotOf(kind)] = Factories()[kind]();
  } catch (const std::bad_alloc&) {
    OutOfMemoryError();
  }
}

void cSceneManager::DeleteAllScenes() {
  for (int kind : {SCENE_TITLE, SCENE_WORLDMAP, SCENE_STORYMENU, SCENE_STAGESELECT, SCENE_OPTION, SCENE_STAGE}) {
    m_apScene[SlotOf(kind)].reset();
  }
}

void cSceneManager::PollInput(std::vector<cInputState>& inputs) {
  // Only the first state is polled.
  if (inputs.empty()) return;
  if (g_KeyConfig.bUseKeyConfig) {
    inputs[0].PollKeyConfig(60);
  } else {
    inputs[0].Poll(0, 3, 60);
  }
}

int cSceneManager::RestoreLostSurfaces() {
  if (g_lpD3DState) return 1;
  platform::DirectDrawSurface7* primary = DirectDrawSurfaceOf(g_sdPrimary);
  // Only the primary surface is tested; when it is still there, nothing else is restored.
  if (!primary || primary->IsLost() != platform::DDERR_SURFACELOST) return 1;
  if (!DDRestore()) return 0;
  // The stage's image sets and pictures come back from their files too; the
  // front end's work surfaces and the message windows' surfaces come back
  // empty and their owners write them again. The first that fails stops.
  const auto restore = [](auto& set) {
    for (DDSURFACEDATA& surface : set) {
      if (!DDRestoreLostSurface(&surface)) return false;
    }
    return true;
  };
  // The && chain stops at the first set that fails, leaving the later sets and the digit strips
  // unrestored.
  const bool restored = restore(g_vecCharaExcSD) && restore(g_vecEffectSD) && restore(g_vecSwordSD) &&
                        restore(g_lstPictureSD) && restore(g_aTileSheetSD) && restore(g_vecScenePictureSD) &&
                        restore(g_lstMessageSD);
  if (!restored) return 0;
  return RestoreFontSurfaces(g_DigitSurface, 3) ? 1 : 0;
}

bool cSceneManager::RestoreFontSurfaces(DDSURFACEDATA* lpSurfaces, int nCount) {
  // Never more than three strips, one for each of the fonts used to redraw them. The result is
  // true in every case.
  for (int i = 0; i < nCount && i < 3; ++i) {
    platform::DirectDrawSurface7* surface = DirectDrawSurfaceOf(lpSurfaces[i]);
    if (!surface || surface->IsLost() != platform::DDERR_SURFACELOST) continue;
    surface->Restore();
    if (!lpSurfaces[i].bSystemMemory) DDRenderDigits(&lpSurfaces[i], &g_Font[i]);
  }
  return true;
}

namespace {
// Set through SetPresentedHook; it stays empty until a hook is set.
std::function<void()> g_PresentedHook;
}  // namespace

void cSceneManager::SetPresentedHook(std::function<void()> hook) { g_PresentedHook = std::move(hook); }

void cSceneManager::Present() const {
  Show();
  // The hook runs after the frame is shown and noted.
  NoteFramePresented();
  if (g_PresentedHook) g_PresentedHook();
}

void cSceneManager::Show() const {
  // A stage faster than 60 frames a second never waits for the display.
  const bool fastStage = Scene(SCENE_STAGE) != nullptr && g_LoadedStage.m_nFps > 60;
  if (g_lpD3DState) {
    if (!DDPresent()) platform::SendMessage(g_hWnd.load(), WM_REQ_RESTORE_SURFACE, 0, 0);
  } else if (g_lpDDState) {
    platform::DirectDrawSurface7* primary = DirectDrawSurfaceOf(g_sdPrimary);
    platform::DirectDrawSurface7* back = DirectDrawSurfaceOf(g_sdBackBuffer);
    if (!primary || !back) return;
    // Window mode 1 copies the back buffer into the client rectangle, after waiting for the
    // vertical blank unless the stage is fast; other modes copy the whole screen or flip.
    if (g_nWindowMode == 1) {
      if (!fastStage && g_lpDD) g_lpDD->WaitForVerticalBlank(platform::DDWAITVB_BLOCKBEGIN, nullptr);
      primary->Blt(&g_rcClientScreen, back, nullptr, platform::DDBLT_WAIT, nullptr);
    } else if (g_bPresentByBlt || fastStage) {
      DDBlt(&g_sdPrimary, 0, 0, kScreenWidth, kScreenHeight, &g_sdBackBuffer, 0, 0, 0);
    } else {
      primary->Flip(nullptr, platform::DDFLIP_WAIT);
    }
  }
}

void WaitFrameTime() {
  if (g_lpD3DState && g_bVSync) return;
  // A negative rate is passed as 0.
  WaitForNextFrame(static_cast<unsigned>(std::max(g_SceneManager.m_nFps, 0)));
}

void DrawFrameRate(int nShowFps, int nFps, std::uint32_t nAverage) {
  // The cap keeps the int cast and the printed number bounded.
  const int average = static_cast<int>(std::min<std::uint32_t>(nAverage, 99999));
  if (nShowFps == 2) {
    g_Font[0].Printf(&g_sdBackBuffer, 549, 469, "FPS%2d(%2d)", nFps, average);
  } else {
    g_Font[1].PrintfBox(&g_sdBackBuffer, 495, 463, 0, 0, "FPS%2d(%2d)", nFps, average);
  }
}

// A ring of 16 work times; the average is recomputed only when the index wraps, so it changes once
// every 16 frames, e.g. 16 frames of 17 ms sum to 272 and 272 >> 4 gives 17.
void sFpsFigures::Add(std::uint32_t ms) {
  anWorkTime[nIndex] = ms;
  if (++nIndex < static_cast<int>(anWorkTime.size())) return;
  nIndex = 0;
  std::uint32_t sum = 0;
  for (std::uint32_t t : anWorkTime) sum += t;
  nAverage = sum >> 4;
}

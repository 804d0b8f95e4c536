/*
 * Runs the options screen as a front-end scene with one state of its own, EditOptions, between the
 * shared fade in and fade out. Enter lists the enabled entries and draws the static screen
 * (heading, labels and current values) onto the work surface. Each frame copies that surface to
 * the back buffer and draws the cursor on top. In step 1 the cursor moves down the list; deciding
 * an entry pushes a cursor and goes to step 2, where up and down change the value in place until
 * decide keeps it or cancel restores it. Leaving restarts the title music and saves the options.
 */
#include "scenes/front_end/option_scene.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/checked_access.h"
#include "base/report.h"
#include "base/requests.h"
#include "base/screen_size.h"
#include "base/strings.h"
#include "base/wrap_arithmetic.h"
#include "graphics/blit.h"
#include "graphics/device.h"
#include "graphics/font.h"
#include "model/settings/paths.h"
#include "model/user/options.h"
#include "scenes/colour_cycle.h"
#include "scenes/front_end/menu_input.h"
#include "scenes/hbt_palette.h"
#include "scenes/scene_manager.h"
#include "shell/sound/bgm.h"
#include "shell/sound/sound_effects.h"

namespace {

// The name tables of the music set up again when the options are left.
std::vector<std::string> g_vTitleBgmOggNames;
std::vector<std::string> g_vTitleBgmMidiNames;

enum eOptionState { OPTION_STATE_EDIT = 1 };
enum eOptionStep { OPTION_STEP_START = 0, OPTION_STEP_LIST = 1, OPTION_STEP_VALUE = 2 };

// What row `item` shows as its value.
std::string ValueText(int item) {
  // Entries with no value, such as back, show an empty string.
  switch (item) {
    case OPTION_PALETTE: return std::to_string(g_OptionData.PaletteNumber());
    case OPTION_MUSIC: return g_OptionData.MusicOn() ? "ON" : "OFF";
    case OPTION_VOLUME: return std::to_string(g_OptionData.VolumeStep());
    case OPTION_RANKING_MODE: return g_OptionData.RankingModeLabel();
    case OPTION_RANKING_NAME: return g_OptionData.m_strName;
    default: return {};
  }
}

}  // namespace

// The one-shot mask passes button presses once. IMAGE_ACCESSORY holds the cursor pictures.
cOptionScene::cOptionScene() : cFrontEndScene(MENU_ONE_SHOT_BUTTONS, {IMAGE_ACCESSORY, IMAGE_WINDOW}) {
  SetStates({static_cast<State>(&cOptionScene::EditOptions)});
}

void cOptionScene::Enter() {
  EnterCommon(BGMREQ_OPTION);
  // m_anItem has room for OPTION_ITEM_COUNT entries, so later list entries are dropped. With none
  // enabled, the list is entry 0 alone.
  m_nItemCount = FillEnabledItems(g_SystemData.m_vOptionItems, m_anItem.data(), static_cast<int>(m_anItem.size()));
  CreateWorkSurface();
  // The start step makes EditOptions put the cursor on row 0 on its first frame.
  m_nStep = OPTION_STEP_START;
}

void cOptionScene::CreateWorkSurface() {
  if (DDSURFACEDATA* work = AddWorkSurface(kScreenWidth, kScreenHeight, 0)) DrawOptions(work);
}

void cOptionScene::DrawOptions(DDSURFACEDATA* lpSD) {
  g_Font[2].DrawBox(lpSD, 1, 1, kScreenWidth - 2, kScreenHeight - 2);  // a pixel inside the screen
  const char* heading = CheckedAt(g_SystemData.m_vTitleItems, TITLE_OPTION).m_strText.c_str();
  // The heading starts 16 pixels left of centre per character: 4 characters start 64 pixels left
  // of it.
  const int headingX = WrapSub32(kScreenWidth / 2, WrapMul32(16, CountChars(heading, kMostShownChars)));
  g_Font[2].DrawText(lpSD, headingX, 32, heading, 0);
  for (int i = 0; i < m_nItemCount; ++i) {
    const int item = m_anItem[static_cast<std::size_t>(i)];
    // Entry i sits at 96 + 16 * i, so the third entry is at y 128.
    const int y = kFirstRowY + kRowHeight * i;
    g_Font[1].DrawText(lpSD, kLabelX, y, CheckedAt(g_SystemData.m_vOptionItems, item).m_strText.c_str(), 0);
    g_Font[1].DrawText(lpSD, kValueX, y, ValueText(item).c_str(), 0);
  }
}

void cOptionScene::Draw() {
  DDSURFACEDATA* work = WorkSurface();
  if (!work) return;
  // A device loss returns an empty surface, so the static screen is drawn again before the copy.
  if (TakeWorkSurfaceLost()) DrawOptions(work);
  DDBlt(&g_sdBackBuffer, 0, 0, kScreenWidth, kScreenHeight, work, 0, 0, 0);
  CyclePalette();
}

void cOptionScene::Redraw() {
  if (DDSURFACEDATA* work = WorkSurface()) DrawOptions(work);
}

void cOptionScene::ApplyOption() {
  if (m_nEditItem == OPTION_PALETTE) {
    LoadHbtPalette(g_OptionData.PaletteNumber());
  } else if (m_nEditItem == OPTION_VOLUME) {
    // Every buffer of a sound: overlapping plays use the duplicates.
    for (SOUNDDATA& sound : g_vSound) {
      for (int buffer = 0; buffer < static_cast<int>(sound.lpBuffers.size()); ++buffer)
        DS_SetVolume(&sound, buffer, g_OptionData.SoundVolume(), 0);
    }
  }
}

void cOptionScene::FadeIn() {
  if (!g_lpD3DState && g_nBpp == 8) Redraw();
  Draw();
  // The edit state begins only when the fade has ended, so no key is answered during the fade in.
  if (FadeInStep()) m_nState = OPTION_STATE_EDIT;
}

void cOptionScene::EditOptions() {
  if (m_nStep == OPTION_STEP_START) {
    *g_MenuCursor.Current() = CURSORPOS{};
    m_nStep = OPTION_STEP_LIST;
  }
  if (m_nStep == OPTION_STEP_LIST) {
    SelectEntry();
  } else {
    EditValue();
  }
}

void cOptionScene::SelectEntry() {
  // One column and dx 0: only up and down move the cursor, and it wraps between the first and the
  // last entry.
  g_MenuCursor.MoveGrid(Directions(), kCursorX, kFirstRowY, 0, kRowHeight, 1, m_nItemCount);
  PlayCursorSound(2);
  if (!Decided()) {
    if (Cancelled()) {
      // Cancel in the list goes to the title through the last state, the fade out; the step goes
      // back to start.
      RequestSystemSound(2);
      g_SceneManager.m_nNextScene = SCENE_TITLE;
      m_nStep = OPTION_STEP_START;
      m_nState = LastState();
      return;
    }
    Draw();
    DrawCursor(CURSOR_PICTURE_LIST, *g_MenuCursor.Current());
    return;
  }
  RequestSystemSound(1);
  // The grid move has put the row within the list.
  m_nEditItem = m_anItem[static_cast<std::size_t>(g_MenuCursor.Current()->nRow)];
  switch (m_nEditItem) {
    // Each value runs from 0 to its count - 1; music is 0 or 1.
    case OPTION_PALETTE: StartEdit(&g_OptionData.m_nPalette, kPaletteNumberCount - 1); return;
    case OPTION_MUSIC: StartEdit(&g_OptionData.m_bBgm, 1); return;
    case OPTION_VOLUME: StartEdit(&g_OptionData.m_nVolume, kVolumeStepCount - 1); return;
    case OPTION_RANKING_MODE: StartEdit(&g_OptionData.m_nRankingMode, kRankingModeCount - 1); return;
    case OPTION_RANKING_NAME:
      // The name is edited outside this state. Afterwards the surface is redrawn with the new
      // name, and the scene stays in step 1.
      RequestNameEntry();
      Redraw();
      Draw();
      DrawCursor(CURSOR_PICTURE_LIST, *g_MenuCursor.Current());
      return;
    // Back, and any other entry number, leave like cancel, but with the decide sound already
    // played.
    default:
      g_SceneManager.m_nNextScene = SCENE_TITLE;
      m_nStep = OPTION_STEP_START;
      m_nState = LastState();
      return;
  }
}

void cOptionScene::StartEdit(std::int32_t* pnValue, int nMax) {
  m_pnEditValue = pnValue;
  m_nEditMin = 0;
  m_nEditMax = nMax;
  // Kept so that cancel can put the value back.
  m_nSavedValue = *pnValue;
  // The new top is zero, and the list cursor stays below it for EditValue to read through Below.
  g_MenuCursor.Push(0);
  m_nStep = OPTION_STEP_VALUE;
}

void cOptionScene::EditValue() {
  const auto step = [this](int delta) {
    // A value outside the range (from a damaged file) wraps as well; the
    // step is taken in 64 bits, so that it holds at the ends of int.
    std::int64_t value = static_cast<std::int64_t>(*m_pnEditValue) + delta;
    // Example with max 1 (music): 1 + 1 = 2 goes to 0, and 0 - 1 = -1 goes to 1. A stored 7 + 1 =
    // 8 goes to 0.
    if (value < m_nEditMin) value = m_nEditMax;
    if (value > m_nEditMax) value = m_nEditMin;
    *m_pnEditValue = static_cast<std::int32_t>(value);
    ApplyOption();
    Redraw();
  };
  // When both are held, both steps apply in this order, and the value ends where it began.
  if (Directions() & CURSOR_UP) step(+1);
  if (Directions() & CURSOR_DOWN) step(-1);
  PlayCursorSound(2);
  if (Decided()) {
    RequestSystemSound(1);
    // Mode 1 leaves the list cursor as it was, still on the edited entry.
    g_MenuCursor.Pop(1);
    m_nStep = OPTION_STEP_LIST;
    return;
  }
  if (Cancelled()) {
    RequestSystemSound(2);
    *m_pnEditValue = m_nSavedValue;
    ApplyOption();
    g_MenuCursor.Pop(1);
    m_nStep = OPTION_STEP_LIST;
    Redraw();
    return;
  }
  Draw();
  // In step 2 the stack has at least two elements, so Below is not null.
  const CURSORPOS entry = *g_MenuCursor.Below();
  DrawCursor(CURSOR_PICTURE_POINTER, entry);
  // The second cursor marks the value column on the entry's row.
  DrawCursor(CURSOR_PICTURE_LIST, CURSORPOS{0, 0, kEditCursorX, entry.nY});
}

void cOptionScene::Leave() {
  // FadeOutStep is false until the fade ends, so the rest runs once.
  if (!FadeOutStep()) return;
  RestartTitleBgm();
  const char* path = g_astrFilePath[PATH_OPTION];
  // A failed save is reported, and the scene is left all the same.
  if (!g_OptionData.SaveFile(path)) ReportErrorF("%s の保存に失敗しました！", path);
  // The next scene starts with one zero cursor.
  g_MenuCursor.Reset();
  HandOver(SCENE_OPTION);
}

void RestartTitleBgm() {
  // The manager does not read the tables while it is released.
  g_Bgm.Release();
  SetDefaultBgmNames(g_vTitleBgmOggNames, g_vTitleBgmMidiNames);
  // The first argument is 1 only when music is on.
  g_Bgm.Restart(g_OptionData.MusicOn() ? 1 : 0, 1, &g_vTitleBgmOggNames, &g_vTitleBgmMidiNames, 5);
}

void RegisterOptionScene() {
  cSceneManager::SetSceneFactory(SCENE_OPTION, [] { return std::make_unique<cOptionScene>(); });
}

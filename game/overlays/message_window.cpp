/*
 * Sets up, places and draws one message window each frame. Setup copies the command's values,
 * expands the text codes, measures the text and makes its surface. UpdateAndDraw counts the
 * display time, refreshes the text on its interval, places the window with Position, then Fix and
 * the keep-on-screen bounds, and draws it by kind. m_bHasSurface follows the text target's surface
 * through CreateSurface and ReleaseSurface, and a window that ends releases it before returning 1.
 */
#include "game/overlays/message_window.h"

#include <cstdint>

#include "base/close_request.h"
#include "base/screen_size.h"
#include "game/core/numeric.h"
#include "game/draw/graphic_source.h"
#include "game/objects/actor.h"
#include "game/objects/character_search.h"
#include "game/overlays/picture.h"
#include "game/overlays/text_codes.h"
#include "game/stage/stage_play.h"

namespace {

// The size of graphic and system-icon windows and of the system icon's blit.
constexpr int kIconSize = 16;
// The opening box grows while m_dOpening is 1 to 9. From 10 on, the surface itself is drawn.
constexpr int kOpeningFrames = 10;
constexpr int kTopMargin = 20;  // the keep-on-screen bound under the status line

// The scroll positions, truncated; subtracting them turns stage places into screen places.
int ViewX() { return TruncToInt(g_pStageScene->m_ScrollX.m_dPos); }
int ViewY() { return TruncToInt(g_pStageScene->m_ScrollY.m_dPos); }

// The screen place of a stage cell's window on one axis.
int StageCellPlace(int nMargin, int nCell, int nOffset, int nView) {
  // Computes (margin + cell) * kTileSize + offset - view, wrapping at every step.
  return WrapSub32(WrapAdd32(WrapMul32(WrapAdd32(nMargin, nCell), kTileSize), nOffset), nView);
}

}  // namespace

// Setup with kind none and all zeros gives every field a value without measuring or making a
// surface.
cMessageWindow::cMessageWindow(cTextTarget& text) : m_pText(&text) {
  Setup(MESSAGE_NONE, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

void cMessageWindow::Setup(int nKind, const char* lpText, int nGraphicKind, int nGraphicNo, int nGraphicSub,
                           int nPosMode, int nColumn, int nRow, int nOffsetX, int nOffsetY, int bKeepOnScreen,
                           int bFixed, int nDisplayMode, int nTime, int bCountWhilePaused, int nObjectId,
                           int bNoOpening, int bExpand, int bRefresh, int nRefreshInterval, int bBox, int bIdSwitch,
                           int nWindowId, int bKeepSurface) {
  // A null text keeps both the previous text and the previous source.
  if (lpText) {
    m_strText = lpText;
    m_strSource = lpText;
  }
  m_nKind = nKind;
  m_nGraphicKind = nGraphicKind;
  m_nGraphicNo = nGraphicNo;
  m_nGraphicSub = nGraphicSub;
  m_nPosMode = nPosMode;
  m_nColumn = nColumn;
  m_nRow = nRow;
  m_nOffsetX = nOffsetX;
  m_nOffsetY = nOffsetY;
  m_bKeepOnScreen = bKeepOnScreen;
  m_bFixed = bFixed;
  m_nDisplayMode = nDisplayMode;
  m_nTime = nTime;
  m_DisplayTime = {nTime, 0};
  m_bCountWhilePaused = bCountWhilePaused;
  m_nObjectId = nObjectId;
  m_bExpand = bExpand;
  m_bRefresh = bRefresh;
  m_nRefreshInterval = nRefreshInterval;
  m_bBox = bBox;
  m_bIdSwitch = bIdSwitch;
  m_nWindowId = nWindowId;
  // Released so that a reused window takes a new held place.
  m_Captured.Release();
  m_dOpening = 0;
  // Only windows shown until the advance key open with the growing box.
  m_bOpening = nDisplayMode == 0 && !bNoOpening;
  // Expanded once here. m_strSource keeps the unexpanded text for Refresh.
  if (bExpand) m_strText = ExpandTextCodes(m_strText);
  if (nKind == MESSAGE_TEXT) {
    Measure();
  } else if (nKind == MESSAGE_GRAPHIC || nKind == MESSAGE_SYSTEM_ICON) {
    m_nWidth = kIconSize;
    m_nHeight = kIconSize;
  }
  // Only text windows have a surface. With bKeepSurface set, the one already held is drawn on
  // again.
  if (nKind != MESSAGE_TEXT) return;
  if (!bKeepSurface) CreateSurface();
  RenderText();
}

void MeasureMessageText(cTextTarget& target, const std::string& text, int& width, int& height) {
  target.MeasureText(MESSAGE_FONT, text.c_str(), width, height);
  // One pixel on each side, where RenderText draws at (1, 1). For example, a 100 x 12 text gives a
  // 102 x 14 window.
  width += 2;
  height += 2;
}

void cMessageWindow::Measure() { MeasureMessageText(*m_pText, m_strText, m_nWidth, m_nHeight); }

void cMessageWindow::CreateSurface() {
  m_bHasSurface = m_pText->CreateMessageSurface(m_nWidth, m_nHeight, m_Surface);
  // On failure m_bHasSurface stays 0, so RenderText and the blit skip the window.
  if (!m_bHasSurface) RequestMainWindowCloseForError();
}

void cMessageWindow::ReleaseSurface() {
  if (m_bHasSurface) m_pText->ReleaseMessageSurface(m_Surface);
  // Clearing the flag makes a second release do nothing.
  m_bHasSurface = 0;
}

void cMessageWindow::RenderText() {
  if (!m_bHasSurface) return;
  // Box mode draws without clearing first. Plain mode clears the surface, then draws.
  if (m_bBox) {
    m_pText->DrawTextBox(MESSAGE_FONT, m_Surface, 1, 1, m_strText.c_str());
    return;
  }
  m_pText->ClearSurface(m_Surface);
  m_pText->DrawText(MESSAGE_FONT, m_Surface, 1, 1, m_strText.c_str());
}

void cMessageWindow::Refresh() {
  // Unchanged text costs nothing. The surface is made anew only when the measured size changes.
  std::string text = ExpandTextCodes(m_strSource);
  if (text == m_strText) return;
  m_strText = std::move(text);
  const int oldWidth = m_nWidth, oldHeight = m_nHeight;
  Measure();
  if (m_nWidth != oldWidth || m_nHeight != oldHeight) {
    ReleaseSurface();
    CreateSurface();
  }
  RenderText();
}

bool cMessageWindow::Position(int& x, int& y) const {
  const int w = m_nWidth, h = m_nHeight;
  switch (m_nPosMode) {
    case MSGPOS_SCREEN_CENTRE:
      // For example, a window 100 wide with offset 0 on a 640-wide screen gets x = 0 - 50 + 320 =
      // 270.
      x = WrapAdd32(WrapSub32(m_nOffsetX, w / 2), kScreenWidth / 2);
      y = WrapAdd32(WrapSub32(m_nOffsetY, h / 2), kScreenHeight / 2);
      return true;
    case MSGPOS_SCREEN_CELL:
      x = WrapAdd32(m_nOffsetX, WrapMul32(m_nColumn, kTileSize));
      y = WrapAdd32(m_nOffsetY, WrapMul32(m_nRow, kTileSize));
      return true;
    case MSGPOS_STAGE_CELL:
      x = StageCellPlace(g_pStageScene->m_ScrollX.m_nMargin, m_nColumn, m_nOffsetX, ViewX());
      y = StageCellPlace(g_pStageScene->m_ScrollY.m_nMargin, m_nRow, m_nOffsetY, ViewY());
      return true;
    default: break;
  }
  // Every object-anchored mode, including the hero modes, looks up m_nObjectId. An object that is
  // not found ends the window.
  const cActor* object = FindCharacterById(m_nObjectId);
  if (!object) return false;
  const cSpriteRect& sprite = object->m_SpriteRect;
  const int objectX = WrapSub32(TruncToInt(object->m_dX), ViewX());
  const int objectY = WrapSub32(TruncToInt(object->m_dY), ViewY());
  // Centres the window on the object across, then adds the offset and takes off the sprite's
  // offset. For example, objectX 200, width 32 and window 64 give 200 + 16 - 32 = 184.
  x = WrapSub32(WrapAdd32(WrapSub32(WrapAdd32(objectX, object->m_nWidth / 2), w / 2), m_nOffsetX), sprite.m_nOffX);
  switch (m_nPosMode) {
    case MSGPOS_ABOVE_SELF:
    // The window's bottom meets the object's top.
    case MSGPOS_ABOVE_HERO: y = WrapAdd32(WrapSub32(objectY, h), m_nOffsetY); break;
    case MSGPOS_BELOW_SELF:
    // One pixel under the object's bottom.
    case MSGPOS_BELOW_HERO: y = WrapAdd32(WrapAdd32(WrapAdd32(objectY, object->m_nHeight), 1), m_nOffsetY); break;
    default: y = WrapAdd32(WrapSub32(WrapAdd32(objectY, object->m_nHeight / 2), h / 2), m_nOffsetY); break;
  }
  y = WrapSub32(y, sprite.m_nOffY);
  return true;
}

void cMessageWindow::Fix(int& x, int& y) {
  const bool bScreenAnchored = m_nPosMode == MSGPOS_SCREEN_CENTRE || m_nPosMode == MSGPOS_SCREEN_CELL;
  // Going through stage pixels lets a screen-anchored window follow the scroll. An object-anchored
  // fixed window holds its screen place instead. The other two cases keep the place they were
  // given.
  if (bScreenAnchored && !m_bFixed) {
    // Kept in stage pixels, so that the window moves with the stage.
    x = WrapAdd32(x, ViewX());
    y = WrapAdd32(y, ViewY());
    m_Captured.Hold(x, y);
    x = WrapSub32(x, ViewX());
    y = WrapSub32(y, ViewY());
  } else if (!bScreenAnchored && m_bFixed) {
    m_Captured.Hold(x, y);
  }
}

int cMessageWindow::UpdateAndDraw(cDrawTarget& target, sSurface dst, int bPaused) {
  if (m_nDisplayMode == DISPLAY_FOR_TIME) {
    // The count stops at its end: a time below 0 ends the window.
    if (StepDisplayTime(m_nTime, m_DisplayTime, !bPaused || m_bCountWhilePaused, "a message window's time")) {
      ReleaseSurface();
      return 1;
    }
  }
  // Only expanding text windows refresh. An interval of 0 is skipped, so no modulo by 0 happens.
  // With 30, the refresh comes on frames 0, 30, 60 and so on.
  if (m_bRefresh && m_nRefreshInterval != 0 && g_pStageScene->m_nFrameCount % m_nRefreshInterval == 0 &&
      m_nKind == MESSAGE_TEXT && m_bExpand) {
    Refresh();
  }
  int x = 0, y = 0;
  if (!Position(x, y)) {
    ReleaseSurface();
    return 1;
  }
  Fix(x, y);
  if (m_bKeepOnScreen) {
    // Compared in 64 bits, so that the window is kept on the screen wherever it was.
    if (x < 0) x = 0;
    // For example, a window 100 wide at x 600: 700 > 638, so x becomes 640 - 100 = 540.
    if (static_cast<std::int64_t>(x) + m_nWidth > kScreenWidth - 2) x = WrapSub32(kScreenWidth, m_nWidth);
    if (y < kTopMargin) y = kTopMargin;
    if (static_cast<std::int64_t>(y) + m_nHeight > kScreenHeight - 2) y = WrapSub32(kScreenHeight, m_nHeight);
  }
  // A pop-up rises a pixel every four frames of its 30.
  const int rise = WrapSub32(30, m_nTime) >> 2;
  switch (m_nKind) {
    case MESSAGE_TEXT:
      // A surface whose contents were restored is drawn again before it is used.
      if (m_bHasSurface && m_pText->TakeSurfaceRestored(m_Surface)) RenderText();
      // Empty text draws nothing, and the opening does not move on.
      if (m_strText.empty()) break;
      if (m_bOpening) {
        m_dOpening += 1;
        if (m_dOpening < kOpeningFrames) {
          // For example, on frame 5 the ratio is 0.5, so a window 100 wide shows a 50-wide box
          // starting at x + 25.
          const double ratio = m_dOpening * 0.1;
          const double left = static_cast<double>(x) + m_nWidth / 2 - ratio * m_nWidth / 2;
          const double top = static_cast<double>(y) + m_nHeight / 2 - ratio * m_nHeight / 2;
          m_pText->DrawBox(MESSAGE_FONT, dst, TruncToInt(left), TruncToInt(top), TruncToInt(ratio * m_nWidth),
                           TruncToInt(ratio * m_nHeight));
          break;
        }
      }
      if (m_bHasSurface) target.Blt(dst, x, y, m_nWidth, m_nHeight, m_Surface, 0, 0, kColourKey);
      break;
    case MESSAGE_GRAPHIC:
      DrawGraphicIcon(target, dst, x, WrapSub32(y, rise), m_nGraphicKind, m_nGraphicNo, m_nGraphicSub);
      break;
    case MESSAGE_SYSTEM_ICON:
      // The system icon comes from the accessory image at source (0, 48).
      target.Blt(dst, x, WrapSub32(y, rise), kIconSize, kIconSize, {SURFACES_IMAGE, IMAGE_ACCESSORY}, 0, 48,
                 kColourKey);
      break;
    default: break;
  }
  return 0;
}

/*
 * Checks the two menu contracts around each frame of a front-end scene, and does nothing unless
 * kPlayContractsChecked is set. BeginFrame records the frame's acting flag, its filtered input,
 * the running scene and the cursor stack's depth; EndFrame then compares the scene and the stack
 * after the state has run. So BeginFrame must come before the state runs and EndFrame after it.
 */
#include "scenes/front_end/menu_contract.h"

#include "base/play_contracts.h"

#include "scenes/front_end/menu_cursor.h"
#include "scenes/front_end/menu_input.h"
#include "scenes/scene_manager.h"


void cMenuContract::BeginFrame(bool bActing, int nDirections, int nButtons) {
  if (!kPlayContractsChecked) return;
  m_bActing = bActing;
  m_nDirections = nDirections;
  m_nButtons = nButtons;
  m_nScene = g_SceneManager.m_nScene;
  m_nDepth = g_MenuCursor.Stack().size();
  ++m_nFrame;
}

void cMenuContract::EndFrame() {
  if (!kPlayContractsChecked) return;
  // A scene change clears both watches, so nothing is left pending for the next scene.
  if (g_SceneManager.m_nScene != m_nScene) {  // left
    m_nCancelFrame = 0;
    m_bClosedByCancel = false;
    return;
  }
  const bool decided = (m_nButtons & MENU_DECIDE) != 0;
  const bool cancelledAlone = (m_nButtons & MENU_CANCEL) != 0 && !decided;
  const std::size_t depth = g_MenuCursor.Stack().size();
  // A direction or decide in this very frame clears the flag before the check, so the stack may
  // grow again in the same frame.
  if (m_nDirections != 0 || decided) m_bClosedByCancel = false;
  PLAY_CONTRACT(!(m_bActing && depth > m_nDepth && m_bClosedByCancel),
                "a prompt or menu closed with cancel opens again only after a key moves the cursor",
                "scene %d, frame %llu of the scene", m_nScene, static_cast<unsigned long long>(m_nFrame));
  if (m_bActing && cancelledAlone) {
    // Example: a lone cancel that takes the depth from 2 to 1 marks a closure. A lone cancel at
    // depth 1 that stays at depth 1 starts the count; only the first such frame is kept, and frame
    // numbers start at 1, so 0 can mean none.
    if (depth < m_nDepth) m_bClosedByCancel = true;
    if (m_nDepth == 1 && depth == 1 && m_nScene != SCENE_TITLE && m_nCancelFrame == 0) m_nCancelFrame = m_nFrame;
  }
  // Example: with a cancel at frame 10, the scene must change before frame 74, since 74 - 10 = 64
  // is not below kCancelFrames.
  PLAY_CONTRACT(m_nCancelFrame == 0 || m_nFrame - m_nCancelFrame < kCancelFrames,
                "cancel leaves a front-end scene within a fixed number of frames",
                "scene %d, frame %llu of the scene", m_nScene, static_cast<unsigned long long>(m_nFrame));
}

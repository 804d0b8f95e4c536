#include "scenes/front_end/menu_contract.h"

#include <cstdio>
#include <cstdlib>

#include "scenes/front_end/menu_cursor.h"
#include "scenes/front_end/menu_input.h"
#include "scenes/scene_manager.h"

namespace {

#ifdef PLAYER_CHECK_CONTRACTS
constexpr bool kChecked = true;
#else
constexpr bool kChecked = false;
#endif

[[noreturn]] void Breach(const char* rule, int nScene, std::uint64_t nFrame) {
  std::fprintf(stderr, "front-end contract breached: %s (scene %d, frame %llu)\n", rule, nScene,
               static_cast<unsigned long long>(nFrame));
  std::fflush(stderr);
  std::abort();
}

}  // namespace

void cMenuContract::BeginFrame(bool bActing, int nDirections, int nButtons) {
  if (!kChecked) return;
  m_bActing = bActing;
  m_nDirections = nDirections;
  m_nButtons = nButtons;
  m_nScene = g_SceneManager.m_nScene;
  m_nDepth = g_MenuCursor.Stack().size();
  ++m_nFrame;
}

void cMenuContract::EndFrame() {
  if (!kChecked) return;
  if (g_SceneManager.m_nScene != m_nScene) {  // left
    m_nCancelFrame = 0;
    m_bClosedByCancel = false;
    return;
  }
  const bool decided = (m_nButtons & MENU_DECIDE) != 0;
  const bool cancelledAlone = (m_nButtons & MENU_CANCEL) != 0 && !decided;
  const std::size_t depth = g_MenuCursor.Stack().size();
  if (m_nDirections != 0 || decided) m_bClosedByCancel = false;
  if (m_bActing && depth > m_nDepth && m_bClosedByCancel)
    Breach("a prompt or menu closed with cancel opened again before a key moved the cursor", m_nScene, m_nFrame);
  if (m_bActing && cancelledAlone) {
    if (depth < m_nDepth) m_bClosedByCancel = true;
    if (m_nDepth == 1 && depth == 1 && m_nScene != SCENE_TITLE && m_nCancelFrame == 0) m_nCancelFrame = m_nFrame;
  }
  if (m_nCancelFrame != 0 && m_nFrame - m_nCancelFrame >= kCancelFrames)
    Breach("cancel did not leave the scene", m_nScene, m_nFrame);
}

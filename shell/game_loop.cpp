/*
 * Runs the game thread: one installed frame function, guarded by a mutex, is copied once when
 * GameLoop starts and is then called whenever the thread's queue is empty.
 */
#include "shell/game_loop.h"

#include <mutex>
#include <utility>

#include "base/close_request.h"
#include "base/report.h"
#include "base/requests.h"
#include "base/thread.h"
#include "platform/thread_messages.h"

using namespace std::chrono_literals;

namespace {
std::mutex g_FrameMutex;
std::function<int()> g_Frame;

// Returns a copy so that the frame can be called with the lock released.
std::function<int()> CurrentFrame() {
  std::lock_guard lock(g_FrameMutex);
  return g_Frame;
}
}  // namespace

std::function<int()> SetGameFrame(std::function<int()> frame) {
  std::lock_guard lock(g_FrameMutex);
  return std::exchange(g_Frame, std::move(frame));
}

int GameLoop(cThread& self) {
  // Read once here, so a frame installed later does not reach a loop that is already running.
  const auto frame = CurrentFrame();
  platform::MSG msg;
  for (;;) {
    if (platform::PeekMessage(&msg, platform::PM_REMOVE)) {
      if (msg.message == platform::WM_QUIT) {
        ErrorLog("GameLoop WM_QUIT!");
        return 1;
      }
      continue;
    }
    // An in-stage loop that started as the stop came took its quit message.
    if (self.StopRequested()) return 1;
    if (!g_bActive || !frame || FramesHeldForClose()) {
      platform::WaitMessage(1ms);
      continue;
    }
    if (frame() == 0) {
      RequestMainWindowClose();
      return 1;
    }
  }
}

/*
 * Runs the main thread's loop. Each turn drains the queue until WM_QUIT, sends WM_ACTIVATEAPP once
 * a window exists, turns a stop signal into one WM_CLOSE, then waits on the source and runs the
 * tasks handed over.
 */
#include "platform/event_loop.h"

#include "platform/main_thread.h"
#include "platform/stop_signals.h"

namespace platform {

using namespace std::chrono_literals;

void HeadlessEventSource::WaitAndDeliver(HWND, std::chrono::milliseconds timeout) { WaitForMainThreadTasks(timeout); }

int RunMessageLoop(EventSource& source, const std::function<HWND()>& window) {
  ClaimMainThread();
  bool bActivated = false;
  bool bStopped = false;
  MSG msg;
  for (;;) {
    while (PeekMessage(&msg, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
    }
    if (!bActivated && IsWindow(window())) {
      bActivated = true;
      SendMessage(window(), WM_ACTIVATEAPP, 1, 0);
    }
    // bStopped keeps WM_CLOSE to a single send, even while the stop signal stays received.
    if (!bStopped && StopSignalReceived()) {
      bStopped = true;
      SendMessage(window(), WM_CLOSE, 0, 0);
    }
    // A turn lasts at most 100 ms, so that a stop signal is seen in time.
    source.WaitAndDeliver(window(), 100ms);
    RunMainThreadTasks();
  }
}

}  // namespace platform

#include "platform/stop_signals.h"

#include <SDL2/SDL.h>
#include <signal.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<bool> g_bStopSignal{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

void NoteStopSignal(int) { g_bStopSignal.store(true); }

}  // namespace

void CatchStopSignals() {
  // SDL puts handlers of its own where it finds the default ones (after a
  // first signal here): a second signal would then wait in its queue as a
  // quit event instead of ending the program.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls go on; a second signal finds the default.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

bool StopSignalReceived() { return g_bStopSignal.load(); }

}  // namespace platform

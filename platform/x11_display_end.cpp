#include "platform/x11_display_end.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

std::atomic<ErrorHandler> g_PreviousHandler{nullptr};
std::atomic<Window> g_GameWindow{0};
std::atomic<bool> g_bWindowDestroyed{false};
std::atomic<bool> g_bConnectionLost{false};
std::atomic<void (*)(const char*)> g_Report{nullptr};

int NoteDestroyedWindow(Display* display, XErrorEvent* error) {
  const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
  // The first tells the window is gone; the later ones are its teardown.
  if (gone && error->resourceid == g_GameWindow.load() && error->resourceid != 0) {
    g_bWindowDestroyed = true;
    return 0;
  }
  const ErrorHandler previous = g_PreviousHandler.load();
  return previous ? previous(display, error) : 0;
}

// Xlib may call this from any thread that uses a connection, and must not
// see it return: it only formats, writes and ends.
int EndOnLostConnection(Display* display) {
  if (g_bConnectionLost.exchange(true)) {
    for (;;) pause();  // the first thread ends the process
  }
  char line[160];
  std::snprintf(line, sizeof line, "The display went away (X connection to %s lost): the game ends",
                display ? DisplayString(display) : "?");
  if (const auto report = g_Report.load()) report(line);
  _exit(1);
}

}  // namespace

void WatchDisplayEnd(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  g_GameWindow = info.info.x11.window;
  g_bWindowDestroyed = false;
  const ErrorHandler previous = XSetErrorHandler(NoteDestroyedWindow);
  // Opened again while still installed: keep the handler it stands before.
  if (previous != NoteDestroyedWindow) g_PreviousHandler = previous;
  XSetIOErrorHandler(EndOnLostConnection);
}

void KeepDisplayLossHandler() {
  if (g_GameWindow.load() != 0) XSetIOErrorHandler(EndOnLostConnection);
}

void SetDisplayLossReport(void (*report)(const char* line)) { g_Report = report; }

bool GameWindowDestroyed() { return g_bWindowDestroyed.load(); }

}  // namespace platform

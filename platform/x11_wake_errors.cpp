/*
 * On the x11 video driver only, installs an X error handler that drops BadWindow errors from
 * X_SendEvent and passes every other error to the handler found at installation.
 */
#include "platform/x11_wake_errors.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <atomic>
#include <cstring>

namespace platform {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
std::atomic<ErrorHandler> g_PreviousWakeHandler{nullptr};

int IgnoreSendToClosedWindow(Display* display, XErrorEvent* error) {
  // Only that exact pair is dropped; a BadWindow from any other request still reaches the previous
  // handler.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  const ErrorHandler previous = g_PreviousWakeHandler.load();
  return previous ? previous(display, error) : 0;
}

}  // namespace

void IgnoreWakeUpsOfClosedWindows() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  const ErrorHandler previous = XSetErrorHandler(IgnoreSendToClosedWindow);
  // Opened again while still installed: keep the handler it stands before.
  if (previous != IgnoreSendToClosedWindow) g_PreviousWakeHandler = previous;
}

}  // namespace platform

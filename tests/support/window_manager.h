// The tests that open real windows run under Xvfb twice: bare, and with a
// window manager (tests/support/with_openbox.sh starts openbox and sets
// PLAYER_TEST_WINDOW_MANAGER). With one expected, a test waits for it to
// manage the display before its first window opens, so that the window is
// placed and decorated by it.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <thread>

inline bool WindowManagerExpected() {
  const char* name = std::getenv("PLAYER_TEST_WINDOW_MANAGER");
  return name != nullptr && *name != '\0';
}

// True when a window manager announces itself on the display's root window
// (the EWMH check window).
inline bool HasWindowManager(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data) == Success &&
                     count == 1;
  if (data) XFree(data);
  return found;
}

// Waits up to five seconds for the expected window manager (with_openbox.sh
// has already waited for openbox to finish starting); true when none is
// expected or it came.
inline bool WaitForExpectedWindowManager() {
  if (!WindowManagerExpected()) return true;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  bool found = false;
  for (int turn = 0; turn < 100 && !(found = HasWindowManager(display)); ++turn)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  XCloseDisplay(display);
  return found;
}

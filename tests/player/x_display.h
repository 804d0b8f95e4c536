// The X server of the display tests (DISPLAY) as they look at it from
// outside the player: its top-level windows, the process whose window has
// the keyboard focus, and a window of the test's own to hold the focus.
// Kept apart from the tests so that Xlib's macros (None, Status, ...) stay
// out of them.
#pragma once

#include <string>

class XDisplay {
 public:
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool IsOpen() const { return m_pDisplay != nullptr; }
  // True when a top-level window (on a display without a window manager)
  // has this name (UTF-8).
  bool HasWindowNamed(const std::string& name) const;
  // The process of the window that has the keyboard focus, 0 when none is
  // known.
  long FocusedProcess() const;
  // Maps a small window of the test's own and gives it the focus; false
  // when it did not become visible.
  bool FocusOwnWindow();

 private:
  struct _XDisplay* m_pDisplay = nullptr;
  unsigned long m_nOwnWindow = 0;
};

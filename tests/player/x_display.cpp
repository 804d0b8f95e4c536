/*
 * Looks at an X server from outside a program: the constructor opens the default display, and the
 * destructor destroys the window this object created before closing that connection.
 * HasWindowNamed scans the root window's direct children for a matching UTF-8 `_NET_WM_NAME`.
 * FocusedProcess reads the focused window's `_NET_WM_PID`. FocusOwnWindow maps a window of its own
 * and then hands it the focus. Each property read frees the buffer Xlib allocates.
 */
#include "player/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <thread>

namespace {

// A property of 8-bit items as a string, or of one 32-bit item as a number.
std::string TextProperty(Display* display, Window window, const char* name, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  // The length is counted in 32-bit units, so up to 4096 bytes are read; a property of another
  // type or format yields an empty string.
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type, &actual, &format,
                         &count, &after, &data) == Success &&
      data != nullptr && format == 8)
    text.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return text;
}

long NumberProperty(Display* display, Window window, const char* name) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long number = 0;
  // Asks for exactly one item, so a missing, non-32-bit or longer property reads as 0.
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, XA_CARDINAL, &actual,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32 && count == 1)
    number = *reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items over as longs
  if (data) XFree(data);
  return number;
}

}  // namespace

XDisplay::XDisplay() : m_pDisplay(XOpenDisplay(nullptr)) {}

XDisplay::~XDisplay() {
  if (!m_pDisplay) return;
  if (m_nOwnWindow) XDestroyWindow(m_pDisplay, m_nOwnWindow);
  XCloseDisplay(m_pDisplay);
}

bool XDisplay::HasWindowNamed(const std::string& name) const {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // Only the root's direct children are searched, so a window reparented into a frame is not seen.
  if (!XQueryTree(m_pDisplay, DefaultRootWindow(m_pDisplay), &root, &parent, &children, &count)) return false;
  const Atom utf8 = XInternAtom(m_pDisplay, "UTF8_STRING", False);
  bool found = false;
  for (unsigned int i = 0; i < count && !found; ++i)
    found = TextProperty(m_pDisplay, children[i], "_NET_WM_NAME", utf8) == name;
  if (children) XFree(children);
  return found;
}

long XDisplay::FocusedProcess() const {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(m_pDisplay, &focus, &revert);
  // Neither None nor PointerRoot is a window with properties, so both report no process.
  if (focus == None || focus == PointerRoot) return 0;
  return NumberProperty(m_pDisplay, focus, "_NET_WM_PID");
}

bool XDisplay::FocusOwnWindow() {
  const Window root = DefaultRootWindow(m_pDisplay);
  m_nOwnWindow = XCreateSimpleWindow(m_pDisplay, root, 0, 0, 200, 100, 0, 0, 0);
  XMapWindow(m_pDisplay, m_nOwnWindow);
  XWindowAttributes attributes{};
  // Polls up to 200 times, 25 ms apart (about five seconds); XSync makes the map request reach the
  // server before each check.
  for (int turn = 0; turn < 200; ++turn) {
    XSync(m_pDisplay, False);
    if (XGetWindowAttributes(m_pDisplay, m_nOwnWindow, &attributes) && attributes.map_state == IsViewable) {
      // Focus is set only once the window is viewable, since X refuses focus to an unviewable
      // window.
      XSetInputFocus(m_pDisplay, m_nOwnWindow, RevertToParent, CurrentTime);
      XSync(m_pDisplay, False);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

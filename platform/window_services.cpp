/*
 * Routes the free window functions through one swappable WindowServices object, held in an atomic
 * pointer that starts at a headless implementation. The headless implementation answers with fixed
 * geometry: a client area of the screen size placed at 100,100. It remembers the styles, the last
 * show command, a cursor counter and a display frequency, and takes the desktop depth and
 * test-mode failures from the display configuration. SetWindowServices installs another
 * implementation and returns the previous one; null resets the headless state and reinstalls it.
 */
#include "platform/window_services.h"

#include <atomic>

#include "platform/screen_size.h"
#include "platform/video/display_config.h"

namespace platform {

namespace {

constexpr RECT kHeadlessClient{0, 0, kScreenWidth, kScreenHeight};
constexpr POINT kHeadlessClientOrigin{100, 100};

HeadlessWindowServices& Headless() {
  static HeadlessWindowServices services;
  return services;
}

// Each free function below loads this once per call, so a swap takes effect from the next call.
std::atomic<WindowServices*> g_pServices{&Headless()};

}  // namespace

bool HeadlessWindowServices::GetClientRect(HWND, RECT* rect) {
  if (!rect) return false;
  *rect = kHeadlessClient;
  return true;
}

bool HeadlessWindowServices::ClientToScreen(HWND, POINT* point) {
  if (!point) return false;
  point->x += kHeadlessClientOrigin.x;
  point->y += kHeadlessClientOrigin.y;
  return true;
}

std::uint32_t HeadlessWindowServices::SetWindowLongA(HWND, int index, std::uint32_t value) {
  // An index other than GWL_EXSTYLE reads m_nStyle, but only GWL_STYLE and GWL_EXSTYLE store, so
  // any other index returns the style and changes nothing.
  std::uint32_t& field = index == GWL_EXSTYLE ? m_nExStyle : m_nStyle;
  const std::uint32_t previous = field;
  if (index == GWL_EXSTYLE || index == GWL_STYLE) field = value;
  return previous;
}

bool HeadlessWindowServices::ShowWindow(HWND, int command) {
  // Reports the window as visible unless the previous command was SW_SHOWMINNOACTIVE.
  const bool wasVisible = m_nLastShow != SW_SHOWMINNOACTIVE;
  m_nLastShow = command;
  return wasVisible;
}

// Each true raises the counter and each false lowers it, and the new value is returned: starting
// from 0, show then hide give 1 then 0.
int HeadlessWindowServices::ShowCursor(bool show) { return show ? ++m_nCursor : --m_nCursor; }

int HeadlessWindowServices::GetDesktopBitsPerPixel() { return GetDisplayConfig().desktopBpp; }

long HeadlessWindowServices::ChangeDisplaySettingsA(const DEVMODEA* mode, std::uint32_t flags) {
  // A CDS_TEST request changes nothing and fails only when the display configuration says so.
  if (flags & CDS_TEST)
    return GetDisplayConfig().changeDisplaySettingsTestFails ? DISP_CHANGE_FAILED : DISP_CHANGE_SUCCESSFUL;
  // Only the frequency is kept, and only when the mode marks it as present.
  if (mode && (mode->dmFields & DM_DISPLAYFREQUENCY)) m_nFrequency = mode->dmDisplayFrequency;
  return DISP_CHANGE_SUCCESSFUL;
}

bool GetClientRect(HWND window, RECT* rect) { return g_pServices.load()->GetClientRect(window, rect); }
bool ClientToScreen(HWND window, POINT* point) { return g_pServices.load()->ClientToScreen(window, point); }
std::uint32_t SetWindowLongA(HWND window, int index, std::uint32_t value) {
  return g_pServices.load()->SetWindowLongA(window, index, value);
}
bool ShowWindow(HWND window, int command) { return g_pServices.load()->ShowWindow(window, command); }
int ShowCursor(bool show) { return g_pServices.load()->ShowCursor(show); }
int GetDesktopBitsPerPixel() { return g_pServices.load()->GetDesktopBitsPerPixel(); }
long ChangeDisplaySettingsA(const DEVMODEA* mode, std::uint32_t flags) {
  return g_pServices.load()->ChangeDisplaySettingsA(mode, flags);
}

WindowServices* SetWindowServices(WindowServices* services) {
  if (!services) {
    // Resetting the object clears the style, show, cursor and frequency state before it becomes
    // current again.
    Headless() = HeadlessWindowServices{};
    services = &Headless();
  }
  return g_pServices.exchange(services);
}

}  // namespace platform

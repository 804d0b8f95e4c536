// The real SDL window under a virtual X server (run through xvfb-run): a
// known frame is shown and read back from the X server, a key pressed
// through the X test extension reaches the key table and the window
// procedure, the close box closes the program, the title reads right in
// both X title properties, and full screen shows the whole picture. Each
// case runs bare and under a window manager.
#include <gtest/gtest.h>

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xproto.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "base/close_request.h"
#include "base/input_state.h"
#include "base/requests.h"
#include "platform/frame_mailbox.h"
#include "platform/joystick.h"
#include "platform/keyboard.h"
#include "platform/main_thread.h"
#include "platform/sdl_window.h"
#include "shell/main_window.h"
#include "support/utf8.h"
#include "support/window_manager.h"

using namespace std::chrono_literals;
using namespace platform;

namespace {

class WindowServices : public cMainWindowServices {
 public:
  explicit WindowServices(SdlWindow& window) : m_Window(window) {}
  void RepaintWindow() override { m_Window.PresentNewest(true); }
  void HideWindow() override { m_Window.Hide(); }

 private:
  SdlWindow& m_Window;
};

class SdlWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(WaitForExpectedWindowManager()) << "no window manager came"; }

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    m_pDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(m_pDisplay, nullptr) << "no X server: run under xvfb-run";
    ClaimMainThread();
    ASSERT_NO_FATAL_FAILURE(OpenWindow("test window"));
    g_MainWindow.SetServices(&m_Services);
    g_MainWindow.Create();
  }
  void OpenWindow(const std::string& title) {
    std::string error;
    ASSERT_TRUE(m_Window.Open({title, false}, error)) << error;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(m_Window.Native(), &info));
    m_XWindow = info.info.x11.window;
  }
  void TearDown() override {
    if (IsWindow(g_hWnd.load())) DestroyWindowHandle(g_hWnd.exchange(nullptr));
    g_MainWindow.SetServices(nullptr);
    m_Window.Close();
    ReleaseMainThread();
    ReleaseAllKeys();
    if (m_pDisplay) XCloseDisplay(m_pDisplay);
  }

  // Serves the window's events until done() or two seconds have passed.
  bool PumpUntil(const std::function<bool()>& done) {
    for (int turn = 0; turn < 200; ++turn) {
      if (done()) return true;
      m_Window.WaitAndDeliver(g_hWnd.load(), 10ms);
      RunMainThreadTasks();
    }
    return done();
  }

  std::vector<std::uint32_t> ReadWindowPixels() {
    XSync(m_pDisplay, False);
    XImage* image = XGetImage(m_pDisplay, m_XWindow, 0, 0, 640, 480, AllPlanes, ZPixmap);
    std::vector<std::uint32_t> pixels;
    if (!image) return pixels;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) pixels.push_back(0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFF));
    }
    XDestroyImage(image);
    return pixels;
  }

  SdlWindow m_Window;
  WindowServices m_Services{m_Window};
  Display* m_pDisplay = nullptr;
  ::Window m_XWindow = 0;
};

std::vector<std::uint32_t> TestPattern() {
  std::vector<std::uint32_t> pixels(640 * 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t r = x & 0xFF, g = y & 0xFF, b = ((x / 32 + y / 32) & 1) ? 0xC0 : 0x20;
      pixels[y * 640 + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  return pixels;
}

TEST_F(SdlWindowTest, ShowsAFrameTakesAKeyAndClosesWithTheCloseBox) {
  const auto pattern = TestPattern();
  m_Window.SetFrameSource([&](std::uint64_t shown, PresentedFrame& frame) {
    if (shown >= 1) return false;
    frame = {640, 480, pattern, 1};
    return true;
  });
  ASSERT_TRUE(m_Window.PresentNewest());
  std::vector<std::uint32_t> shown;
  EXPECT_TRUE(PumpUntil([&] { return (shown = ReadWindowPixels()) == pattern; }))
      << "the window does not show the frame";

  XSetInputFocus(m_pDisplay, m_XWindow, RevertToPointerRoot, CurrentTime);
  XSync(m_pDisplay, False);
  ASSERT_TRUE(PumpUntil([] { return g_bActive.load() == 1; })) << "no focus";
  XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, XK_z), True, 0);
  XFlush(m_pDisplay);
  EXPECT_TRUE(PumpUntil([] { return (GetAsyncKeyState('Z') & 0x8000) != 0; }));
  cInputState input;
  input.SetJoyButtonMasks();
  input.Poll(0, 3, 60);
  EXPECT_EQ(input.wButton, 1) << "Z is button 1";
  XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, XK_z), False, 0);
  XFlush(m_pDisplay);
  EXPECT_TRUE(PumpUntil([] { return GetAsyncKeyState('Z') == 0; }));

  // The close box: the window manager's delete request.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = m_XWindow;
  close.xclient.message_type = XInternAtom(m_pDisplay, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(m_pDisplay, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(m_pDisplay, m_XWindow, False, NoEventMask, &close);
  XFlush(m_pDisplay);
  EXPECT_TRUE(PumpUntil([] { return !IsWindow(g_hWnd.load()); })) << "the close box did not close";
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
}

// SDL wakes the waiting main thread with a message to its window over a
// second connection; one that reaches the server after the window closed
// fails with BadWindow, which must not end the program. Other X errors still
// reach the handler installed before the window opened.
TEST_F(SdlWindowTest, AMessageToAClosedWindowIsNotFatalAndOtherErrorsStillAreReported) {
  m_Window.Close();
  static std::vector<std::pair<int, int>> errors;  // code and request of each error
  errors.clear();
  XSetErrorHandler([](Display*, XErrorEvent* e) {
    errors.emplace_back(e->error_code, e->request_code);
    return 0;
  });
  std::string error;
  ASSERT_TRUE(m_Window.Open({"test window", false}, error)) << error;
  const ::Window gone = XCreateSimpleWindow(m_pDisplay, DefaultRootWindow(m_pDisplay), 0, 0, 8, 8, 0, 0, 0);
  XDestroyWindow(m_pDisplay, gone);
  XEvent wake{};
  wake.xclient.type = ClientMessage;
  wake.xclient.window = gone;
  wake.xclient.format = 8;
  XSendEvent(m_pDisplay, gone, False, NoEventMask, &wake);
  XMapWindow(m_pDisplay, gone);
  XSync(m_pDisplay, False);
  // Closed, SDL puts back the handler it found (the recording one): the
  // default handler comes back only after that.
  m_Window.Close();
  XSetErrorHandler(nullptr);
  EXPECT_EQ(errors, (std::vector<std::pair<int, int>>{{BadWindow, X_MapWindow}}));
}

// A joystick plugged in while the window runs (SDL's virtual joystick)
// reads through joyGetPosEx: each of its buttons as its own bit, both ends
// of both axes over 0 to 65535 with the centre at 32768; unplugged, it is
// gone.
TEST_F(SdlWindowTest, AJoysticksButtonsAndAxesReadThroughJoyGetPosEx) {
  constexpr int kButtons = 12;
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, kButtons, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* joystick = SDL_JoystickOpen(device);
  ASSERT_NE(joystick, nullptr) << SDL_GetError();
  JOYINFOEX info;
  const auto reads = [&](std::uint32_t x, std::uint32_t y, std::uint32_t buttons) {
    return PumpUntil([&] {
      return joyGetPosEx(0, &info) == JOYERR_NOERROR && info.dwXpos == x && info.dwYpos == y &&
             info.dwButtons == buttons;
    });
  };
  EXPECT_TRUE(reads(32768, 32768, 0));
  for (int button = 0; button < kButtons; ++button) {
    SDL_JoystickSetVirtualButton(joystick, button, SDL_PRESSED);
    EXPECT_TRUE(reads(32768, 32768, 1u << button)) << "button " << button << ": " << info.dwButtons;
    SDL_JoystickSetVirtualButton(joystick, button, SDL_RELEASED);
  }
  struct Axis {
    Sint16 x, y;
    std::uint32_t readX, readY;
  };
  for (const Axis a : {Axis{-32768, 0, 0, 32768}, Axis{32767, 0, 65535, 32768}, Axis{0, -32768, 32768, 0},
                       Axis{0, 32767, 32768, 65535}, Axis{-32768, 32767, 0, 65535}}) {
    SDL_JoystickSetVirtualAxis(joystick, 0, a.x);
    SDL_JoystickSetVirtualAxis(joystick, 1, a.y);
    EXPECT_TRUE(reads(a.readX, a.readY, 0)) << a.x << ", " << a.y << ": " << info.dwXpos << ", " << info.dwYpos;
  }
  SDL_JoystickClose(joystick);
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  EXPECT_TRUE(PumpUntil([&] { return joyGetPosEx(0, &info) == JOYERR_UNPLUGGED; }));
}

// The program's source: frames the game thread posts to the frame mailbox.
TEST_F(SdlWindowTest, TheMailboxIsAFrameSource) {
  TheFrameMailbox().Clear();
  m_Window.SetFrameSource(FramesOf(TheFrameMailbox()));
  const auto pattern = TestPattern();
  std::thread game([&] { TheFrameMailbox().Post(640, 480, pattern); });
  game.join();
  ASSERT_TRUE(m_Window.PresentNewest());
  EXPECT_FALSE(m_Window.PresentNewest()) << "nothing newer";
  EXPECT_TRUE(PumpUntil([&] { return ReadWindowPixels() == pattern; })) << "the posted frame is not shown";
  TheFrameMailbox().Clear();
}

// Full screen on a screen of any shape: the whole picture, scaled up as far
// as it fits and centred, black around it. The picture is marked in two
// corners; the screen is read back from the X server.
TEST_F(SdlWindowTest, FullScreenShowsTheWholePictureScaledUp) {
  m_Window.Close();
  std::string error;
  ASSERT_TRUE(m_Window.Open({"full screen", true}, error)) << error;
  constexpr std::uint32_t kBlue = 0xFF2040C0u, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlack = 0xFF000000u;
  std::vector<std::uint32_t> picture(640 * 480, kBlue);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      picture[y * 640 + x] = kRed;
      picture[(479 - y) * 640 + 639 - x] = kGreen;
    }
  }
  m_Window.SetFrameSource([&](std::uint64_t shown, PresentedFrame& frame) {
    if (shown >= 1) return false;
    frame = {640, 480, picture, 1};
    return true;
  });
  ASSERT_TRUE(m_Window.PresentNewest());

  Screen* screen = DefaultScreenOfDisplay(m_pDisplay);
  const int width = WidthOfScreen(screen), height = HeightOfScreen(screen);
  // Scaled by the smaller ratio, centred.
  const bool wide = width * 480 >= height * 640;
  const int shownWidth = wide ? height * 640 / 480 : width;
  const int shownHeight = wide ? height : width * 480 / 640;
  const int left = (width - shownWidth) / 2, top = (height - shownHeight) / 2;
  struct Probe {
    const char* where;
    int x, y;
    std::uint32_t colour;
  };
  const Probe probes[] = {
      {"the picture's top-left corner", left + 1, top + 1, kRed},
      {"the picture's bottom-right corner", left + shownWidth - 2, top + shownHeight - 2, kGreen},
      {"the picture's middle", width / 2, height / 2, kBlue},
      {"left of the picture", left - 1, height / 2, kBlack},
      {"right of the picture", left + shownWidth, height / 2, kBlack},
  };
  const auto screenPixel = [&](int x, int y) {
    XImage* image = XGetImage(m_pDisplay, DefaultRootWindow(m_pDisplay), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0u;
    const std::uint32_t pixel = 0xFF000000u | (XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return pixel;
  };
  const auto shown = [&] {
    XSync(m_pDisplay, False);
    m_Window.PresentNewest(true);
    for (const Probe& probe : probes) {
      if (probe.x >= 0 && probe.x < width && screenPixel(probe.x, probe.y) != probe.colour) return false;
    }
    return true;
  };
  EXPECT_TRUE(PumpUntil(shown)) << "the screen does not show the whole picture";
  for (const Probe& probe : probes) {
    if (probe.x < 0 || probe.x >= width) continue;  // no room beside the picture
    EXPECT_EQ(screenPixel(probe.x, probe.y), probe.colour) << probe.where << " at " << probe.x << "," << probe.y;
  }
}

// Both X titles carry a Japanese title whatever the locale: _NET_WM_NAME in
// UTF-8 from SDL, and the legacy WM_NAME that older tools read. The title is
// set through SDL's own X connection, and the server need not have taken it
// when this test's connection first asks, so the test waits for it.
TEST_F(SdlWindowTest, TheLegacyTitleReadsAsTheTitle) {
  const std::string title = Utf8(u8"デモ・アドベンチャー");
  m_Window.Close();
  ASSERT_NO_FATAL_FAILURE(OpenWindow(title));
  std::string read;
  Atom encoding = None;
  const auto readTitle = [&] {
    XSync(m_pDisplay, False);
    XTextProperty property{};
    if (!XGetWMName(m_pDisplay, m_XWindow, &property)) return false;
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(m_pDisplay, &property, &list, &count) == Success && count == 1) {
      read = list[0];
      encoding = property.encoding;
    }
    if (list) XFreeStringList(list);
    XFree(property.value);
    return read == title;
  };
  EXPECT_TRUE(PumpUntil(readTitle));
  EXPECT_EQ(read, title);
  EXPECT_EQ(encoding, XInternAtom(m_pDisplay, "COMPOUND_TEXT", False));
}

}  // namespace

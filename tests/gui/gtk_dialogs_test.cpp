// The GTK dialogs beside the game's SDL window, under Xvfb, bare and under
// a window manager: each dialog is answered with synthetic X input
// (xdotool), its result checked, and the game window must go on presenting
// frames while the dialog runs, and have the keyboard again, with no key
// held, afterwards. The geometry cases (also run on a wide screen) check
// where the dialogs open and what they show: over the game window, inside
// the work area with their decorations, the name's characters whole.
//
// With GUI_TEST_SCREENSHOTS set to a folder, the geometry cases save the
// screen there while their dialog is up, to be looked at.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "base/close_request.h"
#include "base/requests.h"
#include "model/settings/system_data.h"
#include "model/user/options.h"
#include "platform/dialogs.h"
#include "platform/gtk_dialogs.h"
#include "platform/keyboard.h"
#include "platform/main_thread.h"
#include "platform/message_box.h"
#include "platform/program_names.h"
#include "platform/sdl_window.h"
#include "platform/text.h"
#include "shell/dialog.h"
#include "shell/file_dialogs.h"
#include "shell/launcher_dialog.h"
#include "shell/main_window.h"
#include "shell/name_entry_dialog.h"
#include "support/temp_folder.h"
#include "support/utf8.h"
#include "support/window_manager.h"

using namespace std::chrono_literals;

namespace fs = std::filesystem;

namespace {

platform::SdlWindow g_Window;

void Xdotool(const std::string& arguments) {
  const std::string command = "xdotool " + arguments;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The mapped dialog; with keyboard only the one that has the keyboard.
GtkWindow* ShownDialog(bool keyboard) {
  GList* windows = gtk_window_list_toplevels();
  GtkWindow* dialog = nullptr;
  for (GList* w = windows; w != nullptr; w = w->next)
    if (GTK_IS_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)) &&
        (!keyboard || gtk_window_has_toplevel_focus(GTK_WINDOW(w->data))))
      dialog = GTK_WINDOW(w->data);
  g_list_free(windows);
  return dialog;
}

// Runs the steps once the dialog that opens next has the keyboard. A dialog
// that never gets it fails the test and is closed, so that nothing hangs.
void WhenDialogShows(std::function<void(GtkWindow*)> steps) {
  struct Pending {
    std::function<void(GtkWindow*)> steps;
    int tries = 0;
  };
  g_timeout_add(50, +[](gpointer data) -> gboolean {
    auto* pending = static_cast<Pending*>(data);
    GtkWindow* dialog = ShownDialog(true);
    if (dialog == nullptr && ++pending->tries < 200) return G_SOURCE_CONTINUE;
    if (dialog != nullptr) {
      pending->steps(dialog);
    } else {
      ADD_FAILURE() << "no dialog got the keyboard";
      if (GtkWindow* shown = ShownDialog(false)) gtk_dialog_response(GTK_DIALOG(shown), GTK_RESPONSE_DELETE_EVENT);
    }
    delete pending;
    return G_SOURCE_REMOVE;
  }, new Pending{std::move(steps)});
}

// The first widget below parent whose label reads text (UTF-8).
GtkWidget* FindByLabel(GtkWidget* parent, const std::string& text) {
  if (GTK_IS_BUTTON(parent)) {
    const char* label = gtk_button_get_label(GTK_BUTTON(parent));
    if (label != nullptr && text == label) return parent;
  }
  if (!GTK_IS_CONTAINER(parent)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(parent));
  GtkWidget* found = nullptr;
  for (GList* c = children; c != nullptr && found == nullptr; c = c->next) found = FindByLabel(GTK_WIDGET(c->data), text);
  g_list_free(children);
  return found;
}

void Click(GtkWindow* dialog, const std::string& label) {
  GtkWidget* widget = FindByLabel(GTK_WIDGET(dialog), label);
  ASSERT_NE(widget, nullptr) << label;
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
  GtkAllocation box;
  gtk_widget_get_allocation(widget, &box);
  Xdotool("mousemove --sync " + std::to_string(x + box.x + 8) + " " + std::to_string(y + box.y + box.height / 2) +
          " click 1");
}

// The first widget below parent that is a label reading text, or an entry.
GtkWidget* FindWidget(GtkWidget* parent, const std::function<bool(GtkWidget*)>& match) {
  if (match(parent)) return parent;
  if (!GTK_IS_CONTAINER(parent)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(parent));
  GtkWidget* found = nullptr;
  for (GList* c = children; c != nullptr && found == nullptr; c = c->next)
    found = FindWidget(GTK_WIDGET(c->data), match);
  g_list_free(children);
  return found;
}

GtkWidget* FindLabel(GtkWindow* dialog, const std::string& text) {
  return FindWidget(GTK_WIDGET(dialog), [&](GtkWidget* widget) {
    return GTK_IS_LABEL(widget) && text == gtk_label_get_text(GTK_LABEL(widget));
  });
}

GtkWidget* FindEntry(GtkWindow* dialog) {
  return FindWidget(GTK_WIDGET(dialog), [](GtkWidget* widget) { return GTK_IS_ENTRY(widget); });
}

bool Inside(const GdkRectangle& inner, const GdkRectangle& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

std::string Describe(const GdkRectangle& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + " at " + std::to_string(r.x) + "," +
         std::to_string(r.y);
}

// A window's rectangle on the screen with its decorations.
GdkRectangle FrameOf(GtkWindow* window) {
  GdkRectangle frame;
  gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(window)), &frame);
  return frame;
}

GdkRectangle WorkArea() {
  GdkDisplay* display = gdk_display_get_default();
  GdkRectangle area;
  gdk_monitor_get_workarea(gdk_display_get_monitor(display, 0), &area);
  return area;
}

// Saves the screen as NAME.png in GUI_TEST_SCREENSHOTS, when set.
void SaveScreenshot(const std::string& name) {
  const char* folder = std::getenv("GUI_TEST_SCREENSHOTS");
  if (folder == nullptr || *folder == '\0') return;
  GdkWindow* root = gdk_get_default_root_window();
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
  const std::string manager = WindowManagerExpected() ? "-openbox" : "-bare";
  const std::string path = std::string(folder) + "/" + name + "-" + std::to_string(gdk_window_get_width(root)) + manager + ".png";
  if (shot != nullptr) {
    gdk_pixbuf_save(shot, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(shot);
  }
}

// Lets GTK handle everything pending (inside a dialog's loop).
void Settle() {
  while (gtk_events_pending()) gtk_main_iteration();
}

// Runs steps on the main thread after ms milliseconds, inside the dialog's
// loop.
void After(int ms, std::function<void()> steps) {
  g_timeout_add(ms, +[](gpointer data) -> gboolean {
    auto* pending = static_cast<std::function<void()>*>(data);
    (*pending)();
    delete pending;
    return G_SOURCE_REMOVE;
  }, new std::function<void()>(std::move(steps)));
}

// Serves the game window's events until done() or two seconds have passed.
bool PumpUntil(const std::function<bool()>& done) {
  for (int turn = 0; turn < 200; ++turn) {
    if (done()) return true;
    g_Window.WaitAndDeliver(g_hWnd.load(), 10ms);
    platform::RunMainThreadTasks();
  }
  return done();
}

bool Held(int vk) { return (platform::GetAsyncKeyState(vk) & 0x8000) != 0; }

class GtkDialogsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(WaitForExpectedWindowManager()) << "no window manager came";
    ASSERT_TRUE(platform::StartGtkDialogs(nullptr)) << "no display";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    platform::ClaimMainThread();
    // The dialogs are placed from the position where the main window was
    // centred on the desktop; the game window opens centred by SDL.
    platform::RECT desktop;
    ASSERT_TRUE(platform::GetDesktopBounds(desktop));
    g_MainWindow.CenterOnDesktop(desktop);
    std::string error;
    ASSERT_TRUE(g_Window.Open({"game", false}, error)) << error;
    // A new frame whenever one is asked for: the game keeps drawing.
    g_Window.SetFrameSource([](std::uint64_t shown, platform::PresentedFrame& frame) {
      frame.width = 640;
      frame.height = 480;
      frame.pixels.assign(640 * 480, 0xFF000000u | static_cast<std::uint32_t>(shown * 0x010203u));
      frame.sequence = shown + 1;
      return true;
    });
    g_MainWindow.Create();
    SDL_SetWindowInputFocus(g_Window.Native());
    ASSERT_TRUE(PumpUntil([] { return g_bActive.load() == 1; })) << "the game window has no focus";
  }
  static void TearDownTestSuite() {
    if (platform::IsWindow(g_hWnd.load())) platform::DestroyWindowHandle(g_hWnd.exchange(nullptr));
    g_Window.Close();
    platform::ReleaseMainThread();
    platform::ReleaseAllKeys();
  }

  // After a dialog: the game window has the keyboard, is active, no key is
  // held, and a key typed reaches the key table.
  void ExpectGameWindowHasTheKeys() {
    ASSERT_TRUE(PumpUntil([] { return SDL_GetKeyboardFocus() == g_Window.Native(); })) << "no focus";
    EXPECT_EQ(g_bActive.load(), 1);
    for (const int vk : {int{'X'}, int{'Z'}, 0x0D, 0x1B}) EXPECT_FALSE(Held(vk)) << vk;
    Xdotool("keydown z");
    EXPECT_TRUE(PumpUntil([] { return Held('Z'); })) << "the game window does not get the keys";
    Xdotool("keyup z");
    EXPECT_TRUE(PumpUntil([] { return !Held('Z'); }));
  }

  // The game window's rectangle on the screen with its decorations.
  static GdkRectangle GameFrame() {
    int x = 0, y = 0, top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowPosition(g_Window.Native(), &x, &y);
    SDL_GetWindowBordersSize(g_Window.Native(), &top, &left, &bottom, &right);
    return {x - left, y - top, 640 + left + right, 480 + top + bottom};
  }

  // Waits until the dialog's frame lies inside the work area (a window
  // manager may still be moving it), then checks it; true when it does.
  static void ExpectInsideTheWorkArea(GtkWindow* dialog) {
    for (int turn = 0; turn < 40 && !Inside(FrameOf(dialog), WorkArea()); ++turn) {
      g_usleep(50000);
      Settle();
    }
    EXPECT_TRUE(Inside(FrameOf(dialog), WorkArea()))
        << "the dialog, " << Describe(FrameOf(dialog)) << ", leaves the work area " << Describe(WorkArea());
  }

  TempFolder m_Folder;
  ScopedCurrentFolder m_Current{m_Folder.path()};
};

TEST_F(GtkDialogsTest, NameEntryKeepsThreeCharacters) {
  WhenDialogShows([](GtkWindow*) { Xdotool("type --delay 30 ABCD"); Xdotool("key Return"); });
  std::string name = "OLD";
  cNameEntryDialog dialog(&name, true, g_MainWindow.StoredPosition().x, g_MainWindow.StoredPosition().y);
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_EQ(name, "ABC");
  ExpectGameWindowHasTheKeys();
}

// An input method commits its characters at once: the edit keeps what its
// buffer reads back, the caret after it, and a commit that leaves the line
// too long is refused.
TEST_F(GtkDialogsTest, AnInputMethodsCommitKeepsWhatFits) {
  struct Case {
    std::string typed, committed, shown;  // UTF-8
    int caret;
  };
  const Case cases[] = {
      {"", Utf8(u8"表示ソア"), Utf8(u8"表示ソ"), 3},  // four wide: the first three
      {"A", Utf8(u8"表示ソ"), Utf8(u8"A表示"), 3},    // one byte past the buffer
      {"", Utf8(u8"表示ソ"), Utf8(u8"表示ソ"), 3},    // three wide fill it
      {"ab", "cd", "ab", 2},                          // the line too long: refused
  };
  for (const Case& c : cases) {
    std::string shown;
    int caret = -1;
    WhenDialogShows([&](GtkWindow* dialog) {
      GtkWidget* entry = FindEntry(dialog);
      if (entry != nullptr) {
        if (!c.typed.empty()) g_signal_emit_by_name(entry, "insert-at-cursor", c.typed.c_str());
        g_signal_emit_by_name(entry, "insert-at-cursor", c.committed.c_str());
        Settle();
        shown = gtk_entry_get_text(GTK_ENTRY(entry));
        caret = gtk_editable_get_position(GTK_EDITABLE(entry));
      }
      gtk_window_activate_default(dialog);
    });
    std::string name;
    cNameEntryDialog dialog(&name, true, g_MainWindow.StoredPosition().x, g_MainWindow.StoredPosition().y);
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(shown, c.shown) << c.committed;
    EXPECT_EQ(caret, c.caret) << c.committed;
    EXPECT_EQ(name, platform::Utf8ToCp932(c.shown)) << c.committed;
  }
  ExpectGameWindowHasTheKeys();
}

// Escape is the command IDCANCEL, which neither dialog takes: each stays
// until its own button ends it.
TEST_F(GtkDialogsTest, EscapeLeavesTheNameEntryAndTheLauncherOpen) {
  bool stayed = false;
  WhenDialogShows([&](GtkWindow*) {
    Xdotool("type XY");
    Xdotool("key Escape");
    After(300, [&] {
      stayed = ShownDialog(true) != nullptr;
      Xdotool("key Return");
    });
  });
  std::string name = "OLD";
  cNameEntryDialog dialog(&name, true, g_MainWindow.StoredPosition().x, g_MainWindow.StoredPosition().y);
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_TRUE(stayed) << "the name entry closed on Escape";
  EXPECT_EQ(name, "XY");
  ExpectGameWindowHasTheKeys();

  stayed = false;
  g_Boot = cBootData();
  WhenDialogShows([&](GtkWindow*) {
    Xdotool("key Escape");
    After(300, [&] {
      GtkWindow* launcher = ShownDialog(true);
      stayed = launcher != nullptr;
      if (launcher != nullptr) Click(launcher, Utf8(u8"ゲーム中止"));
    });
  });
  cLauncherDialog launcher(g_MainWindow.StoredPosition().x, g_MainWindow.StoredPosition().y);
  EXPECT_EQ(launcher.DoModal(), 0);
  EXPECT_TRUE(stayed) << "the launcher closed on Escape";
  ExpectGameWindowHasTheKeys();
}

// Placed from where the game window was centred, the name entry opens over
// it; its label keeps one line beside the edit, and three characters, wide
// ones too, show whole in the edit with the cursor after them.
TEST_F(GtkDialogsTest, GeometryOfTheNameEntry) {
  std::string last;
  WhenDialogShows([&](GtkWindow* dialog) {
    EXPECT_TRUE(Inside(FrameOf(dialog), GameFrame()))
        << "the name entry, " << Describe(FrameOf(dialog)) << ", is not over the game window, "
        << Describe(GameFrame());
    ExpectInsideTheWorkArea(dialog);
    GtkWidget* label = FindLabel(dialog, Utf8(u8"登録名(3文字まで)"));
    GtkWidget* entry = FindEntry(dialog);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(pango_layout_get_line_count(gtk_label_get_layout(GTK_LABEL(label))), 1) << "the label wraps";
    GtkAllocation labelBox, entryBox;
    gtk_widget_get_allocation(label, &labelBox);
    gtk_widget_get_allocation(entry, &entryBox);
    EXPECT_LE(labelBox.x + labelBox.width, entryBox.x) << "the label runs into the edit";
    for (const std::string& text : {std::string("aaa"), Utf8(u8"登録名"), std::string("NEW"), std::string("WWW")}) {
      gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
      gtk_editable_set_position(GTK_EDITABLE(entry), -1);  // as after typing
      Settle();
      GdkRectangle area;
      gtk_entry_get_text_area(GTK_ENTRY(entry), &area);
      int x = 0, y = 0;
      gtk_entry_get_layout_offsets(GTK_ENTRY(entry), &x, &y);
      PangoRectangle ink, logical;
      pango_layout_get_pixel_extents(gtk_entry_get_layout(GTK_ENTRY(entry)), &ink, &logical);
      int scrolled = 0;
      g_object_get(entry, "scroll-offset", &scrolled, nullptr);
      EXPECT_EQ(scrolled, 0) << text << " is scrolled";
      EXPECT_GE(x + logical.x, area.x) << text;
      EXPECT_LE(x + logical.x + logical.width, area.x + area.width)
          << text << " is " << logical.width << " pixels wide, the edit shows " << area.width;
    }
    last = gtk_entry_get_text(GTK_ENTRY(entry));
    After(200, [dialog] {  // once drawn
      SaveScreenshot("name-entry");
      gtk_window_activate_default(dialog);
    });
  });
  std::string name;
  cNameEntryDialog dialog(&name, true, g_MainWindow.StoredPosition().x, g_MainWindow.StoredPosition().y);
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_EQ(name, platform::Utf8ToCp932(last));
  ExpectGameWindowHasTheKeys();
}

// The launcher opens over the game window (whose place it shows before the
// game window is shown) and inside the work area, decorations included.
TEST_F(GtkDialogsTest, GeometryOfTheLauncher) {
  g_Boot = cBootData();
  WhenDialogShows([](GtkWindow* dialog) {
    SaveScreenshot("launcher");
    const GdkRectangle frame = FrameOf(dialog);
    const GdkRectangle game = GameFrame();
    EXPECT_TRUE(Inside({frame.x, frame.y, 1, 1}, game))
        << "the launcher, " << Describe(frame) << ", does not start over the game window, " << Describe(game);
    ExpectInsideTheWorkArea(dialog);
    gtk_dialog_response(GTK_DIALOG(dialog), IDC_LAUNCHER_CANCEL);  // as its button does
  });
  cLauncherDialog launcher(g_MainWindow.StoredPosition().x, g_MainWindow.StoredPosition().y);
  EXPECT_EQ(launcher.DoModal(), 0);
  ExpectGameWindowHasTheKeys();
}

// What an earlier chooser of the run (or one its user widened) leaves in
// GTK's settings: its place and size, here inside every screen the tests
// use, and a side panel wider than the choosers lay it out.
void RememberAnEarlierChooser() {
  GSettings* settings = g_settings_new("org.gtk.Settings.FileChooser");
  g_settings_set(settings, "window-position", "(ii)", 0, 0);
  g_settings_set(settings, "window-size", "(ii)", 800, 600);
  g_settings_set_int(settings, "sidebar-width", 300);
  g_object_unref(settings);
}

// The chooser's file list shows its columns whole: together they are no
// wider than the list (else the list scrolls sideways and the last
// column's header is cut at the dialog's edge).
void ExpectTheColumnsShowWhole(GtkWindow* dialog) {
  GtkWidget* list =
      FindWidget(GTK_WIDGET(dialog), [](GtkWidget* widget) { return GTK_IS_TREE_VIEW(widget) && gtk_widget_get_mapped(widget); });
  ASSERT_NE(list, nullptr) << "no file list";
  GtkAdjustment* across = gtk_scrollable_get_hadjustment(GTK_SCROLLABLE(list));
  const auto fits = [across] { return gtk_adjustment_get_upper(across) <= gtk_adjustment_get_page_size(across); };
  for (int turn = 0; turn < 40 && !fits(); ++turn) {  // the layout may still settle
    g_usleep(50000);
    Settle();
  }
  EXPECT_TRUE(fits()) << "the columns take " << gtk_adjustment_get_upper(across) << " pixels, the list shows "
                      << gtk_adjustment_get_page_size(across);
}

// The file choosers fit the work area with their decorations, whatever size
// GTK would give them, and their file lists show every column whole.
TEST_F(GtkDialogsTest, GeometryOfTheFileChoosers) {
  fs::create_directories("user_data/rpl4");
  RememberAnEarlierChooser();
  WhenDialogShows([](GtkWindow* dialog) {
    ExpectInsideTheWorkArea(dialog);
    ExpectTheColumnsShowWhole(dialog);
    SaveScreenshot("save-chooser");
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  });
  std::string path = "stage_00.rpl4_566";
  const std::string replays = std::string("ReplayFile ( *.rpl4_566 )") + '\0' + "*.rpl4_566" + '\0';
  EXPECT_EQ(SaveFileDialog(path, "user_data\\rpl4\\", "保存先のファイル選択", replays.c_str(), "rpl4_566", 1), 0);
  ExpectGameWindowHasTheKeys();

  RememberAnEarlierChooser();
  WhenDialogShows([](GtkWindow* dialog) {
    ExpectInsideTheWorkArea(dialog);
    ExpectTheColumnsShowWhole(dialog);
    SaveScreenshot("open-chooser");
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  });
  const std::string stages = std::string("StageFile ( *.stg4_*;*.rpl4_* )") + '\0' + "*.stg4_*;*.rpl4_*" + '\0';
  EXPECT_EQ(OpenFileDialog(path, "data\\stg4\\", "ステージファイルの選択", stages.c_str(), "stg4_*;rpl4_*"), 0);
  ExpectGameWindowHasTheKeys();
}

TEST_F(GtkDialogsTest, LauncherStoresTheClickedChoice) {
  fs::create_directory("user_data");
  g_Boot = cBootData();
  WhenDialogShows([](GtkWindow* dialog) {
    Click(dialog, "DirectDraw");
    Click(dialog, Utf8(u8"次回からこのダイアログを表示しない"));
    Click(dialog, Utf8(u8"ゲーム開始"));
  });
  cLauncherDialog launcher(g_MainWindow.StoredPosition().x, g_MainWindow.StoredPosition().y);
  EXPECT_EQ(launcher.DoModal(), 1);
  EXPECT_EQ(g_Boot.m_nRenderer, 0);
  EXPECT_EQ(g_Boot.m_bNoLauncher, 1);
  EXPECT_TRUE(fs::exists("user_data/Boot.dat"));
  g_Boot = cBootData();
  ExpectGameWindowHasTheKeys();
}

TEST_F(GtkDialogsTest, SaveChooserAppendsTheExtension) {
  fs::create_directories("user_data/rpl4");
  WhenDialogShows([](GtkWindow*) {
    Xdotool("key ctrl+a");
    Xdotool("type --delay 20 mine");
    Xdotool("key Return");
  });
  std::string path = "stage_00.rpl4_566";
  const std::string filter = std::string("ReplayFile ( *.rpl4_566 )") + '\0' + "*.rpl4_566" + '\0';
  EXPECT_EQ(SaveFileDialog(path, "user_data\\rpl4\\", "保存先のファイル選択", filter.c_str(), "rpl4_566", 1), 1);
  EXPECT_EQ(path, ".\\user_data\\rpl4\\mine.rpl4_566");
  ExpectGameWindowHasTheKeys();
}

TEST_F(GtkDialogsTest, OpenChooserGivesTheTypedFile) {
  fs::create_directories("data/stg4");
  WriteTextFile("data/stg4/one.stg4_001", "stage");
  const std::string file = fs::absolute("data/stg4/one.stg4_001").string();
  WhenDialogShows([file](GtkWindow*) {
    Xdotool("key ctrl+l");
    Xdotool("type --delay 20 '" + file + "'");
    Xdotool("key Return");
  });
  std::string path;
  const std::string filter = std::string("StageFile ( *.stg4_*;*.rpl4_* )") + '\0' + "*.stg4_*;*.rpl4_*" + '\0';
  EXPECT_EQ(OpenFileDialog(path, "data\\stg4\\", "ステージファイルの選択", filter.c_str(), "stg4_*;rpl4_*"), 1);
  EXPECT_EQ(path, platform::ProgramPath(file));
  ExpectGameWindowHasTheKeys();
}

// A box on the desktop also goes to standard error, once: a terminal tells
// what it said (the box that ends the program above all).
TEST_F(GtkDialogsTest, MessageBoxesAnswerYesAndClosedMeansNo) {
  WhenDialogShows([](GtkWindow*) { Xdotool("key Return"); });
  testing::internal::CaptureStderr();
  const int answer = platform::MessageBoxA("上書きしますか？", "確認", platform::MB_YESNO);
  const std::string told = testing::internal::GetCapturedStderr();
  const std::string line = platform::Cp932ToUtf8("[確認] 上書きしますか？\n");
  ASSERT_NE(told.find(line), std::string::npos) << told;
  EXPECT_EQ(told.find(line, told.find(line) + 1), std::string::npos) << told;
  EXPECT_EQ(answer, platform::IDYES);
  ExpectGameWindowHasTheKeys();
  WhenDialogShows([](GtkWindow*) { Xdotool("key Escape"); });
  EXPECT_EQ(platform::MessageBoxA("上書きしますか？", "確認", platform::MB_YESNO), platform::IDNO);
  ExpectGameWindowHasTheKeys();
}

// The dialog's timer keeps the game window presenting; a key held in the
// game window and let go while the dialog has the keyboard is up afterwards.
TEST_F(GtkDialogsTest, TheGameWindowPresentsDuringADialogAndKeepsNoKeyLetGoThere) {
  Xdotool("keydown x");
  ASSERT_TRUE(PumpUntil([] { return Held('X'); }));
  std::uint64_t shownWhenOpened = 0;
  std::uint64_t shownLater = 0;
  WhenDialogShows([&](GtkWindow*) {
    shownWhenOpened = g_Window.ShownSequence();
    Xdotool("keyup x");
    After(300, [&] {
      shownLater = g_Window.ShownSequence();
      Xdotool("key ctrl+a");  // the server's auto-repeat of x may have reached the entry
      Xdotool("type AB");
      Xdotool("key Return");
    });
  });
  std::string name;
  cNameEntryDialog dialog(&name, true, g_MainWindow.StoredPosition().x, g_MainWindow.StoredPosition().y);
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_EQ(name, "AB");
  EXPECT_GE(shownLater, shownWhenOpened + 5) << "no frames shown while the dialog ran";
  ExpectGameWindowHasTheKeys();
}

TEST_F(GtkDialogsTest, ABoxAskedForByTheGameThreadIsShownOnTheMainThread) {
  WhenDialogShows([](GtkWindow*) { Xdotool("key Return"); });
  std::atomic<int> answer{0};
  std::thread game([&] { answer = platform::MessageBoxA("上書きしますか？", "確認", platform::MB_YESNO); });
  EXPECT_TRUE(PumpUntil([&] { return answer.load() != 0; }));
  game.join();
  EXPECT_EQ(answer.load(), platform::IDYES);
  ExpectGameWindowHasTheKeys();
}

}  // namespace

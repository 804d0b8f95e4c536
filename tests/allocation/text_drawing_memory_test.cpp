// Drawing a stored text, as the scenes do every frame, asks the heap for at
// most about one copy of it, however long it is: the font lays the text out
// cell by cell instead of holding every glyph's place, the message box, the
// menus and the ranking rows draw their texts where they stand without a
// copy, and a message window's codes are expanded in one pass into one new
// text. A message box's, a menu entry's or a ranking row's draw reads no
// more of a long text than can show, and so takes far less time than
// counting its characters once. An error box naming a long text formats it
// once and keeps what a box shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <functional>
#include <limits>
#include <string>

#include "base/checked_access.h"
#include "base/report.h"
#include "base/strings.h"
#include "counted_heap.h"
#include "game/overlays/text_codes.h"
#include "graphics/font.h"
#include "model/settings/system_data.h"
#include "model/user/save_data.h"
#include "model/user/ranking.h"
#include "scenes/front_end/message_box_drawing.h"
#include "scenes/front_end/story_menu_scene.h"
#include "scenes/ranking_display.h"
#include "support/scoped_message_boxes.h"
#include "support/temp_folder.h"
#include "support/text_drawing_device.h"
#include "support/text_fonts.h"

namespace {

// What a draw may ask for besides the text's copy: the box's and the
// rows' own small texts.
constexpr std::size_t kBesidesTheText = 4096;

struct Drawer {
  const char* name;
  std::size_t copies;                           // of the text, that a draw may ask for
  bool readsWhatShows;                          // reads no more of the text than can show
  std::function<void(const std::string&)> put;  // where the program keeps the text
  std::function<void()> draw;                   // as a frame draws it
};

cRankingList g_Ranking;
std::string g_strWindowText;
std::size_t g_nExpandedSize = 0;

// The story menu as made, showing its first entry alone; made once, as
// its parts are drawn every frame.
cStoryMenuScene& StoryMenu() {
  static cStoryMenuScene menu;
  return menu;
}

const Drawer kDrawers[] = {
    {"a message box with its cursor column", 0, true,
     [](const std::string& text) { CheckedAt(g_SystemData.m_vTexts, 10) = text; },
     [] { DrawMessageBox(20, 20, 10, 1, 1); }},
    {"a ranking row's name", 0, true,
     [](const std::string& text) {
       g_Ranking.m_vEntries[0].m_bUsed = 1;
       g_Ranking.m_vEntries[0].m_strName = text;
     },
     [] { DrawRankingTable(g_Ranking, &g_sdBackBuffer, 0, 0, RANKING_SCORE, -1); }},
    {"the story menu's entry", 0, true,
     [](const std::string& text) { CheckedAt(g_SystemData.m_vStoryMenuItems, 0).m_strText = text; },
     [] { StoryMenu().DrawMenu(); }},
    {"the story menu's total score, its label before the number", 1, true,
     [](const std::string& text) {
       CheckedAt(g_SystemData.m_vTexts, 4) = text;
       g_SystemData.m_bStoryMenuShowTotal = 1;
       g_SaveData.m_nBestTotal = 1;
     },
     [] { StoryMenu().DrawTotalScore(); }},
    {"a message window's text box, measured", 1, false, [](const std::string& text) { g_strWindowText = text; },
     [] { g_Font[1].DrawTextBox(&g_sdBackBuffer, 1, 1, 0, 0, g_strWindowText.c_str(), 0); }},
    {"a message window's text refreshed, a variable's code every 64 bytes", 1, false,
     [](const std::string& text) {
       g_strWindowText = text;
       g_nExpandedSize = text.size();
       for (std::size_t i = 0; i + 4 <= text.size(); i += 64) {
         g_strWindowText.replace(i, 4, "#3C.");  // the variable's 0
         g_nExpandedSize -= 3;
       }
     },
     [] { EXPECT_EQ(ExpandTextCodes(g_strWindowText).size(), g_nExpandedSize); }},
};

class TextDrawingMemory : public testing::TestWithParam<const char*> {};

TEST_P(TextDrawingMemory, AStoredTextCostsAtMostOneCopyOfItADraw) {
  REQUIRE_IPA_FONTS();
  TextDrawingDevice device(GetParam());
  ASSERT_TRUE(device.Started());
  for (const Drawer& drawer : kDrawers) {
    drawer.put("A");
    drawer.draw();  // the glyph made once, as the first frame makes it
    for (const std::size_t length : {std::size_t{1}, std::size_t{511}, std::size_t{512}, std::size_t{1} << 20,
                                     std::size_t{1} << 24}) {
      drawer.put(std::string(length, 'A'));
      const counted_heap::cMark mark;
      drawer.draw();
      EXPECT_LE(mark.AskedSince(), drawer.copies * length + kBesidesTheText) << drawer.name << ", " << length << " characters";
    }
  }
}

// The shortest of a few runs, in processor time (not that of other programs
// on the machine).
double FastestOf(const std::function<void()>& run) {
  double fastest = std::numeric_limits<double>::max();
  for (int i = 0; i < 3; ++i) {
    const std::clock_t start = std::clock();
    run();
    fastest = std::min(fastest, static_cast<double>(std::clock() - start));
  }
  return fastest;
}

TEST_P(TextDrawingMemory, ALongTextTakesLessTimeToDrawThanCountingItsCharacters) {
  REQUIRE_IPA_FONTS();
  TextDrawingDevice device(GetParam());
  ASSERT_TRUE(device.Started());
  const std::string text(std::size_t{1} << 24, 'A');
  int chars = 0;
  const double count = FastestOf([&] { chars = CountChars(text.c_str()); });
  EXPECT_EQ(chars, 1 << 24);
  for (const Drawer& drawer : kDrawers) {
    if (!drawer.readsWhatShows) continue;
    drawer.put(text);
    EXPECT_LT(FastestOf(drawer.draw), count / 2) << drawer.name;
    drawer.put("");
  }
}

// An error box that names a stored text (a picture's file name that did not
// load, say) formats it once; the box itself keeps no more than it shows.
TEST(ErrorBoxMemory, AnErrorBoxNamingALongTextCostsOneCopyOfIt) {
  ScopedMessageBoxes boxes;
  const std::string name(std::size_t{1} << 24, 'A');
  const counted_heap::cMark mark;
  ErrorBoxF("%s 読み込み失敗！", name.c_str());
  EXPECT_LE(mark.AskedSince(), name.size() + 8 * platform::kLongestBoxText + kBesidesTheText);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text.size(), platform::kLongestBoxText);
}

// A report line naming a stored text (a sound's file name that did not
// load, say) formats it once and converts what a line keeps.
TEST(ReportMemory, AReportNamingALongTextCostsOneCopyOfIt) {
  TempFolder folder;
  ScopedCurrentFolder enter(folder.path());
  ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
  const std::string name(std::size_t{1} << 24, 'A');
  const counted_heap::cMark mark;
  ReportLogF("%s読み込み失敗！", name.c_str());
  EXPECT_LE(mark.AskedSince(), name.size() + 8 * kLongestReportLine + kBesidesTheText);
  ReportToStandardError();
}

INSTANTIATE_TEST_SUITE_P(DirectDrawAndDirect3D, TextDrawingMemory, testing::Values("DD8", "D3D32"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

// The system messages of a new project in framed boxes and the story slot
// list, drawn with the game fonts in every display mode and compared with a
// golden picture per mode.
#include "scenes/front_end/message_box_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/blit.h"
#include "graphics/font.h"
#include "graphics/palette_colours.h"
#include "model/settings/system_data.h"
#include "support/graphics_device.h"
#include "support/text_fonts.h"

namespace {

constexpr int kWidth = 640, kHeight = 200;

class MessageBoxes : public testing::TestWithParam<GraphicsMode> {};

// The game fonts on the started device, the second one's box a plain
// picture; destroyed with the case.
class GameFonts {
 public:
  GameFonts() {
    if (!g_lpD3DState) g_dwTransmit = PalNumToRGB(0);
    m_bCreated = DDCreateSurface(&m_Box, 640, 480, 0, 0, 0, 0, 0);
    if (!m_bCreated) return;
    DDFillRectPal(&m_Box, 0, 0, 640, 480, 60);
    DDCreateFonts(g_Font, g_FontData, 3);
  }
  ~GameFonts() {
    for (Font& font : g_Font) font.Destroy();
    g_listFont.clear();
    DDReleaseSurface(&m_Box);
  }
  bool Created() const { return m_bCreated; }

 private:
  DDSURFACEDATA& m_Box = g_SurfaceTable[g_FontData[1].nBoxImage];
  bool m_bCreated = false;
};

TEST_P(MessageBoxes, SystemMessagesAndStorySlotsMatchTheGolden) {
  REQUIRE_IPA_FONTS();
  ScopedGraphicsDevice device(GetParam());
  ASSERT_TRUE(device.Started());
  const GameFonts fonts;
  ASSERT_TRUE(fonts.Created());
  DDFillRectPal(&g_sdBackBuffer, 0, 0, kWidth, kHeight, 20);

  DrawMessageBox(20, 20, 19, 3, 1);   // the quit, continue and retry menu with its cursor column
  DrawMessageBox(20, 100, 0, 2, 0);   // the first two messages, as wide as the longest
  DrawMessageBox(20, 160, 0, 0, 0);   // nothing
  std::vector<cSaveSlot> slots(3);
  slots[1].m_bUsed = 1;
  slots[1].m_stSaved.wYear = 2026;
  slots[1].m_stSaved.wMonth = 12;
  slots[1].m_stSaved.wDay = 10;
  slots[1].m_stSaved.wHour = 9;
  slots[1].m_stSaved.wMinute = 5;
  DrawStorySlots(&g_sdBackBuffer, 300, 20, slots, 0, 4);  // the fourth row is past the list
  DrawStorySlots(&g_sdBackBuffer, 300, 120, slots, 1, 2);

  EXPECT_TEXT_GOLDEN(BackBufferPicture(kWidth, kHeight), std::string("fonts/message_boxes_") + GetParam().name);
}

// A stored text with line feeds takes a row for each of its lines, and the
// next text stands below them: the box draws as its texts joined line
// after line would.
TEST_P(MessageBoxes, ATextWithLineFeedsPushesTheNextTextDown) {
  REQUIRE_IPA_FONTS();
  ScopedGraphicsDevice device(GetParam());
  ASSERT_TRUE(device.Started());
  const GameFonts fonts;
  ASSERT_TRUE(fonts.Created());
  const std::vector<std::string> saved = g_SystemData.m_vTexts;
  g_SystemData.m_vTexts[0] = "AB\nC\n";
  g_SystemData.m_vTexts[1] = "D";
  DDFillRectPal(&g_sdBackBuffer, 0, 0, kWidth, kHeight, 20);
  DrawMessageBox(20, 20, 0, 2, 0);
  const GoldenImage drawn = BackBufferPicture(kWidth, kHeight);
  DDFillRectPal(&g_sdBackBuffer, 0, 0, kWidth, kHeight, 20);
  g_Font[1].DrawTextBox(&g_sdBackBuffer, 20, 20, 3 * 16, 2 * 16, "AB\nC\n\nD\n", 0);
  EXPECT_TRUE(drawn == BackBufferPicture(kWidth, kHeight));
  g_SystemData.m_vTexts = saved;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, MessageBoxes, testing::ValuesIn(kGraphicsModes), GraphicsModeName);

}  // namespace

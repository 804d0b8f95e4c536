// The status bar and the time limit: item placement over the bar, gauge
// fills (clamped for HP below 0 or past the maximum), the hidden bar, the
// unlimited lives, the time digits and the once-a-second warning sound; a
// golden of the bar in label and icon modes.
#include "scenes/stage/stage_draw_status.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/close_request.h"
#include "base/requests.h"
#include "base/timer.h"
#include "graphics/surface.h"
#include "platform/window_messages.h"
#include "support/test_stage.h"
#include "support/text_drawing_device.h"
#include "support/text_fonts.h"

namespace {

// Palette index that fills the bar surface, so a pixel still showing this colour is one that no
// status item drew over.
constexpr int kBarColour = 30;
constexpr int kDigitColour = 150;  // digit d of the time strip is this + d

// Each test gets the bar surface 46 filled with the bar colour, the digit strip 51, and a window
// that records sound requests; TearDown undoes all three so that the next test starts bare.
class StatusDrawing : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Device.Started());
    DDSURFACEDATA& bar = g_SurfaceTable[46];
    ASSERT_TRUE(DDCreateSurface(&bar, 640, 20, 0, 0, 0, 0, 0));
    DDFillRectPal(&bar, 0, 0, 640, 20, kBarColour);
    DDSURFACEDATA& digits = g_SurfaceTable[51];
    // Digit strip: each digit d gets a 24 by 24 block at x 32d + 4, y 164, in palette colour
    // kDigitColour + d, so one sampled pixel tells which digit was blitted; for example digit 7
    // shows colour 157.
    ASSERT_TRUE(DDCreateSurface(&digits, 320, 192, 1, 0, 0, 0, 0));
    for (int d = 0; d < 10; ++d) DDFillRectPal(&digits, 32 * d + 4, 164, 24, 24, kDigitColour + d);
    g_LoadedStage.m_bStatusBar = 1;
    // The handler keeps only WM_REQ_PLAY_SOUND and stores its wParam, so m_vSounds lists the
    // requested sound numbers in order; every other message returns 0.
    m_hWnd = platform::CreateWindowHandle(
        [this](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM) {
          if (message == WM_REQ_PLAY_SOUND) m_vSounds.push_back(static_cast<int>(wParam));
          return platform::LRESULT{0};
        });
    // The drawing code sends its sound requests through g_hWnd, so it is pointed at this window;
    // TearDown clears it before destroying the handle.
    g_hWnd = m_hWnd;
  }
  void TearDown() override {
    g_hWnd = nullptr;
    platform::DestroyWindowHandle(m_hWnd);
    DDReleaseSurface(&g_SurfaceTable[46]);
    DDReleaseSurface(&g_SurfaceTable[51]);
  }
  // Shows all five status items as icons without values, item k with digits[k] digit places;
  // digits needs at least five entries.
  static void ShowIcons(const std::vector<int>& digits) {
    for (int k = 0; k < 5; ++k) {
      cEdStatusItem& item = g_SystemData.m_vStatusItems[static_cast<std::size_t>(k)];
      item.m_bShow = 1;
      item.m_bIcon = 1;
      item.m_bShowValue = 0;
      item.m_nDigits = digits[static_cast<std::size_t>(k)];
    }
  }
  std::uint32_t Rgb(int palNum) { return m_Device.Rgb(palNum); }
  // The colour the accessory image has at (sx, sy), for comparing a drawn icon pixel with its
  // source.
  std::uint32_t AccessoryRgb(int sx, int sy) { return Rgb(TextDrawingDevice::AccessoryColourAt(sx, sy)); }

  TextDrawingDevice m_Device;
  platform::HWND m_hWnd = nullptr;
  std::vector<int> m_vSounds;
};

TEST_F(StatusDrawing, ItemsAreSpreadEvenlyOverTheBar) {
  ShowIcons({6, 6, 0, 0, 2});
  // Widths 16 + 96, 16 + 96, 16 + 50, 16 + 50, 16 + 32: 404; gap (638 - 404) / 6 = 39.
  DrawStatusBar(&g_sdBackBuffer, {});
  const GoldenImage picture = BackBufferPicture(640, 480);
  // Starts are the gap plus the widths before: 39, 39 + 112 + 39 = 190, 341, 341 + 66 + 39 = 446,
  // 551.
  const int x[] = {39, 190, 341, 446, 551};
  // Item k's icon is the 16-pixel column 16k of accessory row 32.
  const int iconX[] = {0, 16, 32, 48, 64};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(picture.at(x[k], 3), AccessoryRgb(iconX[k], 32)) << k;
    // The pixel just left of each start is still bar colour, so no item begins early.
    EXPECT_EQ(picture.at(x[k] - 1, 3), Rgb(kBarColour)) << k;
  }
  EXPECT_EQ(picture.at(0, 19), Rgb(kBarColour));
  EXPECT_EQ(picture.at(639, 0), Rgb(kBarColour));
  // Row 20 lies below the 20-pixel bar and keeps the back colour.
  EXPECT_EQ(picture.at(0, 20), Rgb(TextDrawingDevice::kBackColour));

  // Hidden items leave their room to the gaps: two items of 112 give (638 - 224) / 3.
  for (int k : {2, 3, 4}) g_SystemData.m_vStatusItems[static_cast<std::size_t>(k)].m_bShow = 0;
  DrawStatusBar(&g_sdBackBuffer, {});
  const GoldenImage two = BackBufferPicture(640, 20);
  // The first item starts after one gap at 138; the second starts after its 112 pixels and another
  // gap.
  EXPECT_EQ(two.at(138, 3), AccessoryRgb(0, 32));
  EXPECT_EQ(two.at(138 + 112 + 138, 3), AccessoryRgb(16, 32));
}

// Digit counts of a damaged System.dat, any 32-bit value: widths wrap as
// 32-bit arithmetic does (2^28 digits of 16 pixels are 0 pixels).
TEST_F(StatusDrawing, DigitCountsOfAnyValueWrap) {
  ShowIcons({0x10000000, 0, 0, 0, -0x10000000});
  // Widths 16, 16, 66, 66, 16: 180; gap (638 - 180) / 6 = 76.
  DrawStatusBar(&g_sdBackBuffer, {});
  const GoldenImage picture = BackBufferPicture(640, 20);
  // Starts with a gap of 76: 76, 76 + 16 + 76 = 168, 260, 260 + 66 + 76 = 402, 544.
  const int x[] = {76, 168, 260, 402, 544};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(picture.at(x[k], 3), AccessoryRgb(16 * k, 32)) << k;

  // Extreme digit counts of either sign; the only check is that the bar's corner is still drawn in
  // bar colour.
  for (const std::vector<int>& digits : {std::vector<int>{-939524092, 0x7FFFFFFF, -0x7FFFFFFF - 1, 1, 2},
                                         std::vector<int>{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0x7FFFFFFF}}) {
    ShowIcons(digits);
    DrawStatusBar(&g_sdBackBuffer, {});
    EXPECT_EQ(BackBufferPicture(640, 20).at(0, 19), Rgb(kBarColour));
  }
}

TEST_F(StatusDrawing, GaugesFillByValueOverMaximumWithinTheirWidth) {
  ShowIcons({6, 6, 0, 0, 2});
  // Item 2 starts at 341 and its icon takes 16 pixels, so its 50-pixel gauge starts at 357.
  const int gaugeX = 341 + 16;
  // Fill is 50 × HP / max with the fraction dropped, kept within 0 to 50: 33/100 gives 16 and
  // 34/100 gives 17; HP below 0, a maximum of 0 and 1/100 give 0; 250/100 and 2000000000/3 give a
  // full 50.
  const struct {
    int hp, maxHp;
    int fill;
    int fillRow;  // accessory row of the fill
  } cases[] = {
      {100, 100, 50, 144}, {1, 100, 0, 0},     {33, 100, 16, 160}, {34, 100, 17, 144},
      {-20, 100, 0, 0},    {250, 100, 50, 144}, {5, 0, 0, 0},      {2000000000, 3, 50, 144},
  };
  for (const auto& c : cases) {
    sStatusBarValues values;
    values.nHp = c.hp;
    values.nMaxHp = c.maxHp;
    DrawStatusBar(&g_sdBackBuffer, values);
    const GoldenImage picture = BackBufferPicture(640, 20);
    int filled = 0, otherRow = 0;
    // Row 10 of the gauge: count the pixels that match either fill row in any of the four columns,
    // and count those not from the expected row separately.
    for (int x = gaugeX; x < gaugeX + 50; ++x) {
      const std::uint32_t p = picture.at(x, 10);
      for (int column = 0; column < 4; ++column) {
        if (p == AccessoryRgb(16 * column, 144) || p == AccessoryRgb(16 * column, 160)) {
          ++filled;
          if (p != AccessoryRgb(16 * column, c.fillRow)) ++otherRow;
        }
      }
    }
    EXPECT_EQ(filled, c.fill) << c.hp << "/" << c.maxHp;
    EXPECT_EQ(otherRow, 0) << c.hp << "/" << c.maxHp;
    EXPECT_EQ(picture.at(gaugeX + 50, 10), Rgb(kBarColour)) << "nothing past the gauge";
  }
}

// Either the stage's hidden bar or no shown item leaves the back buffer untouched.
TEST_F(StatusDrawing, NothingWithoutItemsOrWhenTheStageHidesTheBar) {
  ShowIcons({6, 6, 0, 0, 2});
  g_LoadedStage.m_bStatusBar = 0;
  DrawStatusBar(&g_sdBackBuffer, {});
  EXPECT_EQ(BackBufferPicture(640, 20).at(0, 0), Rgb(TextDrawingDevice::kBackColour));
  g_LoadedStage.m_bStatusBar = 1;
  for (cEdStatusItem& item : g_SystemData.m_vStatusItems) item.m_bShow = 0;
  DrawStatusBar(&g_sdBackBuffer, {});
  EXPECT_EQ(BackBufferPicture(640, 20).at(0, 0), Rgb(TextDrawingDevice::kBackColour));
}

TEST_F(StatusDrawing, LabelAndIconBarsMatchTheGolden) {
  REQUIRE_IPA_FONTS();
  DDSURFACEDATA target;
  ASSERT_TRUE(DDCreateSurface(&target, 640, 20, 0, 0, 0, 0, 0));
  sStatusBarValues values{12345, 678, 33, 100, 80, 80, 3};
  // Defaults: icons with the default labels' digit rooms.
  DrawStatusBar(&g_sdBackBuffer, values);
  // Labels, the gauge numbers, unlimited lives.
  for (cEdStatusItem& item : g_SystemData.m_vStatusItems) {
    item.m_bIcon = 0;
    item.m_bShowValue = 1;
  }
  values.nLives = UNLIMITED_LIVES;
  // The second bar goes to its own surface and is blitted 30 rows down, so the golden's 50 rows
  // hold both bars.
  DrawStatusBar(&target, values);
  DDBlt(&g_sdBackBuffer, 0, 30, 640, 20, &target, 0, 0, 0);
  EXPECT_TEXT_GOLDEN(BackBufferPicture(640, 50), "scenes/status_bar_DD32");
  DDReleaseSurface(&target);
}

TEST_F(StatusDrawing, StatusValuesComeFromTheProgressAndTheHero) {
  g_SaveData.m_nTotalScore = 11;
  g_SaveData.m_nScore = 22;
  g_SaveData.m_nLives = 3;
  // Without a hero, scores and lives come from the save data and the maximum HP is 0.
  const sStatusBarValues none = StatusBarValuesOf(nullptr);
  EXPECT_EQ(none.nTotalScore, 11);
  EXPECT_EQ(none.nStageScore, 22);
  EXPECT_EQ(none.nLives, 3);
  EXPECT_EQ(none.nMaxHp, 0);
}

TEST_F(StatusDrawing, TimeDigitsAndTheWarningOncePerSecond) {
  TestStage stage;
  stage.m_nFps = 60;
  stage.m_bTimeStop = 0;
  stage.m_nTimeLeft = 7;
  g_LoadedStage.m_nTimeWarning = 10;
  // Places the counter at the first frame of a second, the only frame in which the warning sounds.
  StepCounter(0, 60);
  DrawTimeLimit(stage, &g_sdBackBuffer, 1);
  GoldenImage picture = BackBufferPicture(640, 480);
  // With 7 seconds left, digit 7's colour shows at x 352, while the earlier slot at x 288 stays
  // blank.
  EXPECT_EQ(picture.at(272 + 64 + 16, 24 + 16), Rgb(kDigitColour + 7));
  EXPECT_EQ(picture.at(272 + 16, 24 + 16), Rgb(TextDrawingDevice::kBackColour)) << "leading digits blank";
  // 7 is within the warning of 10 and this is a second's first frame, so sound 13 is requested
  // exactly once.
  EXPECT_EQ(m_vSounds, std::vector<int>{13});

  // Within the second no sound; without bSound none; above the warning none.
  StepCounter(1, 60);
  DrawTimeLimit(stage, &g_sdBackBuffer, 1);
  StepCounter(0, 60);
  DrawTimeLimit(stage, &g_sdBackBuffer, 0);
  stage.m_nTimeLeft = 11;
  DrawTimeLimit(stage, &g_sdBackBuffer, 1);
  // No time left: no warning.
  stage.m_nTimeLeft = 0;
  DrawTimeLimit(stage, &g_sdBackBuffer, 1);
  EXPECT_EQ(m_vSounds, std::vector<int>{13});

  // From the warning's own second down to the last one, at each second's
  // first frame.
  struct Warning {
    int timeLeft;
    bool sounds;
  };
  // The warning covers 10 down to 1; 11 is above the warning, and 0 or less never sounds.
  for (const Warning w : {Warning{10, true}, Warning{9, true}, Warning{1, true}, Warning{11, false},
                          Warning{0, false}, Warning{-1, false}}) {
    m_vSounds.clear();
    stage.m_nTimeLeft = w.timeLeft;
    StepCounter(0, 60);
    DrawTimeLimit(stage, &g_sdBackBuffer, 1);
    EXPECT_EQ(m_vSounds, w.sounds ? std::vector<int>{13} : std::vector<int>{}) << w.timeLeft;
  }

  stage.m_nTimeLeft = 1234;
  DrawTimeLimit(stage, &g_sdBackBuffer, 1);
  picture = BackBufferPicture(640, 480);
  // 1234 fills all four 32-pixel slots from x 272, with digits 1 to 4 sampled at each slot's x +
  // 16.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(picture.at(272 + 32 * i + 16, 40), Rgb(kDigitColour + 1 + i)) << i;

  // A stopped time draws nothing.
  DDFillRectPal(&g_sdBackBuffer, 0, 0, 640, 480, TextDrawingDevice::kBackColour);
  stage.m_bTimeStop = 1;
  DrawTimeLimit(stage, &g_sdBackBuffer, 1);
  EXPECT_EQ(BackBufferPicture(640, 480).at(272 + 80, 40), Rgb(TextDrawingDevice::kBackColour));
}

}  // namespace

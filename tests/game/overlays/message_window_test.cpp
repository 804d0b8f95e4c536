/*
 * Tests for the message window and picture overlays, run against fakes that record their effects.
 * FakeTextTarget records each surface created with its size, each text written, each opening box
 * and each release; RecordingDrawTarget records every drawing call; TestStage supplies the scroll
 * positions and stage variables. A window is built through Make, then driven one frame at a time
 * by UpdateAndDraw, whose third argument is a paused flag and whose return of 1 means the window
 * has ended. Pictures are set up directly and drawn from an image surface with Draw, which
 * likewise returns 1 when the picture ends.
 */
#include "game/overlays/message_window.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>
#include <vector>

#include "game/overlays/picture.h"
#include "model/user/save_data.h"
#include "support/fake_text_target.h"
#include "support/recording_draw_target.h"
#include "support/test_stage.h"

namespace {

// Defaults describe a centred text window of display mode 1 with no opening animation, so each
// test names only the fields it varies.
struct WindowArgs {
  int nKind = MESSAGE_TEXT;
  const char* text = "Hello";
  int nPosMode = 0;
  int nColumn = 0, nRow = 0, dx = 0, dy = 0;
  int bKeepOnScreen = 0, bFixed = 0, nDisplayMode = 1, nTime = 0;
  int bNoOpening = 1, bExpand = 0, bRefresh = 0, nInterval = 0;
};

class MessageWindowTest : public ::testing::Test {
 protected:
  // The window writes to the fixture's text target, so its surfaces and texts land in `text`;
  // every Setup argument not in WindowArgs is passed as 0.
  cMessageWindow Make(const WindowArgs& a) {
    cMessageWindow window(text);
    window.Setup(a.nKind, a.text, 0, 0, 0, a.nPosMode, a.nColumn, a.nRow, a.dx, a.dy, a.bKeepOnScreen, a.bFixed,
                 a.nDisplayMode, a.nTime, 0, 0, a.bNoOpening, a.bExpand, a.bRefresh, a.nInterval, 0, 0, 0, 0);
    return window;
  }
  // Where the window's content landed on the frame this call.
  std::pair<int, int> DrawnAt(cMessageWindow& window) {
    // Clearing first leaves only this frame's calls to count, so exactly one drawing is expected.
    draw.m_vCalls.clear();
    EXPECT_EQ(window.UpdateAndDraw(draw, kBackBuffer, 0), 0);
    EXPECT_EQ(draw.m_vCalls.size(), 1u);
    // A place no test expects, returned so that a frame with no drawing fails the comparison
    // instead of reading an empty record.
    if (draw.m_vCalls.empty()) return {-9999, -9999};
    return {draw.m_vCalls.back().x, draw.m_vCalls.back().y};
  }

  TestStage stage;
  FakeTextTarget text;
  RecordingDrawTarget draw;
};

TEST_F(MessageWindowTest, ATextIsMeasuredWithAMarginAndWrittenOnItsSurface) {
  cMessageWindow window = Make({.text = "ab\nabcd"});
  // The width follows the longest line and the height both lines; a one-line "abcd" window
  // measures 34 x 18 elsewhere here, so the second line adds 16 to the height.
  EXPECT_EQ(window.m_nWidth, 34);
  EXPECT_EQ(window.m_nHeight, 34);
  ASSERT_EQ(text.m_vCreated.size(), 1u);
  EXPECT_EQ(text.m_vCreated[0], std::make_pair(34, 34));
  EXPECT_EQ(text.m_vTexts, std::vector<std::string>{"ab\nabcd"});
  // Position mode 0: centred on the screen.
  EXPECT_EQ(DrawnAt(window), std::make_pair(320 - 17, 240 - 17));
  // The drawing copies from message surface 1, the surface created for this text.
  EXPECT_EQ(draw.m_vCalls[0].src, (sSurface{SURFACES_MESSAGE, 1}));
}

TEST_F(MessageWindowTest, ATimedWindowIsDrawnThirtyTimesAndEndsOnTheThirtyFirstCall) {
  cMessageWindow window = Make({.nKind = MESSAGE_SYSTEM_ICON, .text = nullptr, .nDisplayMode = 2, .nTime = 30});
  std::vector<int> ys;
  // Each of the 30 timed frames must draw once, since DrawnAt expects one call per frame.
  for (int call = 1; call <= 30; ++call) ys.push_back(DrawnAt(window).second);
  EXPECT_EQ(window.UpdateAndDraw(draw, kBackBuffer, 0), 1);
  // The pop-up rises (30 - time left) >> 2 pixels: 0 on the first drawing, 7 on the last.
  const int y0 = 240 - 8;
  EXPECT_EQ(ys.front(), y0);
  EXPECT_EQ(ys[2], y0);      // time left 27
  EXPECT_EQ(ys[3], y0 - 1);  // time left 26
  EXPECT_EQ(ys.back(), y0 - 7);
}

TEST_F(MessageWindowTest, TimeStandsWhilePausedUnlessTheWindowCountsWhilePaused) {
  // MESSAGE_NONE draws nothing at all, which the last check relies on.
  cMessageWindow window = Make({.nKind = MESSAGE_NONE, .text = nullptr, .nDisplayMode = 2, .nTime = 1});
  // With the paused flag set, the time of 1 stays through all five calls; the first unpaused call
  // uses it and the next one ends the window.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(window.UpdateAndDraw(draw, kBackBuffer, 1), 0);
  EXPECT_EQ(window.UpdateAndDraw(draw, kBackBuffer, 0), 0);
  EXPECT_EQ(window.UpdateAndDraw(draw, kBackBuffer, 0), 1);
  EXPECT_TRUE(draw.m_vCalls.empty());
}

TEST_F(MessageWindowTest, KeepOnScreenHoldsTheWindowInsideTheScreenBelowTheStatusLine) {
  struct Case {
    int dx, dy, x, y;
  };
  // A window of 34 x 18 in screen cells (mode 7).
  for (const Case& c : {Case{-5, 100, 0, 100}, Case{604, 100, 604, 100}, Case{605, 100, 606, 100},
                        Case{100, 19, 100, 20}, Case{100, 460, 100, 460}, Case{100, 461, 100, 462}}) {
    // bFixed keeps the stage scroll out of the place, so mode 7 with cell 0, 0 puts the window at
    // dx, dy; the cases show -5 held at 0 and 19 at 20 below the status line, 605 moved to 606 =
    // 640 - 34 and 461 to 462 = 480 - 18, while 604 and 460 stay.
    cMessageWindow window = Make({.text = "abcd", .nPosMode = 7, .dx = c.dx, .dy = c.dy, .bKeepOnScreen = 1,
                                  .bFixed = 1});
    EXPECT_EQ(DrawnAt(window), std::make_pair(c.x, c.y)) << c.dx << "," << c.dy;
  }
}

TEST_F(MessageWindowTest, AScreenPlacedWindowMovesWithTheStageUnlessFixed) {
  cMessageWindow drifting = Make({.text = "a", .nPosMode = 7, .nColumn = 2, .nRow = 3});
  cMessageWindow fixed = Make({.text = "a", .nPosMode = 7, .nColumn = 2, .nRow = 3, .bFixed = 1});
  // Mode 7 counts in 32-pixel screen cells: column 2, row 3 is 64, 96.
  EXPECT_EQ(DrawnAt(drifting), std::make_pair(64, 96));
  EXPECT_EQ(DrawnAt(fixed), std::make_pair(64, 96));
  stage.m_ScrollX.m_dPos += 10.7;
  stage.m_ScrollY.m_dPos += 5;
  // A scroll of 10.7 moves the drifting window by 10 pixels, so the fraction is dropped: 64 - 10 =
  // 54 and 96 - 5 = 91.
  EXPECT_EQ(DrawnAt(drifting), std::make_pair(54, 91));
  EXPECT_EQ(DrawnAt(fixed), std::make_pair(64, 96));
}

TEST_F(MessageWindowTest, TheOpeningBoxGrowsForNineFramesBeforeTheText) {
  // Display mode 0 with the opening left on: nine frames draw only a growing box through the text
  // target, and the tenth draws the text.
  cMessageWindow window = Make({.text = "abcd", .nDisplayMode = 0, .bNoOpening = 0});
  for (int frame = 1; frame <= 9; ++frame) {
    draw.m_vCalls.clear();
    EXPECT_EQ(window.UpdateAndDraw(draw, kBackBuffer, 0), 0);
    EXPECT_TRUE(draw.m_vCalls.empty());
  }
  ASSERT_EQ(text.m_vBoxes.size(), 9u);
  // Frame 5: half the 34 x 18 window, centred on it (303, 231).
  EXPECT_EQ(text.m_vBoxes[4], (std::vector<int>{311, 235, 17, 9}));  // 320 - 8.5, 240 - 4.5, truncated
  EXPECT_EQ(DrawnAt(window), std::make_pair(303, 231));
}

TEST_F(MessageWindowTest, ARefreshingWindowShowsTheVariableAnewAndResizesItsSurface) {
  // The save data is global, so it is copied here and put back at the end for the other tests.
  cSaveData saved = g_SaveData;
  g_SaveData.m_vVariables.assign(COMMON_VARIABLE_COUNT, 0);
  g_SaveData.m_vVariables[3] = 7;
  // "#3C." is replaced by common variable 3, so the first text is "7"; interval 2 lets the stage
  // frame 0 below refresh it.
  cMessageWindow window = Make({.text = "#3C.", .bExpand = 1, .bRefresh = 1, .nInterval = 2});
  EXPECT_EQ(window.m_strText, "7");
  g_SaveData.m_vVariables[3] = 1234;
  window.UpdateAndDraw(draw, kBackBuffer, 0);  // frame 0 of the stage
  EXPECT_EQ(window.m_strText, "1234");
  EXPECT_EQ(window.m_nWidth, 34);
  // The longer text needs a new surface: surface 1 is released and a second one of 34 x 18 is
  // created.
  EXPECT_EQ(text.m_vReleased, std::vector<int>{1});
  ASSERT_EQ(text.m_vCreated.size(), 2u);
  EXPECT_EQ(text.m_vCreated[1], std::make_pair(34, 18));
  EXPECT_EQ(text.m_vTexts, (std::vector<std::string>{"7", "1234"}));
  g_SaveData = saved;
}

TEST_F(MessageWindowTest, AWindowByAGoneObjectEndsAndReleasesItsSurface) {
  cMessageWindow window(text);
  // Position mode 1 with 77 in the sixteenth argument, which Make always passes as 0, ends the
  // window on its first call, and its surface 1 is released.
  window.Setup(MESSAGE_TEXT, "a", 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 77, 1, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(window.UpdateAndDraw(draw, kBackBuffer, 0), 1);
  EXPECT_EQ(text.m_vReleased, std::vector<int>{1});
}

// Values from a command or an object at the ends of int: places wrap as
// 32-bit ints, keep on screen holds whatever the place, and a time below 0
// ends the window at once.
TEST_F(MessageWindowTest, StoredExtremesWrapOrStayWithinTheRules) {
  // The expected places assume no scroll, whatever earlier tests left.
  stage.m_ScrollX.m_dPos = stage.m_ScrollY.m_dPos = 0;
  struct Case {
    const char* name;
    WindowArgs args;
    int x, y;  // where drawn; INT_MIN, INT_MIN: ended
  };
  // Places wrap as 32-bit ints: INT_MAX + 303 is INT_MIN + 302; INT_MAX columns of 32 pixels wrap
  // to -32 and 2^26 rows of 32 to 2^31, that is INT_MIN; mode 8 lands 320 further in both axes
  // than mode 7 does here.
  const Case cases[] = {
      {"ATimeOfTheLowestIntEnds", {.nKind = MESSAGE_NONE, .text = nullptr, .nDisplayMode = 2, .nTime = INT_MIN},
       INT_MIN, INT_MIN},
      {"TheScreenCentreWraps", {.text = "abcd", .dx = INT_MAX}, INT_MIN + 302, 240 - 9},  // 34 x 18
      {"AScreenCellWraps", {.text = "abcd", .nPosMode = 7, .nColumn = INT_MAX, .nRow = 1 << 26}, -32, INT_MIN},
      {"AStageCellWraps", {.text = "abcd", .nPosMode = 8, .nColumn = INT_MAX, .nRow = 1 << 26}, 288,
       INT_MIN + 320},
      {"KeepOnScreenHoldsAtTheHighestInt",
       {.text = "abcd", .nPosMode = 7, .dx = INT_MAX, .dy = INT_MAX, .bKeepOnScreen = 1, .bFixed = 1}, 606, 462},
      {"APopUpWaitingForAKeyRisesByAWrappedTime",
       {.nKind = MESSAGE_SYSTEM_ICON, .text = nullptr, .nDisplayMode = 1, .nTime = INT_MIN}, 320 - 8,
       240 - 8 + 536870905},  // (30 - INT_MIN) >> 2 wraps to -536870905
  };
  for (const Case& c : cases) {
    cMessageWindow window = Make(c.args);
    draw.m_vCalls.clear();
    // Each case runs a single frame: either the window ends at once or it draws once.
    const int ended = window.UpdateAndDraw(draw, kBackBuffer, 0);
    if (c.x == INT_MIN && c.y == INT_MIN) {
      EXPECT_EQ(ended, 1) << c.name;
      continue;
    }
    ASSERT_EQ(draw.m_vCalls.size(), 1u) << c.name;
    EXPECT_EQ(std::make_pair(draw.m_vCalls[0].x, draw.m_vCalls[0].y), std::make_pair(c.x, c.y)) << c.name;
  }
}

TEST_F(MessageWindowTest, APicturesTimeAndPlaceAtTheEndsOfInt) {
  const sSurface image{SURFACES_IMAGE, 70};
  cPicture timed;
  // Display mode 2 with a time of INT_MIN ends the picture on its first Draw.
  timed.Setup(0, 0, 10, 10, 0, 0, 100, 2, INT_MIN, 0, 0, 0);
  EXPECT_EQ(timed.Draw(draw, kBackBuffer, image, 0), 1);
  // A place past the int range less a view before 0 wraps.
  cPicture far;
  far.Setup(1e10, 0, 10, 10, 0, 0, 100, 1, 0, 0, 0, 0);
  stage.m_ScrollX.m_dPos = -320;
  stage.m_ScrollY.m_dPos = 0;
  EXPECT_EQ(far.Draw(draw, kBackBuffer, image, 0), 0);
  ASSERT_EQ(draw.m_vCalls.size(), 1u);
  EXPECT_EQ(draw.m_vCalls[0].x, INT_MIN + 319);
}

TEST_F(MessageWindowTest, AScreenFixedPictureKeepsItsFirstPlace) {
  cPicture follows, fixed;
  // With scroll 320, 320 the following picture is drawn at 400.9 - 320 = 80.9, truncated to 80,
  // and 100; the fifth Setup argument fixes the other one to the screen.
  follows.Setup(400.9, 420, 50, 40, 0, 0, 100, 1, 0, 0, 0, 0);
  fixed.Setup(400.9, 420, 50, 40, 1, 0, 100, 1, 0, 0, 0, 0);
  const sSurface image{SURFACES_IMAGE, 70};
  stage.m_ScrollX.m_dPos = 320;
  stage.m_ScrollY.m_dPos = 320;
  for (cPicture* picture : {&follows, &fixed}) EXPECT_EQ(picture->Draw(draw, kBackBuffer, image, 0), 0);
  stage.m_ScrollX.m_dPos = 330;
  for (cPicture* picture : {&follows, &fixed}) EXPECT_EQ(picture->Draw(draw, kBackBuffer, image, 0), 0);
  ASSERT_EQ(draw.m_vCalls.size(), 4u);
  EXPECT_EQ(std::make_pair(draw.m_vCalls[0].x, draw.m_vCalls[0].y), std::make_pair(80, 100));
  // Scrolling 10 further moves the following picture to 70, while the fixed one keeps 80, 100.
  EXPECT_EQ(std::make_pair(draw.m_vCalls[2].x, draw.m_vCalls[2].y), std::make_pair(70, 100));
  EXPECT_EQ(std::make_pair(draw.m_vCalls[3].x, draw.m_vCalls[3].y), std::make_pair(80, 100));
  EXPECT_EQ(draw.m_vCalls[0].w, 50);
}

// At any scale but 100 % the whole picture is stretched to the picture's
// size, smaller or larger; at 100 % it is copied at its own size.
TEST_F(MessageWindowTest, APictureAtAnyScaleButItsOwnIsTheWholeImageStretched) {
  const sSurface image{SURFACES_IMAGE, 70};
  draw.SetSize(image, 40, 20);
  struct Case {
    int scale, width, height;
  };
  // Each case's width and height are passed straight to Setup; the source is always the whole 40 x
  // 20 image, even at scale 0 with a 0 x 0 destination.
  for (const Case c : {Case{1, 1, 1}, Case{50, 20, 10}, Case{99, 39, 19}, Case{101, 40, 20}, Case{250, 100, 50},
                       Case{0, 0, 0}}) {
    draw.m_vCalls.clear();
    cPicture picture;
    picture.Setup(0, 0, c.width, c.height, 0, 0, c.scale, 1, 0, 0, 0, 0);
    EXPECT_EQ(picture.Draw(draw, kBackBuffer, image, 0), 0);
    ASSERT_EQ(draw.m_vCalls.size(), 1u) << c.scale;
    const sDrawCall& call = draw.m_vCalls[0];
    EXPECT_EQ(call.op, "BltStretch") << c.scale;
    EXPECT_EQ(std::make_tuple(call.w, call.h, call.sx, call.sy, call.sw, call.sh),
              std::make_tuple(c.width, c.height, 0, 0, 40, 20))
        << c.scale;
  }
  draw.m_vCalls.clear();
  cPicture own;
  own.Setup(0, 0, 40, 20, 0, 0, 100, 1, 0, 0, 0, 0);
  own.Draw(draw, kBackBuffer, image, 0);
  ASSERT_EQ(draw.m_vCalls.size(), 1u);
  EXPECT_EQ(draw.m_vCalls[0].op, "Blt");
  EXPECT_EQ(std::make_pair(draw.m_vCalls[0].w, draw.m_vCalls[0].h), std::make_pair(40, 20));
}

TEST_F(MessageWindowTest, ATimedPictureEndsAfterItsTime) {
  cPicture picture;
  // Display mode 2 with a time of 2: two drawings, then the third Draw ends it; at scale 200 it is
  // stretched from the 5 x 5 image.
  picture.Setup(0, 0, 10, 10, 0, 0, 200, 2, 2, 0, 0, 0);
  draw.SetSize({SURFACES_IMAGE, 70}, 5, 5);
  const sSurface image{SURFACES_IMAGE, 70};
  EXPECT_EQ(picture.Draw(draw, kBackBuffer, image, 0), 0);
  EXPECT_EQ(picture.Draw(draw, kBackBuffer, image, 0), 0);
  EXPECT_EQ(picture.Draw(draw, kBackBuffer, image, 0), 1);
  ASSERT_EQ(draw.m_vCalls.size(), 2u);
  EXPECT_EQ(draw.m_vCalls[0].op, "BltStretch");
  EXPECT_EQ(draw.m_vCalls[0].sw, 5);
}

}  // namespace

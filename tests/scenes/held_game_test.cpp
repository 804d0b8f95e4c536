// The held-game contract at its limits: a timed hold may present its
// frames and the run slack, a hold that waits for the person any number;
// one frame more stops the play like a sanitizer's report.
#include "scenes/held_game.h"

#include <gtest/gtest.h>

#include "game/core/run_contracts.h"

namespace {

void Present(std::int64_t frames) {
  for (std::int64_t i = 0; i < frames; ++i) NoteFramePresented();
}

TEST(HeldGame, AHoldPresentsItsFramesAndTheSlack) {
  Present(5);  // no hold: the scene manager's own frames
  for (const std::int64_t frames : {std::int64_t{0}, std::int64_t{1}, std::int64_t{30}}) {
    const cGameHold hold("a wait", frames, false);
    Present(frames + kRunSlackFrames);
  }
  const cGameHold persons("a key wait", 0, true);
  Present(1000);
}

TEST(HeldGame, NestedHoldsCountTheirOwnFrames) {
  const cGameHold outer("a message", 2, false);
  Present(2);
  {
    const cGameHold inner("an extra life", 30, false);
    Present(30 + kRunSlackFrames);
  }
  Present(kRunSlackFrames);
}

TEST(HeldGameDeathTest, AFramePastTheSlackStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        const cGameHold hold("an extra life", 30, false);
        Present(30 + kRunSlackFrames + 1);
      },
      "play contract broken: a held game gives its frame back: an extra life presented frame 33 of the 30 it "
      "holds");
}

}  // namespace

// The run contracts at their limits: a run may go on to its run time plus
// the slack, a command act up to max(1, duration) times; one frame or act
// more stops the play like a sanitizer's report.
#include "game/core/run_contracts.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(RunContracts, ARunGoesOnToItsRunTimeAndTheSlack) {
  for (const std::int64_t runFrames : {std::int64_t{1}, std::int64_t{60}, RunTimeFrames(INT_MAX)}) {
    CheckRunGoesOn("a run", runFrames - 1, runFrames);
    CheckRunGoesOn("a run", runFrames, runFrames);
    CheckRunGoesOn("a run", runFrames + kRunSlackFrames, runFrames);
  }
  EXPECT_EQ(RunTimeFrames(0), 6);
  EXPECT_EQ(RunTimeFrames(INT_MIN), 6);
  EXPECT_EQ(RunTimeFrames(INT_MAX), std::int64_t{INT_MAX} * 6);
}

TEST(RunContracts, ACommandActsUpToItsLimit) {
  for (const std::int32_t limit : {1, 6, INT_MAX}) {
    CheckCommandActs(limit - 1, limit);
    CheckCommandActs(limit, limit);
  }
}

TEST(RunContractsDeathTest, OneFrameOrActPastTheLimitStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(CheckRunGoesOn("a wait", 63, 60),
               "run_contracts_test.cpp:[0-9]+: play contract broken: a run ends by its run time: a wait at frame 63 "
               "of a run of 60 frames");
  EXPECT_DEATH(CheckCommandActs(2, 1),
               "run_contracts_test.cpp:[0-9]+: play contract broken: a command acts max\\(1, duration\\) times: "
               "act 2 of 1");
}

}  // namespace

#include "base/play_contracts.h"

#include <gtest/gtest.h>

namespace {

void CheckRunEnds(int frames, int limit) {
  PLAY_CONTRACT(frames <= limit, "a run ends by its run time", "frame %d of a run of %d", frames, limit);
}

TEST(PlayContracts, AKeptContractGoesOn) {
  CheckRunEnds(599, 600);
  CheckRunEnds(600, 600);
}

// A breach stops the process as a sanitizer's report does: the contract,
// the place and what the run did, then the summary line with the frame.
TEST(PlayContractsDeathTest, ABreachStopsNamingTheContractAndTheFrame) {
  static_assert(kPlayContractsChecked, "the tests' builds check the contracts");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        NoteContractFrame(4321);
        CheckRunEnds(601, 600);
      },
      "play_contracts_test.cpp:[0-9]+: play contract broken: a run ends by its run time: frame 601 of a run of 600"
      "(.|\n)*SUMMARY: play contract: a run ends by its run time \\(.*play_contracts_test.cpp:[0-9]+, presented "
      "frame 4321\\)");
}

}  // namespace

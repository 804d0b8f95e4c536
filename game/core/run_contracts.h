// The play contracts of runs with a time (base/play_contracts.h): a run
// with a run time ends by it, and a command with a duration acts
// max(1, duration) times.
//
// Decisions: docs/decisions.md, "What a game makes the player hold and do".
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/play_contracts.h"

// Frames a run may go on past its run time: a value carried by a rate in
// doubles may pass its end a frame late.
inline constexpr std::int64_t kRunSlackFrames = 2;

// Frames of a run time in tenths of a second; below 1 it counts as 1.
inline std::int64_t RunTimeFrames(std::int32_t tenths) { return std::int64_t{std::max(tenths, 1)} * 6; }

// Frame `frame` (from 1) of a run of `runFrames` frames is still running;
// a breach names the place that checks.
inline void CheckRunGoesOn(const char* run, std::int64_t frame, std::int64_t runFrames,
                           const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  if constexpr (kPlayContractsChecked) {
    if (frame > runFrames + kRunSlackFrames) {
      BreakPlayContract("a run ends by its run time", file, line,
                        "%s at frame %lld of a run of %lld frames", run, static_cast<long long>(frame),
                        static_cast<long long>(runFrames));
    }
  }
}

// Act `acts` (from 1) of a command whose duration allows `limit` acts
// (max(1, duration)).
inline void CheckCommandActs(std::int32_t acts, std::int32_t limit,
                             const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  if constexpr (kPlayContractsChecked) {
    if (acts > limit) {
      BreakPlayContract("a command acts max(1, duration) times", file, line,
                        "act %d of %d", acts, limit);
    }
  }
}

// The time a message window or a picture is shown for (display mode "for
// a time"), in frames: counted down on the frames that count, the count
// stopping at its end, and over once below 0 (a time below 0 at its first
// frame). A shown overlay goes on for at most its time: the run contract
// (game/core/run_contracts.h).
#pragma once

#include <cstdint>

struct sDisplayTime {
  std::int32_t nGiven = 0;    // the time given
  std::int64_t nCounted = 0;  // frames counted so far
};

// One frame of a display time with `left` frames left; true when it is
// over. `what` names the overlay in a breach of the contract.
bool StepDisplayTime(std::int32_t& left, sDisplayTime& time, bool bCounts, const char* what);

// Contracts that say a play goes on: what the game promises about its own
// progress (a run with a run time ends by it, a held game gives the frame
// back, ...), which no sanitizer sees and no time or memory bound meets.
//
// Checked where assertions are on (the Debug build, which the sweep uses,
// and the checked build of the long plays) and in the fuzz build, which
// defines PLAYER_CHECK_CONTRACTS; elsewhere a check costs nothing and its
// condition is not evaluated. A breach stops the process as a sanitizer's
// report does: a line naming the contract, the place and the detail, the
// stack where the sanitizers give one, a "SUMMARY:" line with the frame
// presented, and abort (the fuzzer keeps its input, the sweep its case).
//
// Usage, where the promise is kept or broken:
//
//   PLAY_CONTRACT(frames <= limit, "a run ends by its run time",
//                 "frame %d of a run of %d", frames, limit);
//
// The contract names a kind of promise (the same text wherever it is
// checked); the detail, printf-style, says what this run did.
//
// Decisions: docs/decisions.md, "What a game makes the player hold and do".
#pragma once

#if !defined(NDEBUG) || defined(PLAYER_CHECK_CONTRACTS)
inline constexpr bool kPlayContractsChecked = true;
#else
inline constexpr bool kPlayContractsChecked = false;
#endif

// Writes the breach and aborts.
[[noreturn]] void BreakPlayContract(const char* contract, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The frames presented so far, in-stage loops included (the frame loop
// counts them), which a breach names.
void NoteContractFrame(long long frame);

#define PLAY_CONTRACT(condition, contract, ...)                                  \
  do {                                                                           \
    if constexpr (kPlayContractsChecked) {                                       \
      if (!(condition)) BreakPlayContract(contract, __FILE__, __LINE__, __VA_ARGS__); \
    }                                                                            \
  } while (false)

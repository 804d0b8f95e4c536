// A bound on the memory a play takes, in the process that plays it: an
// allocation larger than `largest`, or heap in use growing by more than
// `growth` over what it was when the bound was set, stops the process
// with a report line ("SUMMARY: ... memory bound ...") and the stack of the
// allocation that crossed it, as a sanitizer stops it at a fault. Needs the
// AddressSanitizer's allocator; without it nothing is bounded. The
// extreme-value sweep bounds each case's process; a fuzz target each input.
#pragma once

#include <cstddef>

// The exit status of a process the bound stopped.
constexpr int kMemoryBoundExit = 87;

// What a stop does after its report: exit with kMemoryBoundExit, or abort
// (a fuzz target: libFuzzer keeps the input that crossed the bound).
enum class eMemoryBoundStop { Exit, Abort };

// Sets the bound, counted from the heap in use now; called again, it sets
// a new one from then on (a fuzz target's next input).
void BoundMemory(std::size_t largest, std::size_t growth, eMemoryBoundStop stop = eMemoryBoundStop::Exit);

// A line a stop prints with its report (where the play was: its step, its
// frame); copied, up to 160 characters.
void SetMemoryBoundNote(const char* note);

// The most the heap in use grew over its size when the bound was last set.
std::size_t PeakHeapGrowth();

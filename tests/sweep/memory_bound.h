// A bound on the memory a case's plays take, in the process that plays
// them: an allocation larger than `largest`, or heap in use growing by more
// than `growth` over what it was when the bound was set, stops the process
// with a report line ("SUMMARY: ... memory bound ...") and the stack of the
// allocation that crossed it, as a sanitizer stops it at a fault. Needs the
// AddressSanitizer's allocator; without it nothing is bounded.
#pragma once

#include <cstddef>

// The exit status of a process the bound stopped.
constexpr int kMemoryBoundExit = 87;

// Sets the bound for the rest of the process (once a process).
void BoundMemory(std::size_t largest, std::size_t growth);

// The most the heap in use grew over its size when the bound was set.
std::size_t PeakHeapGrowth();

#pragma once
// Whether a piece of work grows linearly with a count: its processor time
// at a count and at four times it, the least of a few runs each (the
// machine's other work only adds time). Linear work takes about 4 times
// as long, work that walks all the others for each one about 16 times.

#include <algorithm>
#include <functional>

#include "support/thread_cpu_time.h"

// The least processor time of `work` over three runs, each after `prepare`.
inline double LeastCpuSeconds(const std::function<void()>& prepare, const std::function<void()>& work) {
  double least = 1e30;
  for (int run = 0; run < 3; ++run) {
    prepare();
    const double start = ThreadCpuSeconds();
    work();
    least = std::min(least, ThreadCpuSeconds() - start);
  }
  return least;
}

// The bound of the time at 4 x n against the time at n: twice linear
// growth, half the growth of work quadratic in the count.
constexpr double kLinearGrowthBound = 8;

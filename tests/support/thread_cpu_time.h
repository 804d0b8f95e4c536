#pragma once
// The processor time of the calling thread, for tests that bound what work
// costs: unlike the wall clock it does not grow on a busy machine.

#include <time.h>

inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

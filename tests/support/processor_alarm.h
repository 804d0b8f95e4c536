// The process's processor time, and an alarm on it (SIGPROF), with which
// the sweep's steps and the fuzz targets' frames are stopped while they run
// (a step or a frame may never end).
#pragma once

#include <sys/time.h>
#include <time.h>

// Seconds of processor time this process has taken, all its threads.
inline double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

// Raises SIGPROF once the process has taken `seconds` more processor time;
// 0 disarms it. Safe in a signal handler.
inline void SetProcessorAlarm(double seconds) {
  itimerval timer{};
  timer.it_value.tv_sec = static_cast<time_t>(seconds);
  timer.it_value.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(timer.it_value.tv_sec)) * 1e6);
  setitimer(ITIMER_PROF, &timer, nullptr);
}

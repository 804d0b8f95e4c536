/*
 * Counts down one frame of a timed overlay and checks the run contract while time remains.
 */
#include "game/overlays/display_time.h"

#include "game/core/run_contracts.h"

bool StepDisplayTime(std::int32_t& left, sDisplayTime& time, bool bCounts, const char* what) {
  if (bCounts && left >= 0) {
    --left;
    ++time.nCounted;
  }
  if (left < 0) return true;
  CheckRunGoesOn(what, time.nCounted, time.nGiven);
  return false;
}

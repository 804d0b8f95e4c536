/*
 * Keeps one process-wide display configuration and a count of pending failures for each graphics
 * call, both behind a single mutex in a function-local static. FailCall arms a count, ShouldFail
 * consumes it, and ResetDisplayConfig clears both.
 */
#include "platform/video/display_config.h"

#include <array>
#include <mutex>

namespace platform {

namespace {

struct ConfigState {
  std::mutex mutex;
  DisplayConfig config;
  std::array<int, static_cast<std::size_t>(GraphicsCall::kCount)> faults{};
};

ConfigState& TheConfigState() {
  static ConfigState state;
  return state;
}

}  // namespace

DisplayConfig GetDisplayConfig() {
  std::lock_guard lock(TheConfigState().mutex);
  return TheConfigState().config;
}

void SetDisplayConfig(const DisplayConfig& config) {
  std::lock_guard lock(TheConfigState().mutex);
  TheConfigState().config = config;
}

void ResetDisplayConfig() {
  std::lock_guard lock(TheConfigState().mutex);
  TheConfigState().config = DisplayConfig{};
  TheConfigState().faults.fill(0);
}

void FailCall(GraphicsCall call, int count) {
  std::lock_guard lock(TheConfigState().mutex);
  TheConfigState().faults[static_cast<std::size_t>(call)] = count;
}

bool ShouldFail(GraphicsCall call) {
  std::lock_guard lock(TheConfigState().mutex);
  int& pending = TheConfigState().faults[static_cast<std::size_t>(call)];
  if (pending == 0) return false;
  // A negative count is never decremented, so that call fails every time until rearmed or reset; a
  // count of 3 fails the next three calls.
  if (pending > 0) --pending;
  return true;
}

}  // namespace platform

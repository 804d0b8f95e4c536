/*
 * Keeps the state of up to kMaxJoysticks joysticks in memory behind one mutex: SetJoystickState
 * and the remove calls write it, and joyGetPosEx reads it in the JOYINFOEX form while counting
 * every call.
 */
#include "platform/joystick.h"

#include <array>
#include <atomic>
#include <mutex>

namespace platform {

namespace {
struct JoystickState {
  bool bPresent = false;
  std::uint32_t x = 32768, y = 32768, buttons = 0;
};
std::mutex g_JoystickMutex;
std::array<JoystickState, kMaxJoysticks> g_States;
std::atomic<int> g_nReads{0};
}  // namespace

unsigned joyGetPosEx(unsigned id, JOYINFOEX* info) {
  // Counted before the checks, so a call with a bad id or a null info still adds one to
  // JoystickReadCount.
  ++g_nReads;
  if (id >= kMaxJoysticks || info == nullptr) return JOYERR_PARMS;
  std::lock_guard lock(g_JoystickMutex);
  const JoystickState& state = g_States[id];
  if (!state.bPresent) return JOYERR_UNPLUGGED;
  info->dwXpos = state.x;
  info->dwYpos = state.y;
  info->dwButtons = state.buttons;
  return JOYERR_NOERROR;
}

int JoystickReadCount() { return g_nReads.load(); }

void SetJoystickState(unsigned id, std::uint32_t x, std::uint32_t y, std::uint32_t buttons) {
  if (id >= kMaxJoysticks) return;
  std::lock_guard lock(g_JoystickMutex);
  // Any set marks the slot present; removing puts back the default state, absent, so joyGetPosEx
  // answers JOYERR_UNPLUGGED again.
  g_States[id] = {true, x, y, buttons};
}

void RemoveJoystick(unsigned id) {
  if (id >= kMaxJoysticks) return;
  std::lock_guard lock(g_JoystickMutex);
  g_States[id] = {};
}

void RemoveAllJoysticks() {
  std::lock_guard lock(g_JoystickMutex);
  g_States.fill({});
}

}  // namespace platform

// KeyConfig.dat: any bytes read as the key map, which the input then polls
// with; a file refused as damaged leaves the default map as it was.
#include <cstdlib>

#include "base/input_state.h"
#include "base/key_config.h"
#include "fuzz_file.h"
#include "platform/joystick.h"

namespace {

bool SameMap(const KEYCONFIG& a, const KEYCONFIG& b) {
  for (int k = 0; k < KEYBIND_COUNT; ++k) {
    if (a.aBind[k].nDevice != b.aBind[k].nDevice || a.aBind[k].wCode != b.aBind[k].wCode) return false;
  }
  return a.nBindCount == b.nBindCount && a.nJoyCount == b.nJoyCount && a.bUseKeyConfig == b.bUseKeyConfig;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KEYCONFIG defaults;
  SetDefaultKeyConfig(&defaults);
  g_KeyConfig = defaults;
  if (LoadKeyConfig(FuzzInputFile(data, size, "KeyConfig.dat").c_str(), &g_KeyConfig) == 0 &&
      !SameMap(g_KeyConfig, defaults))
    std::abort();
  platform::SetJoystickState(0, 0, 65535, 0xFFFFFFFFu);
  cInputState input;
  input.SetJoyButtonMasks();
  input.PollKeyConfig(0);
  return 0;
}

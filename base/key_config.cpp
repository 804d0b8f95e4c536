#include "base/key_config.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "base/report.h"
#include "platform/files.h"
#include "platform/keyboard.h"

KEYCONFIG g_KeyConfig;

namespace {

constexpr std::size_t kFileSize = 108;

std::uint32_t GetInt(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) value |= std::uint32_t(bytes[at + i]) << (8 * i);
  return value;
}

// The map a whole file holds; false with what is wrong when it is damaged
// (a damaged map would send the keys elsewhere, or name bindings and
// joysticks the map has no room for).
bool ReadKeyConfig(const std::vector<std::uint8_t>& bytes, KEYCONFIG& config, std::string& problem) {
  if (bytes.size() != kFileSize) {
    FormatString(problem, "%zu bytes, not %zu", bytes.size(), kFileSize);
    return false;
  }
  for (int k = 0; k < KEYBIND_COUNT; ++k) {
    KEYBIND& bind = config.aBind[k];
    bind.nDevice = static_cast<std::int32_t>(GetInt(bytes, 8 * k, 4));
    bind.wCode = static_cast<std::uint16_t>(GetInt(bytes, 8 * k + 4, 2));
    if (bind.nDevice < 0 || bind.nDevice > KEY_DEVICE_KEYBOARD) {
      FormatString(problem, "entry %d: device %d is neither a joystick (0 to 7) nor the keyboard (8)", k,
                   static_cast<int>(bind.nDevice));
      return false;
    }
    if (bind.nDevice == KEY_DEVICE_KEYBOARD && bind.wCode > 0xFF) {
      FormatString(problem, "entry %d: key code %u is no virtual key (0 to 255)", k, unsigned{bind.wCode});
      return false;
    }
  }
  config.nBindCount = static_cast<std::int32_t>(GetInt(bytes, 96, 4));
  config.nJoyCount = static_cast<std::int32_t>(GetInt(bytes, 100, 4));
  config.bUseKeyConfig = static_cast<std::int32_t>(GetInt(bytes, 104, 4));
  if (config.nBindCount < 0 || config.nBindCount > KEYBIND_COUNT) {
    FormatString(problem, "binding count %d is not 0 to %d", static_cast<int>(config.nBindCount), KEYBIND_COUNT);
    return false;
  }
  if (config.nJoyCount < 0 || config.nJoyCount > MAX_JOYSTICKS) {
    FormatString(problem, "joystick count %d is not 0 to %d", static_cast<int>(config.nJoyCount), MAX_JOYSTICKS);
    return false;
  }
  return true;
}

}  // namespace

int LoadKeyConfig(const char* path, KEYCONFIG* config) {
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (!platform::ReadProgramFile(path, platform::SizeBound{kFileSize}, bytes, reason)) return 0;
  KEYCONFIG read;
  std::string problem;
  if (!ReadKeyConfig(bytes, read, problem)) {
    ReportF("%s : %s: the default keys are used", path, problem.c_str());
    return 0;
  }
  *config = read;
  return 1;
}

void SetDefaultKeyConfig(KEYCONFIG* config) {
  static const std::uint16_t codes[KEYBIND_COUNT] = {platform::VK_LEFT, platform::VK_RIGHT, platform::VK_UP,
                                                      platform::VK_DOWN, 'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};
  for (int k = 0; k < KEYBIND_COUNT; ++k) config->aBind[k] = {KEY_DEVICE_KEYBOARD, codes[k]};
  config->nBindCount = KEYBIND_COUNT;
  config->nJoyCount = 1;
  config->bUseKeyConfig = 0;
}

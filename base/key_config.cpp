#include "base/key_config.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/report.h"
#include "platform/files.h"
#include "platform/keyboard.h"

KEYCONFIG g_KeyConfig;

namespace {

constexpr std::size_t kFileSize = 108;
constexpr std::uint16_t kLastKeyCode = 0xFF;  // the key query holds no key past it
using FileImage = std::array<std::uint8_t, kFileSize>;

void PutInt(FileImage& image, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) image[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetInt(const FileImage& image, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) value |= std::uint32_t(image[at + i]) << (8 * i);
  return value;
}

FileImage ImageOf(const KEYCONFIG& config) {
  FileImage image{};
  for (int k = 0; k < KEYBIND_COUNT; ++k) {
    PutInt(image, 8 * k, static_cast<std::uint32_t>(config.aBind[k].nDevice), 4);
    PutInt(image, 8 * k + 4, config.aBind[k].wCode, 2);
  }
  PutInt(image, 96, static_cast<std::uint32_t>(config.nBindCount), 4);
  PutInt(image, 100, static_cast<std::uint32_t>(config.nJoyCount), 4);
  PutInt(image, 104, static_cast<std::uint32_t>(config.bUseKeyConfig), 4);
  return image;
}

// Adds one odd thing to the report line's text.
__attribute__((format(printf, 2, 3))) void Note(std::string& odd, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string what = FormatStringV(format, args);
  va_end(args);
  odd += (odd.empty() ? "" : "; ") + what;
}

// A count past the map is bounded to it; what was bounded goes to odd.
std::int32_t Bound(std::int32_t value, std::int32_t last, const char* name, std::string& odd) {
  const std::int32_t bounded = std::clamp(value, 0, last);
  if (bounded != value) Note(odd, "%s %d taken as %d", name, int{value}, int{bounded});
  return bounded;
}

}  // namespace

int LoadKeyConfig(const char* path, KEYCONFIG* config) {
  // One byte past the map is read to tell a longer file; the rest of a
  // longer file is never read, whatever its size.
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (!platform::ReadProgramFile(path, platform::SizeBound{kFileSize + 1, nullptr, true}, bytes, reason)) return 0;
  std::string odd;  // one report line for all that a damaged map shows
  if (bytes.size() < kFileSize)
    Note(odd, "%zu bytes, not %zu: the rest keeps its value", bytes.size(), kFileSize);
  else if (bytes.size() > kFileSize)
    Note(odd, "more than %zu bytes: the first %zu are read", kFileSize, kFileSize);
  // The file's bytes over the record's own: what a short file lacks keeps
  // its value.
  FileImage image = ImageOf(*config);
  std::copy_n(bytes.begin(), std::min(bytes.size(), kFileSize), image.begin());
  for (int k = 0; k < KEYBIND_COUNT; ++k) {
    KEYBIND& bind = config->aBind[k];
    bind.nDevice = static_cast<std::int32_t>(GetInt(image, 8 * k, 4));
    bind.wCode = static_cast<std::uint16_t>(GetInt(image, 8 * k + 4, 2));
    if (bind.nDevice < 0 || bind.nDevice > KEY_DEVICE_KEYBOARD)
      Note(odd, "entry %d: device %d, never pressed", k, int{bind.nDevice});
    else if (bind.nDevice == KEY_DEVICE_KEYBOARD && bind.wCode > kLastKeyCode)
      Note(odd, "entry %d: key code %u, never held", k, unsigned{bind.wCode});
  }
  config->nBindCount = Bound(static_cast<std::int32_t>(GetInt(image, 96, 4)), KEYBIND_COUNT, "binding count", odd);
  config->nJoyCount = Bound(static_cast<std::int32_t>(GetInt(image, 100, 4)), MAX_JOYSTICKS, "joystick count", odd);
  config->bUseKeyConfig = static_cast<std::int32_t>(GetInt(image, 104, 4));
  if (!odd.empty()) ReportF("%s : %s", path, odd.c_str());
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

/*
 * Decides from the environment alone whether a session bus is there, and sets GSettings' backend
 * before GTK reads it.
 */
#include "platform/gsettings_backend.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace platform {

namespace {

bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

bool SessionBusReachable() {
  const std::string_view address = Environment("DBUS_SESSION_BUS_ADDRESS");
  if (!address.empty()) {
    // "unix:path=/run/user/1000/bus,guid=..." names a socket that must be
    // there; other transports are taken at their word.
    constexpr std::string_view kPath = "unix:path=";
    if (!address.starts_with(kPath)) return true;
    // For "unix:path=/tmp/s,guid=x" the comma is at 16, so 16 - 10 keeps "/tmp/s"; with no comma
    // find gives npos, and substr clamps the length to the rest of the string.
    const std::string_view path = address.substr(kPath.size(), address.find(',') - kPath.size());
    return Exists(std::filesystem::path(path));
  }
  const std::string_view runtime = Environment("XDG_RUNTIME_DIR");
  return !runtime.empty() && Exists(std::filesystem::path(runtime) / "bus");
}

void KeepGtkSettingsInMemoryWithoutSessionBus() {
  // A set, non-empty GSETTINGS_BACKEND is kept; a set but empty one counts as unset and is
  // overwritten.
  if (!Environment("GSETTINGS_BACKEND").empty() || SessionBusReachable()) return;
  setenv("GSETTINGS_BACKEND", "memory", 1);
}

}  // namespace platform

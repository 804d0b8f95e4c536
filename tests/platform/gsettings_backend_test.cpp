// GTK's settings stay in memory exactly when no session bus can be reached
// and nobody chose a backend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/gsettings_backend.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace {

// The variable set to the value, or removed for nullopt.
void Put(ScopedEnvironment& environment, const std::string& name, const std::optional<std::string>& value) {
  if (value) environment.Set(name, *value);
  else environment.Unset(name);
}

// Each row sets or removes the three variables, runs the function and reads GSETTINGS_BACKEND
// back. Memory is expected only when no socket is found and nothing was chosen.
TEST(GtkSettingsBackend, MemoryOnlyWithoutAReachableSessionBusAndWithoutAChoice) {
  TempFolder folder;
  // An empty file is enough here: a runtime folder holding an entry named bus counts as having a
  // session bus.
  WriteTextFile(folder / "bus", "");  // stands for the bus's socket
  const std::string runtimeWithBus = folder.path().string();
  // This subfolder is never made, so neither it nor a bus inside it exists.
  const std::string runtimeWithout = (folder / "empty").string();
  struct Case {
    const char* what;
    std::optional<std::string> address, runtime, chosen;
    const char* expected;  // GSETTINGS_BACKEND afterwards; nullptr: unset
  };
  // An address of a transport other than a unix path is expected to be left alone, as though
  // reachable.
  const Case cases[] = {
      {"nothing at all", std::nullopt, std::nullopt, std::nullopt, "memory"},
      {"a runtime folder without a bus", std::nullopt, runtimeWithout, std::nullopt, "memory"},
      {"the bus of the runtime folder", std::nullopt, runtimeWithBus, std::nullopt, nullptr},
      {"an address naming a missing socket", "unix:path=" + runtimeWithout + "/bus,guid=1", std::nullopt,
       std::nullopt, "memory"},
      {"an address naming a socket that is there", "unix:path=" + runtimeWithBus + "/bus,guid=1", std::nullopt,
       std::nullopt, nullptr},
      {"an address of another transport", "tcp:host=localhost,port=1", std::nullopt, std::nullopt, nullptr},
      {"a backend chosen by the user", std::nullopt, std::nullopt, "dconf", "dconf"},
  };
  for (const Case& c : cases) {
    // It is declared inside the loop so that it ends with each case.
    ScopedEnvironment environment;
    Put(environment, "DBUS_SESSION_BUS_ADDRESS", c.address);
    Put(environment, "XDG_RUNTIME_DIR", c.runtime);
    // The variable is set before the call, so the last row shows that an existing choice is kept
    // rather than replaced by memory.
    Put(environment, "GSETTINGS_BACKEND", c.chosen);
    platform::KeepGtkSettingsInMemoryWithoutSessionBus();
    const char* backend = std::getenv("GSETTINGS_BACKEND");
    // A null expectation means the function must leave GSETTINGS_BACKEND unset.
    if (c.expected == nullptr) {
      EXPECT_EQ(backend, nullptr) << c.what;
    } else {
      EXPECT_STREQ(backend, c.expected) << c.what;
    }
  }
}

}  // namespace

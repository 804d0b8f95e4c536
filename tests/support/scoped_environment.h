// Sets environment variables for the programs a test runs; the previous
// values come back when it ends.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  // Restores each variable in the map's name order, to the value it had before this object first
  // touched it.
  ~ScopedEnvironment() {
    for (const auto& [name, value] : m_Previous) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void Set(const std::string& name, const std::string& value) {
    Remember(name);
    setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Remember(name);
    unsetenv(name.c_str());
  }

 private:
  // Only the first value seen for a name is kept, so after Set("A","1") and then Set("A","2") the
  // destructor still restores A's value from before both, and a variable that was absent then is
  // unset again.
  void Remember(const std::string& name) {
    if (m_Previous.count(name)) return;
    const char* value = std::getenv(name.c_str());
    m_Previous[name] = value ? std::optional<std::string>(value) : std::nullopt;
  }
  std::map<std::string, std::optional<std::string>> m_Previous;
};

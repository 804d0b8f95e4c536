// Files named by many entries: what was loaded from a file, kept by the
// identity of the file the file layer finds (its device and inode), so that
// each file is loaded once however many entries name it and however they
// spell it (case, "." folders, separators), a failure included. A path
// that finds nothing is known by its mapped path.
//
// Decisions: docs/decisions.md, "Files (platform/files.h and its rooms)".
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace platform {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::string missing;  // the mapped path, when nothing is there
  auto operator<=>(const FileIdentity&) const = default;
};

FileIdentity IdentifyFile(std::string_view windowsPath);

// T is what one load gives, a failure included.
template <class T>
class LoadsByFile {
 public:
  // What the file the path finds gave, loaded as how says (the flags of
  // a load, when one file is loaded in several ways): load() runs the
  // first time the file is named so.
  template <class Load>
  T& Get(std::string_view windowsPath, Load&& load, std::string_view how = {}) {
    auto [at, added] = m_Loaded.try_emplace({Identify(windowsPath), std::string(how)});
    if (added) at->second = load();
    return at->second;
  }
  // Takes value as what the file gave (it was loaded before).
  void Put(std::string_view windowsPath, T value, std::string_view how = {}) {
    m_Loaded.insert_or_assign({Identify(windowsPath), std::string(how)}, std::move(value));
  }

 private:
  // One look-up a spelling: finding a name whose case differs reads its
  // folder.
  const FileIdentity& Identify(std::string_view windowsPath) {
    auto [at, added] = m_Identities.try_emplace(std::string(windowsPath));
    if (added) at->second = IdentifyFile(windowsPath);
    return at->second;
  }

  std::unordered_map<std::string, FileIdentity> m_Identities;
  std::map<std::pair<FileIdentity, std::string>, T> m_Loaded;
};

}  // namespace platform

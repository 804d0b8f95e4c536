/*
 * Creates a uniquely named folder under the system temp directory and removes it recursively on
 * destruction. It also changes the process's current folder for a scope, and reads, writes and
 * snapshots files for test fixtures. The cleanup in both destructors takes an error_code, so a
 * failure there is ignored rather than thrown.
 */
#include "support/temp_folder.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "player-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, in the string's own buffer.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  m_Path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code error;
  // Owner permissions are first added back on the folder itself, in case a test took them away, so
  // that its entries can be removed.
  std::filesystem::permissions(m_Path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(m_Path, error);
}

ScopedCurrentFolder::ScopedCurrentFolder(const std::filesystem::path& folder)
    : m_Previous(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
  std::error_code error;
  std::filesystem::current_path(m_Previous, error);
}

void WriteTextFile(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::map<std::string, std::string> FolderSnapshot(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::file_status status = entry.symlink_status();
    // A folder holding a/b.txt with text hi gives {"a": "folder", "a/b.txt": "file hi"}; symlinks
    // are described, not followed.
    std::string& seen = entries[fs::relative(entry.path(), folder).string()];
    if (fs::is_symlink(status)) seen = "link " + fs::read_symlink(entry.path()).string();
    else if (fs::is_regular_file(status)) seen = "file " + ReadTextFile(entry.path());
    else if (fs::is_directory(status)) seen = "folder";
    else seen = "other";
  }
  return entries;
}

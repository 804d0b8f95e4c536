#include "platform/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_layer.h"
#include "platform/program_names.h"

namespace platform {

namespace fs = std::filesystem;
using namespace file_layer;

namespace {

constexpr const char* kNowhere = "/dev/null";

// Code points of a UTF-8 name with the case folded the way Windows compares
// file names, for every cased letter that CP932 can write: Latin, full-width
// Latin, Greek, Cyrillic and the Roman numerals. A byte that is not part of
// a well-formed character stands for itself (as U+DC80 + byte), a code that
// no well-formed character decodes to (surrogates and overlong forms are not
// well-formed), so a name matches only the names it spells.
std::u32string FoldName(std::string_view utf8) {
  std::u32string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    char32_t c = 0;
    std::size_t length = 0;
    char32_t least = 0;  // the smallest code point of that length: below it the form is overlong
    if (b < 0x80) { c = b; length = 1; }
    else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; length = 2; least = 0x80; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; length = 3; least = 0x800; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; length = 4; least = 0x10000; }
    bool valid = length > 0 && i + length <= utf8.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const unsigned char t = static_cast<unsigned char>(utf8[i + k]);
      if ((t & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (t & 0x3F);
    }
    if (valid && (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) valid = false;
    if (!valid) { c = 0xDC80 + b; length = 1; }
    i += length;

    if ((c >= U'A' && c <= U'Z') || (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) ||
        (c >= 0x410 && c <= 0x42F))
      c += 0x20;
    else if (c >= 0xFF21 && c <= 0xFF3A) c += 0x20;   // full-width Latin
    else if (c >= 0x400 && c <= 0x40F) c += 0x50;     // Cyrillic Ё and others
    else if (c >= 0x2160 && c <= 0x216F) c += 0x10;   // Roman numerals
    out.push_back(c);
  }
  return out;
}

bool Exists(const char* path) {
  struct stat st;
  return ::lstat(path, &st) == 0;
}

bool NamesDrive(std::string_view text) {
  return text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]));
}

bool IsAbsolute(std::string_view text) { return !text.empty() && (text.front() == '\\' || text.front() == '/'); }

// The components of a program path as native names.
std::vector<std::string> NativeComponents(std::string_view windowsPath) {
  std::vector<std::string> components;
  for (const std::string_view component : SplitProgramPath(windowsPath)) components.push_back(NativeName(component));
  return components;
}

// The components joined by '/', after a '/' when the path is absolute.
std::string Joined(const std::vector<std::string>& components, bool absolute) {
  std::string path = absolute ? "/" : "";
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) path += '/';
    path += components[i];
  }
  return path;
}

// The folder at a program path, open for reading its entries: the path as
// given, and only when nothing is there, the path looked up component by
// component. Negative when it cannot be opened.
int OpenProgramFolder(std::string_view windowsFolder) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  const std::string given = GivenPath(windowsFolder);
  if (!given.empty()) {
    const int fd = ::open(given.c_str(), kFlags);
    if (fd >= 0 || (errno != ENOENT && errno != ENOTDIR)) return fd;
  }
  const fs::path folder = MapPath(windowsFolder);
  return ::open(folder.empty() ? "." : folder.c_str(), kFlags);
}

// The entry of dir whose name equals name without regard to case; the
// smallest such name when several do.
std::optional<std::string> FindEntryIgnoringCase(const fs::path& dir, const std::string& name) {
  const std::u32string wanted = FoldName(name);
  std::optional<std::string> found;
  std::error_code error;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, error), end;
       !error && it != end; it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (FoldName(entry) == wanted && (!found || entry < *found)) found = std::move(entry);
  }
  return found;
}

}  // namespace

namespace file_layer {

std::string GivenPath(std::string_view windowsPath) {
  if (NamesDrive(windowsPath)) return {};
  const std::vector<std::string> components = NativeComponents(windowsPath);
  return components.empty() ? std::string() : Joined(components, IsAbsolute(windowsPath));
}

}  // namespace file_layer

fs::path MapPath(std::string_view windowsPath) {
  // "C:" names a drive of another system. Below /dev/null, which is no
  // folder, nothing can be opened, listed or created.
  if (NamesDrive(windowsPath)) return fs::path(kNowhere) / NativeName(windowsPath);
  const bool absolute = IsAbsolute(windowsPath);
  const std::vector<std::string> components = NativeComponents(windowsPath);

  // The path as given: when it exists, so does every component on the way
  // under the name given, which is the match the walk below would find for
  // each; one look-up instead of one per component.
  std::string given = Joined(components, absolute);
  if (!components.empty() && Exists(given.c_str())) return given;

  fs::path result = absolute ? "/" : "";
  bool resolving = true;  // once a component is missing, the rest cannot exist
  for (const std::string& component : components) {
    if (!resolving || component == "." || component == ".." || Exists((result / component).c_str())) {
      result /= component;
      continue;
    }
    if (auto match = FindEntryIgnoringCase(result, component)) {
      result /= *match;
    } else {
      result /= component;
      resolving = false;
    }
  }
  return result;
}

bool ExistsAsGiven(std::string_view windowsPath) {
  const std::string given = GivenPath(windowsPath);
  return !given.empty() && Exists(given.c_str());
}

bool IsFolder(std::string_view windowsPath) {
  const std::string given = GivenPath(windowsPath);
  struct stat st;
  if (!given.empty() && ::stat(given.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::error_code error;
  return fs::is_directory(MapPath(windowsPath), error);
}

std::vector<std::string> ListFolder(std::string_view windowsFolder) {
  std::vector<std::string> names;
  VisitFolderEntries(OpenProgramFolder(windowsFolder), [&names](std::string_view native) {
    names.push_back(ProgramName(native));
    return true;
  });
  return names;
}

std::vector<bool> FindEntries(std::string_view windowsFolder, std::span<const std::string_view> names) {
  std::vector<std::string> wanted;
  wanted.reserve(names.size());
  for (const std::string_view name : names) wanted.push_back(NativeName(name));
  std::vector<bool> found(names.size(), false);
  std::size_t left = names.size();
  VisitFolderEntries(OpenProgramFolder(windowsFolder), [&](std::string_view native) {
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      if (!found[i] && wanted[i] == native) {
        found[i] = true;
        --left;
      }
    }
    return left > 0;
  });
  return found;
}

bool SameFileName(std::string_view a, std::string_view b) {
  return a == b || FoldName(NativeName(a)) == FoldName(NativeName(b));
}

}  // namespace platform

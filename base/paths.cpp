/*
 * Converts program paths between relative and absolute forms and edits their last component and
 * extension. Separators are found by stepping over double-byte characters whole. Both conversions
 * split the current folder into components and rebuild the result joined with '\'.
 * FindNewestVersion lists the folder once and picks the highest three-digit suffix.
 */
#include "base/paths.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/strings.h"
#include "platform/files.h"
#include "platform/program_names.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool IsAbsolute(std::string_view path) {
  return (!path.empty() && IsSeparator(path[0])) || HasDriveLetter(path);
}

// Position of the last separator that is not the trail byte of a
// double-byte character; npos when there is none.
std::size_t FindLastSeparator(std::string_view path) {
  std::size_t last = std::string_view::npos;
  const std::string text(path);  // zero-terminated for IsDoubleByteChar
  for (std::size_t i = 0; i < text.size();) {
    if (IsDoubleByteChar(text.c_str() + i)) {
      // A lead byte skips its trail byte too, so a trail byte equal to '\' is never taken as a
      // separator.
      i += 2;
      continue;
    }
    if (IsSeparator(text[i])) last = i;
    ++i;
  }
  return last;
}

std::vector<std::string> SplitPath(std::string_view path) {
  const std::vector<std::string_view> parts = platform::SplitProgramPath(path);
  return {parts.begin(), parts.end()};
}

std::string JoinPath(const std::vector<std::string>& parts, std::size_t from) {
  std::string path;
  for (std::size_t i = from; i < parts.size(); ++i) {
    if (i > from) path += '\\';
    path += parts[i];
  }
  return path;
}

// The current folder as the components of an absolute program path.
bool CurrentFolder(std::vector<std::string>& parts) {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error) return false;
  parts = SplitPath(platform::ProgramPath(current.native()));
  return true;
}

bool EndsWithSeparator(std::string_view path) {
  const std::size_t last = FindLastSeparator(path);
  return last != std::string_view::npos && last + 1 == path.size();
}

}  // namespace

std::string PathRoomName(const std::string& name) {
  return name.substr(0, strnlen(name.c_str(), kPathSize - 1));
}

int MakeAbsolutePath(std::string& path) {
  if (IsAbsolute(path)) return 1;
  std::vector<std::string> parts;
  if (!CurrentFolder(parts)) return 0;
  for (std::string& part : SplitPath(path)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  std::string absolute(1, '\\');
  absolute += JoinPath(parts, 0);
  // The trailing separator is kept, except when the result is the root itself, which already is
  // "\".
  if (EndsWithSeparator(path) && absolute.size() > 1) absolute += '\\';
  path = std::move(absolute);
  return 1;
}

int MakeRelativePath(std::string& path) {
  if (!IsAbsolute(path)) return 1;
  if (HasDriveLetter(path)) return 0;  // another drive: no relative path
  std::vector<std::string> current;
  if (!CurrentFolder(current)) return 0;
  const std::vector<std::string> target = SplitPath(path);
  std::size_t common = 0;
  while (common < current.size() && common < target.size() && current[common] == target[common])
    ++common;
  std::string relative;
  if (common == current.size()) {
    relative = ".";
  } else {
    // One ".." for each current component past the shared part.
    for (std::size_t i = common; i < current.size(); ++i) relative += i == common ? ".." : "\\..";
  }
  if (common < target.size()) {
    relative += '\\';
    relative += JoinPath(target, common);
  }
  if (EndsWithSeparator(path)) relative += '\\';
  path = std::move(relative);
  return 1;
}

void StripDirectory(std::string& path) {
  const std::size_t last = FindLastSeparator(path);
  if (last != std::string::npos) path.erase(0, last + 1);
}

int GetExtension(std::string& out, std::string_view path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return 0;
  out = path.substr(dot + 1);
  return 1;
}

int ReplaceExtension(std::string& out, std::string_view path, const char* extension) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) {
    out = path;
    return 0;
  }
  std::string replaced(path.substr(0, dot));
  if (extension) replaced.append(".").append(extension);
  out = std::move(replaced);
  return 1;
}

int InsertNumberSuffix(std::string& out, std::string_view path, int a, int b) {
  std::string extension;
  const bool digits = a >= 0 && a <= 9 && b >= 0 && b <= 9;
  if (!digits || !GetExtension(extension, path)) {
    out = path;
    return 0;
  }
  std::string numbered(path.substr(0, path.rfind('.')));
  numbered += '_';
  numbered += static_cast<char>('0' + a);
  numbered += static_cast<char>('0' + b);
  out = numbered + "." + extension;
  return 1;
}

int FindNewestVersion(std::string& out, std::string_view path, const char* baseExtension) {
  std::string base;
  ReplaceExtension(base, path, baseExtension);  // without an extension base is the path
  const std::size_t separator = FindLastSeparator(base);
  // The folder keeps its separator only when it is the root, so \x lists "\" and d\x lists "d"; a
  // bare name passes an empty folder.
  const std::string folder =
      separator == std::string::npos ? "" : base.substr(0, separator == 0 ? 1 : separator);
  const std::string name = separator == std::string::npos ? base : base.substr(separator + 1);

  // One listing instead of a look-up per number: the result is the same.
  int newest = -1;
  for (const std::string& entry : platform::ListFolder(folder)) {
    // An entry qualifies only as the name, '_' and exactly three more characters. All three must
    // be digits, and the name part is compared with platform::SameFileName.
    if (entry.size() != name.size() + 4 || entry[name.size()] != '_') continue;
    int number = 0;
    bool digits = true;
    for (std::size_t i = name.size() + 1; i < entry.size(); ++i) {
      digits = digits && entry[i] >= '0' && entry[i] <= '9';
      number = number * 10 + (entry[i] - '0');
    }
    if (digits && number > newest && platform::SameFileName(entry.substr(0, name.size()), name))
      newest = number;
  }
  if (newest < 0) return 0;
  // The number is written as three digits after the name as spelled in path, not as listed: newest
  // 12 gives \d\x_012.
  out = base + "_" + static_cast<char>('0' + newest / 100) +
        static_cast<char>('0' + newest / 10 % 10) + static_cast<char>('0' + newest % 10);
  return 1;
}

// Files addressed by Windows-style paths: names and paths.
//
// The program names files as the project stores them: CP932 bytes, folders
// separated by '\'. MapPath turns such a path into a Linux path: the text is
// split at the separators between its characters (a CP932 trail byte may be
// 0x5C), each component becomes its native name (platform/program_names.h),
// and each is matched exactly, then without regard to case, against what
// exists on disk. Components that do not exist are kept as given. A
// path that starts with a drive letter ("C:") names nothing: it maps to a
// path that can be neither opened, listed nor created. Nothing here writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

std::filesystem::path MapPath(std::string_view windowsPath);

// True when something exists at the program path under the name given (a
// name that matches only without regard to case does not count).
bool ExistsAsGiven(std::string_view windowsPath);
// True when the program path names a folder (or a link to one).
bool IsFolder(std::string_view windowsPath);

// The names of the entries of a folder as program names (CP932, see
// platform/program_names.h), in no particular order; empty when the folder
// does not exist.
std::vector<std::string> ListFolder(std::string_view windowsFolder);

// For each of the names (CP932), whether the folder at a program path has
// an entry of exactly that name; its entries are read until every name was
// found. All false when the folder does not exist.
std::vector<bool> FindEntries(std::string_view windowsFolder, std::span<const std::string_view> names);

// True when two CP932 file names name the same file: equal, or equal
// without regard to case.
bool SameFileName(std::string_view a, std::string_view b);

}  // namespace platform

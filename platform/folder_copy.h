// The copy of a folder into the game's folder (a project's default\ into
// data\): made aside under a temporary name, bounded, and renamed into
// place only when whole.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/confined_writes.h"

namespace platform {

// The bounds of a folder copy, and the question that stops it.
struct FolderCopyBounds {
  std::size_t maxFileBytes = 0;     // each regular file
  int maxDepth = 0;                 // levels of folders below the copied one
  std::uint64_t maxTotalBytes = 0;  // the regular files together
  std::uint64_t maxEntries = 0;     // files, folders and links together
  // Asked before each entry and each piece of a file: true (a close
  // request) ends the copy. nullptr: nothing stops it.
  bool (*stopRequested)() = nullptr;
};
// Makes the folder `to`, which must not exist, as a copy of the folder
// `from` (which may be a link): its folders, its regular files and its
// links as links, within the bounds. The copy is made under a temporary
// name beside `to`, flushed to the disk, and renamed to `to` only when
// whole: a copy cut short by a kill is left under its temporary name, which
// RemoveStaleTemporaryFiles removes. Anything else, a bound passed, a stop
// or a failure ends the copy: what it made is removed, and the problem
// names the entry, by its path below `from`, and why.
bool CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to, const FolderCopyBounds& bounds,
                WriteProblem* problem = nullptr);

}  // namespace platform

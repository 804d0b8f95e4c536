// What the rooms of the file layer share, and no other code uses: the
// problems of refused writes, the game's folder and the walk from it, the
// entries of folders, temporary names. The rooms are file_names,
// file_reads, confined_writes, folder_copy and chosen_places (their
// headers say what each does; platform/files.h includes them all).
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/confined_writes.h"

namespace platform::file_layer {

inline constexpr const char* kNotRegularFile = "not a regular file (a pipe, socket or device)";

// Calls visit with the system's name of each entry of the folder open at fd
// but "." and "..", until visit returns false, and closes the folder. The
// entries are read straight from the system, a room of them a call.
template <class Visit>
void VisitFolderEntries(int fd, Visit visit) {
  if (fd < 0) return;
  alignas(dirent64) char room[8192];
  for (bool going = true; going;) {
    const ssize_t n = ::getdents64(fd, room, sizeof room);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t at = 0; going && at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(room + at);
      at += entry->d_reclen;
      const std::string_view native = entry->d_name;
      if (native != "." && native != "..") going = visit(native);
    }
  }
  ::close(fd);
}

// The system's rule for shared folders (fs.protected_symlinks and
// fs.protected_regular), kept whatever the system's setting: an entry of a
// folder that is sticky and every user's (/tmp) that belongs neither to the
// person (the effective user) nor to the folder's owner is another user's.
// Another user's link there is not followed, nor is their file written.
bool AnotherUsersInSharedFolder(int dir, const struct stat& entry);
inline constexpr const char* kAnotherUsersFile = "another user's file in a shared folder, not written";
// Opens the entry `name` of the folder open at dir (AT_FDCWD: `name` is a
// path) only when it is a regular file, with `flags` and O_NOCTTY: its type
// is looked at on a descriptor of the path alone (O_PATH), which opens
// nothing, and the file is then opened through that descriptor, so that no
// terminal, device or pipe at the name (or where its link leads) is ever
// opened for reading or writing, nor made the controlling terminal. The
// last link is followed unless `follow` is false (a link is then no regular
// file). Opened for writing, another user's file in a shared folder is
// refused too. Negative with errno when the entry cannot be reached;
// negative with errno 0 when it is refused: no regular file, or (a regular
// one) another user's. Its status in `st` when it was reached.
int OpenRegularFileAt(int dir, const char* name, int flags, bool follow, struct stat& st);
// The Linux path of a program path with every component under the name
// given; empty for a path without components or with a drive letter.
std::string GivenPath(std::string_view windowsPath);
// "larger than N bytes".
std::string TooLargeReason(std::size_t maxBytes);
// Lets a test change the disk between a check and the open it guards.
void AtRacePoint(RacePoint point, const std::string& realFolder, const std::string& name);
// Writes all the bytes through the write seam (SetWriteFunctionForTests);
// false when a write fails or makes no progress.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes);
// A fresh temporary name of this process, ".player-<pid>-<n>.tmp": short,
// so that a target whose own name is near the 255-byte limit can still be
// written, and marked with the writer's process, so that one left by a
// killed process can be recognised and removed.
std::string NextTemporaryName();
// A descriptor of the game's folder of the caller's own; negative when
// none is set.
int OpenGameFolder();
// Sets the problem (when asked for) and returns false.
bool Fail(WriteProblem* problem, int error, std::string reason);
// Fail with errno (EIO when none is set) and the system's message.
bool FailWithErrno(WriteProblem* problem);
// Whether the real path `real` is `root` or lies below it.
bool Inside(std::string_view real, std::string_view root);
// The game's folder that confined writes are kept inside; nothing until
// start-up (or a test) sets one, and then never nothing again.
std::optional<std::string> ConfiningFolder();
// The folder that holds the file a write to `path` lands in, open as
// OpenCheckedFolder opens it, and the file's name there (`name`). The last
// link at `path` is followed unless `followLink` is false (a rename or a
// removal takes the entry itself).
int OpenFolderOfTarget(const std::filesystem::path& path, bool followLink, std::string& name,
                       std::string& realFolder, WriteProblem* problem);
// Writes the file `name` of the folder open at dir (real path realFolder)
// as WriteFileAtomic does.
bool WriteAtomicallyIn(int dir, const std::string& name, const std::string& realFolder,
                       std::span<const std::uint8_t> bytes, WriteProblem* problem);
// Whether the entry `name` of the folder open at `dir` is a link.
bool IsLinkAt(int dir, const std::string& name);
// Whether two statuses are of one file (device and inode).
bool SameFile(const struct stat& a, const struct stat& b);
// Whether the folder open at `at` is the folder `root` or lies inside it:
// `root` is one of the folders from it up to the root of the system, by
// their parent entries (whatever path led to it).
bool FolderLiesIn(int at, const struct stat& root);
// The names of the entries of the folder open at dir; at most `most` of
// them (a folder of more is not read further).
std::vector<std::string> EntryNames(int dir, std::size_t most = SIZE_MAX);
// Removes the entry `name` of the folder open at dir, and all it holds
// when it is a folder; links are removed, never followed. Whatever its
// depth, two folders are open at a time: the folders inside the removed
// one are emptied into it (their entries moved up under fresh names) and
// removed, until it holds no folder. A folder nested deeper than the
// process may open descriptors is removed as any other. Each entry is
// tried once: what cannot be removed (a folder without write permission)
// stays, and costs no more than one look.
void RemoveTreeAt(int dir, const std::string& name);

}  // namespace platform::file_layer

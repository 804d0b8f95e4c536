#include "platform/folder_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_layer.h"

namespace platform {

namespace fs = std::filesystem;
using namespace file_layer;

namespace {

// What a folder copy has taken so far, against its bounds.
struct CopyProgress {
  const FolderCopyBounds& bounds;
  std::uint64_t totalBytes = 0;
  std::uint64_t entries = 0;

  bool Stopped() const { return bounds.stopRequested && bounds.stopRequested(); }
  // Counts the entries of a folder about to be copied; false, with why,
  // when they pass the bound.
  bool TakeEntries(std::size_t count, WriteProblem& why) {
    entries += count;
    return entries <= bounds.maxEntries ||
           Fail(&why, 0, "more than " + std::to_string(bounds.maxEntries) + " files and folders");
  }
  // Counts `bytes` more of the file copied so far (fileBytes with them);
  // false, with why, when a bound is passed.
  bool Take(std::uint64_t fileBytes, std::uint64_t bytes, WriteProblem& why) {
    totalBytes += bytes;
    if (fileBytes > bounds.maxFileBytes) return Fail(&why, 0, TooLargeReason(bounds.maxFileBytes));
    if (totalBytes > bounds.maxTotalBytes)
      return Fail(&why, 0, "more than " + std::to_string(bounds.maxTotalBytes) + " bytes in all");
    return true;
  }
};

constexpr const char* kCopyStopped = "stopped: the player was asked to close";

// Copies the regular file `name` of the folder open at `from` to a new file
// of the folder open at `to`, within the bounds, and flushes it to the disk.
bool CopyFileAt(int from, int to, const std::string& name, CopyProgress& progress, WriteProblem& why) {
  struct stat st;
  const int in = OpenRegularFileAt(from, name.c_str(), O_RDONLY | O_NONBLOCK, false, st);
  if (in < 0) return errno == 0 ? Fail(&why, 0, kNotRegularFile) : FailWithErrno(&why);
  bool ok = true;
  // A file whose size passes a bound is refused before a byte is written.
  if (ok) {
    CopyProgress ahead = progress;
    ok = ahead.Take(static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_size), why);
  }
  const int out = ok ? ::openat(to, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666) : -1;
  if (ok && out < 0) ok = FailWithErrno(&why);
  std::vector<std::uint8_t> room(ok ? 65536 : 0);
  for (std::uint64_t copied = 0; ok;) {
    if (progress.Stopped()) {
      ok = Fail(&why, ECANCELED, kCopyStopped);
      break;
    }
    const ssize_t n = ::read(in, room.data(), room.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = FailWithErrno(&why);
    if (n <= 0) break;
    // Held to the bounds by what is read, not by the size the file gives:
    // a sparse or growing file is refused after the first read past them.
    copied += static_cast<std::uint64_t>(n);
    if (!progress.Take(copied, static_cast<std::uint64_t>(n), why)) ok = false;
    else if (!WriteAll(out, {room.data(), static_cast<std::size_t>(n)})) ok = FailWithErrno(&why);
  }
  if (ok && ::fsync(out) != 0) ok = FailWithErrno(&why);
  ::close(in);
  if (out >= 0 && ::close(out) != 0 && ok) ok = FailWithErrno(&why);
  return ok;
}

// Copies what the folder open at `from` holds into the folder open at `to`:
// folders, regular files and links (as links), within the bounds, each
// folder flushed to the disk once its entries are in. A walk, not a
// recursion: a folder nested too deep is refused, never a stack overflowed.
// The problem names the entry that ended the copy, by its path below `from`.
bool CopyEntries(int from, int to, const FolderCopyBounds& bounds, WriteProblem* problem) {
  struct Level {
    int from, to;
    std::string where;  // the path below the copied folder, ending in '/'
    std::vector<std::string> left;  // the entries not yet copied
  };
  CopyProgress progress{bounds};
  WriteProblem why;
  // The entries of a folder about to be copied, counted against the bound
  // before any is copied: a folder of more is not read further.
  const auto listed = [&progress, &why](int folder, std::vector<std::string>& names) {
    const std::uint64_t room = progress.bounds.maxEntries - progress.entries;
    names = EntryNames(folder, room >= SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(room) + 1);
    return progress.TakeEntries(names.size(), why);
  };
  std::vector<Level> levels{{from, to, "", {}}};
  std::string failed = listed(from, levels.back().left) ? "" : ".";  // the entry that ended the copy
  while (!levels.empty() && failed.empty()) {
    Level& level = levels.back();
    if (level.left.empty()) {
      if (::fsync(level.to) != 0) {
        FailWithErrno(&why);
        failed = level.where.empty() ? "." : level.where;
        break;
      }
      if (levels.size() > 1) {
        ::close(level.from);
        ::close(level.to);
      }
      levels.pop_back();
      continue;
    }
    const std::string name = std::move(level.left.back());
    level.left.pop_back();
    const int inFrom = level.from, inTo = level.to;
    const std::string where = level.where + name;
    struct stat st;
    bool ok = !progress.Stopped() || Fail(&why, ECANCELED, kCopyStopped);
    if (ok) ok = ::fstatat(inFrom, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || FailWithErrno(&why);
    if (ok && S_ISDIR(st.st_mode)) {
      // The new folder's depth is the number of levels open now.
      if (levels.size() > static_cast<std::size_t>(bounds.maxDepth)) {
        ok = Fail(&why, 0, "more than " + std::to_string(bounds.maxDepth) + " levels of folders");
      } else {
        const int nextFrom = ::openat(inFrom, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int nextTo = nextFrom >= 0 && ::mkdirat(inTo, name.c_str(), 0777) == 0
                               ? ::openat(inTo, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                               : -1;
        std::vector<std::string> names;
        if (nextTo < 0) ok = FailWithErrno(&why);
        else ok = listed(nextFrom, names);
        if (ok) {
          levels.push_back({nextFrom, nextTo, where + "/", std::move(names)});  // `level` is gone now
        } else {
          if (nextFrom >= 0) ::close(nextFrom);
          if (nextTo >= 0) ::close(nextTo);
        }
      }
    } else if (ok && S_ISLNK(st.st_mode)) {
      char named[PATH_MAX];
      const ssize_t length = ::readlinkat(inFrom, name.c_str(), named, sizeof named - 1);
      if (length >= 0) named[length] = '\0';
      ok = (length >= 0 && ::symlinkat(named, inTo, name.c_str()) == 0) || FailWithErrno(&why);
    } else if (ok && S_ISREG(st.st_mode)) {
      ok = CopyFileAt(inFrom, inTo, name, progress, why);
    } else if (ok) {
      ok = Fail(&why, 0, kNotRegularFile);
    }
    if (!ok) failed = where;
  }
  for (std::size_t i = 1; i < levels.size(); ++i) {
    ::close(levels[i].from);
    ::close(levels[i].to);
  }
  return failed.empty() || Fail(problem, why.error, failed + " : " + why.reason);
}

// A fresh folder of a temporary name in the folder open at dir, open; its
// name in `tempName`. Never a folder or link that was there.
int CreateTemporaryFolder(int dir, std::string& tempName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = NextTemporaryName();
    if (::mkdirat(dir, tempName.c_str(), 0777) == 0)
      return ::openat(dir, tempName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (errno != EEXIST) return -1;
  }
  return -1;
}

}  // namespace

bool CopyFolder(const fs::path& from, const fs::path& to, const FolderCopyBounds& bounds, WriteProblem* problem) {
  std::string name, realFolder;
  const int parent = OpenFolderOfTarget(to, false, name, realFolder, problem);
  if (parent < 0) return false;
  // Whatever has the name stays: the copy would not be renamed over it.
  struct stat st;
  bool copied = ::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || Fail(problem, EEXIST, std::strerror(EEXIST));
  const int source = copied ? ::open(from.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  std::string tempName;
  const int target = source >= 0 ? CreateTemporaryFolder(parent, tempName) : -1;
  if (copied) copied = target >= 0 ? CopyEntries(source, target, bounds, problem) : FailWithErrno(problem);
  // The copy takes its name only when whole; one cut short (the process
  // killed) keeps its temporary name, which the next start removes.
  if (copied && ::renameat2(parent, tempName.c_str(), parent, name.c_str(), RENAME_NOREPLACE) != 0)
    copied = FailWithErrno(problem);
  if (copied) ::fsync(parent);
  if (target >= 0) ::close(target);
  if (!copied && target >= 0) RemoveTreeAt(parent, tempName);
  if (source >= 0) ::close(source);
  ::close(parent);
  return copied;
}

}  // namespace platform

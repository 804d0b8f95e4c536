#include "platform/confined_writes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_layer.h"
#include "platform/file_names.h"

namespace platform {

namespace fs = std::filesystem;
using namespace file_layer;

namespace {

std::atomic<RaceHook> g_RaceHook{nullptr};

std::atomic<WriteFunction> g_WriteFunction{nullptr};

// The parts of a temporary name (NextTemporaryName).
constexpr std::string_view kTempPrefix = ".player-";
constexpr std::string_view kTempSuffix = ".tmp";

// The process id of a temporary file name of ours; 0 when it is not one.
pid_t TemporaryFileOwner(std::string_view name) {
  if (name.size() <= kTempPrefix.size() + kTempSuffix.size() || !name.starts_with(kTempPrefix) ||
      !name.ends_with(kTempSuffix))
    return 0;
  name.remove_prefix(kTempPrefix.size());
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos) return 0;
  pid_t pid = 0;
  for (const char c : name.substr(0, dash)) {
    if (c < '0' || c > '9' || pid > 100000000) return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

// Removes from the folder open at dir the temporary files and folders of
// processes that no longer run.
void RemoveStaleTemporaryFilesIn(int dir) {
  // A description of its own: reading the entries moves its offset.
  VisitFolderEntries(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), [dir](std::string_view native) {
    const pid_t owner = TemporaryFileOwner(native);
    if (owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
      RemoveTreeAt(dir, std::string(native));  // a file, or a folder copy cut short
    return true;
  });
}

// A fresh file in the folder open at dir (real path realFolder), created
// with the usual permissions; its name in `tempName`. Never a file or link
// that was there: the name is predictable.
int CreateTemporaryFile(int dir, const std::string& realFolder, std::string& tempName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = NextTemporaryName();
    AtRacePoint(RacePoint::TemporaryFileNamed, realFolder, tempName);
    const int fd = ::openat(dir, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The file a write to `path` lands in: path itself, or the file that the
// symbolic link at path names, through any chain of links; nothing for a
// chain that does not end.
std::optional<fs::path> FileALinkNames(fs::path path) {
  for (int links = 0; links < 40; ++links) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    const fs::path named = fs::read_symlink(path, error);
    if (error) return std::nullopt;
    path = named.is_absolute() ? named : path.parent_path() / named;
  }
  return std::nullopt;
}

// The path with every link resolved; nothing (errno set) when it cannot be.
std::optional<std::string> RealPath(const fs::path& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.empty() ? "." : path.c_str(), nullptr),
                                                         &std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

std::mutex g_GameFolderMutex;

std::optional<std::string> g_GameFolder;  // real path; nothing: writes go anywhere

// The game's folder, opened once when it was set: every confined change
// walks from here, so a link swapped in for the folder's path leads nowhere.
int g_GameFolderFd = -1;

// The real folder `real` (inside the game's folder `root`), opened from the
// game's folder as it was opened when set, one component at a time without
// following a link. A real path is a Linux path: '/' alone separates its
// components, and a backslash is a character of a name. A "." or ".."
// component, which a real path never has, is refused.
int OpenBelow(const std::string& root, std::string_view real) {
  int dir = OpenGameFolder();
  std::string_view rest = real.substr(root.size());
  while (dir >= 0 && !rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string part(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty()) continue;
    int next = -1;
    if (part == "." || part == "..") {
      errno = EACCES;
    } else {
      next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    const int error = errno;
    ::close(dir);
    errno = error;
    dir = next;
  }
  return dir;
}

// The one check of every change on disk: the folder `folder`, open, its
// real path in `realFolder`. Negative, with the problem, when the folder
// lies outside the game's folder (when one is set) or cannot be
// opened. Inside the game's folder it is opened from there without
// following links, so a link put in its way after the check leads nowhere.
// `name`, the entry the caller is after, completes the path a refusal names.
int OpenCheckedFolder(const fs::path& folder, const std::string& name, std::string& realFolder,
                      WriteProblem* problem) {
  const std::optional<std::string> real = RealPath(folder);
  if (!real) {
    FailWithErrno(problem);
    return -1;
  }
  realFolder = *real;
  const std::optional<std::string> root = ConfiningFolder();
  if (root && !Inside(realFolder, *root)) {
    Fail(problem, 0, "outside the game's folder (" + (name.empty() ? realFolder : realFolder + "/" + name) + ")");
    return -1;
  }
  AtRacePoint(RacePoint::FolderChecked, realFolder, {});
  const int dir =
      root ? OpenBelow(*root, realFolder) : ::open(realFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) FailWithErrno(problem);
  return dir;
}

// The file `name` in the folder open at dir (real path realFolder) may be
// written in place of what is there: nothing, or a regular file that is not
// another user's in a shared folder. Its status in `old`, `exists` when
// there is one.
bool MayReplace(int dir, const std::string& name, const std::string& realFolder, struct stat& old, bool& exists,
                WriteProblem* problem) {
  exists = ::fstatat(dir, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return FailWithErrno(problem);
  if (exists && !S_ISREG(old.st_mode)) return Fail(problem, 0, "not a regular file");
  if (exists && AnotherUsersInSharedFolder(dir, old))
    return Fail(problem, 0, std::string(kAnotherUsersFile) + " (" + realFolder + "/" + name + ")");
  return true;
}

bool WriteAtomicallyTo(const fs::path& path, std::span<const std::uint8_t> bytes, WriteProblem* problem) {
  std::string name, realFolder;
  const int dir = OpenFolderOfTarget(path, true, name, realFolder, problem);
  if (dir < 0) return false;
  const bool written = WriteAtomicallyIn(dir, name, realFolder, bytes, problem);
  ::close(dir);
  return written;
}

}  // namespace

namespace file_layer {

void AtRacePoint(RacePoint point, const std::string& realFolder, const std::string& name) {
  if (const RaceHook hook = g_RaceHook.load(std::memory_order_relaxed)) hook(point, realFolder, name);
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  const WriteFunction write = g_WriteFunction.load();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write ? write(fd, bytes.data() + done, bytes.size() - done)
                            : ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;  // a write that makes no progress would never end
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string NextTemporaryName() {
  static std::atomic<unsigned> counter{0};
  return std::string(kTempPrefix) + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
         std::string(kTempSuffix);
}

int OpenGameFolder() {
  std::lock_guard lock(g_GameFolderMutex);
  if (g_GameFolderFd < 0) {
    errno = ENOENT;
    return -1;
  }
  return ::openat(g_GameFolderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool Fail(WriteProblem* problem, int error, std::string reason) {
  if (problem) *problem = {error, std::move(reason)};
  return false;
}

bool FailWithErrno(WriteProblem* problem) {
  const int error = errno != 0 ? errno : EIO;
  return Fail(problem, error, std::strerror(error));
}

bool Inside(std::string_view real, std::string_view root) {
  if (root == "/") return true;
  return real.starts_with(root) && (real.size() == root.size() || real[root.size()] == '/');
}

std::optional<std::string> ConfiningFolder() {
  std::lock_guard lock(g_GameFolderMutex);
  return g_GameFolder;
}

int OpenFolderOfTarget(const fs::path& path, bool followLink, std::string& name,
                       std::string& realFolder, WriteProblem* problem) {
  const std::optional<fs::path> target = followLink ? FileALinkNames(path) : path;
  if (!target) {
    Fail(problem, ELOOP, std::strerror(ELOOP));
    return -1;
  }
  name = target->filename().string();
  if (name.empty() || name == "." || name == "..") {
    Fail(problem, EISDIR, std::strerror(EISDIR));
    return -1;
  }
  return OpenCheckedFolder(target->parent_path(), name, realFolder, problem);
}

bool WriteAtomicallyIn(int dir, const std::string& name, const std::string& realFolder,
                       std::span<const std::uint8_t> bytes, WriteProblem* problem) {
  struct stat old;
  bool replacing = false;
  if (!MayReplace(dir, name, realFolder, old, replacing, problem)) return false;
  // A file the user may not write is not replaced behind their back.
  if (replacing && ::faccessat(dir, name.c_str(), W_OK, AT_EACCESS) != 0) return FailWithErrno(problem);
  // A chosen folder outside the game's is the person's: nothing is removed there.
  const std::optional<std::string> root = ConfiningFolder();
  if (!root || Inside(realFolder, *root)) RemoveStaleTemporaryFilesIn(dir);
  std::string tempName;
  const int fd = CreateTemporaryFile(dir, realFolder, tempName);
  if (fd < 0) return FailWithErrno(problem);
  // A replaced file keeps its read and write bits as far as the umask
  // allows (the fresh file's own mode): never a set-ID, sticky or execute
  // bit, which a game's file could carry in to make the save a program.
  struct stat fresh;
  bool ok = (!replacing || (::fstat(fd, &fresh) == 0 && ::fchmod(fd, old.st_mode & fresh.st_mode & 0666) == 0)) &&
            WriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (!ok) FailWithErrno(problem);
  if (::close(fd) != 0 && ok) ok = FailWithErrno(problem);
  if (ok && ::renameat(dir, tempName.c_str(), dir, name.c_str()) == 0) {
    ::fsync(dir);  // the rename is done; failing to flush the folder loses nothing now
    return true;
  }
  if (ok) FailWithErrno(problem);
  ::unlinkat(dir, tempName.c_str(), 0);
  return false;
}

bool AnotherUsersInSharedFolder(int dir, const struct stat& entry) {
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  struct stat folder;
  if (entry.st_uid == ::geteuid()) return false;
  return ::fstat(dir, &folder) != 0 || ((folder.st_mode & kShared) == kShared && folder.st_uid != entry.st_uid);
}

int OpenRegularFileAt(int dir, const char* name, int flags, bool follow, struct stat& st) {
  const int path = ::openat(dir, name, O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
  if (path < 0) return -1;
  int fd = -1;
  if (::fstat(path, &st) == 0) {
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    if (S_ISREG(st.st_mode) && !(writing && AnotherUsersInSharedFolder(dir, st))) {
      // The file that path names, and no other: opened through its descriptor.
      fd = ::open(("/proc/self/fd/" + std::to_string(path)).c_str(), flags | O_NOCTTY | O_CLOEXEC);
    } else {
      errno = 0;
    }
  }
  const int error = errno;
  ::close(path);
  errno = error;
  return fd;
}

bool IsLinkAt(int dir, const std::string& name) {
  struct stat st;
  return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool FolderLiesIn(int at, const struct stat& root) {
  int here = ::openat(at, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  bool inside = false;
  struct stat st;
  while (!inside && here >= 0 && ::fstat(here, &st) == 0) {
    inside = SameFile(st, root);
    const int up = ::openat(here, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat parent;
    const bool top = up < 0 || (::fstat(up, &parent) == 0 && SameFile(parent, st));
    ::close(here);
    here = top ? -1 : up;
    if (top && up >= 0) ::close(up);
  }
  if (here >= 0) ::close(here);
  return inside;
}

std::vector<std::string> EntryNames(int dir, std::size_t most) {
  std::vector<std::string> names;
  VisitFolderEntries(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), [&names, most](std::string_view native) {
    names.emplace_back(native);
    return names.size() < most;
  });
  return names;
}

void RemoveTreeAt(int dir, const std::string& name) {
  if (::unlinkat(dir, name.c_str(), 0) == 0 || errno != EISDIR) return;
  const int top = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (top < 0) return;  // a folder that cannot be opened stays
  // Each entry is looked at once: a folder is emptied into `top` (the
  // folders it holds moved up under fresh names, to be looked at in their
  // turn) and removed. What cannot be removed or moved stays and is never
  // tried again, so the work is bounded by the entries, whatever stays.
  std::vector<std::string> pending = EntryNames(top);
  unsigned fresh = 0;
  while (!pending.empty()) {
    const std::string entry = std::move(pending.back());
    pending.pop_back();
    if (::unlinkat(top, entry.c_str(), 0) == 0 || errno != EISDIR) continue;
    if (::unlinkat(top, entry.c_str(), AT_REMOVEDIR) == 0) continue;
    const int inner = ::openat(top, entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0) continue;
    for (const std::string& child : EntryNames(inner)) {
      if (::unlinkat(inner, child.c_str(), 0) == 0 || errno != EISDIR) continue;
      for (int attempt = 0; attempt < 100; ++attempt) {
        std::string up = ".up-" + std::to_string(fresh++);
        if (::renameat2(inner, child.c_str(), top, up.c_str(), RENAME_NOREPLACE) == 0) {
          pending.push_back(std::move(up));
          break;
        }
        if (errno != EEXIST) break;
      }
    }
    ::close(inner);
    ::unlinkat(top, entry.c_str(), AT_REMOVEDIR);
  }
  ::close(top);
  ::unlinkat(dir, name.c_str(), AT_REMOVEDIR);
}

}  // namespace file_layer

bool MakeFolder(std::string_view windowsFolder, WriteProblem* problem) {
  // Whatever exists under the name given stays, and would make mkdir fail.
  if (ExistsAsGiven(windowsFolder)) return true;
  // Made only inside the game's folder, as files are written.
  std::string name, realFolder;
  const int dir = OpenFolderOfTarget(MapPath(windowsFolder), false, name, realFolder, problem);
  if (dir < 0) return false;
  const bool made = ::mkdirat(dir, name.c_str(), 0777) == 0 || errno == EEXIST;
  if (!made) FailWithErrno(problem);
  ::close(dir);
  return made;
}

void RemoveStaleTemporaryFiles(const fs::path& folder) {
  // Nothing is removed from a folder that a link leads out of the game's.
  std::string realFolder;
  const int dir = OpenCheckedFolder(folder, {}, realFolder, nullptr);
  if (dir < 0) return;
  RemoveStaleTemporaryFilesIn(dir);
  ::close(dir);
}

bool ConfineWritesTo(const fs::path& folder) {
  if (folder.empty()) return false;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // The real path names the folder just opened: one swapped meanwhile is not taken.
  const std::optional<std::string> real = RealPath(folder);
  struct stat opened, named;
  if (!real || ::fstat(fd, &opened) != 0 || ::stat(real->c_str(), &named) != 0 || opened.st_dev != named.st_dev ||
      opened.st_ino != named.st_ino) {
    ::close(fd);
    return false;
  }
  std::lock_guard lock(g_GameFolderMutex);
  if (g_GameFolderFd >= 0) ::close(g_GameFolderFd);
  g_GameFolder = *real;
  g_GameFolderFd = fd;
  return true;
}

void EndWriteConfinementForTests() {
  std::lock_guard lock(g_GameFolderMutex);
  g_GameFolder.reset();
  if (g_GameFolderFd >= 0) ::close(g_GameFolderFd);
  g_GameFolderFd = -1;
}

bool LiesInsideGameFolder(const fs::path& path) {
  const int game = OpenGameFolder();
  if (game < 0) return true;
  struct stat root, st;
  const bool known = ::fstat(game, &root) == 0;
  ::close(game);
  // Decided against the game's folder itself, whatever its path names now.
  const std::string given = path.empty() ? "." : path.string();
  int at = ::open(given.c_str(), O_PATH | O_CLOEXEC);
  if (at >= 0 && (::fstat(at, &st) != 0 || !S_ISDIR(st.st_mode))) {
    ::close(at);
    at = ::open(path.has_parent_path() ? path.parent_path().c_str() : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  const bool inside = known && at >= 0 && FolderLiesIn(at, root);
  if (at >= 0) ::close(at);
  return inside;
}

bool RenameInFolder(const fs::path& path, const std::string& newName, WriteProblem* problem) {
  if (newName.empty() || newName.find('/') != std::string::npos || newName == "." || newName == "..")
    return Fail(problem, EINVAL, std::strerror(EINVAL));
  std::string name, realFolder;
  const int dir = OpenFolderOfTarget(path, false, name, realFolder, problem);
  if (dir < 0) return false;
  const bool renamed = ::renameat(dir, name.c_str(), dir, newName.c_str()) == 0;
  if (!renamed) FailWithErrno(problem);
  ::close(dir);
  return renamed;
}

bool WriteFileAtomic(const fs::path& path, std::span<const std::uint8_t> bytes, WriteProblem* problem) {
  return WriteAtomicallyTo(path, bytes, problem);
}

int OpenForAppending(const fs::path& path, WriteProblem* problem) {
  std::string name, realFolder;
  const int dir = OpenFolderOfTarget(path, true, name, realFolder, problem);
  if (dir < 0) return -1;
  struct stat st;
  bool exists = false;
  int fd = -1;
  if (MayReplace(dir, name, realFolder, st, exists, problem)) {
    // Not through a link, and only a regular file: a link or a named pipe
    // put there since the check is refused, not followed or opened.
    if (!exists) errno = ENOENT;
    if (exists) AtRacePoint(RacePoint::AppendChecked, realFolder, name);
    fd = exists ? OpenRegularFileAt(dir, name.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK, false, st) : -1;
    if (fd < 0 && exists && errno == 0)
      Fail(problem, 0, S_ISREG(st.st_mode) ? kAnotherUsersFile : "not a regular file");
    else if (fd < 0) FailWithErrno(problem);
  }
  ::close(dir);
  // A file of more than one name may also be one outside the game's folder:
  // looked at on the file opened, so a link made since the check counts.
  if (fd >= 0 && st.st_nlink > 1) {
    ::close(fd);
    Fail(problem, 0, "a file of " + std::to_string(st.st_nlink) + " names (hard links), not appended to");
    return -1;
  }
  return fd;
}

WriteFunction SetWriteFunctionForTests(WriteFunction function) {
  return g_WriteFunction.exchange(function);
}

RaceHook SetRaceHookForTests(RaceHook hook) { return g_RaceHook.exchange(hook); }

}  // namespace platform

#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/program_names.h"

namespace platform {

namespace fs = std::filesystem;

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

// The Linux path of a program path with every component under the name
// given; empty for a path without components or with a drive letter.
std::string GivenPath(std::string_view windowsPath) {
  if (NamesDrive(windowsPath)) return {};
  const std::vector<std::string> components = NativeComponents(windowsPath);
  return components.empty() ? std::string() : Joined(components, IsAbsolute(windowsPath));
}

// Non-blocking, so that a named pipe standing where a file should be is
// refused by ReadOpenFile instead of blocking the open; regular files read
// as usual.
int OpenForReading(const char* path) { return ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK); }

// The first bytes of the file open at fd, at most `asked`, read from offset 0
// into room of this thread that is never cleared (a small file costs no
// clearing of a buffer); empty when the read fails. `ended` tells that the
// read came short of what was asked, which for a regular file is its end.
std::span<const std::uint8_t> ReadFirstBytes(int fd, std::size_t asked, bool& ended) {
  thread_local const std::unique_ptr<std::uint8_t[]> t_Room(new std::uint8_t[kFileHeadBytes]);
  const ssize_t n = ::pread(fd, t_Room.get(), asked, 0);
  const std::size_t read = n > 0 ? static_cast<std::size_t>(n) : 0;
  ended = read > 0 && read < asked;
  return {t_Room.get(), read};
}

enum class ReadOutcome { Read, Failed, TooLarge };

constexpr const char* kNotRegularFile = "not a regular file (a pipe, socket or device)";

std::string TooLargeReason(std::size_t maxBytes) { return "larger than " + std::to_string(maxBytes) + " bytes"; }

// The reason a read refuses a file larger than its bound: the format's, when
// the file's head gives one.
std::string TooLargeReason(const SizeBound& bound, std::span<const std::uint8_t> head, std::size_t maxBytes) {
  std::string reason = bound.tooLargeReason != nullptr ? bound.tooLargeReason(head) : std::string();
  return reason.empty() ? TooLargeReason(maxBytes) : reason;
}

// Reads the whole regular file open at fd (a failed open when negative, its
// reason in errno) and closes it.
ReadOutcome ReadOpenFile(int fd, SizeBound bound, std::vector<std::uint8_t>& bytes, std::string& reason) {
  const auto fail = [&reason](int fd, std::string why, ReadOutcome outcome = ReadOutcome::Failed) {
    if (fd >= 0) ::close(fd);
    reason = std::move(why);
    return outcome;
  };
  if (fd < 0) return fail(fd, errno == ENOENT ? std::string(kNoSuchFile) : std::strerror(errno));
  // A read from offset 0 that comes short of what it asked has met the end
  // of the file: that is the whole file, and nothing else is asked. A pipe,
  // socket or terminal cannot be read at an offset, a folder cannot be read
  // at all, and a device such as /dev/zero fills the room: each of them, an
  // empty file and a file larger than the room are looked at below. A fixed
  // bound below the room asks one byte more than it, which shows a file
  // that is too large; a bound that the header gives is known once the
  // first bytes are in.
  bool ended = false;
  const std::size_t beyondBound = bound.firstBytesOnly ? 0 : 1;
  const bool fixedBound = bound.byHeader == nullptr && bound.maxBytes <= kFileHeadBytes - beyondBound;
  const std::size_t asked = fixedBound ? bound.maxBytes + beyondBound : kFileHeadBytes;
  const std::span<const std::uint8_t> first = ReadFirstBytes(fd, asked, ended);
  const std::size_t maxBytes = bound.byHeader != nullptr ? bound.byHeader(first) : bound.maxBytes;
  if (ended && first.size() <= maxBytes) {
    ::close(fd);
    bytes.assign(first.begin(), first.end());
    return ReadOutcome::Read;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) return fail(fd, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail(fd, "a folder, not a file");
  if (!S_ISREG(st.st_mode)) return fail(fd, kNotRegularFile);
  if (fixedBound && bound.firstBytesOnly) {
    ::close(fd);
    bytes.assign(first.begin(), first.end());
    return ReadOutcome::Read;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes || first.size() > maxBytes) {
    return fail(fd, TooLargeReason(bound, first, maxBytes), ReadOutcome::TooLarge);
  }
  // The bytes of the first read are kept, and the rest is read after them
  // with room for one byte more than the file had: a file that has not
  // grown comes short of it in one read, which is its end.
  const auto failEmptied = [&](std::string why, ReadOutcome outcome = ReadOutcome::Failed) {
    bytes.clear();
    return fail(fd, std::move(why), outcome);
  };
  const std::size_t statSize = static_cast<std::size_t>(st.st_size);
  bytes.assign(first.begin(), first.end());
  std::size_t size = bytes.size();
  bytes.resize(std::max(statSize, size) + 1);
  for (;;) {
    if (size == bytes.size()) bytes.resize(size + std::max<std::size_t>(size / 2, 65536));
    const std::size_t room = bytes.size() - size;
    const ssize_t n = ::pread(fd, bytes.data() + size, room, static_cast<off_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failEmptied(std::strerror(errno));
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (static_cast<std::size_t>(n) > maxBytes - size) {
      return failEmptied(TooLargeReason(bound, first, maxBytes), ReadOutcome::TooLarge);
    }
    size += static_cast<std::size_t>(n);
    if (static_cast<std::size_t>(n) < room && size == statSize) break;
  }
  ::close(fd);
  bytes.resize(size);
  return ReadOutcome::Read;
}

std::atomic<OversizedFileSink> g_OversizedFileSink{nullptr};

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

std::atomic<RaceHook> g_RaceHook{nullptr};

// Lets a test change the disk between a check and the open it guards.
void AtRacePoint(RacePoint point, const std::string& realFolder, const std::string& name) {
  if (const RaceHook hook = g_RaceHook.load(std::memory_order_relaxed)) hook(point, realFolder, name);
}

std::atomic<WriteFunction> g_WriteFunction{nullptr};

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

// Temporary files are named ".player-<pid>-<n>.tmp": short, so that a
// target whose own name is near the 255-byte limit can still be written, and
// marked with the writer's process, so that one left by a killed process can
// be recognised and removed.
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

void RemoveTreeAt(int dir, const std::string& name);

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
std::string NextTemporaryName() {
  static std::atomic<unsigned> counter{0};
  return std::string(kTempPrefix) + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
         std::string(kTempSuffix);
}

int CreateTemporaryFile(int dir, const std::string& realFolder, std::string& tempName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = NextTemporaryName();
    AtRacePoint(RacePoint::TemporaryFileNamed, realFolder, tempName);
    const int fd = ::openat(dir, tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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

// A descriptor of the game's folder of the caller's own; negative when
// none is set.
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

bool Inside(std::string_view real, std::string_view root) {
  if (root == "/") return true;
  return real.starts_with(root) && (real.size() == root.size() || real[root.size()] == '/');
}

// The game's folder that confined writes are kept inside; nothing until
// start-up (or a test) sets one, and then never nothing again.
std::optional<std::string> ConfiningFolder() {
  std::lock_guard lock(g_GameFolderMutex);
  return g_GameFolder;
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

// The folder that holds the file a write to `path` lands in, open as
// OpenCheckedFolder opens it, and the file's name there (`name`). The last
// link at `path` is followed unless `followLink` is false (a rename or a
// removal takes the entry itself).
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

// The file `name` in the folder open at dir may be written in place of what
// is there: nothing, or a regular file. Its status in `old`, `exists` when
// there is one.
bool MayReplace(int dir, const std::string& name, struct stat& old, bool& exists, WriteProblem* problem) {
  exists = ::fstatat(dir, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return FailWithErrno(problem);
  if (exists && !S_ISREG(old.st_mode)) return Fail(problem, 0, "not a regular file");
  return true;
}

// Writes the file `name` of the folder open at dir (real path realFolder)
// as WriteFileAtomic does.
bool WriteAtomicallyIn(int dir, const std::string& name, const std::string& realFolder,
                       std::span<const std::uint8_t> bytes, WriteProblem* problem) {
  struct stat old;
  bool replacing = false;
  if (!MayReplace(dir, name, old, replacing, problem)) return false;
  // A file the user may not write is not replaced behind their back.
  if (replacing && ::faccessat(dir, name.c_str(), W_OK, AT_EACCESS) != 0) return FailWithErrno(problem);
  // A chosen folder outside the game's is the person's: nothing is removed there.
  const std::optional<std::string> root = ConfiningFolder();
  if (!root || Inside(realFolder, *root)) RemoveStaleTemporaryFilesIn(dir);
  std::string tempName;
  const int fd = CreateTemporaryFile(dir, realFolder, tempName);
  if (fd < 0) return FailWithErrno(problem);
  bool ok = (!replacing || ::fchmod(fd, old.st_mode & 07777) == 0) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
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

bool WriteAtomicallyTo(const fs::path& path, std::span<const std::uint8_t> bytes, WriteProblem* problem) {
  std::string name, realFolder;
  const int dir = OpenFolderOfTarget(path, true, name, realFolder, problem);
  if (dir < 0) return false;
  const bool written = WriteAtomicallyIn(dir, name, realFolder, bytes, problem);
  ::close(dir);
  return written;
}

// Whether the entry `name` of the folder open at `dir` is a link.
bool IsLinkAt(int dir, const std::string& name) {
  struct stat st;
  return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// The path the system gives the file or folder open at fd ("" when none).
std::string PathOfOpened(int fd) {
  char path[PATH_MAX];
  const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the folder open at `at` is the folder `root` or lies inside it:
// `root` is one of the folders from it up to the root of the system, by
// their parent entries (whatever path led to it).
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

// Where a chosen path leads. Inside: the first folder on its way that is
// the game's folder or lies inside it, open, and the components below that
// folder. Outside: the folder that holds the last component, open, and
// that component's name.
struct ChosenPlace {
  bool inside = false;
  int dir = -1;
  std::vector<std::string> below;
};

// The components of a path after its start ("/" or the current folder).
std::vector<std::string> PathParts(const fs::path& path) {
  std::vector<std::string> parts;
  for (const fs::path& part : path.relative_path()) {
    if (!part.empty() && part != ".") parts.push_back(part.string());
  }
  return parts;
}

// Walks a chosen path from `base` (a folder open, or AT_FDCWD): a path
// below the game's folder's real path as it was set lies inside, whatever
// stands at that path now (a relative path that starts at the game's
// folder is taken from that real path); any other is walked by the system one folder at
// a time (the person's links on the way followed) until a folder lies
// inside the game's folder (`root`, when one is set). `whole`: the last
// component is a folder too. Nothing, with the problem, when a folder on
// the way cannot be opened (missing ones are the caller's to make).
std::optional<ChosenPlace> LocateChosen(int base, const fs::path& path, bool whole, const struct stat* root,
                                        WriteProblem* problem) {
  const fs::path normal = path.lexically_normal();
  const std::optional<std::string> real = root ? ConfiningFolder() : std::nullopt;
  // A relative path is taken from the game's folder when that is where it starts.
  struct stat start;
  const bool fromGame = real && normal.is_relative() && ::fstatat(base, ".", &start, 0) == 0 && SameFile(start, *root);
  const fs::path placed = fromGame ? (*real / normal).lexically_normal() : normal;
  if (real && placed.is_absolute()) {
    const fs::path below = placed.lexically_relative(*real);
    if (!below.empty() && *below.begin() != ".." && below != ".") {
      const int game = OpenGameFolder();
      if (game >= 0) return ChosenPlace{true, game, PathParts(below)};
    }
  }
  const std::vector<std::string> parts = PathParts(normal);
  if (parts.empty() && !whole) {
    Fail(problem, EISDIR, std::strerror(EISDIR));
    return std::nullopt;
  }
  int at = ::openat(base, normal.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  const std::size_t folders = whole ? parts.size() : parts.size() - 1;
  std::size_t i = 0;
  for (; at >= 0; ++i) {
    // Only a relative path starts with "..": lexically_normal leaves no other.
    const bool up = i < parts.size() && parts[i] == "..";
    if (!up && root && FolderLiesIn(at, *root))
      return ChosenPlace{true, at, std::vector<std::string>(parts.begin() + static_cast<std::ptrdiff_t>(i), parts.end())};
    if (i >= folders) break;
    const int next = ::openat(at, parts[i].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int error = errno;
    if (next < 0 && whole && (error == ENOENT)) {
      // The rest is made by the caller below the last folder that exists.
      return ChosenPlace{false, at, std::vector<std::string>(parts.begin() + static_cast<std::ptrdiff_t>(i), parts.end())};
    }
    ::close(at);
    errno = error;
    at = next;
  }
  if (at < 0) {
    FailWithErrno(problem);
    return std::nullopt;
  }
  return ChosenPlace{false, at, whole ? std::vector<std::string>() : std::vector<std::string>{parts.back()}};
}

// Where a chosen file or folder lands: LocateChosen's place, and for a
// link at the name outside the game's folder, the place of what it names,
// link after link, so that a link that leads into the game's folder is
// taken as the place it reaches there. The file itself is opened by the
// system afterwards, not by this walk.
std::optional<ChosenPlace> PlaceOfChosen(const fs::path& path, bool whole, WriteProblem* problem) {
  struct stat rootStat;
  const int game = OpenGameFolder();
  const bool known = game >= 0 && ::fstat(game, &rootStat) == 0;
  if (game >= 0) ::close(game);
  const struct stat* root = known ? &rootStat : nullptr;
  std::optional<ChosenPlace> place = LocateChosen(AT_FDCWD, path, whole, root, problem);
  for (int links = 0; place && !place->inside && !whole; ++links) {
    if (!IsLinkAt(place->dir, place->below.back())) return place;
    char named[PATH_MAX];
    const ssize_t length = ::readlinkat(place->dir, place->below.back().c_str(), named, sizeof named - 1);
    const int error = length < 0 ? errno : ELOOP;
    const int dir = place->dir;
    if (links < 40 && length > 0) {
      place = LocateChosen(dir, std::string(named, static_cast<std::size_t>(length)), false, root, problem);
    } else {
      place.reset();
      Fail(problem, error, std::strerror(error));
    }
    ::close(dir);
  }
  return place;
}

// The folder of a chosen place inside the game's folder (its components
// but the last; all of them when `whole`), walked from the place's folder,
// which this closes: a link on the way is refused, not followed, whatever
// it names. Missing folders are made when `make`. Negative, with the
// problem, on failure; the real path reached in `realFolder`.
int OpenFolderOfPlace(const ChosenPlace& place, bool whole, bool make, std::string& realFolder,
                      WriteProblem* problem) {
  realFolder = PathOfOpened(place.dir);
  AtRacePoint(RacePoint::FolderChecked, realFolder, {});
  int dir = ::openat(place.dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) FailWithErrno(problem);
  ::close(place.dir);
  const std::size_t folders = whole ? place.below.size() : place.below.size() - 1;
  for (std::size_t i = 0; dir >= 0 && i < folders; ++i) {
    const std::string& part = place.below[i];
    int next = -1;
    if (IsLinkAt(dir, part)) {
      Fail(problem, 0, "a link on the way, not followed (" + realFolder + "/" + part + ")");
    } else if (make && ::mkdirat(dir, part.c_str(), 0777) != 0 && errno != EEXIST) {
      FailWithErrno(problem);
    } else {
      next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (next < 0) FailWithErrno(problem);
    }
    ::close(dir);
    dir = next;
    realFolder += "/" + part;
  }
  return dir;
}

// The last component of a chosen place, when it can name a file that is no
// link; else false, with the problem.
bool MayNameFileAt(int dir, const std::string& name, const std::string& realFolder, WriteProblem* problem) {
  if (name.empty() || name == "." || name == "..") return Fail(problem, EISDIR, std::strerror(EISDIR));
  if (IsLinkAt(dir, name)) return Fail(problem, 0, "a link, not written through (" + realFolder + "/" + name + ")");
  return true;
}

// The file opened for a chosen place may be written: a regular file of
// one name (another name may lie anywhere) and, when `placed` is given,
// the file that stands at the place. Closed and refused otherwise.
int CheckChosenFile(int fd, int dir, const std::string& name, WriteProblem* problem) {
  struct stat st, placed;
  if (fd < 0) {
    FailWithErrno(problem);
  } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
    Fail(problem, 0, "not a regular file of one name");
  } else if (::fstatat(dir, name.c_str(), &placed, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(st, placed)) {
    Fail(problem, 0, "changed while it was opened");
  } else {
    return fd;
  }
  if (fd >= 0) ::close(fd);
  return -1;
}

// Opens a chosen file without emptying it and checks it. Inside the game's
// folder it is reached from there through no link and never waited on (a
// pipe at the name); outside, the system opens the path as given, with
// its own protections of links in shared folders, and it must be the file
// the place walk came to. `made`: the open made the file.
int OpenChosen(const fs::path& path, int how, bool& made, WriteProblem* problem) {
  made = false;
  std::optional<ChosenPlace> place = PlaceOfChosen(path, false, problem);
  if (!place) return -1;
  const std::string name = place->below.back();
  int dir = -1;
  int fd = -1;
  if (place->inside) {
    std::string realFolder;
    dir = OpenFolderOfPlace(*place, false, false, realFolder, problem);
    if (dir < 0 || !MayNameFileAt(dir, name, realFolder, problem)) {
      if (dir >= 0) ::close(dir);
      return -1;
    }
    fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | how, 0666);
    made = fd >= 0;
    if (!made && errno == EEXIST)
      fd = ::openat(dir, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | how);
  } else {
    dir = place->dir;
    struct stat st;
    const bool existed = ::stat(path.c_str(), &st) == 0;
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | how, 0666);
    made = fd >= 0 && !existed;
  }
  fd = CheckChosenFile(fd, dir, name, problem);
  if (fd < 0 && made) ::unlinkat(dir, name.c_str(), 0);
  ::close(dir);
  return fd;
}

// Writes a chosen file at its place in the game's folder: no link on the
// way or at the name is followed.
bool WriteChosenInGameFolder(const ChosenPlace& place, std::span<const std::uint8_t> bytes, WriteProblem* problem) {
  std::string realFolder;
  const int dir = OpenFolderOfPlace(place, false, false, realFolder, problem);
  if (dir < 0) return false;
  const bool written = MayNameFileAt(dir, place.below.back(), realFolder, problem) &&
                       WriteAtomicallyIn(dir, place.below.back(), realFolder, bytes, problem);
  ::close(dir);
  return written;
}

// The names of the entries of the folder open at dir; at most `most` of
// them (a folder of more is not read further).
std::vector<std::string> EntryNames(int dir, std::size_t most = SIZE_MAX) {
  std::vector<std::string> names;
  VisitFolderEntries(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), [&names, most](std::string_view native) {
    names.emplace_back(native);
    return names.size() < most;
  });
  return names;
}

// Removes the entry `name` of the folder open at dir, and all it holds
// when it is a folder; links are removed, never followed. Whatever its
// depth, two folders are open at a time: the folders inside the removed
// one are emptied into it (their entries moved up under fresh names) and
// removed, until it holds no folder. A folder nested deeper than the
// process may open descriptors is removed as any other.
void RemoveTreeAt(int dir, const std::string& name) {
  if (::unlinkat(dir, name.c_str(), 0) == 0 || errno != EISDIR) return;
  const int top = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (top < 0) return;  // a folder that cannot be opened stays
  unsigned fresh = 0;
  for (bool moved = true; moved;) {
    moved = false;
    for (const std::string& entry : EntryNames(top)) {
      if (::unlinkat(top, entry.c_str(), 0) == 0 || errno != EISDIR) continue;
      if (::unlinkat(top, entry.c_str(), AT_REMOVEDIR) == 0) continue;
      const int inner = ::openat(top, entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner < 0) continue;
      for (const std::string& child : EntryNames(inner)) {
        if (::unlinkat(inner, child.c_str(), 0) == 0 || errno != EISDIR) continue;
        int renamed = -1;
        for (int attempt = 0; renamed != 0 && attempt < 100; ++attempt) {
          renamed = ::renameat2(inner, child.c_str(), top, (".up-" + std::to_string(fresh++)).c_str(), RENAME_NOREPLACE);
          if (renamed != 0 && errno != EEXIST) break;
        }
        moved = moved || renamed == 0;
      }
      ::close(inner);
      moved = ::unlinkat(top, entry.c_str(), AT_REMOVEDIR) == 0 || moved;
    }
  }
  ::close(top);
  ::unlinkat(dir, name.c_str(), AT_REMOVEDIR);
}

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
  const int in = ::openat(from, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return FailWithErrno(&why);
  struct stat st;
  bool ok = ::fstat(in, &st) == 0 || FailWithErrno(&why);
  if (ok && !S_ISREG(st.st_mode)) ok = Fail(&why, 0, kNotRegularFile);
  // A file whose size passes a bound is refused before a byte is written.
  if (ok) {
    CopyProgress ahead = progress;
    ok = ahead.Take(static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_size), why);
  }
  const int out = ok ? ::openat(to, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666) : -1;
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

bool ReadProgramFile(std::string_view windowsPath, SizeBound bound, std::vector<std::uint8_t>& bytes,
                     std::string& reason) {
  // The path as given is opened straight away; only a path that does not
  // exist so is looked up component by component.
  const std::string given = GivenPath(windowsPath);
  int fd = given.empty() ? -1 : OpenForReading(given.c_str());
  if (fd < 0 && (given.empty() || errno == ENOENT || errno == ENOTDIR)) {
    fd = OpenForReading(MapPath(windowsPath).c_str());
  }
  const ReadOutcome outcome = ReadOpenFile(fd, bound, bytes, reason);
  if (outcome == ReadOutcome::TooLarge) {
    if (const OversizedFileSink sink = g_OversizedFileSink.load()) sink(windowsPath, reason);
  }
  return outcome == ReadOutcome::Read;
}

void SetOversizedFileSink(OversizedFileSink sink) { g_OversizedFileSink.store(sink); }

bool ExistsAsGiven(std::string_view windowsPath) {
  const std::string given = GivenPath(windowsPath);
  return !given.empty() && Exists(given.c_str());
}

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

bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
  std::string ignored;
  return ReadWholeFile(path, SIZE_MAX, bytes, ignored);
}

bool ReadWholeFile(const fs::path& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                   std::string& reason) {
  return ReadOpenFile(OpenForReading(path.c_str()), SizeBound{maxBytes}, bytes, reason) == ReadOutcome::Read;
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

bool WriteChosenFileAtomic(const fs::path& path, std::span<const std::uint8_t> bytes, WriteProblem* problem) {
  std::optional<ChosenPlace> place = PlaceOfChosen(path, false, problem);
  if (!place) return false;
  if (place->inside) return WriteChosenInGameFolder(*place, bytes, problem);
  // The person's place. A link at the name is followed by the system, as
  // an open of the path would follow it, before the file it names is
  // replaced beside itself.
  struct stat st;
  bool made = false;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    const int fd = OpenChosen(path, 0, made, problem);
    if (fd < 0) {
      ::close(place->dir);
      return false;
    }
    ::close(fd);
  }
  const std::string name = place->below.back();
  const int dir = ::openat(place->dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool written = dir >= 0 ? WriteAtomicallyIn(dir, name, PathOfOpened(dir), bytes, problem) : FailWithErrno(problem);
  if (!written && made) ::unlinkat(place->dir, name.c_str(), 0);
  if (dir >= 0) ::close(dir);
  ::close(place->dir);
  return written;
}

int OpenForAppending(const fs::path& path, WriteProblem* problem) {
  std::string name, realFolder;
  const int dir = OpenFolderOfTarget(path, true, name, realFolder, problem);
  if (dir < 0) return -1;
  struct stat st;
  bool exists = false;
  int fd = -1;
  if (MayReplace(dir, name, st, exists, problem)) {
    // Not through a link, and non-blocking: a link or a named pipe put
    // there since the check is refused, not followed or waited on.
    if (!exists) errno = ENOENT;
    if (exists) AtRacePoint(RacePoint::AppendChecked, realFolder, name);
    fd = exists ? ::openat(dir, name.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd < 0) FailWithErrno(problem);
  }
  ::close(dir);
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    Fail(problem, 0, "not a regular file");
    return -1;
  }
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

int OpenChosenFile(const fs::path& path, ChosenFileMode mode, WriteProblem* problem) {
  bool made = false;
  const int fd = OpenChosen(path, mode == ChosenFileMode::Appended ? O_APPEND : 0, made, problem);
  // Emptied only now that it is known to be a regular file of one name at its place.
  if (fd >= 0 && mode == ChosenFileMode::Emptied && ::ftruncate(fd, 0) != 0) {
    FailWithErrno(problem);
    ::close(fd);
    return -1;
  }
  return fd;
}

bool MakeChosenFolders(const fs::path& folder, WriteProblem* problem) {
  const std::optional<ChosenPlace> place = PlaceOfChosen(folder, true, problem);
  if (!place) return false;
  if (place->inside) {
    std::string realFolder;
    const int dir = OpenFolderOfPlace(*place, true, true, realFolder, problem);
    if (dir >= 0) ::close(dir);
    return dir >= 0;
  }
  ::close(place->dir);
  std::error_code error;
  if (fs::create_directories(folder, error) || fs::is_directory(folder, error)) return true;
  return Fail(problem, error.value(), error.message());
}

bool WriteToOpenedFile(int fd, std::span<const std::uint8_t> bytes) { return WriteAll(fd, bytes); }

bool MakeChosenFolder(const fs::path& folder, mode_t mode) { return ::mkdir(folder.c_str(), mode) == 0; }

int OpenChosenFileAt(int dir, const std::string& name, bool fresh, mode_t mode) {
  return ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (fresh ? O_EXCL : 0), mode);
}

bool RemoveChosenFileAt(int dir, const std::string& name) { return ::unlinkat(dir, name.c_str(), 0) == 0; }

RaceHook SetRaceHookForTests(RaceHook hook) { return g_RaceHook.exchange(hook); }

}  // namespace platform

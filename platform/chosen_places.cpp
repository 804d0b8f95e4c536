#include "platform/chosen_places.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_layer.h"

namespace platform {

namespace fs = std::filesystem;
using namespace file_layer;

namespace {

// The path the system gives the file or folder open at fd ("" when none).
std::string PathOfOpened(int fd) {
  char path[PATH_MAX];
  const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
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

}  // namespace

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

}  // namespace platform

#include "platform/chosen_places.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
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

// Where a chosen path leads: a folder open, and the components below it.
// Inside the game's folder: the first folder on the way that is the game's
// folder or lies inside it, and the components below it, walked from it
// through no link. Outside: the folder that holds the file (for a folder,
// the last that exists) and the name of the file (the folders missing).
struct ChosenPlace {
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

// The place inside the game's folder of a normal path that lies below the
// folder's real path as it was set (`real`), whatever stands at that path
// now, with the components `rest` after it; nothing for another path.
std::optional<ChosenPlace> PlaceBelowGameFolder(const fs::path& placed, const std::optional<std::string>& real,
                                                const std::deque<std::string>& rest) {
  if (!real || !placed.is_absolute()) return std::nullopt;
  const fs::path below = placed.lexically_relative(*real);
  if (below.empty() || *below.begin() == ".." || below == ".") return std::nullopt;
  const int game = OpenGameFolder();
  if (game < 0) return std::nullopt;
  std::vector<std::string> parts = PathParts(below);
  parts.insert(parts.end(), rest.begin(), rest.end());
  return ChosenPlace{game, std::move(parts)};
}

// Walks a chosen path in the program one component at a time, from its
// start, until a folder on the way is the game's folder or lies inside it
// (`root`, when one is set): the place inside is that folder. The person's
// links met before are followed by walking what they name in their stead,
// one component at a time too (the system, resolving a link whole, would
// follow a link the game ships beyond it), and under the system's rule for
// shared folders (AnotherUsersInSharedFolder, on the link's own status); a
// link at the name leads on to the place
// it names. A path below the game's folder's real path as it was set lies
// inside, whatever stands at that path now (a relative path that starts at
// the game's folder is taken from that real path), and so does a link's
// target below it. `whole`: the last component is a folder too, and the
// walk stops at the first that is missing (the caller makes the rest).
// Nothing, with the problem, when a folder on the way cannot be opened or a
// link may not be followed.
std::optional<ChosenPlace> LocateChosen(const fs::path& path, bool whole, const struct stat* root,
                                        WriteProblem* problem) {
  const fs::path normal = path.lexically_normal();
  const std::optional<std::string> real = root ? ConfiningFolder() : std::nullopt;
  // A relative path is taken from the game's folder when that is where it starts.
  struct stat start;
  const bool fromGame = real && normal.is_relative() && ::stat(".", &start) == 0 && SameFile(start, *root);
  if (auto inside = PlaceBelowGameFolder(fromGame ? (*real / normal).lexically_normal() : normal, real, {}))
    return inside;
  // What is left to walk. A normal path, and a link's target made normal,
  // has ".." only at its start, so once a component is no "..", none follows.
  const std::vector<std::string> parts = PathParts(normal);
  std::deque<std::string> pending(parts.begin(), parts.end());
  int at = ::open(normal.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (int links = 0; at >= 0;) {
    if (pending.empty() && !whole) {
      ::close(at);
      Fail(problem, EISDIR, std::strerror(EISDIR));
      return std::nullopt;
    }
    const bool up = !pending.empty() && pending.front() == "..";
    if (!up && root && FolderLiesIn(at, *root)) return ChosenPlace{at, {pending.begin(), pending.end()}};
    if (pending.empty()) return ChosenPlace{at, {}};
    const std::string part = pending.front();
    pending.pop_front();
    struct stat link;
    if (!up && ::fstatat(at, part.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode)) {
      char named[PATH_MAX];
      ssize_t length = -1;
      if (AnotherUsersInSharedFolder(at, link)) {
        const std::string folder = PathOfOpened(at);
        Fail(problem, 0, "another user's link in a shared folder, not followed (" + (folder == "/" ? "" : folder) +
                             "/" + part + ")");
      } else if ((length = ::readlinkat(at, part.c_str(), named, sizeof named - 1)) <= 0 || ++links > 40) {
        const int error = length < 0 ? errno : ELOOP;
        Fail(problem, error, std::strerror(error));
        length = -1;
      }
      if (length < 0) {
        ::close(at);
        return std::nullopt;
      }
      const fs::path target = fs::path(std::string(named, static_cast<std::size_t>(length))).lexically_normal();
      if (auto inside = PlaceBelowGameFolder(target, real, pending)) {
        ::close(at);
        return inside;
      }
      const std::vector<std::string> targetParts = PathParts(target);
      pending.insert(pending.begin(), targetParts.begin(), targetParts.end());
      if (target.is_absolute()) {
        ::close(at);
        at = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
      }
      continue;
    }
    if (pending.empty() && !whole) {
      if (part != "..") return ChosenPlace{at, {part}};
      ::close(at);
      Fail(problem, EISDIR, std::strerror(EISDIR));
      return std::nullopt;
    }
    const int next = ::openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    if (next < 0 && whole && error == ENOENT) {
      pending.push_front(part);
      return ChosenPlace{at, {pending.begin(), pending.end()}};
    }
    ::close(at);
    errno = error;
    at = next;
  }
  FailWithErrno(problem);
  return std::nullopt;
}

// Where a chosen file or folder lands (LocateChosen), decided against the
// game's folder as ConfineWritesTo opened it.
std::optional<ChosenPlace> PlaceOfChosen(const fs::path& path, bool whole, WriteProblem* problem) {
  struct stat rootStat;
  const int game = OpenGameFolder();
  const bool known = game >= 0 && ::fstat(game, &rootStat) == 0;
  if (game >= 0) ::close(game);
  return LocateChosen(path, whole, known ? &rootStat : nullptr, problem);
}

// The folder of a chosen place (its components but the last; all of them
// when `whole`), walked from the place's folder, which this closes: a link
// on the way is refused, not followed, whatever it names. Missing folders
// are made when `make`. Negative, with the problem, on failure; the real
// path reached in `realFolder`.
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
// one name (another name may lie anywhere) that stands at the place. Closed
// and refused otherwise; `opened`: the status of what the open refused.
int CheckChosenFile(int fd, int dir, const std::string& name, const std::string& realFolder, const struct stat& opened,
                    WriteProblem* problem) {
  struct stat st, placed;
  if (fd < 0 && errno == 0 && S_ISREG(opened.st_mode)) {
    Fail(problem, 0, std::string(kAnotherUsersFile) + " (" + realFolder + "/" + name + ")");
  } else if (fd < 0 && errno == 0) {
    Fail(problem, 0, "not a regular file of one name");
  } else if (fd < 0) {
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

// Opens a chosen file at its place without emptying it, and checks it:
// reached through no link from the place's folder, never waited on (a pipe
// at the name). `made`: the open made the file.
int OpenChosen(const fs::path& path, int how, bool& made, WriteProblem* problem) {
  made = false;
  std::optional<ChosenPlace> place = PlaceOfChosen(path, false, problem);
  if (!place) return -1;
  const std::string name = place->below.back();
  std::string realFolder;
  const int dir = OpenFolderOfPlace(*place, false, false, realFolder, problem);
  if (dir < 0 || !MayNameFileAt(dir, name, realFolder, problem)) {
    if (dir >= 0) ::close(dir);
    return -1;
  }
  int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | how, 0666);
  made = fd >= 0;
  // What stands at the name is opened only when it is a regular file and
  // not another user's in a shared folder: a pipe, device or terminal there
  // is never opened for writing.
  struct stat st{};
  if (!made && errno == EEXIST) fd = OpenRegularFileAt(dir, name.c_str(), O_WRONLY | O_NONBLOCK | how, false, st);
  fd = CheckChosenFile(fd, dir, name, realFolder, st, problem);
  if (fd < 0 && made) ::unlinkat(dir, name.c_str(), 0);
  ::close(dir);
  return fd;
}

}  // namespace

bool WriteChosenFileAtomic(const fs::path& path, std::span<const std::uint8_t> bytes, WriteProblem* problem) {
  std::optional<ChosenPlace> place = PlaceOfChosen(path, false, problem);
  if (!place) return false;
  std::string realFolder;
  const int dir = OpenFolderOfPlace(*place, false, false, realFolder, problem);
  if (dir < 0) return false;
  const bool written = MayNameFileAt(dir, place->below.back(), realFolder, problem) &&
                       WriteAtomicallyIn(dir, place->below.back(), realFolder, bytes, problem);
  ::close(dir);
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
  std::string realFolder;
  const int dir = OpenFolderOfPlace(*place, true, true, realFolder, problem);
  if (dir >= 0) ::close(dir);
  return dir >= 0;
}

bool WriteToOpenedFile(int fd, std::span<const std::uint8_t> bytes) { return WriteAll(fd, bytes); }

bool MakeChosenFolder(const fs::path& folder, mode_t mode) { return ::mkdir(folder.c_str(), mode) == 0; }

int OpenChosenFileAt(int dir, const std::string& name, bool fresh, mode_t mode) {
  return ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | (fresh ? O_EXCL : 0), mode);
}

bool RemoveChosenFileAt(int dir, const std::string& name) { return ::unlinkat(dir, name.c_str(), 0) == 0; }

}  // namespace platform

#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/text.h"

namespace platform {

namespace {

// The program's instance name, as a file name (UTF-8).
std::string InstanceName() { return Cp932ToUtf8("ゲーム"); }

// The places of the lock's folder in the shared temporary folder (which
// every user can write): the user's name there, and a few more in case
// another user took it first.
constexpr int kSharedPlaces = 8;

std::string SharedPlace(int i) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/" + InstanceName() + "-" + std::to_string(::geteuid());
  return i == 0 ? base : base + "." + std::to_string(i);
}

// The user's runtime folder; empty when none is set.
std::string RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime ? runtime : "";
}

// A folder of the lock, open when only this user may make files in it: one
// that is another user's, or that others may write, could hold a lock file
// of theirs. Negative otherwise, with why (CP932) and whether something
// stands there (`taken`).
int OpenPrivateFolder(const std::string& folder, std::string& why, bool& taken) {
  const std::string named = Utf8ToCp932(folder + "/");
  taken = true;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    taken = error != ENOENT;
    if (error == ENOENT) {
      why = "フォルダ " + named + " がありません";
      return -1;
    }
    // A link or a file where the folder goes: said as what it is, and whose.
    struct stat st;
    if ((error == ENOTDIR || error == ELOOP) && ::lstat(folder.c_str(), &st) == 0) {
      std::string kind = "ファイル";
      if (S_ISLNK(st.st_mode)) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(folder.c_str(), target, sizeof target - 1);
        kind = length > 0 ? "リンク（" + Utf8ToCp932(std::string(target, static_cast<std::size_t>(length))) + " へ）"
                          : "リンク";
      }
      const std::string whose = st.st_uid != ::geteuid() ? "他のユーザーの" : "";
      why = "フォルダ " + named + " の場所にあるのは" + whose + kind + "です";
    } else {
      why = named + ": " + std::strerror(error);
    }
    return -1;
  }
  struct stat st;
  const bool looked = ::fstat(fd, &st) == 0;
  const int error = errno;
  if (looked && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return fd;
  ::close(fd);
  if (!looked) {
    why = named + ": " + std::strerror(error);
  } else {
    why = "フォルダ " + named + (st.st_uid != ::geteuid() ? " は他のユーザーのものです" : " は他のユーザーも書き込めます");
  }
  return -1;
}

// The lock's folder in the shared temporary folder, open: the first of its
// places that is the user's own and private, else the first free one, made
// private now (`make`; else its path in `folder`, and negative). Every
// player of the user takes the same one. Negative, with the problem, when
// none can be made; `taken` when every place is another user's.
int OpenSharedFolder(bool make, std::string& folder, std::string* problem, bool& taken) {
  std::string first;  // why the first place taken cannot be used
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < kSharedPlaces; ++i) {
      const std::string place = SharedPlace(i);
      std::string why;
      int fd = OpenPrivateFolder(place, why, taken);
      if (first.empty() && taken) first = why;
      // The second pass makes the first free place (another player of the
      // user may have made it just now).
      if (fd < 0 && !taken && pass == 1) {
        folder = place;
        if (!make) return -1;
        if (!MakeChosenFolder(place, 0700) && errno != EEXIST) {
          if (problem) {
            *problem = errno == EACCES || errno == EROFS ? "フォルダ " + Utf8ToCp932(place + "/") + " を作成できません"
                                                        : Utf8ToCp932(place + "/") + ": " + std::strerror(errno);
          }
          taken = false;
          return -1;
        }
        fd = OpenPrivateFolder(place, why, taken);
      }
      if (fd >= 0) {
        folder = place;
        return fd;
      }
    }
  }
  taken = true;
  if (problem) *problem = first;
  return -1;
}

}  // namespace

std::string InstanceLockPath() {
  std::string folder = RuntimeFolder();
  std::string why;
  bool taken = false;
  int fd = folder.empty() ? -1 : OpenPrivateFolder(folder, why, taken);
  if (folder.empty() || (fd < 0 && taken)) fd = OpenSharedFolder(false, folder, nullptr, taken);
  if (fd >= 0) ::close(fd);
  return folder + "/" + InstanceName() + ".lock";
}

LockState InstanceLock::Acquire(std::string* problem) {
  if (Held()) return LockState::Held;
  std::string folder = RuntimeFolder();
  std::string why;
  bool taken = false;
  int dir = folder.empty() ? -1 : OpenPrivateFolder(folder, why, taken);
  if (!folder.empty() && dir < 0 && !taken) {
    if (problem) *problem = why;
    return LockState::Unavailable;
  }
  // No runtime folder, or another user's: a place of the user's own in the
  // shared temporary folder.
  if (dir < 0) dir = OpenSharedFolder(true, folder, problem, taken);
  if (dir < 0) return taken ? LockState::Taken : LockState::Unavailable;
  const std::string name = InstanceName() + ".lock";
  // Not through a link; a file of another user (made before the folder was
  // ours alone, or by the superuser) is no player of ours: it is replaced.
  int fd = OpenChosenFileAt(dir, name, false, 0600);
  struct stat st;
  if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid())) {
    ::close(fd);
    RemoveChosenFileAt(dir, name);
    fd = OpenChosenFileAt(dir, name, true, 0600);
  }
  const int error = errno;
  ::close(dir);
  if (fd < 0) {
    if (problem) {
      const std::string named = Utf8ToCp932(folder + "/");
      if (error == EACCES || error == EROFS) {
        *problem = "フォルダ " + named + " に書き込めません";
      } else {
        *problem = Utf8ToCp932(folder + "/" + name) + ": " + std::strerror(error);
      }
    }
    return LockState::Unavailable;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return LockState::HeldByAnother;
  }
  m_fd = fd;
  return LockState::Held;
}

void InstanceLock::Release() {
  if (m_fd < 0) return;
  close(m_fd);  // closing the file releases the lock
  m_fd = -1;
}

}  // namespace platform

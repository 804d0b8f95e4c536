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

// The folder of the lock: the user's runtime folder, else a folder of the
// user's own in the temporary folder (which every user can write).
std::string LockFolder(bool& shared) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  shared = !(runtime && *runtime);
  if (!shared) return runtime;
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + InstanceName() + "-" + std::to_string(::geteuid());
}

// The lock folder, open; negative, with the problem, when it cannot be
// used. Only this user may make files in it: a folder that is another
// user's, or that others may write, could hold a lock file of theirs.
int OpenLockFolder(const std::string& folder, bool shared, std::string* problem) {
  const std::string named = Utf8ToCp932(folder + "/");
  const auto fail = [&](const std::string& why) {
    if (problem) *problem = why;
    return -1;
  };
  // Made private; one that is there already is looked at below.
  if (shared && !MakeChosenFolder(folder, 0700) && errno != EEXIST) {
    return fail(errno == EACCES || errno == EROFS ? "フォルダ " + named + " を作成できません"
                                                  : named + ": " + std::strerror(errno));
  }
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return fail("フォルダ " + named + " がありません");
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
      return fail("フォルダ " + named + " の場所にあるのは" + whose + kind + "です");
    }
    return fail(named + ": " + std::strerror(error));
  }
  struct stat st;
  const bool looked = ::fstat(fd, &st) == 0;
  const int error = errno;
  if (looked && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return fd;
  ::close(fd);
  if (!looked) return fail(named + ": " + std::strerror(error));
  return fail("フォルダ " + named + (st.st_uid != ::geteuid() ? " は他のユーザーのものです" : " は他のユーザーも書き込めます"));
}

}  // namespace

std::string InstanceLockPath() {
  bool shared = false;
  return LockFolder(shared) + "/" + InstanceName() + ".lock";
}

LockState InstanceLock::Acquire(std::string* problem) {
  if (Held()) return LockState::Held;
  bool shared = false;
  const std::string folder = LockFolder(shared);
  const int dir = OpenLockFolder(folder, shared, problem);
  if (dir < 0) return LockState::Unavailable;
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

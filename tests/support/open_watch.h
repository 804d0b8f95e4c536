// Tells whether a file system node was opened (or, for a folder, had an
// entry made in it) while the watch was on: the kernel's own notice
// (inotify), which an open of the path alone (O_PATH) does not give.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

class OpenWatch {
 public:
  // IN_OPEN for a file, pipe or device; IN_CREATE for a folder such as
  // /dev/pts, where a new pseudo-terminal appears.
  explicit OpenWatch(const std::filesystem::path& node, unsigned mask = IN_OPEN)
      : m_Fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    m_Watching = m_Fd >= 0 && ::inotify_add_watch(m_Fd, node.c_str(), mask) >= 0;
  }
  ~OpenWatch() {
    if (m_Fd >= 0) ::close(m_Fd);
  }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  bool Watching() const { return m_Watching; }
  // Whether a notice came since the watch began (or the last call).
  bool Seen() const {
    alignas(inotify_event) char room[4096];
    return ::read(m_Fd, room, sizeof room) > 0;
  }

 private:
  int m_Fd;
  bool m_Watching = false;
};

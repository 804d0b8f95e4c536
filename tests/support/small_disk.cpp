/*
 * Mounts a tmpfs of the given byte size and 1000 inodes over a fresh temporary folder, and records
 * rather than throws when the mount fails. The destructor detaches it before the TempFolder member
 * removes the folder.
 */
#include "support/small_disk.h"

#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

SmallDisk::SmallDisk(std::size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes) + ",nr_inodes=1000,mode=0755";
  m_bMounted = ::mount("tmpfs", m_Folder.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  if (m_bMounted) ::umount2(m_Folder.path().c_str(), MNT_DETACH);
}

void SmallDisk::Fill() const {
  // When the open fails, Fill writes nothing.
  const int fd = ::open((m_Folder.path() / ".filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const std::vector<char> block(4096, 'x');
  while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
  }
  // The last partial block, byte by byte.
  while (fd >= 0 && ::write(fd, block.data(), 1) > 0) {
  }
  if (fd >= 0) ::close(fd);
}

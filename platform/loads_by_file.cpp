/*
 * Gives the identity of the file a Windows path maps to: its device and inode when stat finds it,
 * else the lexically normalised mapped path.
 */
#include "platform/loads_by_file.h"

#include <sys/stat.h>

#include "platform/file_names.h"

namespace platform {

FileIdentity IdentifyFile(std::string_view windowsPath) {
  const std::filesystem::path mapped = MapPath(windowsPath);
  FileIdentity identity;
  struct stat found {};
  if (::stat(mapped.c_str(), &found) == 0) {
    identity.device = static_cast<std::uint64_t>(found.st_dev);
    identity.inode = static_cast<std::uint64_t>(found.st_ino);
  } else {
    identity.missing = mapped.lexically_normal().string();
  }
  return identity;
}

}  // namespace platform

// A file system of a few blocks (a tmpfs) mounted on a fresh folder, for the
// cases of a full disk. Only root may mount one: elsewhere Mounted() is
// false and the caller skips with kNoSmallDiskMessage.
#pragma once

#include <cstddef>
#include <filesystem>

#include "support/temp_folder.h"

class SmallDisk {
 public:
  explicit SmallDisk(std::size_t bytes = 256 * 1024);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return m_bMounted; }
  const std::filesystem::path& path() const { return m_Folder.path(); }
  // Fills every free block with one file (inodes stay free).
  void Fill() const;

 private:
  TempFolder m_Folder;
  bool m_bMounted = false;
};

inline const char* const kNoSmallDiskMessage = "mounting a small tmpfs needs root: the full-disk case is skipped";

#include "platform/file_reads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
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

constexpr const char* kFolderNotFile = "a folder, not a file";

// Only a regular file, where the path or its links lead, is opened: a pipe,
// a device or a terminal there is refused without being opened (errno 0,
// and `refusal` says what it is).
int OpenForReading(const char* path, const char*& refusal) {
  struct stat st;
  const int fd = OpenRegularFileAt(AT_FDCWD, path, O_RDONLY | O_NONBLOCK, true, st);
  if (fd < 0 && errno == 0) refusal = S_ISDIR(st.st_mode) ? kFolderNotFile : kNotRegularFile;
  return fd;
}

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

// The reason a read refuses a file larger than its bound: the format's, when
// the file's head gives one.
std::string BoundTooLargeReason(const SizeBound& bound, std::span<const std::uint8_t> head, std::size_t maxBytes) {
  std::string reason = bound.tooLargeReason != nullptr ? bound.tooLargeReason(head) : std::string();
  return reason.empty() ? file_layer::TooLargeReason(maxBytes) : reason;
}

// Closes the file it holds when it goes, however the read ends: a refused
// allocation leaves by an exception.
struct OpenFile {
  explicit OpenFile(int openFd) : fd(openFd) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  const int fd;
};

// Reads the whole regular file open at fd (a failed open when negative: its
// reason the refusal when one is given, else errno) and closes it.
ReadOutcome ReadOpenFile(int fd, const char* refusal, SizeBound bound, std::vector<std::uint8_t>& bytes,
                         std::string& reason) {
  const OpenFile file{fd};
  const auto fail = [&reason](std::string why, ReadOutcome outcome = ReadOutcome::Failed) {
    reason = std::move(why);
    return outcome;
  };
  if (fd < 0 && refusal != nullptr) return fail(refusal);
  if (fd < 0) return fail(errno == ENOENT ? std::string(kNoSuchFile) : std::strerror(errno));
  // Only a regular file is open here. A read from offset 0 that comes short
  // of what it asked has met the end of the file: that is the whole file,
  // and nothing else is asked. An empty file and a file larger than the
  // room are looked at below. A fixed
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
    bytes.assign(first.begin(), first.end());
    return ReadOutcome::Read;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (fixedBound && bound.firstBytesOnly) {
    bytes.assign(first.begin(), first.end());
    return ReadOutcome::Read;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes || first.size() > maxBytes) {
    return fail(BoundTooLargeReason(bound, first, maxBytes), ReadOutcome::TooLarge);
  }
  // The bytes of the first read are kept, and the rest is read after them
  // with room for one byte more than the file had: a file that has not
  // grown comes short of it in one read, which is its end.
  const auto failEmptied = [&](std::string why, ReadOutcome outcome = ReadOutcome::Failed) {
    bytes.clear();
    return fail(std::move(why), outcome);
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
      return failEmptied(BoundTooLargeReason(bound, first, maxBytes), ReadOutcome::TooLarge);
    }
    size += static_cast<std::size_t>(n);
    if (static_cast<std::size_t>(n) < room && size == statSize) break;
  }
  bytes.resize(size);
  return ReadOutcome::Read;
}

std::atomic<OversizedFileSink> g_OversizedFileSink{nullptr};

}  // namespace

namespace file_layer {

std::string TooLargeReason(std::size_t maxBytes) { return "larger than " + std::to_string(maxBytes) + " bytes"; }

}  // namespace file_layer

bool ReadProgramFile(std::string_view windowsPath, SizeBound bound, std::vector<std::uint8_t>& bytes,
                     std::string& reason) {
  // The path as given is opened straight away; only a path that does not
  // exist so is looked up component by component.
  const std::string given = GivenPath(windowsPath);
  const char* refusal = nullptr;
  int fd = given.empty() ? -1 : OpenForReading(given.c_str(), refusal);
  if (fd < 0 && refusal == nullptr && (given.empty() || errno == ENOENT || errno == ENOTDIR)) {
    fd = OpenForReading(MapPath(windowsPath).c_str(), refusal);
  }
  const ReadOutcome outcome = ReadOpenFile(fd, refusal, bound, bytes, reason);
  if (outcome == ReadOutcome::TooLarge) {
    if (const OversizedFileSink sink = g_OversizedFileSink.load()) sink(windowsPath, reason);
  }
  return outcome == ReadOutcome::Read;
}

void SetOversizedFileSink(OversizedFileSink sink) { g_OversizedFileSink.store(sink); }

bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
  std::string ignored;
  return ReadWholeFile(path, SIZE_MAX, bytes, ignored);
}

bool ReadWholeFile(const fs::path& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                   std::string& reason) {
  const char* refusal = nullptr;
  const int fd = OpenForReading(path.c_str(), refusal);
  return ReadOpenFile(fd, refusal, SizeBound{maxBytes}, bytes, reason) == ReadOutcome::Read;
}

}  // namespace platform

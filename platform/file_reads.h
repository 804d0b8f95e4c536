// Reads of whole files, each bounded: a file larger than what its reader
// takes is refused after its first bytes and a look at its size, before
// anything else is read or allocated. Only regular files are read: the type
// of what a path or its links lead to is looked at before it is opened, so
// a named pipe, a device or a terminal at a data path is refused without
// being opened (never waited on, never made the controlling terminal).
// Nothing here writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// The reads of whole files below fill `bytes` in the room it has (a caller
// that reads many files can keep one vector for them). A file that cannot be
// opened, or is no regular file, leaves `bytes` as it was; one that fails
// while it is read leaves it empty.

// The bytes a file's first read takes: the whole of most files the player
// reads, and the head that a bound by header is worked out from.
inline constexpr std::size_t kFileHeadBytes = 65536;

// The largest file a reader takes: what its format can hold. Either a fixed
// number of bytes, or (byHeader set) the number that the file's header
// allows, worked out from its first kFileHeadBytes (the whole of a smaller
// file).
struct SizeBound {
  std::size_t maxBytes = 0;
  std::size_t (*byHeader)(std::span<const std::uint8_t> head) = nullptr;
  // A format read as a fixed record whatever the file's size: a longer file
  // gives its first maxBytes bytes instead of being refused. Only for a
  // fixed bound of at most kFileHeadBytes.
  bool firstBytesOnly = false;
  // Why a file larger than its bound is refused, when its head (its first
  // bytes) says more than its size does; an empty answer, or none given:
  // "larger than N bytes".
  std::string (*tooLargeReason)(std::span<const std::uint8_t> head) = nullptr;
};

// Reads the whole file at a program path: the path as given when it exists
// so (one look-up), else the path MapPath finds. False, with the reason as
// ReadWholeFile gives it, when it cannot be opened or read. A file larger
// than its bound is refused after its first bytes and a look at its size,
// and told to the oversized-file sink.
bool ReadProgramFile(std::string_view windowsPath, SizeBound bound, std::vector<std::uint8_t>& bytes,
                     std::string& reason);
// The reason of a file that does not exist.
inline constexpr std::string_view kNoSuchFile = "no such file";

// Told of each file that ReadProgramFile refused as larger than its bound,
// with the program path and the reason; start-up sends them to the report.
// nullptr (the default) tells nobody.
using OversizedFileSink = void (*)(std::string_view windowsPath, std::string_view reason);
void SetOversizedFileSink(OversizedFileSink sink);
// Reads a whole file. False when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes);
// Reads a whole regular file of at most maxBytes bytes. False, with the
// reason in `reason` ("no such file", "a folder", "larger than N bytes",
// the system's message ...), when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                   std::string& reason);

}  // namespace platform

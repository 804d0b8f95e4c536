// Files addressed by Windows-style paths.
//
// The program names files as the project stores them: CP932 bytes, folders
// separated by '\'. MapPath turns such a path into a Linux path: the text is
// split at the separators between its characters (a CP932 trail byte may be
// 0x5C), each component becomes its native name (platform/program_names.h),
// and each is matched exactly, then without regard to case, against what
// exists on disk. Components that do not exist are kept as given. A
// path that starts with a drive letter ("C:") names nothing: it maps to a
// path that can be neither opened, listed nor created.
//
// WriteFileAtomic writes into a temporary file of the same folder, flushes it
// to the disk and renames it over the target: on any failure the old file is
// left as it was, no temporary file remains, and false is returned. The
// temporary name is short (".player-<pid>-<n>.tmp"), so that names up to the
// file system's limit can be written; temporary files that a killed process
// left in the folder are removed by the next write there. A replaced file
// keeps its mode, and one the user may not write is refused (false); a
// symbolic link is written through: the file it names is replaced, beside
// itself, and the link stays. Only a regular file is replaced.
//
// The game's folder (ConfineWritesTo) holds every file that its layout
// names: once it is set, every change on disk below (WriteFileAtomic,
// OpenForAppending, MakeFolder, RenameInFolder, CopyFolder and the removal
// of stale temporary files) is made only where the real path of the folder
// it changes (links resolved) lies inside the real path of that folder.
// That folder is then opened from the game's folder, as ConfineWritesTo
// opened it once, one component of its real path at a time ('/' alone
// separates them: a backslash is part of a name), without following links,
// and the change is made through it: a link put in its way after the
// check, or in place of the game's folder itself, is not followed either.
// A file the person chose in a chooser (or a developer named) is written
// with WriteChosenFileAtomic: at a place inside the game's folder as the
// game's files are, but through no link at all; elsewhere, where the person
// chose, opened by the system (its protections of links in shared folders
// apply).
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

std::filesystem::path MapPath(std::string_view windowsPath);

// Why a write was not done: the system's error number, 0 when the write was
// refused (a file outside the game's folder, or not a regular file), and the
// reason in words (UTF-8): the system's message, or the refusal.
struct WriteProblem {
  int error = 0;
  std::string reason;
};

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
// True when something exists at the program path under the name given (a
// name that matches only without regard to case does not count).
bool ExistsAsGiven(std::string_view windowsPath);
// Makes the folder at a program path unless something exists there, under
// the name given or under one that matches it without regard to case.
// False, with the problem, when it could not be made.
bool MakeFolder(std::string_view windowsFolder, WriteProblem* problem = nullptr);
// True when the program path names a folder (or a link to one).
bool IsFolder(std::string_view windowsPath);

// The names of the entries of a folder as program names (CP932, see
// platform/program_names.h), in no particular order; empty when the folder
// does not exist.
std::vector<std::string> ListFolder(std::string_view windowsFolder);

// For each of the names (CP932), whether the folder at a program path has
// an entry of exactly that name; its entries are read until every name was
// found. All false when the folder does not exist.
std::vector<bool> FindEntries(std::string_view windowsFolder, std::span<const std::string_view> names);

// True when two CP932 file names name the same file: equal, or equal
// without regard to case.
bool SameFileName(std::string_view a, std::string_view b);

// Reads a whole file. False when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes);
// Reads a whole regular file of at most maxBytes bytes. False, with the
// reason in `reason` ("no such file", "a folder", "larger than N bytes",
// the system's message ...), when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                   std::string& reason);

// Sets the game's folder that the writes below are kept inside, and opens
// it once: every confined change walks from that descriptor. Until one is
// set they write anywhere (tools that write where they were told). False,
// and the folder set before kept, when the folder is empty, cannot be
// opened, or its real path names another folder by then: once set, writes
// are never let out again.
bool ConfineWritesTo(const std::filesystem::path& folder);
// Lets the writes go anywhere again: only for tests, each of which sets its
// own game's folder.
void EndWriteConfinementForTests();

// True when an existing file or folder ("" the current one) lies inside
// the game's folder, or no game's folder is set: the game's folder, as
// ConfineWritesTo opened it, is one of the folders from it up to the root.
bool LiesInsideGameFolder(const std::filesystem::path& path);

bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     WriteProblem* problem = nullptr);
// WriteFileAtomic for a file the person chose. Its place is inside the
// game's folder when the path lies below the folder's real path as it was
// set (whatever stands at that path now), or when a folder on its way,
// walked by the system from its start with the person's links followed, is
// the game's folder or lies inside it (by the folders' identities, not
// their names; a link at the name outside leads on to the place it names):
// from that folder it is walked through no link, and a link on the way or
// at the name is refused (error 0), whatever it names. A place that never
// comes into the game's folder is the person's: written there, a link at
// the name followed by the system and the file it names replaced beside it.
bool WriteChosenFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                           WriteProblem* problem = nullptr);
// Opens an existing regular file for appending, under the rules of
// WriteFileAtomic; negative, with the problem, when it may not be or cannot
// be opened. A file of more than one name (hard links) is refused: another
// name may lie outside the game's folder.
int OpenForAppending(const std::filesystem::path& path, WriteProblem* problem = nullptr);
// Removes the temporary files of WriteFileAtomic, and the temporary folders
// of CopyFolder, that processes which no longer run left in a folder (""
// the current one), at any depth: a folder is removed holding two folders
// open at a time.
void RemoveStaleTemporaryFiles(const std::filesystem::path& folder);
// Renames the entry at `path` (a link itself, not what it names) to
// `newName` in the same folder, replacing what has that name.
bool RenameInFolder(const std::filesystem::path& path, const std::string& newName, WriteProblem* problem = nullptr);
// The bounds of a folder copy, and the question that stops it.
struct FolderCopyBounds {
  std::size_t maxFileBytes = 0;     // each regular file
  int maxDepth = 0;                 // levels of folders below the copied one
  std::uint64_t maxTotalBytes = 0;  // the regular files together
  std::uint64_t maxEntries = 0;     // files, folders and links together
  // Asked before each entry and each piece of a file: true (a close
  // request) ends the copy. nullptr: nothing stops it.
  bool (*stopRequested)() = nullptr;
};
// Makes the folder `to`, which must not exist, as a copy of the folder
// `from` (which may be a link): its folders, its regular files and its
// links as links, within the bounds. The copy is made under a temporary
// name beside `to`, flushed to the disk, and renamed to `to` only when
// whole: a copy cut short by a kill is left under its temporary name, which
// RemoveStaleTemporaryFiles removes. Anything else, a bound passed, a stop
// or a failure ends the copy: what it made is removed, and the problem
// names the entry, by its path below `from`, and why.
bool CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to, const FolderCopyBounds& bounds,
                WriteProblem* problem = nullptr);

// Files and folders at a path that the developer or the person chose (a
// developer variable's file, a chooser's answer), placed as a chosen file is
// (WriteChosenFileAtomic): at a place inside the game's folder they are
// reached from there through no link, as the game's own files are;
// elsewhere the system opens them, links followed.
enum class ChosenFileMode { Emptied, Appended };
// Opens the file for writing, made when missing, appended to or emptied:
// emptied only after it was found to be a regular file of one name (a hard
// link may name a file anywhere) at its place. Negative, with the problem,
// when it cannot be opened or is refused; a file the open made is removed
// again when it is refused.
int OpenChosenFile(const std::filesystem::path& path, ChosenFileMode mode, WriteProblem* problem = nullptr);
// Makes a chosen folder and the missing folders on its way.
bool MakeChosenFolders(const std::filesystem::path& folder, WriteProblem* problem = nullptr);
// Writes all the bytes to a file opened above; false when a write fails.
bool WriteToOpenedFile(int fd, std::span<const std::uint8_t> bytes);

// The same for a file of a folder the caller opened, and the errno of the
// system's call when they fail (the single-instance lock's, in the user's
// runtime folder). Makes the folder unless something is there (EEXIST).
bool MakeChosenFolder(const std::filesystem::path& folder, mode_t mode);
// Opens the file for reading and writing, never through a link, made with
// the mode when missing; `fresh`: only a file made now.
int OpenChosenFileAt(int dir, const std::string& name, bool fresh, mode_t mode);
// Removes the entry (a link itself, never what it names); not a folder.
bool RemoveChosenFileAt(int dir, const std::string& name);

// Test seam for failing writes (a full disk): WriteFileAtomic, the copy of
// a folder and WriteToOpenedFile write through this function, ::write
// unless a test sets another. nullptr restores
// ::write; the previous function is returned.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);
WriteFunction SetWriteFunctionForTests(WriteFunction function);

// Test seam for races: the hook is called between a check and the open it
// guards, with the real path of the folder and the name about to be opened
// there, so that a test can swap a link in at that moment. nullptr (the
// default) calls nothing; the previous hook is returned.
enum class RacePoint {
  FolderChecked,       // the folder lies inside the game's; it is opened next (no name)
  TemporaryFileNamed,  // a temporary file of that name is created next
  AppendChecked,       // the file is a regular one; it is opened for appending next
};
using RaceHook = void (*)(RacePoint point, const std::string& realFolder, const std::string& name);
RaceHook SetRaceHookForTests(RaceHook hook);

}  // namespace platform

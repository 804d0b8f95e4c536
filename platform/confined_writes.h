// Writes of the game's own files, kept inside the game's folder.
//
// WriteFileAtomic writes into a temporary file of the same folder, flushes it
// to the disk and renames it over the target: on any failure the old file is
// left as it was, no temporary file remains, and false is returned. The
// temporary name is short (".player-<pid>-<n>.tmp"), so that names up to the
// file system's limit can be written; temporary files that a killed process
// left in the folder are removed by the next write there. A replaced file
// keeps its read and write bits as far as the umask allows (never a set-ID,
// sticky or execute bit), and one the user may not write is refused (false); a
// symbolic link is written through: the file it names is replaced, beside
// itself, and the link stays. Only a regular file is replaced, and not one
// that another user owns in a folder that is sticky and every user's,
// unless that user owns the folder (the system's fs.protected_regular,
// kept whatever its setting).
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
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// Why a write was not done: the system's error number, 0 when the write was
// refused (a file outside the game's folder, or not a regular file), and the
// reason in words (UTF-8): the system's message, or the refusal.
struct WriteProblem {
  int error = 0;
  std::string reason;
};

// Makes the folder at a program path unless something exists there, under
// the name given or under one that matches it without regard to case.
// False, with the problem, when it could not be made.
bool MakeFolder(std::string_view windowsFolder, WriteProblem* problem = nullptr);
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

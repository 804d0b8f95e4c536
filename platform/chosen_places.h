// Files at places a person chose in a chooser, or a developer named in a
// variable: at a place inside the game's folder, however the path reaches
// it, they are written as the game's files are, but through no link at
// all; elsewhere where the person chose, the person's links followed as
// the system follows them in shared folders, but by the program, one
// component at a time, so that no link of the game's is followed on the
// way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <sys/types.h>

#include "platform/confined_writes.h"

namespace platform {

// WriteFileAtomic for a file the person chose. Its place is inside the
// game's folder when the path lies below the folder's real path as it was
// set (whatever stands at that path now), or when a folder on its way is
// the game's folder or lies inside it (by the folders' identities, not
// their names): from that folder it is walked through no link, and a link
// on the way or at the name is refused (error 0), whatever it names. The
// way there is walked one component at a time; a link met before the
// game's folder is the person's, and what it names is walked in its stead
// (its target below the game's folder's real path lies inside), unless it
// lies in a folder that is sticky and every user's and belongs neither to
// the person nor to the folder's owner (refused, error 0: the system's
// rule for shared folders, kept whatever the system's setting). A link at
// the name outside leads on to the place it names. A place that never
// comes into the game's folder is the person's: the file is replaced there
// beside itself. By the same rule, another user's file in such a shared
// folder is not replaced, nor opened for writing below (refused, error 0).
bool WriteChosenFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                           WriteProblem* problem = nullptr);
// Files and folders at a path that the developer or the person chose (a
// developer variable's file, a chooser's answer), placed as a chosen file is
// (WriteChosenFileAtomic), and reached from the place through no link.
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

}  // namespace platform

// The checks on the current folder before the player writes anything there:
// it must be a project, and a project folder the player can write into (its
// report, options, saves and rankings live there). A failure is told in an
// error box that names the folder (and goes to standard error, as every box
// does).
//
// Decisions: docs/decisions.md, "Start-up and shut-down".
#pragma once

#include "platform/files.h"

// True when the current folder holds data\System.dat, or has no data folder
// and a default folder with System.dat, from which start-up makes the data
// folder. Otherwise tells that data\System.dat is missing.
bool CheckProjectFolder();

// Tells that the project folder cannot be written into: the report, `file`,
// could not be created there. A folder the user may not write is asked for
// write permission; any other problem (a full disk, a report that is a link
// leading out of the folder) is named as the system or the refusal says it.
void TellProjectFolderUnwritable(const char* file, const platform::WriteProblem& problem);

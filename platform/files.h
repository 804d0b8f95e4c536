// The file layer: every file the player reads or writes goes through it.
// Its rooms, each with its contract:
//   platform/file_names.h       names and paths (mapping, folding, lookup without regard to case)
//   platform/file_reads.h       bounded reads of whole files
//   platform/loads_by_file.h    what a file gave, kept by the file found, for entries naming it
//   platform/confined_writes.h  the game's own files, written only inside its folder
//   platform/folder_copy.h      the copy of a folder into the game's folder
//   platform/chosen_places.h    files at places a person or a developer chose
#pragma once

#include "platform/chosen_places.h"
#include "platform/confined_writes.h"
#include "platform/file_names.h"
#include "platform/file_reads.h"
#include "platform/folder_copy.h"
#include "platform/loads_by_file.h"

// Which stages of a project draw a picture. A stage loads its pictures by
// the names its file holds, and the player never lists a folder to find
// one, so a picture's bytes are read only by the stages whose files name
// it.
#pragma once

#include <string>
#include <vector>

// Of stages (program paths of stage files of the project in the current
// folder), those whose files name the picture (a program path): its file
// name, after whatever folder path a stage gives it ('\' or '/', "..",
// another spelling of the folder), ASCII letters of either case alike. All
// of them when a file of the project other than these stages names it, or
// none does: the choice may keep a stage that does not draw the picture,
// never drop one that does.
std::vector<std::string> StagesNamingPicture(const std::string& picture, const std::vector<std::string>& stages);

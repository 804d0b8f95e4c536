// The input of the whole-project fuzz target: which play, in which
// graphics family, the seed of the random keys after the scripted ones, and
// the project's data files it replaces, each whole. Laid out as the play
// byte, the family byte, the key seed (u32), then for each file its number
// (ProjectFileNumber), its size (u32) and its bytes; what follows the last
// whole file is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ProjectFile {
  std::uint8_t number = 0;
  std::vector<std::uint8_t> bytes;
};

struct ProjectInput {
  std::uint8_t play = 0, family = 0;
  std::uint32_t keySeed = 0;
  std::vector<ProjectFile> files;
};

// The data files an input may replace: the database's ten files, System.dat
// and the common palette, then the project's stage files (its data\stg4\,
// sorted) from kFirstStageFile on.
constexpr std::uint8_t kFirstStageFile = 12;
// The program path of file `number` ("data\\System.dat"), given the
// project's stage files; a stage file's number wraps around them.
std::string ProjectFilePath(std::uint8_t number, const std::vector<std::string>& stages);

ProjectInput ReadProjectInput(const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> WriteProjectInput(const ProjectInput& input);

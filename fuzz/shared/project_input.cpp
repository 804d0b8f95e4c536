/*
 * Turns the whole-project fuzz input's bytes into a ProjectInput and back, and maps a file number
 * to its program path. ReadProjectInput keeps each whole file record and stops at the first that
 * runs past the end; WriteProjectInput writes the same layout.
 */
#include "shared/project_input.h"

#include "model/settings/paths.h"

namespace {

// Indexed by file number: numbers 0 to 11 pick these path indices, in this order.
constexpr int kProjectFiles[kFirstStageFile] = {
    PATH_DB_ANIME_SET, PATH_DB_ANIME,   PATH_DB_BMP_CHARA_EXC, PATH_DB_SWORD_TYPE, PATH_DB_EFFECT, PATH_DB_CHARA_EFFECT,
    PATH_DB_SCR_EFFECT, PATH_DB_PICTURE, PATH_DB_SOUND,         PATH_DB_BGM,        PATH_SYSTEM,    PATH_COMMON_PALETTE};

std::uint32_t U32(const std::uint8_t* p) {
  // Little-endian; the top byte is widened first so shifting it by 24 cannot overflow int.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::string ProjectFilePath(std::uint8_t number, const std::vector<std::string>& stages) {
  if (number < kFirstStageFile) return g_astrFilePath[kProjectFiles[number]];
  // With three stages, number 14 gives stages[2] and 15 wraps to stages[0]; with no stages, an
  // empty path.
  return stages.empty() ? std::string() : stages[(number - kFirstStageFile) % stages.size()];
}

ProjectInput ReadProjectInput(const std::uint8_t* data, std::size_t size) {
  ProjectInput input;
  if (size < 6) return input;
  input.play = data[0];
  input.family = data[1];
  input.keySeed = U32(data + 2);
  for (std::size_t at = 6; at + 5 <= size;) {
    const std::size_t length = U32(data + at + 1);
    // The check is a subtraction so a huge length cannot overflow `at + 5 + length`; the loop
    // condition keeps `size - at - 5` from going below zero.
    if (length > size - at - 5) break;
    input.files.push_back({data[at], std::vector<std::uint8_t>(data + at + 5, data + at + 5 + length)});
    at += 5 + length;
  }
  return input;
}

std::vector<std::uint8_t> WriteProjectInput(const ProjectInput& input) {
  std::vector<std::uint8_t> out{input.play, input.family};
  PutU32(out, input.keySeed);
  for (const ProjectFile& file : input.files) {
    out.push_back(file.number);
    PutU32(out, static_cast<std::uint32_t>(file.bytes.size()));
    out.insert(out.end(), file.bytes.begin(), file.bytes.end());
  }
  return out;
}

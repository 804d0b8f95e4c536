// The demo's stages, each with the file it is saved to: the story stage
// that the world map enters, the challenge stage with its follow-on part,
// and the free stage.
//
// A stage is drawn as 15 rows of text, one character per 32-pixel cell:
//   '#' ground, 'B' brick, '^' spikes (deadly), '~' a cloud that throws the
//   hero up, 'H' the hero, 'w' a walker, 's' a shooter, 'f' a flyer,
//   'c' a coin, 'h' a heart, 'G' the goal, '.' nothing.
// Each stage's palette holds the common palette's entries at the same
// indices, every one inheriting all of its template, followed by the
// stage's own entries, which its rows name by symbols of their own; every
// placed object inherits all of its stage palette entry. The goal of the last part of a
// series keeps its own stage clear, which ends the series.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "model/stage/palette_lookup.h"
#include "model/stage/stage.h"
#include "tools/make-demo/demo_entries.h"

namespace demo {

// The entry takes everything from entry `index` of the palette `nKind`.
template <class T>
void InheritAll(T& entry, int nKind, std::size_t index) {
  entry.m_nInheritKind = static_cast<decltype(entry.m_nInheritKind)>(nKind);
  entry.m_nInheritIndex = static_cast<std::int16_t>(index);
  for (auto& flag : entry.m_vInheritFlag) flag = 1;
}

// Stage palette entry `index` placed at a map cell, inheriting all of it.
template <class T>
T Placed(const std::vector<T>& palette, std::size_t index, std::size_t x, std::size_t y) {
  T entry = palette.at(index);
  InheritAll(entry, PALETTE_STAGE, index);
  entry.m_nCellX = static_cast<std::int16_t>(x);
  entry.m_nCellY = static_cast<std::int16_t>(y);
  return entry;
}

// A stage's own palette entry, placed wherever its symbol stands in the
// rows. A stage's own symbol takes the place of a shared one.
struct StageEntry {
  char symbol;
  std::variant<cEdBlock, cEdChara, cEdItem> entry;
};

struct StageLayout {
  const char* name;
  std::vector<std::string> rows;
  eGoalKind goal;
  // Appended to the stage palette in this order, each after the common
  // entries of its list (so the first own character is DEMO_CHARA_COUNT).
  std::vector<StageEntry> entries = {};
};

// The stage of a layout. Throws std::invalid_argument when the rows are not
// 15 of one length (at least the 20 x 15 view) or hold an unknown character.
cEdStage BuildStage(const StageLayout& layout);

struct DemoStageFile {
  const char* path;
  StageLayout layout;
};

std::vector<DemoStageFile> DemoStageFiles();

}  // namespace demo

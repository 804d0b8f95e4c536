// The database entries that the story stages show besides the demo's own:
// a character effect and a screen effect of every kind, a dancing
// animation set and a waving animation; and where the stages find them,
// with the demo's picture, effect, sounds and music, by kind or by name
// (so that entries others add before or after them change nothing).
#pragma once

#include <array>

#include "model/database/database.h"
#include "model/database/effect_kinds.h"

namespace demo {

void AddStoryMedia(cDatabase& database);

struct StoryMedia {
  std::array<int, CHARA_EFFECT_KIND_COUNT> charaEffect{};  // by kind; 0 for the none kind
  std::array<int, SCR_EFFECT_KIND_COUNT> screenEffect{};
  int standardSet = 0;  // animation sets
  int danceSet = 0;
  int waveAnime = 0;
  int signPicture = 0;
  int burstEffect = 0;
  int coinSound = 0;
  int powerSound = 0;
  int titleMusic = 0;
  int stageMusic = 0;
  int mapMusic = 0;
};

// Throws std::runtime_error naming the first entry the database lacks.
StoryMedia FindStoryMedia(const cDatabase& database);

}  // namespace demo

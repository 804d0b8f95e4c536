// Tables the game derives from the database once it is loaded: one frame
// table per animation and per effect, for the animation sequencer, the
// basic animations of each animation set, and the effect run templates
// (game/effects/effect_run.h).
//
// Frame durations are tenths of a second in the database and frames here
// (x 6, kept within the int range). Animation 0 and effect 0, the "none"
// entries, loop with every row uninterruptible; every other table ends with
// ANIME_END. An animation row may not be interrupted from its first held
// frame on.
#pragma once

#include <cstddef>
#include <vector>

#include "game/effects/anime_sequencer.h"

extern std::vector<FrameTable> g_AnimeFrameTables;
extern std::vector<FrameTable> g_EffectFrameTables;

void BuildAnimeFrameTables(std::vector<FrameTable>& out);
void BuildEffectFrameTables(std::vector<FrameTable>& out);

// The basic animations of animation set `set` (a valid index) as actors
// play them: per slot one row a frame {image, frames, 1} and a loop row.
// Made when the set is first used and shared by every actor that plays it,
// so that a set of many slots costs its tables once, not once an actor and
// a change of set. BuildDatabaseTables forgets them.
SharedFrameTables AnimeSetSequences(std::size_t set);

// The frame table of animation `anime` or of effect `effect` as the one
// sequence of a sequencer (a bad number is reported and entry 0 taken):
// made when first used and shared by every overlay or effect that plays
// it, so that a long table costs its memory once, not once a play.
SharedFrameTables AnimeSequence(int anime);
SharedFrameTables EffectSequence(int effect);

// After cDatabase::LoadAll: the reversed copies of the effect lists, both
// frame tables and the four run templates, in that order; the animation
// sets' tables are made again as they are used.
void BuildDatabaseTables();

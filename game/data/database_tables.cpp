/*
 * Turns the database's animations and effects into frame tables of rows (value, duration in
 * frames, held), each closed by a loop or end row. The getters hand out shared sequences built on
 * first request and cached per entry. Animation and effect sequences wrap one prebuilt table.
 * Animation-set sequences are built straight from the set's slots, with one looping table per
 * slot. BuildDatabaseTables rebuilds the tables and clears every cache first, so no sequence made
 * from older tables is handed out afterwards.
 */
#include "game/data/database_tables.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "base/checked_access.h"
#include "game/effects/effect_run.h"
#include "model/database/database.h"

std::vector<FrameTable> g_AnimeFrameTables;
std::vector<FrameTable> g_EffectFrameTables;

namespace {

// Index: the animation set, the animation, the effect; null until first used.
std::vector<SharedFrameTables> g_AnimeSetSequences;
std::vector<SharedFrameTables> g_AnimeSequences;
std::vector<SharedFrameTables> g_EffectSequences;

// Table i of tables as one shared sequence, made once into made.
SharedFrameTables OneSequence(const std::vector<FrameTable>& tables, int i, std::vector<SharedFrameTables>& made) {
  // An out-of-range i yields whatever entry the checked access gives. The cache slot comes from
  // that entry's address, so the sequence and its slot always match. The resize keeps made as long
  // as tables.
  const FrameTable& table = CheckedAt(tables, i);
  made.resize(tables.size());
  SharedFrameTables& sequence = made[static_cast<std::size_t>(&table - tables.data())];
  if (!sequence) sequence = std::make_shared<const std::vector<FrameTable>>(1, table);
  return sequence;
}

// Tenths of a second as frames at 60 per second.
std::int32_t FramesOf(std::int32_t tenths) {
  using Limits = std::numeric_limits<std::int32_t>;
  // Multiplies in 64 bits and then clamps, so a huge value cannot overflow. For example, 5 tenths
  // give 30 frames.
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(tenths) * 6, Limits::min(), Limits::max()));
}

// The table of entry i from its rows (value, duration, held) without the
// end row: entry 0 shows each row for one tick, uninterruptibly, and loops.
FrameTable MakeTable(std::size_t i, FrameTable rows) {
  // Row durations become 0 and every row is held. A loop row follows; every other entry closes
  // with ANIME_END instead.
  if (i == 0) {
    for (SEQFRAME& row : rows) row = SEQFRAME{row.nValue, 0, 1};
    rows.push_back(SEQFRAME{ANIME_LOOP, 0, 1});
  } else {
    rows.push_back(SEQFRAME{ANIME_END, 0, 0});
  }
  return rows;
}

}  // namespace

void BuildAnimeFrameTables(std::vector<FrameTable>& out) {
  const std::vector<cEdAnime>& anime = g_Database.m_vAnime;
  out.resize(anime.size());
  for (std::size_t i = 0; i < anime.size(); ++i) {
    FrameTable rows;
    bool held = false;
    for (const cEdAnimeFrame& frame : anime[i].m_vFrames) {
      // A hold carries forward: hold flags 0, 1, 0 give held 0, 1, 1.
      held = held || frame.m_bHold != 0;
      rows.push_back(SEQFRAME{frame.m_nImage, FramesOf(frame.m_nDuration), held ? 1 : 0});
    }
    out[i] = MakeTable(i, std::move(rows));
  }
}

void BuildEffectFrameTables(std::vector<FrameTable>& out) {
  const std::vector<cEdEffect>& effects = g_Database.m_vEffect;
  out.resize(effects.size());
  for (std::size_t i = 0; i < effects.size(); ++i) {
    FrameTable rows;
    for (const cEdEffectFrame& frame : effects[i].m_vFrames) {
      rows.push_back(SEQFRAME{frame.m_nCell, FramesOf(frame.m_nDuration), 0});
    }
    out[i] = MakeTable(i, std::move(rows));
  }
}

SharedFrameTables AnimeSetSequences(std::size_t set) {
  // The cache grows to the database's set count only when set lies past its end. A set that is
  // still out of range falls to the checked access.
  if (g_AnimeSetSequences.size() <= set) g_AnimeSetSequences.resize(g_Database.m_vAnimeSet.size());
  SharedFrameTables& made = CheckedAt(g_AnimeSetSequences, static_cast<int>(set));
  if (made) return made;
  const cEdAnimeSet& animeSet = CheckedAt(g_Database.m_vAnimeSet, static_cast<int>(set));
  std::vector<FrameTable> sequences;
  sequences.reserve(animeSet.m_vSlots.size());
  for (const cEdAnime& anime : animeSet.m_vSlots) {
    FrameTable table;
    table.reserve(anime.m_vFrames.size() + 1);
    // Every slot frame is held and each slot loops, unlike the per-entry tables, whose end row
    // depends on the entry.
    for (const cEdAnimeFrame& frame : anime.m_vFrames) table.push_back({frame.m_nImage, FramesOf(frame.m_nDuration), 1});
    table.push_back({ANIME_LOOP, 0, 1});
    sequences.push_back(std::move(table));
  }
  made = std::make_shared<const std::vector<FrameTable>>(std::move(sequences));
  return made;
}

SharedFrameTables AnimeSequence(int anime) { return OneSequence(g_AnimeFrameTables, anime, g_AnimeSequences); }

SharedFrameTables EffectSequence(int effect) { return OneSequence(g_EffectFrameTables, effect, g_EffectSequences); }

void BuildDatabaseTables() {
  g_Database.MakeReversedCopies();
  // The caches are cleared before the tables are rebuilt. A cached sequence would otherwise keep
  // serving rows from the previous database.
  g_AnimeSetSequences.clear();
  g_AnimeSequences.clear();
  g_EffectSequences.clear();
  BuildAnimeFrameTables(g_AnimeFrameTables);
  BuildEffectFrameTables(g_EffectFrameTables);
  BuildCharaEffectRuns(g_CharaEffectRuns, g_CharaEffectRunsRev);
  BuildScrEffectRuns(g_ScrEffectRuns, g_ScrEffectRunsRev);
}

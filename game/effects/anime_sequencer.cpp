/*
 * Plays frame tables row by row. Build, Assign and Replace install the table list, Play and Change
 * choose a sequence, and Step counts ticks against the current row's duration, then moves to the
 * next row and acts on a code it lands on. Every row read goes through CurrentRow, which gives
 * null for no tables or an empty table, so the frame is then 0. The extended row of sequence 0 is
 * kept in the sequencer, not in the shared tables, so other holders of the same tables play them
 * unchanged.
 */
#include "game/effects/anime_sequencer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/checked_access.h"
#include "game/core/numeric.h"

namespace {

// Element size the reports give for one frame table.
constexpr std::size_t kTableReportSize = 16;

}  // namespace

void cAnimeSequencer::Build(const int (*const* tables)[3]) {
  if (tables == nullptr) return;
  std::vector<FrameTable> sequences;
  // The inner loop pushes the terminating negative row before stopping, so a table whose first row
  // is negative holds just that row.
  for (const int (*const* table)[3] = tables; *table != nullptr; ++table) {
    FrameTable rows;
    for (const int(*row)[3] = *table;; ++row) {
      rows.push_back(SEQFRAME{(*row)[0], (*row)[1], static_cast<std::uint8_t>((*row)[2])});
      if ((*row)[0] < 0) break;
    }
    sequences.push_back(std::move(rows));
  }
  Assign(std::move(sequences));
}

void cAnimeSequencer::Assign(std::vector<FrameTable> sequences) {
  m_pSequences = std::make_shared<const std::vector<FrameTable>>(std::move(sequences));
  // Unlike Replace, Assign always starts again from sequence 0.
  m_nExtendedRow = -1;
  m_nSequence = 0;
  m_nRow = 0;
  m_nTick = 0;
}

void cAnimeSequencer::Replace(SharedFrameTables sequences) {
  m_pSequences = std::move(sequences);
  m_nExtendedRow = -1;
  if (m_nSequence < 0 || static_cast<std::size_t>(m_nSequence) >= SequenceCount()) m_nSequence = 0;
  m_nRow = 0;
  m_nTick = 0;
}

void cAnimeSequencer::ExtendFirstHeldRow(int extra) {
  // Cleared first, so a sequence 0 without a flagged row leaves no row extended.
  m_nExtendedRow = -1;
  if (!HasSequences()) return;
  const FrameTable& table = (*m_pSequences)[0];
  const auto held = std::find_if(table.begin(), table.end(), [](const SEQFRAME& row) { return row.bFlag != 0; });
  if (held == table.end()) return;
  m_nExtendedRow = static_cast<int>(held - table.begin());
  m_nExtraTicks = extra;
}

const SEQFRAME* cAnimeSequencer::CurrentRow() const {
  if (!HasSequences()) return nullptr;
  const FrameTable& table = CheckedAt(*m_pSequences, m_nSequence);
  if (table.empty()) return nullptr;
  return &CheckedAt(table, m_nRow);
}

int cAnimeSequencer::Play(int s, bool forced) {
  if (!forced) {
    const SEQFRAME* row = CurrentRow();
    // A refused Play leaves sequence, row and tick unchanged.
    if (row != nullptr && row->bFlag != 0) return 0;
  }
  // With no tables, the number is stored unchecked; CurrentRow then returns null anyway.
  if (HasSequences() && (s < 0 || static_cast<std::size_t>(s) >= SequenceCount())) {
    ReportBadIndex("V", s, SequenceCount(), kTableReportSize);
    s = 0;
  }
  m_nSequence = s;
  m_nRow = 0;
  m_nTick = 0;
  return 1;
}

int cAnimeSequencer::Change(int s, bool forced) {
  // Returns 1 even when the current row is flagged, and does not restart the sequence.
  if (s == m_nSequence) return 1;
  return Play(s, forced);
}

int cAnimeSequencer::Step() {
  const SEQFRAME* row = CurrentRow();
  if (row == nullptr) return 0;
  const bool extended = m_nSequence == 0 && m_nRow == m_nExtendedRow;
  // CapToInt keeps the sum within int. For example, duration 6 with 12 extra ticks shows the row
  // for 18 ticks. A duration of 0 or below moves on at each Step.
  const int duration = extended ? CapToInt(std::int64_t{row->nDuration} + m_nExtraTicks) : row->nDuration;
  if (++m_nTick >= duration) {
    m_nTick = 0;
    const FrameTable& table = CheckedAt(*m_pSequences, m_nSequence);
    // The last row stays current: an END the owner keeps stepping, a table
    // that is only its code row, or a table without a code row.
    if (static_cast<std::size_t>(m_nRow) + 1 < table.size()) {
      ++m_nRow;
      const SEQFRAME& next = table[static_cast<std::size_t>(m_nRow)];
      switch (next.nValue) {
        case ANIME_JUMP:
          // A forced Play restarts at row 0 with tick 0; a bad sequence number is reported and
          // sequence 0 taken.
          Play(next.nDuration, true);
          break;
        case ANIME_LOOP:
          m_nRow = 0;
          break;
        case ANIME_HOLD:
          // For example, with rows {5, 6, 0} and {HOLD}, each time row 1 is reached it falls back
          // to row 0, so frame 5 keeps showing, 6 ticks at a time.
          --m_nRow;  // the row before a code at row 1 or later
          break;
        default:
          break;
      }
    }
  }
  return GetFrame();
}

int cAnimeSequencer::GetFrame() {
  const SEQFRAME* row = CurrentRow();
  return row != nullptr ? row->nValue : 0;
}

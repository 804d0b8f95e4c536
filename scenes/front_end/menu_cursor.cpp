/*
 * Keeps the global stack of menu cursors and moves its top. Reset, Push and Pop shape the stack,
 * and Current and Below return pointers to its last two elements, read through CheckedAt. MoveGrid
 * and MoveList change the top's column or row, then recompute its screen place from that index.
 */
#include "scenes/front_end/menu_cursor.h"

#include <algorithm>
#include <cstdint>

#include "base/checked_access.h"
#include "game/core/numeric.h"

cMenuCursor g_MenuCursor;

namespace {

// Wraps an index into [0, size); an empty range leaves 0.
int Wrap(std::int64_t index, int size) {
  // Wrap moves just one step round: for size 3, -1 gives 2 and 3 gives 0. Any index past the end
  // also gives 0, so a saved row of 7 in a 3-row grid becomes 0.
  if (size <= 0) return 0;
  if (index < 0) return size - 1;
  if (index >= size) return 0;
  return static_cast<int>(index);
}

}  // namespace

void cMenuCursor::Reset() { m_vStack.assign(1, CURSORPOS{}); }

void cMenuCursor::Push(int nMode) {
  m_vStack.push_back(CURSORPOS{});
  // On an empty stack the push leaves one element, so mode 1 has nothing to copy and the top stays
  // zero.
  if (nMode == 1 && m_vStack.size() >= 2) m_vStack.back() = m_vStack[m_vStack.size() - 2];
}

void cMenuCursor::Pop(int nMode) {
  // The last element is never removed, so Current always has a top to return.
  if (m_vStack.size() < 2) return;
  const CURSORPOS removed = m_vStack.back();
  m_vStack.pop_back();
  if (nMode == 0) m_vStack.back() = CURSORPOS{};
  else if (nMode == 2) m_vStack.back() = removed;
}

CURSORPOS* cMenuCursor::Current() {
  // An empty stack, before the first Reset, becomes one zero cursor, so index size - 1 is never
  // -1.
  if (m_vStack.empty()) Reset();
  return &CheckedAt(m_vStack, static_cast<int>(m_vStack.size()) - 1);
}

CURSORPOS* cMenuCursor::Below() {
  if (m_vStack.size() < 2) return nullptr;
  return &CheckedAt(m_vStack, static_cast<int>(m_vStack.size()) - 2);
}

void cMenuCursor::MoveGrid(int nKeys, int x0, int y0, int dx, int dy, int nColumns, int nRows) {
  // Zero sizes still run: Wrap sets both the row and the column to 0.
  if (nColumns < 0 || nRows < 0) return;
  CURSORPOS& c = *Current();
  std::int64_t col = c.nCol, row = c.nRow;
  if (nKeys & CURSOR_LEFT) --col;
  else if (nKeys & CURSOR_RIGHT) ++col;
  if (nKeys & CURSOR_UP) --row;
  else if (nKeys & CURSOR_DOWN) ++row;
  c.nRow = Wrap(row, nRows);
  c.nCol = Wrap(col, nColumns);
  c.nX = WrapAdd32(x0, WrapMul32(dx, c.nCol));
  c.nY = WrapAdd32(y0, WrapMul32(dy, c.nRow));
}

void cMenuCursor::MoveList(int nKeys, int bVertical, int& nTop, int nPos0, int nPitch, int nFixed,
                           int nVisible, int nCount, int bPageKeys) {
  CURSORPOS& c = *Current();
  int& stored = bVertical ? c.nRow : c.nCol;
  // The index, the top and the counts may come from a save: the moves are
  // taken in 64 bits and the results clamped into the list.
  std::int64_t index = stored, top = nTop;
  const std::int64_t count = nCount, visible = nVisible;
  if (nKeys & CURSOR_UP) {
    // Up on the first visible row scrolls the window up one, and down on the last visible row
    // (index - top == visible - 1) scrolls it down one, before the index moves.
    if (index - top < 1) --top;
    --index;
  } else if (nKeys & CURSOR_DOWN) {
    if (index - top >= visible - 1) ++top;
    ++index;
  }
  if (bPageKeys) {
    if (nKeys & CURSOR_RIGHT) {
      // Example: 20 entries with 8 visible, top 0 and index 3: right gives top 7 and index 10.
      // From top 12 (the last page), right jumps the index to 19.
      if (top == count - visible) {
        index = count - 1;
      } else {
        top += visible - 1;
        index += visible - 1;
      }
    } else if (nKeys & CURSOR_LEFT) {
      if (top != 0) {
        top -= visible - 1;
        index -= visible - 1;
      } else {
        index = 0;
      }
    }
  }
  // The clamps come after every move. Example: top 7 and index 10 paged right give top 14, clamped
  // to 12, and index 17, which stays.
  if (index > count - 1) index = count - 1;
  if (index < 0) index = 0;
  top = std::clamp<std::int64_t>(top, 0, std::max<std::int64_t>(count - visible, 0));
  stored = static_cast<int>(index);
  nTop = static_cast<int>(top);
  // Example: pos0 96, pitch 16, index 10 and top 7 give 96 + 16 * 3 = 144.
  const int along = WrapAdd32(nPos0, WrapMul32(nPitch, WrapSub32(stored, nTop)));
  if (bVertical) {
    c.nY = along;
    c.nX = nFixed;
  } else {
    c.nX = along;
    c.nY = nFixed;
  }
}

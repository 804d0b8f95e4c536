/*
 * Computes fixed-cell glyph positions, symbol cells and text sizes without drawing anything.
 * VisitCells walks the lines and cells that fall within the layout's clip. LayoutFixedCells and
 * LayoutSymbols turn each visited cell into a placement and pass it straight to the callback.
 * MeasureTextFixed walks the same lines, bounded by its limit instead of a clip.
 */
#include "graphics/font_layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/strings.h"

namespace {

bool IsIdeographicSpace(const char* p) {
  return static_cast<unsigned char>(p[0]) == 0x81 && static_cast<unsigned char>(p[1]) == 0x40;
}

bool IsLowerCase(char c) { return c >= 'a' && c <= 'z'; }

// Calls visit(character, cx, cy) for each character of the text whose cell
// may show (line feeds are not characters), with the cell's offset from the
// text's place. Offsets are 64-bit: a stored text may be longer than an
// int's pixels.
template <class Visit>
void VisitCells(const char* text, int x, int y, const FixedCellLayout& layout, Visit visit) {
  const std::int64_t cell = layout.nCellWidth, line = layout.nLineHeight;
  for (std::int64_t cy = 0;; cy += line) {
    const std::int64_t top = y + cy;
    // Lines only go downward, so the first line at or below the clip's bottom ends the walk.
    if (top >= layout.nClipBottom) return;
    const int length = GetLineLength(text);
    // A line above the clip is not visited, but its length is still read to find where the next
    // line starts.
    if (top + line > layout.nClipTop) {
      const char* end = text + length;
      std::int64_t cx = 0;
      for (const char* p = text; p < end && x + cx < layout.nClipRight; cx += cell) {
        const std::size_t size = IsDoubleByteChar(p) ? 2 : 1;
        // A cell is visited once its right edge passes the clip's left edge. With clip left 0,
        // cell 16 and x -20, the first cell (-20 to -4) is skipped and the second (-4 to 12) is
        // visited.
        if (x + cx + cell > layout.nClipLeft) visit(std::string_view(p, size), cx, cy);
        p += size;
      }
    }
    if (text[length] != '\n') return;
    text += length + 1;
  }
}

}  // namespace

void LayoutFixedCells(const char* text, int x, int y, const FixedCellLayout& layout, const MeasureGlyph& measure,
                      const PlaceGlyph& place) {
  const int cell = layout.nCellWidth;
  const int line = layout.nLineHeight;
  VisitCells(text, x, y, layout, [&](std::string_view glyph, std::int64_t cx, std::int64_t cy) {
    const std::int64_t left = x + cx, top = y + cy;
    const auto at = [&](std::int64_t gx, std::int64_t gy) {
      place({static_cast<int>(gx), static_cast<int>(gy), glyph});
    };
    if (glyph.size() == 2) {
      if (IsIdeographicSpace(glyph.data())) return;
    } else if (layout.bSkipLowerCase && IsLowerCase(glyph[0])) {
      return;
    }
    if (layout.bCenter) {
      const platform::TextExtent extent = measure(glyph);
      at(left + (cell >> 1) - (extent.cx >> 1), top + (line >> 1) - (extent.cy >> 1));
    } else if (glyph.size() == 2) {
      at(left, top);
    } else {
      at(left + (cell >> 3), top + (line >> 4) - 1);
    }
  });
}

void LayoutSymbols(const char* text, int x, int y, const FixedCellLayout& layout, const PlaceSymbol& place) {
  VisitCells(text, x, y, layout, [&](std::string_view glyph, std::int64_t cx, std::int64_t cy) {
    if (glyph.size() == 1 && IsLowerCase(glyph[0]))
      place({static_cast<int>(x + cx), static_cast<int>(y + cy), glyph[0] - 'a'});
  });
}

platform::TextExtent MeasureTextFixed(const char* text, int nCellWidth, int nLineHeight, platform::TextExtent limit) {
  std::int64_t widest = 0;
  std::int64_t lines = 1;
  for (;; ++lines) {
    const int length = GetLineLength(text);
    const char* end = text + length;
    std::int64_t chars = 0;
    for (const char* p = text; p < end && chars * nCellWidth < limit.cx; ++chars) p += IsDoubleByteChar(p) ? 2 : 1;
    widest = std::max(widest, chars);
    if (text[length] != '\n' || lines * nLineHeight >= limit.cy) break;
    text += length + 1;
  }
  const auto pixels = [](std::int64_t count, int size, int most) {
    return static_cast<int>(std::min<std::int64_t>(count * size, most));
  };
  return {pixels(widest, nCellWidth, limit.cx), pixels(lines, nLineHeight, limit.cy)};
}

int GetLineLength(const char* text) {
  int length = 0;
  while (length < kLongestLineBytes && text[length] != '\0' && text[length] != '\n') ++length;
  return length;
}

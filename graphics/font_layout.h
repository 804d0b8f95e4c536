// Where the game fonts put their glyphs and symbol cells.
//
// The game fonts lay text out in fixed cells: every character, one byte or a
// Shift-JIS pair, takes one cell of nCellWidth; a line feed starts the next
// line nLineHeight lower at the text's left edge. Without centring a
// one-byte glyph sits at (cell >> 3, (line >> 4) - 1) inside its cell and a
// two-byte glyph at the cell's corner; with centring each glyph is centred
// from its measured extent. The ideographic space (0x81 0x40) draws nothing.
// Lower-case letters a to z may be left to the symbol strip, whose cells
// LayoutSymbols places. The functions only compute positions, handing each
// to the caller as it is found (a text's placements are never all held at
// once: a long stored text would take many times its size); the fonts draw.
// A line is read as far as kLongestLineBytes: one that runs on past them is
// wider than any screen in any font, and the text ends with it, so that a
// long stored text costs what of it can show at every draw.
#pragma once

#include <functional>
#include <limits>
#include <string_view>

#include "base/strings.h"
#include "platform/text_engine.h"

// The most bytes of a line that are read (kMostShownChars characters of two
// bytes).
constexpr int kLongestLineBytes = 2 * kMostShownChars;

struct GlyphPlacement {
  int x = 0;
  int y = 0;
  std::string_view glyph;  // the glyph's one or two bytes
  bool operator==(const GlyphPlacement&) const = default;
};

struct SymbolPlacement {
  int x = 0;
  int y = 0;
  int nSymbol = 0;  // cell of the strip: the letter - 'a'
  bool operator==(const SymbolPlacement&) const = default;
};

struct FixedCellLayout {
  int nCellWidth = 0;
  int nLineHeight = 0;
  bool bCenter = false;
  // 'a' to 'z' take their cell but draw no glyph (the symbol strip draws).
  bool bSkipLowerCase = false;
  // Where a cell may show (the target, widened by how far a glyph's ink
  // reaches past its cell): cells wholly outside are not placed, and the
  // rest of a line past the right edge and the lines past the bottom are
  // not read, so that a long text costs what of it can show.
  int nClipLeft = std::numeric_limits<int>::min();
  int nClipTop = std::numeric_limits<int>::min();
  int nClipRight = std::numeric_limits<int>::max();
  int nClipBottom = std::numeric_limits<int>::max();
};

// The extent of one glyph's bytes (GetTextExtentPoint32A / DT_CALCRECT);
// asked only when centring.
using MeasureGlyph = std::function<platform::TextExtent(std::string_view)>;
using PlaceGlyph = std::function<void(const GlyphPlacement&)>;
using PlaceSymbol = std::function<void(const SymbolPlacement&)>;

// Each glyph that draws, in the text's order.
void LayoutFixedCells(const char* text, int x, int y, const FixedCellLayout& layout, const MeasureGlyph& measure,
                      const PlaceGlyph& place);

// The symbol cells over the lower-case letters of a text, in its order
// (the layout's cells and clip; its other fields do not count).
void LayoutSymbols(const char* text, int x, int y, const FixedCellLayout& layout, const PlaceSymbol& place);

// The size of a text in fixed cells: the largest character count of its
// lines times nCellWidth, the number of lines times nLineHeight (an empty
// text is one line), its lines as GetLineLength reads them; a size past an
// int's range is INT_MAX. With a limit each side stops at it: the rest of a line past
// limit.cx and the lines past limit.cy are not read (those lines' width
// does not count), so that sizing a drawing area costs what fits in it.
platform::TextExtent MeasureTextFixed(const char* text, int nCellWidth, int nLineHeight,
                                      platform::TextExtent limit = {std::numeric_limits<int>::max(),
                                                                    std::numeric_limits<int>::max()});

// The bytes before the first line feed or the end of the text, at most
// kLongestLineBytes. Another line follows only where text[length] is a line
// feed: a line cut at the bound ends the text.
int GetLineLength(const char* text);

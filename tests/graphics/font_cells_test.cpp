// Every glyph of the menus' texts stays inside its fixed cell with a clear
// pixel round it: the menus draw their boxes flush against the cells of the
// text (and the ranking table's border runs through its heading's first
// cells), so ink on a cell's edge would touch or cross a border. Checked for
// the boxed fonts 1 and 2, laid out in cells with and without centring, in
// the stand-ins of the faces a project can choose. Font 0 is never boxed and
// its layout lifts one-byte glyphs a row out of the cell; in the
// proportional mincho the widest capital (W), placed 2 pixels into its cell
// by the layout, reaches the cell's last column.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/strings.h"
#include "graphics/font.h"
#include "graphics/font_layout.h"
#include "model/settings/system_data.h"
#include "platform/text.h"
#include "platform/text_engine.h"
#include "support/text_fonts.h"

namespace {

struct InkBox {
  int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);  // right, bottom exclusive
  bool Empty() const { return right <= left; }
};

// Each character of the menus' own texts once: the defaults of the project
// texts and menu entries, the texts the scenes write themselves, digits and
// the printable ASCII of numbers, names and times.
std::vector<std::string> MenuCharacters() {
  cSystemData system;
  std::vector<std::string> texts = system.m_vTexts;
  for (const auto* items : {&system.m_vTitleItems, &system.m_vStoryMenuItems, &system.m_vOptionItems})
    for (const cEdMenuItem& item : *items) texts.push_back(item.m_strText);
  texts.push_back("ランキング　ＮＥＷ（）「」％：／");
  std::string ascii;
  for (char c = 0x20; c < 0x7F; ++c) ascii += c;
  texts.push_back(ascii);
  std::set<std::string> characters;
  for (const std::string& text : texts) {
    for (const char* p = text.c_str(); *p != '\0';) {
      const std::size_t length = IsDoubleByteChar(p) ? 2 : 1;
      if (*p != '\n') characters.emplace(p, length);
      p += length;
    }
  }
  return {characters.begin(), characters.end()};
}

struct CellCase {
  const char* name;
  const char* face;  // CP932: one name per stand-in font file
  int font;          // index of g_FontData
  bool centre;
};

class GlyphCells : public testing::TestWithParam<CellCase> {};

TEST_P(GlyphCells, EveryGlyphKeepsAClearPixelInsideItsCell) {
  REQUIRE_IPA_FONTS();
  const FONTDATA& data = g_FontData[GetParam().font];
  const auto font = platform::TextFont::Create(GetParam().face, data.nCharHeight, data.nCharWidth);
  ASSERT_NE(font, nullptr);
  const FixedCellLayout layout{data.nCellWidth, data.nLineHeight, GetParam().centre, false};
  const auto measure = [&](std::string_view glyph) { return font->Measure(glyph); };
  // The cell at (pad, pad) of a canvas with room round it for stray ink.
  const int pad = data.nCellWidth, width = 3 * data.nCellWidth, height = 3 * data.nLineHeight;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  int checked = 0;
  for (const std::string& character : MenuCharacters()) {
    std::fill(pixels.begin(), pixels.end(), 0);
    for (const GlyphPlacement& glyph : LayoutFixedCells(character.c_str(), pad, pad, layout, measure))
      font->Draw({pixels.data(), width, height, width, 1}, glyph.x, glyph.y, glyph.glyph, 1);
    InkBox ink;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (pixels[static_cast<std::size_t>(y) * width + x] == 0) continue;
        ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
      }
    }
    if (ink.Empty()) continue;
    ++checked;
    EXPECT_TRUE(ink.left >= pad + 1 && ink.top >= pad + 1 && ink.right <= pad + data.nCellWidth - 1 &&
                ink.bottom <= pad + data.nLineHeight - 1)
        << platform::Cp932ToUtf8(character) << " has ink over x " << ink.left - pad << ".." << ink.right - pad - 1
        << ", y " << ink.top - pad << ".." << ink.bottom - pad - 1 << " of its " << data.nCellWidth << "x"
        << data.nLineHeight << " cell";
  }
  EXPECT_GT(checked, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlyphCells,
    testing::Values(CellCase{"Gothic16", "ＭＳ ゴシック", 1, false}, CellCase{"Gothic16Centred", "ＭＳ ゴシック", 1, true},
                    CellCase{"PGothic16", "ＭＳ Ｐゴシック", 1, false},
                    CellCase{"PGothic16Centred", "ＭＳ Ｐゴシック", 1, true},
                    CellCase{"Mincho16", "ＭＳ 明朝", 1, false},
                    CellCase{"Gothic30", "ＭＳ ゴシック", 2, false}, CellCase{"PGothic30", "ＭＳ Ｐゴシック", 2, false},
                    CellCase{"Mincho30", "ＭＳ 明朝", 2, false}, CellCase{"PMincho30", "ＭＳ Ｐ明朝", 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

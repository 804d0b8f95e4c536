// The game fonts' glyphs are drawn at the size the font table makes them:
// the em fills the cell height that the table gives (9, 16 and 30 pixels),
// and every glyph of the menus' texts keeps its ink inside the fixed cell
// the layout gives it (its edges may be touched), since the menus draw their
// boxes flush against those cells. Checked for the boxed fonts 1 and 2, laid
// out in cells with and without centring, in the stand-ins of the faces a
// project can choose. Font 0 is never boxed and its layout lifts one-byte
// glyphs a row out of the cell.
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

// The box round the set pixels of a width x height canvas.
InkBox FindInk(const std::vector<std::uint8_t>& pixels, int width, int height) {
  InkBox ink;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (pixels[static_cast<std::size_t>(y) * width + x] == 0) continue;
      ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
    }
  }
  return ink;
}

// Each font of the table, in its own face: the em is the table's height,
// the cell as high, a full-width character one em wide, and a full-width
// rule (─) is drawn one em long from its cell's left edge, so the glyphs
// come from that em too.
TEST(GlyphEm, IsTheHeightOfTheFontTable) {
  REQUIRE_IPA_FONTS();
  for (int index = 0; index < 3; ++index) {
    const FONTDATA& data = g_FontData[index];
    SCOPED_TRACE("font " + std::to_string(index));
    const auto font = platform::TextFont::Create(data.szFace, data.nCharHeight, data.nCharWidth);
    ASSERT_NE(font, nullptr);
    const int em = data.nCharHeight;
    EXPECT_EQ(font->PixelsPerEm(), em);
    EXPECT_EQ(font->CellHeight(), em);
    EXPECT_EQ(font->Measure("日").cx, em);
    const int width = 3 * em, height = 3 * em;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    font->Draw({pixels.data(), width, height, width, 1}, em, em, "─", 1);
    const InkBox rule = FindInk(pixels, width, height);
    EXPECT_EQ(rule.left, em);
    EXPECT_EQ(rule.right - rule.left, em);
  }
}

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
  // A fixed-pitch face's glyph cells lie inside the layout's cells; a
  // proportional face's wide letters (W) are placed past them.
  bool fixedPitch;
};

class GlyphCells : public testing::TestWithParam<CellCase> {};

// Each glyph's ink lies inside its own cell (its advance by the font's cell
// height, where the layout puts it) and, in a fixed-pitch face, inside the
// layout's cell.
TEST_P(GlyphCells, EveryGlyphKeepsItsInkInsideItsCell) {
  REQUIRE_IPA_FONTS();
  const FONTDATA& data = g_FontData[GetParam().font];
  const auto font = platform::TextFont::Create(GetParam().face, data.nCharHeight, data.nCharWidth);
  ASSERT_NE(font, nullptr);
  const FixedCellLayout layout{data.nCellWidth, data.nLineHeight, GetParam().centre, false};
  const auto measure = [&](std::string_view glyph) { return font->Measure(glyph); };
  // The layout's cell at (pad, pad) of a canvas with room round it for stray
  // ink.
  const int pad = data.nCellWidth, width = 3 * data.nCellWidth, height = 3 * data.nLineHeight;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  int checked = 0;
  for (const std::string& character : MenuCharacters()) {
    std::vector<GlyphPlacement> glyphs;
    LayoutFixedCells(character.c_str(), pad, pad, layout, measure,
                     [&](const GlyphPlacement& glyph) { glyphs.push_back(glyph); });
    if (glyphs.size() != 1) continue;  // the ideographic space
    const GlyphPlacement& glyph = glyphs.front();
    std::fill(pixels.begin(), pixels.end(), 0);
    font->Draw({pixels.data(), width, height, width, 1}, glyph.x, glyph.y, glyph.glyph, 1);
    const InkBox ink = FindInk(pixels, width, height);
    if (ink.Empty()) continue;
    ++checked;
    const InkBox glyphCell{glyph.x, glyph.y, glyph.x + font->Measure(glyph.glyph).cx, glyph.y + font->CellHeight()};
    const InkBox layoutCell{pad, pad, pad + data.nCellWidth, pad + data.nLineHeight};
    for (const InkBox& cell : GetParam().fixedPitch ? std::vector{glyphCell, layoutCell} : std::vector{glyphCell}) {
      EXPECT_TRUE(ink.left >= cell.left && ink.top >= cell.top && ink.right <= cell.right && ink.bottom <= cell.bottom)
          << platform::Cp932ToUtf8(character) << " has ink over x " << ink.left - cell.left << ".."
          << ink.right - cell.left - 1 << ", y " << ink.top - cell.top << ".." << ink.bottom - cell.top - 1
          << " of its " << cell.right - cell.left << "x" << cell.bottom - cell.top << " cell";
    }
  }
  EXPECT_GT(checked, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlyphCells,
    testing::Values(CellCase{"Gothic9", "ＭＳ ゴシック", 0, false, false},
                    CellCase{"Gothic16", "ＭＳ ゴシック", 1, false, true},
                    CellCase{"Gothic16Centred", "ＭＳ ゴシック", 1, true, true},
                    CellCase{"Gothic30", "ＭＳ ゴシック", 2, false, true},
                    CellCase{"PGothic9", "ＭＳ Ｐゴシック", 0, false, false},
                    CellCase{"PGothic16", "ＭＳ Ｐゴシック", 1, false, false},
                    CellCase{"PGothic16Centred", "ＭＳ Ｐゴシック", 1, true, true},
                    CellCase{"PGothic30", "ＭＳ Ｐゴシック", 2, false, false},
                    CellCase{"Mincho16", "ＭＳ 明朝", 1, false, true},
                    CellCase{"Mincho30", "ＭＳ 明朝", 2, false, true},
                    CellCase{"PMincho16", "ＭＳ Ｐ明朝", 1, false, false},
                    CellCase{"PMincho30", "ＭＳ Ｐ明朝", 2, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

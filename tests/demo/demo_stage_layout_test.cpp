// The demo's stage layouts with palette entries of their own: each lands
// after the common entries of its list and is placed wherever its symbol
// stands, in place of a shared symbol's entry.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/stage/palette_lookup.h"
#include "tools/make-demo/demo_entries.h"
#include "tools/make-demo/demo_stages.h"

namespace {

// The map is 15 rows of 20 cells: twelve empty rows, `heroRow` as row 12 (counting from 0), then
// two solid rows, so every symbol in `heroRow` lands at cell y 12, the row `blockAt` searches.
std::vector<std::string> Rows(const std::string& heroRow) {
  std::vector<std::string> rows(12, std::string(20, '.'));
  rows.insert(rows.end(), {heroRow, std::string(20, '#'), std::string(20, '#')});
  return rows;
}

cEdBlock NamedBlock(const char* name) {
  cEdBlock block;
  block.m_strName = name;
  block.m_nGraphicNo = 1;
  return block;
}

cEdChara NamedChara(const char* name) {
  cEdChara chara;
  chara.m_strName = name;
  return chara;
}

// In the row "H..x..y..z.c........", 'H' is at column 0, 'x' at 3, 'y' at 6, 'z' at 9 and 'c' at
// 11; only 'c' has no entry of its own.
TEST(DemoStageLayout, OwnEntriesFollowTheCommonOnesAndArePlacedByTheirSymbols) {
  cEdItem gem;
  gem.m_strName = "gem";
  const cEdStage stage = demo::BuildStage({"own",
                                           Rows("H..x..y..z.c........"),
                                           demo::eGoalKind::NextPart,
                                           {{'x', NamedBlock("first block")},
                                            {'H', NamedChara("own hero")},
                                            {'y', NamedBlock("second block")},
                                            {'z', gem}}});

  // The two own blocks follow the common ones in the order the entries list them, 'x' before 'y',
  // so "first block" takes index DEMO_BLOCK_COUNT and "second block" the index after it.
  ASSERT_EQ(stage.m_vPaletteBlocks.size(), demo::DEMO_BLOCK_COUNT + 2u);
  EXPECT_EQ(stage.m_vPaletteBlocks.at(demo::DEMO_BLOCK_COUNT).m_strName, "first block");
  EXPECT_EQ(stage.m_vPaletteBlocks.at(demo::DEMO_BLOCK_COUNT + 1).m_strName, "second block");
  ASSERT_EQ(stage.m_vPaletteCharas.size(), demo::DEMO_CHARA_COUNT + 1u);
  ASSERT_EQ(stage.m_vPaletteItems.size(), demo::DEMO_ITEM_COUNT + 1u);

  // A block expected on the hero row: its column, its name and the palette index it should inherit
  // from.
  struct Placed {
    int x;
    const char* name;
    int inheritIndex;
  };
  // This throws rather than returning a dangling reference, so a block missing from its column
  // fails the test as an uncaught exception.
  const auto blockAt = [&](int x) -> const cEdBlock& {
    for (const cEdBlock& block : stage.m_vPlacedBlocks) {
      if (block.m_nCellX == x && block.m_nCellY == 12) return block;
    }
    throw std::out_of_range("no block at " + std::to_string(x));
  };
  // Column 3 holds 'x' and column 6 holds 'y'; each must point at its own stage palette entry, not
  // at a shared one.
  for (const Placed& p : {Placed{3, "first block", demo::DEMO_BLOCK_COUNT},
                          Placed{6, "second block", demo::DEMO_BLOCK_COUNT + 1}}) {
    const cEdBlock& block = blockAt(p.x);
    EXPECT_EQ(block.m_strName, p.name);
    EXPECT_EQ(block.m_nInheritKind, PALETTE_STAGE);
    EXPECT_EQ(block.m_nInheritIndex, p.inheritIndex);
  }
  // The own hero stands where 'H' does; the common one is not placed.
  ASSERT_EQ(stage.m_vPlacedCharas.size(), 1u);
  EXPECT_EQ(stage.m_vPlacedCharas.front().m_strName, "own hero");
  EXPECT_EQ(stage.m_vPlacedCharas.front().m_nInheritIndex, demo::DEMO_CHARA_COUNT);
  EXPECT_EQ(stage.m_vPlacedCharas.front().m_nDropItem, -1);
  // The own item and a shared coin.
  ASSERT_EQ(stage.m_vPlacedItems.size(), 2u);
  EXPECT_EQ(stage.m_vPlacedItems.at(0).m_strName, "gem");
  // The gem stands at column 9, where 'z' is.
  EXPECT_EQ(stage.m_vPlacedItems.at(0).m_nCellX, 9);
  // 'c' at column 11 is not among the own symbols, so it is placed from the shared coin entry.
  EXPECT_EQ(stage.m_vPlacedItems.at(1).m_nInheritIndex, demo::ITEM_COIN);
}

// The two entries under 'x' are of different kinds, a block and a character, and are still
// refused, so a symbol may stand for only one entry of any kind.
TEST(DemoStageLayout, ASymbolGivenTwiceIsRefused) {
  EXPECT_THROW(demo::BuildStage({"twice",
                                 Rows("H..x................"),
                                 demo::eGoalKind::NextPart,
                                 {{'x', NamedBlock("one")}, {'x', NamedChara("other")}}}),
               std::invalid_argument);
}

}  // namespace

// The common palette file and the palette list readers.
#include "model/stage/common_palette.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/stage/stage.h"
#include "platform/files.h"
#include "support/byte_builder.h"
#include "support/temp_folder.h"

namespace {

// Fixture for the common palette tests. SetUp resets the data version, the global common palette
// and the loaded stage before each test, so every test starts from defaults. This matters for
// references into the stage palette, which then holds only its empty entry.
class CommonPaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_nDataVersion = DATA_VERSION;
    g_CommonPalette = cEdCommonPalette();
    g_LoadedStage = cEdStage();
  }
};

// A record as it stands inside a file: its saved image without the
// version word.
template <class T>
std::vector<std::uint8_t> RecordBytes(T record) {
  // SaveBytes starts with a 4-byte version word. A palette file carries that word once, in its
  // header, so each record is stored without it.
  std::vector<std::uint8_t> bytes = record.SaveBytes();
  bytes.erase(bytes.begin(), bytes.begin() + 4);
  return bytes;
}

// A palette file with the given entries in each list.
std::vector<std::uint8_t> PaletteFile(const std::vector<cEdBlock>& blocks,
                                      const std::vector<cEdChara>& charas,
                                      const std::vector<cEdItem>& items) {
  ByteBuilder b;
  // Header: the version word, then two zero words. After it come three lists, each a 32-bit count
  // followed by that many headerless records, in the order blocks, characters, items.
  b.U32(DATA_VERSION).U32(0).U32(0);
  b.U32(static_cast<std::uint32_t>(blocks.size()));
  for (const cEdBlock& block : blocks) b.Bytes(RecordBytes(block));
  b.U32(static_cast<std::uint32_t>(charas.size()));
  for (const cEdChara& chara : charas) b.Bytes(RecordBytes(chara));
  b.U32(static_cast<std::uint32_t>(items.size()));
  for (const cEdItem& item : items) b.Bytes(RecordBytes(item));
  return b.Get();
}

// The smallest entry of each list (no fields, no strings, a cell, a
// character's carried item, empty lists): a list of such entries that fills
// its bytes exactly loads whole, and one entry fewer bytes than its count
// needs is refused before anything is read.
template <class T>
void ExpectSmallestEntriesLoad(bool (*load)(std::vector<T>&, cDataReader&), std::size_t smallest) {
  // The buffer is a 4-byte count followed by kCount entries of zeros. For blocks at 20 bytes that
  // is 4 + 50 * 20 = 1004 bytes, which loads 50 entries. At 19 bytes it is 954, which is 50 bytes
  // short, so the load fails and the list stays empty.
  constexpr std::uint32_t kCount = 50;
  for (const std::size_t bytes : {smallest, smallest - 1}) {
    std::vector<std::uint8_t> file(4 + kCount * bytes, 0);
    // The count is copied in host byte order.
    std::memcpy(file.data(), &kCount, 4);
    cDataReader f(file);
    std::vector<T> list;
    const bool whole = bytes == smallest;
    EXPECT_EQ(load(list, f), whole) << bytes;
    // A refused list must stay empty, which shows the count is checked against the remaining bytes
    // before any entry is made.
    EXPECT_EQ(list.size(), whole ? kCount : 0u) << bytes;
  }
}

// The smallest stored sizes: 20 bytes for a block, 28 for a character and 24 for an item.
TEST_F(CommonPaletteTest, EntriesOfTheSmallestSizeFillAList) {
  ExpectSmallestEntriesLoad<cEdBlock>(LoadBlockList, 20);
  ExpectSmallestEntriesLoad<cEdChara>(LoadCharaList, 28);
  ExpectSmallestEntriesLoad<cEdItem>(LoadItemList, 24);
}

TEST_F(CommonPaletteTest, NewPaletteHoldsOneDefaultEntryPerList) {
  cEdCommonPalette palette;
  EXPECT_EQ(palette.m_vBlocks.size(), 1u);
  EXPECT_EQ(palette.m_vCharas.size(), 1u);
  EXPECT_EQ(palette.m_vItems.size(), 1u);
}

// Stored entry 0 carries non-default values. After loading, index 0 and the added index 1 must
// both equal a default record, so nothing of the stored graphic, name or drop item survives.
TEST_F(CommonPaletteTest, StoredEntryZeroIsReplacedAndAListOfOneGetsASecondEntry) {
  cEdBlock block;
  block.m_nGraphicNo = 5;
  block.m_strName = "stored 0";
  cEdChara chara;
  chara.m_nGraphicNo = 6;
  chara.m_nDropItem = 3;
  cEdItem item;
  item.m_nGraphicNo = 7;
  cEdCommonPalette palette;
  std::string error;
  ASSERT_TRUE(palette.LoadBytes(PaletteFile({block}, {chara}, {item}), &error)) << error;
  ASSERT_EQ(palette.m_vBlocks.size(), 2u);
  ASSERT_EQ(palette.m_vCharas.size(), 2u);
  ASSERT_EQ(palette.m_vItems.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(palette.m_vBlocks[i].SaveBytes(), cEdBlock().SaveBytes());
    EXPECT_EQ(palette.m_vCharas[i].SaveBytes(), cEdChara().SaveBytes());
    EXPECT_EQ(palette.m_vItems[i].SaveBytes(), cEdItem().SaveBytes());
  }
}

// Lists stored with count 0 still come back with two entries each, as a list of one does.
TEST_F(CommonPaletteTest, ListsStoredEmptyLoadWithTheEmptyEntry) {
  cEdCommonPalette palette;
  std::string error;
  ASSERT_TRUE(palette.LoadBytes(PaletteFile({}, {}, {}), &error)) << error;
  EXPECT_EQ(palette.m_vBlocks.size(), 2u);
  EXPECT_EQ(palette.m_vCharas.size(), 2u);
  EXPECT_EQ(palette.m_vItems.size(), 2u);
}

// The child names kind 1 index 1, the parent in the common block list. Flags 2 and 7 make it take
// the parent's graphic 30 and pass-through team 2. After loading, the copied values and the
// reference remain, but every inherit flag in all three lists reads zero.
TEST_F(CommonPaletteTest, TemplatesKeepWhatTheyInheritedButNoFlags) {
  cEdBlock parent;
  parent.m_nGraphicNo = 30;
  parent.m_nPassTeam = 2;
  parent.m_vInheritFlag[4] = 1;  // no parent: the flag alone changes nothing
  cEdBlock child;
  child.m_nInheritKind = 1;
  child.m_nInheritIndex = 1;
  child.m_vInheritFlag[2] = 1;  // graphics
  child.m_vInheritFlag[7] = 1;  // pass-through team
  cEdChara chara;
  chara.m_vInheritFlag.assign(chara.m_vInheritFlag.size(), 1);
  cEdItem item;
  item.m_vInheritFlag[0] = 1;

  cEdCommonPalette palette;
  std::string error;
  ASSERT_TRUE(palette.LoadBytes(PaletteFile({cEdBlock(), parent, child}, {cEdChara(), chara},
                                            {cEdItem(), item}),
                                &error))
      << error;
  // Index 2 is the child, after the default entry 0 and the parent.
  const cEdBlock& loaded = palette.m_vBlocks[2];
  EXPECT_EQ(loaded.m_nGraphicNo, 30);
  EXPECT_EQ(loaded.m_nPassTeam, 2);
  EXPECT_EQ(loaded.m_nInheritKind, 1);  // the reference stays
  // This covers the parent's lone flag 4 and the character stored with every flag set; both come
  // back all zeros.
  for (const cEdBlock& block : palette.m_vBlocks) {
    EXPECT_EQ(block.m_vInheritFlag, std::vector<std::int8_t>(block.m_vInheritFlag.size(), 0));
  }
  for (const cEdChara& c : palette.m_vCharas) {
    EXPECT_EQ(c.m_vInheritFlag, std::vector<std::uint8_t>(c.m_vInheritFlag.size(), 0));
  }
  for (const cEdItem& i : palette.m_vItems) {
    EXPECT_EQ(i.m_vInheritFlag, std::vector<std::uint8_t>(i.m_vInheritFlag.size(), 0));
  }
}

TEST_F(CommonPaletteTest, ReferencesOutsideTheirListsAreClearedOnLoading) {
  // Past the end of the common blocks, and into the stage palette, which at
  // start-up holds only its empty entry.
  cEdBlock pastTheEnd;
  pastTheEnd.m_nGraphicNo = 1;
  pastTheEnd.m_nInheritKind = 1;
  pastTheEnd.m_nInheritIndex = 9;
  cEdBlock stageParent = pastTheEnd;
  stageParent.m_nInheritKind = 2;
  stageParent.m_nInheritIndex = 1;
  cEdBlock itemRef;
  itemRef.m_nGraphicNo = 1;
  itemRef.m_nItemKind = 1;
  itemRef.m_nItemIndex = 2;  // the item list has two entries

  cEdCommonPalette palette;
  // Index 9 is past the four stored blocks. Kind 2 index 1 points into the stage palette, which
  // holds only index 0. Item index 2 is past the two entries that an item list stored empty loads
  // with. All three references must reset to kind 0 and index 0.
  ASSERT_TRUE(palette.LoadBytes(PaletteFile({cEdBlock(), pastTheEnd, stageParent, itemRef}, {}, {})));
  // Neither names a parent any more, by kind or by index.
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(palette.m_vBlocks[i].m_nInheritKind, 0) << i;
    EXPECT_EQ(palette.m_vBlocks[i].m_nInheritIndex, 0) << i;
  }
  EXPECT_EQ(palette.m_vBlocks[3].m_nItemKind, 0);
  EXPECT_EQ(palette.m_vBlocks[3].m_nItemIndex, 0);
}

// Saving writes the version, two zero words, the block count (2 here: the default entry plus the
// pushed block), then the default entry 0 record.
TEST_F(CommonPaletteTest, SaveWritesTwoZeroCountsThenTheLists) {
  cEdCommonPalette palette;
  cEdBlock block;
  block.m_nGraphicNo = 9;
  palette.m_vBlocks.push_back(block);
  const std::vector<std::uint8_t> bytes = palette.SaveBytes();
  ByteBuilder head;
  head.U32(DATA_VERSION).U32(0).U32(0).U32(2).Bytes(RecordBytes(cEdBlock()));
  // This guarantees the saved image is longer than the expected head, so std::equal below stays
  // inside bytes.
  ASSERT_GT(bytes.size(), head.Size());
  EXPECT_TRUE(std::equal(head.Get().begin(), head.Get().end(), bytes.begin()));

  cEdCommonPalette loaded;
  ASSERT_TRUE(loaded.LoadBytes(bytes));
  // Loading the saved image and saving it again must give identical bytes, and the pushed block
  // must sit at index 1 after the load.
  EXPECT_EQ(loaded.SaveBytes(), bytes);
  EXPECT_EQ(loaded.m_vBlocks[1].m_nGraphicNo, 9);
}

TEST_F(CommonPaletteTest, DamagedFileLeavesThePaletteAsItWas) {
  cEdBlock block;
  block.m_nGraphicNo = 9;
  g_CommonPalette.m_vBlocks.push_back(block);
  const std::vector<std::uint8_t> before = g_CommonPalette.SaveBytes();

  // The last three bytes are cut, so the final item record is incomplete.
  std::vector<std::uint8_t> cut = PaletteFile({cEdBlock(), cEdBlock()}, {cEdChara()}, {cEdItem()});
  cut.resize(cut.size() - 3);
  std::vector<std::uint8_t> badCount = PaletteFile({}, {}, {});
  // Offset 12 is the block count, right after the three header words. With two of its bytes set to
  // 0xFF it reads as at least 65535, while no record bytes follow.
  badCount[12] = 0xFF;  // the block count
  badCount[13] = 0xFF;

  TempFolder folder;
  // The current folder moves into the temporary folder, so the relative file name below resolves
  // there.
  ScopedCurrentFolder current(folder.path());
  for (const auto& bytes : {cut, badCount}) {
    platform::WriteFileAtomic(folder / "CommonPalette.cplt4", bytes);
    // Each damaged file must make LoadFile return 0 and leave the global palette's saved image
    // identical to before, extra block included.
    EXPECT_EQ(g_CommonPalette.LoadFile("CommonPalette.cplt4"), 0);
    EXPECT_EQ(g_CommonPalette.SaveBytes(), before);
  }
}

}  // namespace

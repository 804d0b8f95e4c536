// A list's memory follows what the file holds, not its count word: the
// count is checked against the element's smallest stored size, and the
// elements are made as they are read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/database/anime.h"
#include "model/database/chara_image.h"
#include "model/database/chara_scr_effect.h"
#include "model/database/effect.h"
#include "model/database/media.h"
#include "model/database/sword.h"
#include "model/definitions/block.h"
#include "model/definitions/chara.h"
#include "model/definitions/command.h"
#include "model/definitions/item.h"
#include "model/record/record.h"
#include "model/settings/system_data.h"
#include "model/stage/stage_records.h"
#include "model/stage/world_map.h"
#include "model/user/save_data.h"

namespace {

// Every element made, by default or as a copy.
int g_nElementsMade = 0;

class cCounted : public cEdRecordOf<cCounted> {
 public:
  cCounted() { ++g_nElementsMade; }
  cCounted(const cCounted& other) : cEdRecordOf(other) { ++g_nElementsMade; }
  cCounted(cCounted&&) noexcept = default;
  cCounted& operator=(const cCounted&) = default;
  cCounted& operator=(cCounted&&) noexcept = default;
};

// An element that always stores a list of its own after its record.
class cCountedWithList : public cEdRecordOf<cCountedWithList> {
 public:
  static constexpr int kListsAlwaysStored = 1;
  cCountedWithList() { ++g_nElementsMade; }
  cCountedWithList(const cCountedWithList& other) : cEdRecordOf(other), m_vInner(other.m_vInner) {
    ++g_nElementsMade;
  }
  cCountedWithList(cCountedWithList&&) noexcept = default;
  cCountedWithList& operator=(const cCountedWithList&) = default;
  cCountedWithList& operator=(cCountedWithList&&) noexcept = default;
  bool Load(cDataReader& f) override { return cEdRecord::Load(f) && LoadRecordList(f, m_vInner); }
  std::vector<cCounted> m_vInner;
};

template <class Element>
class cOwner : public cEdRecordOf<cOwner<Element>> {
 public:
  bool Load(cDataReader& f) override { return cEdRecord::Load(f) && LoadRecordList(f, m_vList); }
  std::vector<Element> m_vList;
};

// A data file of an owner with no fields and strings whose list counts
// `count` elements, followed by `words` (each 4 bytes).
std::vector<std::uint8_t> OwnerFile(std::uint32_t count, const std::vector<std::uint32_t>& words) {
  cDataWriter w;
  for (const std::uint32_t word : {DATA_VERSION, 0u, 0u, count}) w.WriteU32(word);
  for (const std::uint32_t word : words) w.WriteU32(word);
  return w.Bytes();
}

class RecordListTest : public testing::Test {
 protected:
  void SetUp() override {
    g_nDataVersion = DATA_VERSION;
    g_nElementsMade = 0;
  }
};

// 1000 elements counted, 10 stored (a field count and a string count of 0
// each), then words that no element can start with.
TEST_F(RecordListTest, ElementsAreMadeOnlyAsFarAsTheFileHoldsThem) {
  std::vector<std::uint32_t> words(20, 0);
  words.resize(2000, 0xFFFFFFFF);
  cOwner<cCounted> owner;
  g_nElementsMade = 0;
  std::string error;
  EXPECT_FALSE(owner.LoadBytes(OwnerFile(1000, words), &error));
  EXPECT_NE(error.find("field count 4294967295"), std::string::npos) << error;
  EXPECT_LE(g_nElementsMade, 12) << "the elements the file holds, the one that failed and the prototype";
  EXPECT_TRUE(owner.m_vList.empty());

  // The same ten alone are a whole list.
  words.resize(20);
  ASSERT_TRUE(owner.LoadBytes(OwnerFile(10, words), &error)) << error;
  EXPECT_EQ(owner.m_vList.size(), 10u);
}

// Elements of at least 12 bytes: a count that 8 bytes an element would
// allow, but 12 do not, is refused before any element is made.
TEST_F(RecordListTest, ACountPastTheSmallestStoredSizeIsRefusedBeforeAnElementIsMade) {
  static_assert(SmallestStoredBytes<cCounted>() == 8);
  static_assert(SmallestStoredBytes<cCountedWithList>() == 12);
  cOwner<cCountedWithList> owner;
  g_nElementsMade = 0;
  std::string error;
  EXPECT_FALSE(owner.LoadBytes(OwnerFile(1000, std::vector<std::uint32_t>(2000, 0)), &error));
  EXPECT_EQ(error, "count 1000 larger than the rest of the file (at byte 16)");
  EXPECT_EQ(g_nElementsMade, 0);

  // 1000 elements of 12 bytes each are read whole.
  ASSERT_TRUE(owner.LoadBytes(OwnerFile(1000, std::vector<std::uint32_t>(3000, 0)), &error)) << error;
  EXPECT_EQ(owner.m_vList.size(), 1000u);
}

// The smallest stored size that each element class of a list declares is
// the size of its smallest element: that many zero bytes (every count 0, no
// move or shot) are one whole element, and a byte less is not. A class
// declaring less lets a count claim more elements than the file holds; one
// declaring more refuses files that hold them.
template <class T>
void ExpectSmallestElementIsDeclared(const char* name) {
  std::vector<std::uint8_t> bytes(SmallestStoredBytes<T>(), 0);
  {
    cDataReader f(bytes);
    T element;
    EXPECT_TRUE(element.Load(f)) << name << ": " << f.Error();
    EXPECT_EQ(f.Remaining(), 0u) << name;
  }
  bytes.pop_back();
  cDataReader f(bytes);
  T element;
  EXPECT_FALSE(element.Load(f)) << name << " read whole from " << bytes.size() << " bytes";
}

template <class... T>
struct ElementClasses {
  static void ExpectEach(std::initializer_list<const char*> names) {
    const char* const* name = names.begin();
    (ExpectSmallestElementIsDeclared<T>(*name++), ...);
  }
};

TEST_F(RecordListTest, EveryListElementDeclaresItsSmallestStoredSize) {
  g_nFileVersion = DATA_VERSION;
  ElementClasses<cEdCondition, cEdKeyCondition, cEdFlow, cEdCommand, cEdBlock, cEdChara, cEdItem>::ExpectEach(
      {"condition", "key condition", "flow", "command", "block", "character", "item"});
  ElementClasses<cEdAnimeFrame, cEdAnime, cEdAnimeSet, cEdBmpCharaExc, cEdEffectFrame, cEdEffect, cEdCharaEffect,
                 cEdScrEffect, cEdPicture, cEdSound, cEdBgm, cEdSwordFrame, cEdSwordType>::
      ExpectEach({"animation frame", "animation", "animation set", "character image", "effect frame", "effect",
                  "character effect", "screen effect", "picture", "sound", "music", "sword frame", "sword type"});
  ElementClasses<cEdBackground, cEdStageString, cEdMapChip, cEdMapEvent, cEdMapPoint, cEdStatusItem, cEdMenuItem,
                 cEdFlagSet, cEdIniKey, cSavedPlayer, cStageBest, cSaveIntPair>::
      ExpectEach({"background", "stage string", "map chip", "map event", "map point", "status item", "menu item",
                  "flag set", "ini key", "saved player", "stage best", "saved pair"});
}

}  // namespace

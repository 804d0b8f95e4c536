// Inheritance of blocks, characters and items from a parent palette entry.
#include "model/stage/palette_inherit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "model/definitions/block.h"
#include "model/definitions/chara.h"
#include "model/definitions/item.h"
#include "model/stage/common_palette.h"
#include "support/byte_builder.h"
#include "support/palette_fixture.h"
#include "support/record_snapshot.h"

namespace {

using Members = std::set<std::string>;

// Every registered field of a record gets bytes of its own (seed + entry
// number), so that two records filled with different seeds differ in every
// field; strings and lists get contents that differ by seed as well.
void FillFields(cEdRecord& record, int seed) {
  // Each byte is (seed + k) & 0x7F, where k counts fields, so field k of a seed-0x10 record holds
  // 0x10 + k and of a seed-0x40 record 0x40 + k; the two always differ by 0x30 modulo 128. The
  // field table is asked for at DATA_VERSION, the version SetUp also installs.
  int k = 0;
  for (const cEdField& field : record.FieldTable(static_cast<int>(DATA_VERSION))) {
    std::memset(field.address, (seed + k++) & 0x7F, static_cast<std::size_t>(field.count) * field.size);
  }
}

// Builds count default conditions and gives each the same kind, so two lists built with different
// kinds differ in content even when their lengths match.
std::vector<cEdCondition> Conditions(int count, int kind) {
  std::vector<cEdCondition> list(static_cast<std::size_t>(count));
  for (cEdCondition& condition : list) condition.m_nKind = static_cast<std::int8_t>(kind);
  return list;
}

// Per-class table that the typed fixture uses to reach a class's common and stage lists, fill its
// lists and know its inheritance groups; a class with no specialization does not compile in the
// suite.
template <class T>
struct EntryTraits;

template <>
struct EntryTraits<cEdBlock> {
  // Index in Groups() of the graphic group: entry 2 for blocks is {m_nGraphicKind, m_nGraphicNo,
  // m_nGraphicSub}.
  static constexpr int kGraphicGroup = 2;
  static std::vector<cEdBlock>& Common(cPaletteFixture& p) { return p.m_vCommonBlocks; }
  static std::vector<cEdBlock>& Stage(cPaletteFixture& p) { return p.m_vStageBlocks; }
  // The child seed 0x40 gives 64 % 3 + 1 = 2 conditions of kind 64 % 5 + 1 = 5; the parent seed
  // 0x10 gives 2 conditions of kind 2. The lengths match, so only the kinds tell the lists apart.
  static void FillLists(cEdBlock& r, int seed) { r.m_vCondition = Conditions(seed % 3 + 1, seed % 5 + 1); }
  // Entry i is the set of members that flag i is expected to copy; the first test requires this
  // list to be as long as the flag vector.
  static std::vector<Members> Groups() {
    return {{"m_strName"},
            {"m_vCondition", "m_nConditionMode", "m_bConditionOnce"},
            {"m_nGraphicKind", "m_nGraphicNo", "m_nGraphicSub"},
            {"m_nLayer"},
            {"m_bHidden"},
            {"m_bOverlay", "m_nOverlayCell"},
            {"m_nCollision"},
            {"m_nPassTeam"},
            {"m_nEffect", "m_nEffectValue"},
            {"m_nItemKind", "m_nItemIndex"},
            {"m_bFixed"}};
  }
  // Members the all-flags test expects to keep the child's own bytes: the reference, the flags
  // themselves and the cell.
  static Members NeverInherited() {
    return {"m_nInheritKind", "m_nInheritIndex", "m_vInheritFlag", "m_nCellX", "m_nCellY"};
  }
};

template <>
struct EntryTraits<cEdChara> {
  static constexpr int kGraphicGroup = 9;
  static std::vector<cEdChara>& Common(cPaletteFixture& p) { return p.m_vCommonCharas; }
  static std::vector<cEdChara>& Stage(cPaletteFixture& p) { return p.m_vStageCharas; }
  static void FillLists(cEdChara& r, int seed) {
    r.m_vCondition = Conditions(seed % 3 + 1, seed % 5 + 1);
    // Seed 0x40 and 0x10 both give 64 % 2 + 1 = 16 % 2 + 1 = 1 flow, so the flows differ only
    // through their single condition's kind (5 against 2).
    r.m_vFlow.assign(static_cast<std::size_t>(seed % 2 + 1), cEdFlow::ListElement());
    for (cEdFlow& flow : r.m_vFlow) flow.m_vCondition = Conditions(1, seed % 5 + 1);
  }
  static std::vector<Members> Groups() {
    return {{"m_strName"},
            {"m_nControl", "m_nPlayerNo"},
            {"m_nTeam"},
            {"m_nCharaId"},
            {"m_vCondition", "m_nConditionMode", "m_bConditionOnce"},
            {"m_nFacing"},
            {"m_nRepeat"},
            {"m_nRepeatOffsetX", "m_nRepeatStepX", "m_bMirrorX"},
            {"m_nRepeatOffsetY", "m_nRepeatStepY", "m_bMirrorY"},
            {"m_nGraphicKind", "m_nGraphicNo", "m_nGraphicSub"},
            {"m_nAnimeSet"},
            {"m_nLayer"},
            {"m_bTransparent"},
            {"m_nCharaEffect", "m_nCharaEffectMode", "m_bCharaEffectLoop"},
            {"m_nDeathEffect", "m_nDeathEffectMode"},
            {"m_bOverlay", "m_nOverlayCell"},
            {"m_bFixedFacing"},
            {"m_nFlying"},
            {"m_nInvincible", "m_nInvincibleColor"},
            {"m_bBlockChara"},
            {"m_nScale"},
            {"m_bScrollSync"},
            {"m_nSightShape", "m_nSight"},
            {"m_nMaxHP"},
            {"m_nMaxSP"},
            {"m_nHitRange"},
            {"m_nPower"},
            {"m_nImpact"},
            {"m_nEffect"},
            {"m_nDefense"},
            {"m_nImpactResist"},
            {"m_nStop"},
            {"m_nActiveRange", "m_nRangeRule"},
            {"m_nActivateGroup", "m_bGroupActivate"},
            {"m_nScore"},
            {"m_bExtraFlag"},
            {"m_vFlow"}};
  }
  // Characters also keep m_nDropItem, which is in none of their groups.
  static Members NeverInherited() {
    return {"m_nInheritKind", "m_nInheritIndex", "m_vInheritFlag", "m_nCellX", "m_nCellY", "m_nDropItem"};
  }
};

template <>
struct EntryTraits<cEdItem> {
  static constexpr int kGraphicGroup = 4;
  static std::vector<cEdItem>& Common(cPaletteFixture& p) { return p.m_vCommonItems; }
  static std::vector<cEdItem>& Stage(cPaletteFixture& p) { return p.m_vStageItems; }
  static void FillLists(cEdItem& r, int seed) {
    r.m_vCondition = Conditions(seed % 3 + 1, seed % 5 + 1);
    // Item commands differ by kind: 64 % 20 + 1 = 5 for the child and 16 % 20 + 1 = 17 for the
    // parent.
    r.m_vCommand.resize(static_cast<std::size_t>(seed % 2 + 1));
    for (cEdCommand& command : r.m_vCommand) {
      command.m_nSet = COMMAND_SET_ITEM;
      command.m_nKind = static_cast<std::uint8_t>(seed % 20 + 1);
    }
  }
  static std::vector<Members> Groups() {
    return {{"m_strName"},
            {"m_vCondition", "m_nConditionMode", "m_bConditionOnce"},
            {"m_nOffsetX"},
            {"m_nOffsetY"},
            {"m_nGraphicKind", "m_nGraphicNo", "m_nGraphicSub"},
            {"m_nLayer"},
            {"m_bHidden"},
            {"m_bOverlay", "m_nOverlayCell"},
            {"m_nSize"},
            {"m_nPickup"},
            {"m_bShowIcon"},
            {"m_nSound"},
            {"m_vCommand"}};
  }
  static Members NeverInherited() {
    return {"m_nInheritKind", "m_nInheritIndex", "m_vInheritFlag", "m_nCellX", "m_nCellY"};
  }
};

template <class T>
class PaletteInheritTest : public testing::Test {
 protected:
  using Traits = EntryTraits<T>;

  // Both versions are set to the DATA_VERSION that FillFields uses, so every test runs against the
  // same layout.
  void SetUp() override {
    g_nDataVersion = DATA_VERSION;
    g_nFileVersion = DATA_VERSION;
  }

  // The name and cell are assigned after the byte fill, so each record carries a readable name the
  // tests can check and a cell that differs by seed.
  static T Filled(int seed, const std::string& name) {
    T r;
    FillFields(r, seed);
    Traits::FillLists(r, seed);
    r.m_strName = name;
    r.m_nCellX = static_cast<std::int16_t>(seed);
    r.m_nCellY = static_cast<std::int16_t>(seed + 1);
    return r;
  }

  // A child of entry 1 of the common palette with the given flags set.
  T Child(const std::vector<int>& flags) {
    // Seed 0x40 against the parent's 0x10 makes every field of the child differ from its parent,
    // so any copied member shows in a snapshot. The reference always points at common entry 1.
    // at() throws on a flag index past the flag vector.
    T child = Filled(0x40, "child");
    child.m_nInheritKind = PALETTE_COMMON;
    child.m_nInheritIndex = 1;
    std::fill(child.m_vInheritFlag.begin(), child.m_vInheritFlag.end(), 0);
    for (int i : flags) child.m_vInheritFlag.at(static_cast<std::size_t>(i)) = 1;
    return child;
  }

  cPaletteFixture m_Palettes;
};

using EntryClasses = testing::Types<cEdBlock, cEdChara, cEdItem>;
// Each TYPED_TEST below runs once for blocks, once for characters and once for items.
TYPED_TEST_SUITE(PaletteInheritTest, EntryClasses);

// Sets one flag at a time and expects exactly that flag's group to change, which catches a flag
// copying too little, too much, or another group.
TYPED_TEST(PaletteInheritTest, EachFlagCopiesItsGroupAndNothingElse) {
  using Traits = typename TestFixture::Traits;
  Traits::Common(this->m_Palettes)[1] = TestFixture::Filled(0x10, "parent");
  const std::vector<Members> groups = Traits::Groups();
  ASSERT_EQ(groups.size(), TypeParam().m_vInheritFlag.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    TypeParam child = this->Child({static_cast<int>(i)});
    const RecordSnapshot before = TakeSnapshot(child);
    child.ApplyInheritance();
    EXPECT_EQ(ChangedMembers(before, TakeSnapshot(child)), groups[i]) << "group " << i;
  }
}

// With every flag set, each member not in NeverInherited must equal the parent, and must also be
// listed in some group, so a member copied outside the group table fails here.
TYPED_TEST(PaletteInheritTest, AllFlagsMakeTheEntryItsParentBarTheReferenceAndCell) {
  using Traits = typename TestFixture::Traits;
  TypeParam& parent = Traits::Common(this->m_Palettes)[1];
  parent = TestFixture::Filled(0x10, "parent");
  std::vector<int> all(Traits::Groups().size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  TypeParam child = this->Child(all);
  const RecordSnapshot own = TakeSnapshot(child);
  child.ApplyInheritance();

  const RecordSnapshot inherited = TakeSnapshot(child);
  const RecordSnapshot fromParent = TakeSnapshot(parent);
  Members covered;
  for (const Members& group : Traits::Groups()) covered.insert(group.begin(), group.end());
  for (const auto& [name, bytes] : inherited) {
    if (Traits::NeverInherited().contains(name)) {
      EXPECT_EQ(bytes, own.at(name)) << name;
    } else {
      EXPECT_EQ(bytes, fromParent.at(name)) << name;
      EXPECT_TRUE(covered.contains(name)) << name << " is in no group";
    }
  }
}

TYPED_TEST(PaletteInheritTest, NoParentNoCopy) {
  using Traits = typename TestFixture::Traits;
  Traits::Common(this->m_Palettes)[1] = TestFixture::Filled(0x10, "parent");
  Traits::Stage(this->m_Palettes)[1] = TestFixture::Filled(0x20, "stage parent");
  struct Case {
    int kind;
    int index;
    bool dropped;  // a parent outside its list: the reference is cleared
  };
  const int stageSize = static_cast<int>(Traits::Stage(this->m_Palettes).size());
  // A dropped case expects exactly the kind and the index to change, both to 0; a kept case
  // expects no member to change at all. stageSize is one past the last stage entry.
  for (const Case& c : {Case{PALETTE_COMMON, 0, false},                       // index 0 is no parent
                        Case{PALETTE_NONE, 1, false}, Case{3, 1, false},      // not a palette: kept
                        Case{PALETTE_STAGE, stageSize, true},
                        Case{PALETTE_STAGE, -1, true},  // negative: as past the end
                        Case{PALETTE_COMMON, -32768, true}}) {
    std::vector<int> all(Traits::Groups().size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    TypeParam child = this->Child(all);
    child.m_nInheritKind = static_cast<decltype(child.m_nInheritKind)>(c.kind);
    child.m_nInheritIndex = static_cast<std::int16_t>(c.index);
    const RecordSnapshot before = TakeSnapshot(child);
    child.ApplyInheritance();
    Members changed = ChangedMembers(before, TakeSnapshot(child));
    if (c.dropped) {
      EXPECT_EQ(changed, (Members{"m_nInheritKind", "m_nInheritIndex"})) << c.kind << "/" << c.index;
      EXPECT_EQ(child.m_nInheritKind, 0);
      EXPECT_EQ(child.m_nInheritIndex, 0);
    } else {
      EXPECT_TRUE(changed.empty()) << c.kind << "/" << c.index;
    }
  }
}

TYPED_TEST(PaletteInheritTest, LoadDropsAMissingParentAndKeepsTheFlags) {
  using Traits = typename TestFixture::Traits;
  const int stageSize = static_cast<int>(Traits::Stage(this->m_Palettes).size());
  const int commonSize = static_cast<int>(Traits::Common(this->m_Palettes).size());
  struct Case {
    int kind;
    int index;
  };
  for (const Case& c : {Case{PALETTE_STAGE, stageSize}, Case{PALETTE_STAGE, -1}, Case{PALETTE_COMMON, commonSize}}) {
    // The reference is cleared before saving and then patched into the bytes, so only the loader
    // can meet the bad reference; flags 0 and 2 are set to check that loading keeps them.
    TypeParam child = this->Child({0, 2});
    child.m_nInheritKind = PALETTE_NONE;
    child.m_nInheritIndex = 0;
    child.m_strName = "own";
    std::vector<std::uint8_t> file = child.SaveBytes();
    // The reference is the first field: after the version and the field count.
    const auto stored = static_cast<std::int16_t>(c.index);
    file[8] = static_cast<std::uint8_t>(c.kind);
    // The index is copied as raw int16 bytes in host order; memcpy writes them at an offset that
    // need not be aligned.
    std::memcpy(&file[9], &stored, sizeof stored);

    // Nothing is copied and no stale index is left behind.
    TypeParam loaded;
    ASSERT_TRUE(loaded.LoadBytes(file));
    EXPECT_EQ(loaded.m_nInheritKind, 0) << c.kind << "/" << c.index;
    EXPECT_EQ(loaded.m_nInheritIndex, 0) << c.kind << "/" << c.index;
    EXPECT_EQ(loaded.m_strName, "own");
    EXPECT_EQ(loaded.m_vInheritFlag, child.m_vInheritFlag);

    // A reference made bad later is cleared whole, before every save.
    loaded.m_nInheritKind = static_cast<decltype(loaded.m_nInheritKind)>(c.kind);
    loaded.m_nInheritIndex = static_cast<std::int16_t>(c.index);
    // The same bad reference, set after loading, is expected to be cleared whole by Validate.
    loaded.Validate();
    EXPECT_EQ(loaded.m_nInheritKind, 0);
    EXPECT_EQ(loaded.m_nInheritIndex, 0);
  }
}

// While a list is read, a parent later in the same list is a default
// entry, an earlier one is complete.
TYPED_TEST(PaletteInheritTest, ParentsInTheListBeingReadAreTakenAsTheyStand) {
  using Traits = typename TestFixture::Traits;
  // Four default entries; the loaded entries take slots 0 to 3, and slot 3 is still a default
  // entry when slot 1 is read.
  std::vector<TypeParam>& list = Traits::Common(this->m_Palettes);
  list.assign(4, TypeParam());
  TypeParam first = this->Child({Traits::kGraphicGroup});
  first.m_nInheritIndex = 3;  // later
  first.m_strName = "first";
  // The child's own graphic number, 40, is expected to be replaced by 0, the default in slot 3,
  // rather than by the 55 saved later.
  first.m_nGraphicNo = 40;
  TypeParam second = this->Child({0});
  second.m_nInheritIndex = 1;  // earlier
  second.m_strName = "second";
  TypeParam later;
  later.m_strName = "later";
  later.m_nGraphicNo = 55;

  // The list format written here is a u32 count followed by each entry's Save; slot 0 is saved as
  // a plain default entry.
  cDataWriter w;
  w.WriteU32(4);
  for (TypeParam* entry : {&list[0], &first, &second, &later}) entry->Save(w);
  cDataReader r(w.Bytes());
  ASSERT_TRUE(LoadPaletteList(list, r));
  EXPECT_EQ(list[1].m_nGraphicNo, 0) << "the later entry's default, not its 55";
  EXPECT_EQ(list[1].m_strName, "first");
  EXPECT_EQ(list[2].m_strName, "first") << "the earlier entry as loaded";
  EXPECT_EQ(list[3].m_nGraphicNo, 55);
}

TYPED_TEST(PaletteInheritTest, FlagsPastTheGroupTableAreIgnored) {
  using Traits = typename TestFixture::Traits;
  Traits::Common(this->m_Palettes)[1] = TestFixture::Filled(0x10, "parent");
  TypeParam child = this->Child({0});
  // resize keeps the existing flags and appends three set ones past the group table. The test
  // expects only the name to change and the flag vector to come back unchanged, not trimmed.
  child.m_vInheritFlag.resize(Traits::Groups().size() + 3, 1);
  const auto flags = child.m_vInheritFlag;
  const RecordSnapshot before = TakeSnapshot(child);
  child.ApplyInheritance();
  EXPECT_EQ(ChangedMembers(before, TakeSnapshot(child)), Members{"m_strName"});
  EXPECT_EQ(child.m_vInheritFlag, flags);
}

TYPED_TEST(PaletteInheritTest, AnUnknownPaletteLeavesTheReference) {
  // With no palette lists set, neither ApplyInheritance nor Validate is expected to copy anything
  // or clear the reference. The lists are restored before the checks.
  SetPaletteLists(nullptr);
  TypeParam child = this->Child({0, 1});
  child.m_nInheritIndex = 9;
  const RecordSnapshot before = TakeSnapshot(child);
  child.ApplyInheritance();
  child.Validate();
  SetPaletteLists(&this->m_Palettes);
  EXPECT_EQ(child.m_nInheritKind, PALETTE_COMMON);
  EXPECT_EQ(child.m_nInheritIndex, 9);
  EXPECT_EQ(child.m_strName, "child");
}

// The result keeps the length given as the second argument: {0,1} is padded to four, the flags
// from index 0 move up one, giving {_,0,1,0}, and the new slot is set, giving {1,0,1,0}. In the
// first case the last flag, 1, is pushed out.
TEST(InsertInheritFlag, ShiftsUpFromTheNewGroupAndLosesTheLast) {
  std::vector<std::uint8_t> flags = {1, 0, 1, 0, 1};
  InsertInheritFlag(flags, 5, 1);
  EXPECT_EQ(flags, (std::vector<std::uint8_t>{1, 1, 0, 1, 0}));
  std::vector<std::uint8_t> shorter = {0, 1};
  InsertInheritFlag(shorter, 4, 0);
  EXPECT_EQ(shorter, (std::vector<std::uint8_t>{1, 0, 1, 0}));
}

}  // namespace

// Ids of the stage's objects: the hero, placed and summoned characters take
// one counter, placed and summoned items another, so an id names one
// character and one item in the whole play (the shots keep a counter of
// their own). A summoned character's sword stays beside it.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "game/commands/flow_executors.h"
#include "game/flows/flow_instance.h"
#include "game/objects/shot_launch.h"
#include "model/database/database.h"
#include "model/definitions/command.h"
#include "model/stage/palette_scope.h"
#include "support/play_stage.h"

namespace {

constexpr int kPaletteEntry = 1;

class StageObjectIdsTest : public PlayStageTest {
 protected:
  void AdjustStage(cEdStage& stage) override {
    cEdItem placed;
    placed.m_nGraphicNo = 3;
    placed.m_nCellX = 6;
    placed.m_nCellY = 13;
    stage.m_vPlacedItems.push_back(placed);
  }
  void SetUp() override {
    PlayStageTest::SetUp();
    g_CommonPalette.m_vCharas.resize(kPaletteEntry + 1);
    g_CommonPalette.m_vCharas[kPaletteEntry] = CharacterDef(1);
    g_CommonPalette.m_vItems.resize(kPaletteEntry + 1);
    g_CommonPalette.m_vItems[kPaletteEntry].m_nGraphicNo = 4;
    g_Database.m_vSwordType.assign(1, cEdSwordType());
    cEdSwordFrame& frame = g_Database.m_vSwordType[0].m_vFrames.at(0);
    frame.m_nWidth = 16;
    frame.m_nHeight = 8;
    frame.m_nDuration = 5;
  }
  // One launch of a summon command of the common palette's entry, in
  // front of the shooter.
  static cEdShot Summon() {
    cEdShot summon;
    summon.m_nShotCount = 1;
    summon.m_nSize = 1;
    summon.m_nDirection = SHOTDIR_FRONT;
    summon.m_nSummonIndex = kPaletteEntry;
    return summon;
  }
  // The sword command run by an actor on its first frame.
  static void SwingSword(cActor& actor) {
    cEdCommand command;
    command.m_nKind = CMD_SWORD;
    command.m_pShot = std::make_shared<cEdShot>();
    command.m_pShot->m_nSize = 1;
    cCommandInstance instance;
    instance.m_pCommand = &command;
    FlowCmdSword(&actor, instance);
  }
  const cPaletteScope m_Palettes{nullptr, nullptr};
};

TEST_F(StageObjectIdsTest, SummonsTakeTheNextIdOfTheirKindAndTheirSwordsStayWithThem) {
  ASSERT_EQ(Scene().m_ItemList.size(), 1u);
  cCharacter& shooter = AddCharacter(CharacterDef(1), 20, 13);
  shooter.m_nFacing = 1;
  FireItemSummon(shooter, Summon());
  FireCharaSummon(shooter, Summon());
  ASSERT_EQ(Scene().m_CharacterList.size(), 2u);
  ASSERT_EQ(Scene().m_ItemList.size(), 2u);
  cCharacter& summoned = Scene().m_CharacterList.back();

  EXPECT_EQ(summoned.m_nId, shooter.m_nId + 1);
  const std::set<int> characterIds{Hero().m_nId, shooter.m_nId, summoned.m_nId};
  EXPECT_EQ(characterIds.size(), 3u);
  EXPECT_NE(Scene().m_ItemList.front().m_nId, Scene().m_ItemList.back().m_nId);

  // The sword is placed at its owner's front, found by the owner's id.
  SwingSword(summoned);
  cShot& sword = Scene().m_ShotList.back();
  ASSERT_EQ(sword.UpdateSword(), 0);
  EXPECT_NEAR(sword.m_dX, summoned.m_dRight + 1, 1.0);
}

}  // namespace

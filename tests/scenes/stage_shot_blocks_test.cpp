// The play frame's block test of shots and swords at its seams: a shot
// flying past the end of the map's row (the stage's area reaching further
// than the map) reads no cell there, neither the next row's first cell nor,
// in the bottom row, a cell past the map; a shot or sword wider than a
// cell is stopped by a block under its far column, and a taller one by a
// block under its bottom row only.
//
// The map (stage and margins) is 64 cells a row (the pitch) and 35 rows;
// map cell (c, r) is stage cell (c - 10, r - 10). The stage's area reaches
// 72 cells to the right. Shots fly right at 8 pixels a frame, and the
// characters' shots are not removed on leaving the view.
#include <gtest/gtest.h>

#include <memory>

#include "base/close_request.h"
#include "game/commands/flow_executors.h"
#include "game/flows/flow_instance.h"
#include "game/objects/shot_launch.h"
#include "model/database/database.h"
#include "model/definitions/command.h"
#include "support/play_stage.h"

namespace {

constexpr int kRowPitch = 64, kRows = 35, kAreaCells = 72;

class ShotBlocksTest : public PlayStageTest {
 protected:
  void AdjustStage(cEdStage& stage) override {
    stage.m_nAreaExtraX = kAreaCells * 32 - 640;
    // The characters' shots fly on out of the view.
    stage.m_aScreenOut[SCREENOUT_CHARA_SHOT].SetAll(0, 0, 0, 0, 0, 0, 0, 0);
  }
  void SetUp() override {
    PlayStageTest::SetUp();
    ASSERT_EQ(Scene().m_ScrollX.m_nPitch, kRowPitch);
    ASSERT_EQ(Scene().m_ScrollY.m_nPitch, kRows);
    ResetCloseRequests();
  }
  // Block kind at map cell (c, r).
  void PutAtMapCell(int c, int r, int kind) { Put(c - 10, r - 10, kind); }
  // A character of team 1 hovering at map cell (c, r), facing right.
  cCharacter& Shooter(int c, int r) {
    cEdChara def = CharacterDef(1);
    def.m_nFlying = 1;
    cCharacter& shooter = AddCharacter(def, c - 10, r - 10);
    shooter.m_nFacing = 1;
    shooter.UpdateScreenRect();
    return shooter;
  }
  // The shooter's shot of 16 x size pixels, flying right from its front,
  // centred on it.
  cShot& FireRight(cCharacter& shooter, int nSize) {
    cEdShot shot;
    shot.m_nShotCount = 1;
    shot.m_nSize = static_cast<decltype(shot.m_nSize)>(nSize);
    shot.m_nSpeed = 80;
    shot.m_nDirection = SHOTDIR_RIGHT;
    shot.m_bThroughBlocks = 0;
    FireShots(shooter, shot);
    return Scene().m_ShotList.back();
  }
  bool OnStage(const cShot* pShot) {
    for (const cShot& shot : Scene().m_ShotList) {
      if (&shot == pShot) return true;
    }
    return false;
  }
};

// Every cell of the map's first column is solid: a cell read one past the
// end of a row would be the next row's first, and one past the bottom
// row's end lies past the map (the checked access would close the game).
TEST_F(ShotBlocksTest, ANarrowShotPastTheEndOfItsRowReadsNoCellThere) {
  for (int r = 0; r < kRows; ++r) PutAtMapCell(0, r, 1);
  const struct {
    const char* name;
    int row;
  } cases[] = {{"a row above the bottom", kRows - 2}, {"the bottom row", kRows - 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cShot* shot = &FireRight(Shooter(kRowPitch - 8, c.row), 1);
    ASSERT_EQ(static_cast<int>(shot->m_dY) >> 5, c.row);
    ASSERT_EQ(static_cast<int>(shot->m_dBottom) >> 5, c.row);
    // Until its left edge has passed the first cell past the row.
    while (shot->m_dX < (kRowPitch + 1) * 32) {
      const double x = shot->m_dX;
      Scene().Play();
      if (!OnStage(shot)) {
        ADD_FAILURE() << "stopped in the frame after its left edge was at " << x;
        break;
      }
    }
    EXPECT_EQ(CloseRequestCount(), 0);
    ResetCloseRequests();
  }
}

// A block stands in front of each shot, in map column 22 (pixels 704 to
// 735): a wall across the whole height of a shot three cells wide and
// tall, or one block under the bottom row of such a shot only. A shot
// never ends a frame with its box in the block's cell, and is stopped.
TEST_F(ShotBlocksTest, AShotWiderThanACellIsStoppedByABlockUnderItsFarColumnOrBottomRow) {
  constexpr int kWallColumn = 22;
  const struct {
    const char* name;
    int shooterRow;
    int blockRows[3];
  } cases[] = {
      // The shot's box spans map rows 14 to 16.
      {"a wall", 15, {14, 15, 16}},
      // Rows 18 to 20; the block meets its bottom edge's row only.
      {"a block under its bottom edge", 19, {20, 20, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int r : c.blockRows) PutAtMapCell(kWallColumn, r, 1);
    cShot* shot = &FireRight(Shooter(15, c.shooterRow), 3);
    ASSERT_EQ(shot->m_nWidth, 48);
    int frames = 0;
    for (; OnStage(shot) && frames < 40; ++frames) {
      if (shot->m_dRight >= kWallColumn * 32) {
        ADD_FAILURE() << "in the block's cell after frame " << frames;
        break;
      }
      Scene().Play();
    }
    EXPECT_FALSE(OnStage(shot));
    for (const int r : c.blockRows) PutAtMapCell(kWallColumn, r, 0);
  }
  EXPECT_EQ(CloseRequestCount(), 0);
}

// A sword 48 pixels wide in front of its owner: a wall in its far column
// alone stops it on its first frame; without the wall it stays.
TEST_F(ShotBlocksTest, ASwordWiderThanACellIsStoppedByAWallUnderItsFarColumn) {
  g_Database.m_vSwordType.assign(1, cEdSwordType());
  cEdSwordFrame& frame = g_Database.m_vSwordType[0].m_vFrames.at(0);
  frame.m_nWidth = 48;
  frame.m_nHeight = 8;
  frame.m_nDuration = 10;  // a second
  cEdCommand command;
  command.m_nKind = CMD_SWORD;
  command.m_pShot = std::make_shared<cEdShot>();
  command.m_pShot->m_nSize = 1;
  command.m_pShot->m_bThroughBlocks = 0;
  // The owner at map column 30: the sword covers columns 31 and 32 (its
  // far 16 pixels).
  cCharacter& owner = Shooter(30, 15);
  for (const bool wall : {false, true}) {
    SCOPED_TRACE(wall ? "a wall" : "no wall");
    for (int r = 14; r <= 16; ++r) PutAtMapCell(32, r, wall ? 1 : 0);
    cCommandInstance instance;
    instance.m_pCommand = &command;
    FlowCmdSword(&owner, instance);
    cShot* sword = &Scene().m_ShotList.back();
    ASSERT_EQ(sword->m_bIsShot, 0);
    Scene().Play();
    ASSERT_EQ(OnStage(sword), !wall);
    if (!wall) {
      EXPECT_EQ(static_cast<int>(sword->m_dRight) >> 5, 32);
    }
    Scene().m_ShotList.clear();
    for (auto& team : Scene().m_vTeamShot) team.clear();
  }
  EXPECT_EQ(CloseRequestCount(), 0);
}

}  // namespace

// Shots leaving the stage in a play frame, as their lifetimes end (homing
// on a target or not) or as they vanish on a hit: each is taken off the
// shot list, its team list and its target's homing list by the places it
// keeps. The shots that stay keep their order in the shot list (the order
// they are drawn in) and in their team lists (the order they hit in), and
// a frame in which n shots leave costs in proportion to n.
#include <gtest/gtest.h>

#include <vector>

#include "game/objects/shot_launch.h"
#include "support/cost_growth.h"
#include "support/play_stage.h"

namespace {

constexpr int kShooterTeam = 1;

class ShotsLeavingTest : public PlayStageTest {
 protected:
  enum class eLeaving { kLifetimeEnds, kHomingLifetimeEnds, kVanishOnHit };
  struct Case {
    const char* name;
    eLeaving how;
  };
  static constexpr Case kCases[] = {{"their lifetime ends", eLeaving::kLifetimeEnds},
                                    {"their lifetime ends, homing on the hero", eLeaving::kHomingLifetimeEnds},
                                    {"they vanish on a hit", eLeaving::kVanishOnHit}};

  // Every shot hits: no guard after a hit.
  void AdjustStage(cEdStage& stage) override { stage.m_nCharaHitGuard = 0; }
  void SetUp() override {
    PlayStageTest::SetUp();
    m_pShooter = &AddCharacter(CharacterDef(kShooterTeam), 10, 13);
    m_pShooter->UpdateScreenRect();
    // The victim stands where the shots are launched.
    AddCharacter(CharacterDef(2, 1000000), 10, 13);
  }

  // A command of n shots of a team, launched on the shooter's centre and
  // staying there; they leave in the next frame when `leaves`, by the way
  // the case says, or else stay (no lifetime; piercing shots hit and fly on).
  static cEdShot Command(const Case& c, bool leaves, int nTeam, int n) {
    cEdShot shot;
    shot.m_nPattern = PATTERN_EXPLOSION;
    shot.m_nShotCount = static_cast<decltype(shot.m_nShotCount)>(n);
    shot.m_nSize = 1;
    shot.m_nSpeed = 0;
    shot.m_bShooterTeam = 0;
    shot.m_nTeam = static_cast<std::uint8_t>(nTeam);
    shot.m_bThroughBlocks = 1;
    if (c.how == eLeaving::kHomingLifetimeEnds) shot.m_nMoveKind = SHOTMOVE_HOME_TARGET;
    if (c.how == eLeaving::kVanishOnHit) {
      shot.m_nPower = 1;
      shot.m_bPierce = leaves ? 0 : 1;
    } else {
      shot.m_bLifetime = leaves ? 1 : 0;  // a lifetime of 0: gone in the first sub-step
    }
    return shot;
  }
  // Fires a command; the ids of its shots.
  std::vector<int> Fire(const cEdShot& shot) {
    const int first = Scene().m_nShotSerial;
    Scene().m_Objects.BeginCommand();  // as a launching command does
    FireShots(*m_pShooter, shot);
    std::vector<int> ids;
    for (int id = first; id < Scene().m_nShotSerial; ++id) ids.push_back(id);
    return ids;
  }
  void ClearShots() {
    Scene().m_ShotList.clear();
    for (auto& team : Scene().m_vTeamShot) team.clear();
  }
  std::vector<int> ShotListIds() {
    std::vector<int> ids;
    for (const cShot& shot : Scene().m_ShotList) ids.push_back(shot.m_nId);
    return ids;
  }
  std::vector<int> TeamIds(int nTeam) {
    std::vector<int> ids;
    for (const cShot* shot : Scene().m_vTeamShot[static_cast<std::size_t>(nTeam)]) ids.push_back(shot->m_nId);
    return ids;
  }

  cCharacter* m_pShooter = nullptr;
};

TEST_F(ShotsLeavingTest, TheShotsThatStayKeepTheirOrderInTheShotListAndTheirTeamLists) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ClearShots();
    // Commands that leave and stay by turns, of teams 1, 1, 3, 3, 1, 1, ...
    std::vector<int> staying, stayingOf[kTeamCount];
    for (int i = 0; i < 8; ++i) {
      const bool leaves = i % 2 == 0;
      const int team = i % 4 < 2 ? 1 : 3;
      const std::vector<int> ids = Fire(Command(c, leaves, team, 3));
      if (leaves) continue;
      staying.insert(staying.end(), ids.begin(), ids.end());
      stayingOf[team].insert(stayingOf[team].end(), ids.begin(), ids.end());
    }
    ASSERT_EQ(Scene().m_ShotList.size(), 24u);
    Scene().Play();
    EXPECT_EQ(ShotListIds(), staying);
    for (int team = 0; team < kTeamCount; ++team) EXPECT_EQ(TeamIds(team), stayingOf[team]) << "team " << team;
    if (c.how == eLeaving::kHomingLifetimeEnds) {
      EXPECT_EQ(Hero().m_vShots.size(), 12u);
    }
  }
}

// As many shots stay as leave, launched before them: a search of either
// list for each shot leaving would pass them all.
TEST_F(ShotsLeavingTest, AFrameInWhichShotsLeaveCostsInProportionToTheirCount) {
  for (const Case& c : kCases) {
    const auto seconds = [&](int nCommands) {
      const double least = LeastCpuSeconds(
          [&] {
            ClearShots();
            for (const bool leaves : {false, true}) {
              for (int i = 0; i < nCommands; ++i) Fire(Command(c, leaves, kShooterTeam, 250));
            }
          },
          [&] { Scene().Play(); });
      const std::size_t staying = static_cast<std::size_t>(nCommands) * 250;
      EXPECT_EQ(Scene().m_ShotList.size(), staying) << c.name;
      EXPECT_EQ(Scene().m_vTeamShot[kShooterTeam].size(), staying) << c.name;
      EXPECT_EQ(Hero().m_vShots.size(), c.how == eLeaving::kHomingLifetimeEnds ? staying : 0) << c.name;
      return least;
    };
    const double few = seconds(6), many = seconds(24);
    EXPECT_LT(many, kLinearGrowthBound * few)
        << c.name << ": " << few << " s for 1,500 shots leaving, " << many << " s for 6,000";
  }
}

}  // namespace

// The colour change of invincible characters in Direct3D mode: the stage
// draws each frame with the cycling colours the frame before left, so a
// character's colour-change index picks the colour the cycle is at.
#include <gtest/gtest.h>

#include <vector>

#include "base/close_request.h"
#include "model/settings/system_data.h"
#include "scenes/colour_cycle.h"
#include "support/play_stage.h"
#include "support/recording_draw_target.h"

namespace {

class StageColourChange : public PlayStageTest {
 protected:
  StageColourChange() : PlayStageTest(GraphicsModeNamed("D3D32")) {}
  void SetUp() override {
    ResetColourCycle();
    PlayStageTest::SetUp();
    g_SystemData.m_bColourChange = 1;
    g_SystemData.m_nCycleStep = 100;
    m_Recorder.m_bDirect3D = true;
    // The back buffer and the work surfaces: the screen's size.
    for (int image = 40; image < 45; ++image) m_Recorder.SetSize({SURFACES_IMAGE, image}, 640, 480);
    Scene().m_pDrawTarget = &m_Recorder;
  }
  void TearDown() override {
    PlayStageTest::TearDown();
    ResetColourCycle();
  }
  // The colours of the coloured blits of one play frame.
  std::vector<sBltColour> FrameColours() {
    m_Recorder.m_vCalls.clear();
    Scene().Play();
    std::vector<sBltColour> colours;
    for (const sDrawCall& call : m_Recorder.m_vCalls)
      if (call.op == "BltEx") colours.push_back(call.colour);
    return colours;
  }

  RecordingDrawTarget m_Recorder;
};

TEST_F(StageColourChange, AnInvincibleCharacterTakesTheCycleColourOfItsIndex) {
  cEdChara def = CharacterDef(1);
  def.m_nInvincible = 1;
  def.m_nInvincibleColor = 3;  // red, modulated
  AddCharacter(def, 8, 13);
  // The first frame draws before the cycle's first step: no colour yet.
  EXPECT_EQ(FrameColours(), (std::vector<sBltColour>{{0, 0}}));
  EXPECT_EQ(FrameColours(), (std::vector<sBltColour>{{0xFF000000u, 7}}));
  EXPECT_EQ(FrameColours(), (std::vector<sBltColour>{{0xFF640000u, 7}}));
  EXPECT_EQ(CloseRequestCount(), 0);
}

}  // namespace

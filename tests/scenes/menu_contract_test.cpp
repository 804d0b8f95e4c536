// The front end's menu contract, in the builds that check it: a scene whose
// prompt opens again by itself after cancel closed it, or whose cancel does
// not leave it, stops the program with the rule and the frame; a scene that
// keeps both runs on. Each case runs in a process of its own (the death
// tests' threadsafe style).
#include "scenes/front_end/menu_contract.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/play_contracts.h"
#include "scenes/front_end/front_end_scene.h"
#include "support/front_end_harness.h"

namespace {

enum class eFault { kNone, kReopensAfterCancel, kStaysAfterCancel };

// A menu at the top of the cursor stack: decide opens a prompt, cancel
// closes it; cancel on the menu itself leaves for the title. Its faults
// break one rule each.
class cFakeMenuScene : public cFrontEndScene {
 public:
  explicit cFakeMenuScene(eFault fault) : cFrontEndScene(MENU_ONE_SHOT_BUTTONS, {}), m_Fault(fault) {
    SetStates({static_cast<State>(&cFakeMenuScene::Menu)});
  }
  void Enter() override { g_MenuCursor.Reset(); }
  void FadeIn() override { m_nState = 1; }
  void Leave() override { HandOver(SCENE_STAGESELECT); }

 private:
  void Menu() {
    if (g_MenuCursor.Stack().size() > 1) {
      if (Cancelled()) g_MenuCursor.Pop(1);
      return;
    }
    if (Decided() || (m_bOpened && m_Fault == eFault::kReopensAfterCancel)) {
      g_MenuCursor.Push(0);
      m_bOpened = true;
    } else if (Cancelled() && m_Fault != eFault::kStaysAfterCancel) {
      g_SceneManager.m_nNextScene = SCENE_TITLE;
      m_nState = LastState();
    }
  }

  eFault m_Fault;
  bool m_bOpened = false;
};

// Opens and cancels the prompt, waits, then cancels the menu and waits for
// the scene to leave; exits 0 when it did.
void PlayMenu(eFault fault) {
  FrontEndHarness harness;
  cSceneManager::SetSceneFactory(SCENE_STAGESELECT, [fault] { return std::make_unique<cFakeMenuScene>(fault); });
  harness.Start(SCENE_STAGESELECT);
  harness.Idle(2);
  harness.Press(0, MENU_DECIDE);
  harness.Press(0, MENU_CANCEL);
  harness.Idle(3);
  harness.Press(CURSOR_DOWN);  // a key: the prompt may open again now
  harness.Press(0, MENU_CANCEL);
  if (g_MenuCursor.Stack().size() > 1) harness.Press(0, MENU_CANCEL);
  const int reached = harness.RunUntilSceneChanges(cMenuContract::kCancelFrames + 8);
  std::exit(reached == SCENE_TITLE ? 0 : 1);
}

class MenuContractTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!kPlayContractsChecked) GTEST_SKIP() << "play contracts are checked where assertions are on";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(MenuContractTest, AReopenedPromptOrACancelThatStaysStopsWithItsRuleAndFrame) {
  const struct Case {
    eFault fault;
    const char* report;  // empty: the play goes on
  } cases[] = {
      {eFault::kNone, ""},
      {eFault::kReopensAfterCancel,
       "play contract broken: a prompt or menu closed with cancel opens again only after a key moves the cursor: "
       "scene 3, frame 6 of the scene"},
      {eFault::kStaysAfterCancel,
       "play contract broken: cancel leaves a front-end scene within a fixed number of frames: scene 3, frame"},
  };
  for (const Case& c : cases) {
    if (*c.report == '\0') {
      EXPECT_EXIT(PlayMenu(c.fault), testing::ExitedWithCode(0), "");
    } else {
      EXPECT_DEATH(PlayMenu(c.fault), c.report);
    }
  }
}

}  // namespace

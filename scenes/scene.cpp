/*
 * Runs a scene one frame at a time: the first frame calls Enter and then state 0 in that same
 * frame; after that, each frame calls the member function its state index picks from the table.
 */
#include "scenes/scene.h"

#include <exception>

#include "base/checked_access.h"
#include "base/report.h"

void cScene::RunFrame() {
  EnterOnce();
  RunState();
}

bool cScene::EnterOnce() {
  if (m_nState != SCENE_STATE_ENTER) return true;
  bool entered = true;
  try {
    Enter();
  } catch (const std::exception& error) {
    ErrorLogAndClose("%s", error.what());
    entered = false;
  }
  // Set even after a throw, so the scene still fades in and Enter is not retried.
  m_nState = 0;
  return entered;
}

void cScene::RunState() {
  const State state = CheckedAt(m_vStates, m_nState);
  (this->*state)();
}

void cScene::SetStates(std::vector<State> ownStates) {
  m_vStates.assign(1, &cScene::CallFadeIn);
  m_vStates.insert(m_vStates.end(), ownStates.begin(), ownStates.end());
  m_vStates.push_back(&cScene::CallLeave);
}

const char* SceneKindName(int kind) {
  static const char* const kNames[SCENE_KIND_COUNT] = {"title", "worldmap", "storymenu",
                                                       "stageselect", "stage", "option"};
  return kind >= 0 && kind < SCENE_KIND_COUNT ? kNames[kind] : "none";
}

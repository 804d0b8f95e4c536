/*
 * Copies the wait into the stage's wait, then runs it modally.
 */
#include "game/commands/pause_game.h"

#include "game/stage/stage_play.h"

void PauseGame(const cModalWait& wait) {
  g_pStageScene->m_Wait = {wait.nKind, wait.nDelay, wait.bWaitKey, wait.nFrames};
  g_pStageScene->RunModalWait();
}

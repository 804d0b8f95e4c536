// The play contract of a held game (base/play_contracts.h): the frames an
// in-stage loop presents inside one frame of the scene manager (a message,
// a game wait, a picture or an effect that holds the game, an extra life's
// pop-up, the ranking display) stay within what the hold allows: a timed
// hold its delay and time plus the run slack (game/core/run_contracts.h);
// a hold that waits for the person's key is the person's and has no bound.
// The frames are counted where they are presented (cSceneManager::Present),
// apart from the loop's own countdown.
//
// Decisions: docs/decisions.md, "What a game makes the player hold and do".
#pragma once

#include <cstdint>

class cGameHold {
 public:
  // A hold for `frames` frames, or, with bPersons, one that waits for the
  // person; `what` names it in a breach. Holds nest.
  cGameHold(const char* what, std::int64_t frames, bool bPersons);
  ~cGameHold();
  cGameHold(const cGameHold&) = delete;
  cGameHold& operator=(const cGameHold&) = delete;

 private:
  friend void NoteFramePresented();
  const char* m_pWhat;
  std::int64_t m_nAllowed;
  bool m_bPersons;
  std::int64_t m_nPresented = 0;
  cGameHold* m_pOuter;
};

// Counts a frame presented for the innermost hold; a frame past what a
// timed hold allows breaks the contract.
void NoteFramePresented();

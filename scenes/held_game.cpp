#include "scenes/held_game.h"

#include "game/core/run_contracts.h"

namespace {
// The innermost hold running; holds run on the game thread (an in-stage
// loop runs while the game thread waits for it).
cGameHold* g_pHold = nullptr;
}  // namespace

cGameHold::cGameHold(const char* what, std::int64_t frames, bool bPersons)
    : m_pWhat(what), m_nAllowed(frames), m_bPersons(bPersons), m_pOuter(g_pHold) {
  g_pHold = this;
}

cGameHold::~cGameHold() { g_pHold = m_pOuter; }

void NoteFramePresented() {
  cGameHold* hold = g_pHold;
  if (hold == nullptr) return;
  ++hold->m_nPresented;
  if (hold->m_bPersons) return;
  PLAY_CONTRACT(hold->m_nPresented <= hold->m_nAllowed + kRunSlackFrames, "a held game gives its frame back",
                "%s presented frame %lld of the %lld it holds", hold->m_pWhat,
                static_cast<long long>(hold->m_nPresented), static_cast<long long>(hold->m_nAllowed));
}

// Instant work of one frame: command lists run at once, inside whatever
// started them (a flow that fires before the stage starts runs its no-wait
// commands inside its start; an item's commands run when the hero takes it,
// or when a command gets it), and the runs those runs start in turn.
//
// Lists that start one another multiply their runs at every level (an item
// that gets itself four times, stage-start flows that start each other:
// about e(n-1)! runs for n flows). Every run begun inside another run, of
// whatever kind and at whatever depth, takes one from a budget of
// kInnerRunsPerFrame a frame; past it the run is refused (its list does
// not run) and the frame's first refusal writes one report line. The play
// goes on. A run begun by the frame itself (a trigger, a contact, a flow
// step's command) is not counted: the objects alive bound those.
//
// The stage-play state holds one (cStagePlay::m_InstantWork); the scene
// starts a new frame of it at the stage's start and at every play frame.
#pragma once

class cInstantWork {
 public:
  static constexpr int kInnerRunsPerFrame = 256;

  // The budget is whole again.
  void NewFrame();

 private:
  friend class cInstantRun;
  int m_nDepth = 0;       // runs under way, one inside another
  int m_nInnerRuns = 0;   // this frame's runs begun inside another
  bool m_bReported = false;
};

// One run of a command list at once, for as long as it lives. A run that
// the budget refuses is not under way: its list must not run.
class cInstantRun {
 public:
  explicit cInstantRun(cInstantWork& work);
  ~cInstantRun();
  cInstantRun(const cInstantRun&) = delete;
  cInstantRun& operator=(const cInstantRun&) = delete;

  bool Refused() const { return m_bRefused; }

 private:
  cInstantWork& m_Work;
  bool m_bRefused = false;
};

// The bounds a fuzz target that plays checks on each input, the extreme-
// value sweep's (docs/decisions.md, "The sweep's bounds beside the
// sanitizers"): the heap may grow past a clean play's growth by a constant
// and a fixed multiple of the input's bytes (support/memory_bound.h), a
// frame may take a multiple of a clean play's slowest frame and a second
// more (and, for each frame presented while it holds the game in a wait
// or pop-up, what a frame played may take), and the whole play a multiple
// of the clean play's time a frame and
// two full-screen copies for each frame played, a few seconds more, a
// tenth of a second for each MB of input (the player reads, copies and may
// save what it holds), and twice the cost of the whole-surface copies of
// the system-memory modes beyond the clean play's, frame for frame. A
// frame is stopped while it runs, by an alarm on the process's processor
// time (SIGPROF), as one that never ends must be. A stop prints the
// target, the play, its step and frame, and aborts:
// libFuzzer saves the input and names its file ("Test unit written to",
// or "Running:" when it runs a file given). The report is written anew for
// each input (the player's Report_Game.txt, in the current folder: the
// project's); one line written more often than the clean play wrote it and
// kLinesPerCause times more stops the input too: the report gets a bounded
// number of lines per cause (the report's own bound, base/report.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "base/report.h"

// Bounds the memory an input of `bytes` bytes may make the process take
// from now on: the largest allocation and the heap's growth past
// `cleanGrowth` (a clean play's), by the rule's constant and multiples of
// the input. The targets that play set it at each input; one that only
// decodes and draws (a picture's) calls it itself.
void BoundInputMemory(std::size_t bytes, std::size_t cleanGrowth = 0);

class PlayBounds {
 public:
  explicit PlayBounds(const char* target) : m_strTarget(target) {}

  // Whether the play (a name the target gives it) was measured clean.
  bool Measured(const std::string& play) const { return m_Clean.contains(play); }
  // Starts an input of `bytes` bytes along the play; with `clean`, the play
  // is measured (loosely bounded) instead of bounded; measured again, the
  // most of each measure is kept.
  void BeginInput(const std::string& play, std::size_t bytes, bool clean = false);
  // Around each frame: where the play is (a step's name, its frame).
  void BeginFrame(const char* step, int frame);
  void EndFrame();
  // Ends the input, checking the whole play's time.
  void EndInput();

 private:
  // What a play took.
  struct Measure {
    double seconds = 0, slowestFrame = 0;
    int frames = 0;
    long long heldFrames = 0;  // frames presented inside a frame past its first
    std::size_t heapGrowth = 0;
    int repeatedLine = 0;  // the most times the report wrote one line
    std::uint64_t copiedBytes = 0;  // by whole-surface copies (platform::WholeSurfaceBytesCopied)
  };
  // The processor time a play of an input of `bytes` bytes that measured
  // `input` may take, against the clean play's measure.
  static double WholePlayBound(const Measure& clean, const Measure& input, std::size_t bytes);
  [[noreturn]] void Stop(const std::string& what) const;
  // The processor time a frame of the input may take.
  double FrameBound() const;
  // What a frame played may take: twice the clean play's time a frame and
  // two full-screen copies (also each frame a frame holds the game for).
  static double FrameSeconds(const Measure& clean);

  std::string m_strTarget, m_strPlay, m_strStep;
  std::string m_strSlowest;  // the input's slowest frame: its step and frame
  std::map<std::string, Measure> m_Clean;
  Measure m_Input;
  std::size_t m_nBytes = 0;
  bool m_bClean = false;
  int m_nFrame = 0;
  double m_dInputStart = 0, m_dFrameStart = 0;
  std::uint64_t m_nCopiedAtStart = 0;
};

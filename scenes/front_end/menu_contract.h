// What the front end promises the person at the keys, checked frame by
// frame as play contracts (base/play_contracts.h):
// - a prompt or menu closed with cancel does not open again by itself: the
//   cursor stack grows again only after a direction or the decide button;
// - cancel alone where no prompt or menu is open leaves the scene within
//   kCancelFrames frames, for every scene but the title (which has no scene
//   above it).
// A breach names the contract, the scene and its frame, and stops the
// program as a sanitizer's report does.
#pragma once

#include <cstddef>
#include <cstdint>

class cMenuContract {
 public:
  // The fade out and the hand-over with room to spare.
  static constexpr int kCancelFrames = 64;

  // Around each frame of a front-end scene, with its filtered menu input;
  // bActing when the scene is in one of its own states (not fading in or
  // out), where it answers the keys.
  void BeginFrame(bool bActing, int nDirections, int nButtons);
  void EndFrame();

 private:
  bool m_bActing = false;
  int m_nDirections = 0;
  int m_nButtons = 0;
  int m_nScene = -1;         // the running scene at the frame's start
  std::size_t m_nDepth = 0;  // the cursor stack's depth at the frame's start
  std::uint64_t m_nFrame = 0;        // frames of this scene
  bool m_bClosedByCancel = false;    // and no direction or decide since
  std::uint64_t m_nCancelFrame = 0;  // a cancel that has to leave the scene; 0: none
};

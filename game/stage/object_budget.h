// The door that every object made while a stage plays passes: the shots
// and summoned characters and items of a launching command, the pictures,
// the message windows and the overlay animations of the commands that show
// them.
//
// Each object is measured as the stage's set-up measures its placed copies
// (the object and four times what the definition it copies holds: the
// copy, what is built from it, the allocator's room), a picture or a
// window as its object and the surface it shows. Two bounds:
// - one command makes at most kCommandObjectBytes; past it the rest of its
//   objects are not made, the play goes on, and the report says so once a
//   stage play;
// - the stage holds at most the play's memory limit (PlayMapMemoryLimit()
//   at set-up), the play map and the placed copies included; past it the
//   object is refused and the caller stops the program in order (kStop,
//   given once a stage play).
// What an object holds is given back when it goes (cObjectShare).
//
// Decisions: docs/decisions.md, "What a game makes the player hold and do".
#pragma once

#include <cstddef>
#include <limits>

#include "model/record/held_bytes.h"

class cObjectBudget;

// What one object made from a definition holds: the object, its copy of
// the definition and what it builds from it (a character's flows, no
// larger than the copy), with the allocator's bookkeeping.
template <class Object>
std::size_t MadeObjectBytes(const cEdRecord& definition) {
  return sizeof(Object) + 4 * HeldBytes(definition);
}

// What one made object holds of the stage's budget; a copy holds nothing
// until the door charges it, so a temporary and its copy count once.
class cObjectShare {
 public:
  cObjectShare() = default;
  cObjectShare(const cObjectShare&) {}
  cObjectShare& operator=(const cObjectShare&) { return *this; }
  ~cObjectShare() { Release(); }

  void Release();

 private:
  friend class cObjectBudget;
  cObjectBudget* m_pBudget = nullptr;
  std::size_t m_nBytes = 0;
};

// What one launching command may make: about 28,000 shots of 600 bytes,
// more than twenty times the 16-pixel shots a whole screen shows.
constexpr std::size_t kCommandObjectBytes = std::size_t{16} << 20;

class cObjectBudget {
 public:
  enum class eAdmission { kAdmitted, kRefused, kStop };

  // A stage's set-up: what the play map and the placed copies take, within
  // nLimit; objects made before stay charged until they go.
  void SetUp(std::size_t nSetUpBytes, std::size_t nLimit);
  // One launching command starts: its objects count from 0.
  void BeginCommand() { m_nCommandBytes = 0; }
  // Admits an object of nBytes before it is made: charged to the running
  // command and checked against the stage. kRefused: the command has made
  // what it may, or the stage has stopped; kStop: the stage is full, and
  // the caller makes its orderly stop.
  eAdmission Reserve(std::size_t nBytes);
  // Reserve, with the out-of-memory box and a close request for kStop;
  // true when admitted.
  bool MakeRoom(std::size_t nBytes);
  // The made object holds its bytes until it goes.
  void Charge(cObjectShare& share, std::size_t nBytes);
  // What the stage holds now, as measured.
  std::size_t Held() const { return m_nSetUpBytes + m_nMadeBytes; }

 private:
  friend class cObjectShare;
  std::size_t m_nSetUpBytes = 0;
  std::size_t m_nMadeBytes = 0;
  std::size_t m_nLimit = std::numeric_limits<std::size_t>::max();  // no stage set up
  std::size_t m_nCommandBytes = 0;
  bool m_bCommandReported = false;
  bool m_bStopped = false;
};

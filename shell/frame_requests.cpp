/*
 * Gathers noted request texts in one string under a mutex, skipping them while the atomic flag is
 * off; taking swaps the string out and leaves it empty.
 */
#include "shell/frame_requests.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> g_bNoted{false};
std::mutex g_FrameRequestsMutex;
std::string g_Requests;

}  // namespace

void SetFrameRequestsNoted(bool on) { g_bNoted = on; }

bool FrameRequestsNoted() { return g_bNoted.load(); }

void NoteFrameRequest(std::string_view text) {
  if (!g_bNoted) return;
  std::lock_guard lock(g_FrameRequestsMutex);
  // Noting "a" then "b" gives "a; b".
  if (!g_Requests.empty()) g_Requests += "; ";
  g_Requests += text;
}

std::string TakeFrameRequests() {
  std::lock_guard lock(g_FrameRequestsMutex);
  std::string taken;
  taken.swap(g_Requests);
  return taken;
}

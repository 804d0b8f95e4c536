/*
 * Records the notices sent to the editor during a test play. Send appends them under a mutex.
 * EditorNoticesSent returns a copy of the list, and ClearEditorNotices empties it.
 */
#include "shell/editor_link.h"

#include <mutex>

namespace {
std::mutex g_EditorLinkMutex;
std::vector<EditorNotice> g_Sent;

void Send(int dwData, int value) {
  // Outside a test play nothing is recorded. The start notice is data 1 with value 1, and the exit
  // notice is data 0 with the value given.
  if (!g_bTestPlay) return;
  std::lock_guard lock(g_EditorLinkMutex);
  g_Sent.push_back({dwData, value});
}
}  // namespace

void NotifyEditorStart() { Send(1, 1); }
void NotifyEditorExit(int value) { Send(0, value); }

std::vector<EditorNotice> EditorNoticesSent() {
  std::lock_guard lock(g_EditorLinkMutex);
  return g_Sent;
}

void ClearEditorNotices() {
  std::lock_guard lock(g_EditorLinkMutex);
  g_Sent.clear();
}

/*
 * Counts close requests and posts WM_CLOSE to g_hWnd. It keeps in atomics whether a post got
 * through and whether an error asked for the close, so any thread may call. Reset keeps the hold
 * setting.
 */
#include "base/close_request.h"

std::atomic<platform::HWND> g_hWnd{nullptr};

namespace {
std::atomic<int> g_nCloseRequests{0};
std::atomic<bool> g_bClosedForError{false};
std::atomic<bool> g_bHoldFramesOnClose{false};
std::atomic<bool> g_bClosePosted{false};
}

void RequestMainWindowClose() {
  ++g_nCloseRequests;
  // Only a post that succeeds sets the mark, so frames are not held while no window has received
  // the close.
  if (platform::PostMessage(g_hWnd.load(), platform::WM_CLOSE, 0, 0)) g_bClosePosted = true;
}

void RequestMainWindowCloseForError() {
  g_bClosedForError = true;
  RequestMainWindowClose();
}

bool ClosedForError() { return g_bClosedForError.load(); }

int CloseRequestCount() { return g_nCloseRequests.load(); }

void ResetCloseRequests() {
  g_nCloseRequests = 0;
  g_bClosedForError = false;
  g_bClosePosted = false;
}

void HoldFramesOnClose(bool bHold) { g_bHoldFramesOnClose = bHold; }

bool FramesHeldForClose() { return g_bHoldFramesOnClose.load() && g_bClosePosted.load(); }

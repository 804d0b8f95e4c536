/*
 * Emulates window handles and message delivery. Each handle is the address of a heap WindowHandle,
 * which a locked registry map owns together with the window's procedure in a shared_ptr.
 * SendMessage and PostMessage check the handle, then run the procedure on the main thread, waiting
 * for the result or not. Delivery looks the procedure up again, so a window destroyed in between
 * receives nothing.
 */
#include "platform/window_messages.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/main_thread.h"

namespace platform {

struct WindowHandle {};

namespace {

struct WindowRegistry {
  std::mutex mutex;
  // The key is the owned object's own address; the unique_ptr keeps it allocated, so no other
  // window can get the same handle while this one is registered.
  std::map<HWND, std::pair<std::unique_ptr<WindowHandle>, std::shared_ptr<WindowProcedure>>> windows;
};

// Never destroyed: the static window objects of other files release their
// handles from their destructors, which may run after this file's.
WindowRegistry& TheWindowRegistry() {
  static WindowRegistry* const registry = new WindowRegistry;
  return *registry;
}

std::shared_ptr<WindowProcedure> ProcedureOf(HWND window) {
  std::lock_guard lock(TheWindowRegistry().mutex);
  const auto it = TheWindowRegistry().windows.find(window);
  // The shared_ptr is copied under the lock, so the procedure outlives a DestroyWindowHandle that
  // runs during its call.
  return it == TheWindowRegistry().windows.end() ? nullptr : it->second.second;
}

// Runs on the main thread: the window may be gone by now.
LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto procedure = ProcedureOf(window);
  // A window gone before delivery gives 0.
  return procedure ? (*procedure)(window, message, wParam, lParam) : 0;
}

}  // namespace

HWND CreateWindowHandle(WindowProcedure procedure) {
  auto handle = std::make_unique<WindowHandle>();
  const HWND window = handle.get();
  std::lock_guard lock(TheWindowRegistry().mutex);
  TheWindowRegistry().windows.emplace(window, std::make_pair(std::move(handle),
                                           std::make_shared<WindowProcedure>(std::move(procedure))));
  return window;
}

void DestroyWindowHandle(HWND window) {
  std::lock_guard lock(TheWindowRegistry().mutex);
  TheWindowRegistry().windows.erase(window);
}

bool IsWindow(HWND window) { return ProcedureOf(window) != nullptr; }

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(window)) return 0;
  return RunOnMainThread([=] { return Deliver(window, message, wParam, lParam); }, 0);
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(window)) return false;
  PostToMainThread([=] { Deliver(window, message, wParam, lParam); });
  return true;
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

void PostQuitMessage(int exitCode) {
  // WM_QUIT carries the exit code in wParam and goes to the calling thread's own queue.
  PostThreadMessage(GetCurrentThreadId(), WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

}  // namespace platform

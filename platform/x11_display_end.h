// The display ending under the game: the game window destroyed from
// outside (a desktop or a tool such as `xdotool windowclose`), or the X
// connection lost (the server ended, a remote display went away).
//
// Xlib's default handlers answer both by calling exit(), from whichever
// thread met the error (the main thread and, through SDL's wake-ups, the
// game thread), while the other threads still run. Instead:
// - An X error on the game window itself (BadWindow, BadDrawable) marks
//   the window as destroyed and is otherwise ignored (the later ones come
//   from the window's teardown). The window's event wait then closes the
//   window as its close box does.
// - A lost connection cannot be survived: Xlib forbids its handler to
//   return. The first thread that meets it writes one report line and ends
//   the process at once (status 1), without running any static destructor
//   under the other threads; a second thread waits for that end.
#pragma once

#include <SDL2/SDL.h>

namespace platform {

// Installs both handlers for the game window; call it on the main thread
// once the window is made (SDL's video installs handlers of its own).
// Nothing on another video driver.
void WatchDisplayEnd(SDL_Window* window);
// Puts the connection handler back where GTK put its own (GTK's ends the
// process without a line); call it after GTK has opened its display.
void KeepDisplayLossHandler();
// The line the connection handler writes, set before it can run.
void SetDisplayLossReport(void (*report)(const char* line));

// True once an X error showed that the game window was destroyed from
// outside; any thread.
bool GameWindowDestroyed();

}  // namespace platform

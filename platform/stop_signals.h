// SIGTERM, SIGINT and SIGHUP (a desktop's log-out, Ctrl+C on the terminal,
// the terminal closed) end the program as the game window's close box does.
//
// The handler only notes that a signal came (an atomic store, which is safe
// in a handler); the main thread looks at the note on every turn of its
// loops: the message loop sends the main window WM_CLOSE once, and a GTK
// dialog or box that is open, or opens later, closes at its next tick as
// with its own close box (cancelled), so that nothing waits for a user who
// is leaving. The same signal a second time ends the program at once.
#pragma once

namespace platform {

// Installs the handlers (and keeps SDL from installing its own); call it
// before other threads start.
void CatchStopSignals();

// True once SIGTERM, SIGINT or SIGHUP has come; any thread.
bool StopSignalReceived();

}  // namespace platform

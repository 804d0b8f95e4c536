// Where GTK keeps its settings (the file chooser's size, folder and sort
// order). GSettings' usual backend, dconf, writes through the D-Bus session
// bus; on a machine without one, every write fails with a burst of warnings
// on the terminal. Without a session bus the settings stay in memory for
// the run instead.
#pragma once

namespace platform {

// True when a session bus can be reached: DBUS_SESSION_BUS_ADDRESS is set
// (a socket path it names exists), or $XDG_RUNTIME_DIR/bus exists.
bool SessionBusReachable();

// Chooses GSettings' memory backend when no session bus can be reached and
// no backend was chosen (GSETTINGS_BACKEND). Call on the main thread before
// any other thread starts and before GTK does: it sets the environment.
void KeepGtkSettingsInMemoryWithoutSessionBus();

}  // namespace platform

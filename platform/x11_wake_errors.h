// SDL wakes a thread waiting for window events by sending an X client
// message to one of its windows over a second X connection. When another
// thread posts just as the main thread closes the window, the message can
// reach the X server after the window is gone: a BadWindow error on that
// connection, which Xlib's default handler answers by ending the process
// (seen as "X Error of failed request: BadWindow ... X_SendEvent" at close).
// A message sent to a window that is gone has nobody to wake, so that error
// is ignored; every other X error goes to the handler installed before.
#pragma once

namespace platform {

// Installs the filter on the X11 video driver (nothing on another); call it
// after SDL's video is started, which installs a handler of its own.
void IgnoreWakeUpsOfClosedWindows();

}  // namespace platform

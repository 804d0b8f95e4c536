// Presentation: the back ends hand each finished frame here.
//
// PresentFrame converts the frame to 32-bit XRGB (an 8-bit frame through the
// palette given, as it is at this moment) and posts it to the frame mailbox
// (platform/frame_mailbox.h), where a window presenter on the main thread or
// a headless run picks it up. It never waits for a reader.
//
// DumpLatestFrame writes the newest posted frame to a picture file (a Linux
// path): the player does so at its end for PLAYER_DUMP_FRAME
// (shell/run_settings.h).
#pragma once

#include <string>

#include "platform/video/pixel_buffer.h"

namespace platform {

// Returns the frame's sequence number in the mailbox (0 for an empty buffer).
// screen, when given (of the frame's size and format), takes a copy of the
// frame in the same pass: a flip's copy of the back buffer.
std::uint64_t PresentFrame(const PixelBuffer& frame, const PALETTEENTRY* palette256, PixelBuffer* screen = nullptr);

// Writes the newest frame as a PNG; false when there is no frame yet or the
// write failed.
bool DumpLatestFrame(const std::string& path);

}  // namespace platform

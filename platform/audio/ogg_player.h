// The Ogg Vorbis player behind CreateVox: a file read whole into memory at
// Load, decoded with libvorbisfile while the mixer renders, converted to the
// mixer's rate. A chained file (pieces one after another) plays each piece
// with its own channels and rate. At the end it seeks back to sample 0 and
// goes on, so a loop is sample-exact; a pass short enough is held as decoded
// and loops from memory instead; a file that yields nothing after a seek, or
// cannot seek, stops instead of spinning. A file with a piece whose declared
// rate the mixer does not take (PcmRateTaken) does not load, and
// TellVoxRefusal says why.
#pragma once

#include "platform/audio/vox.h"

namespace platform {

IVox* CreateOggPlayer();

}  // namespace platform

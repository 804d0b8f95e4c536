// The sound and music requests of the frame being made, for the frame log
// of a headless run (app/frame_log.h): the sound effects and the music
// manager note each play and stop as it happens, from any thread, and the
// log takes them all with the frame that is presented next. Nothing is
// kept until the log turns noting on.
#pragma once

#include <string>
#include <string_view>

void SetFrameRequestsNoted(bool on);
// Whether requests are noted: callers build a request's text only then.
bool FrameRequestsNoted();
// Adds one request ("sound 3 -500", "music 1 title.ogg loop", "music stop").
void NoteFrameRequest(std::string_view text);
// The requests noted since the last call, in their order, joined by "; ".
std::string TakeFrameRequests();

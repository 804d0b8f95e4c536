// Ogg Vorbis encoding with libvorbisenc, for the demo project's music and
// for tests that need an Ogg file: no binary file is kept in the tree.
#pragma once

#include <cstdint>
#include <vector>

// Encodes interleaved float samples (-1..1) of channels channels at rate
// samples per second, at a fixed quality. Empty when the encoder refuses
// the format. A declared rate other than 0 is written into the stream's
// header in place of rate (a file that claims a rate it was not made at).
// Pieces joined one after another make a chained file when each has its
// own serial number.
std::vector<std::uint8_t> EncodeOggVorbis(const std::vector<float>& samples, int rate, int channels,
                                          std::uint32_t declaredRate = 0, int serialNumber = 1);

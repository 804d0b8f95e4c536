// The numbers of the headers of the media files a project holds, by their
// places: a wave's RIFF form (its chunk lengths and format), a bitmap's
// file and info headers, a MIDI file's header and track lengths and its
// tempos, an Ogg Vorbis file's page headers and identification header.
// Each is found by walking the file as its format lays it out; a file that
// does not walk as expected gives the numbers found up to there.
#pragma once

#include <cstdint>
#include <vector>

#include "sweep/stored_numbers.h"

std::vector<StoredNumber> WaveNumbers(const std::vector<std::uint8_t>& bytes);
std::vector<StoredNumber> BitmapNumbers(const std::vector<std::uint8_t>& bytes);
std::vector<StoredNumber> MidiNumbers(const std::vector<std::uint8_t>& bytes);
std::vector<StoredNumber> OggNumbers(const std::vector<std::uint8_t>& bytes);

// The little-endian 32-bit number at `at` of b (which holds it).
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at);

// Gives every Ogg page of bytes its checksum again (after a number in it
// changed), up to the first that does not walk.
void SealOggPages(std::vector<std::uint8_t>& bytes);

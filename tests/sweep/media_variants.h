// Media made valid and variant: whole music files the player's readers
// take, in shapes the demo's own files do not have, played in place of a
// project's music as product cases ("product/media/..."):
//
// - an Ogg file chained: the project's piece followed by a second logical
//   stream in mono at another rate ("product/media/chained-ogg"), which a
//   player that keeps the first piece's format plays at the wrong speed or
//   reads past its samples;
// - a MIDI file whose first stream buffer is filled to its last byte with
//   one kind of record last, the record that carries the buffer's callback
//   ("product/media/buffer-ends-with-tempo", ...): a tempo of 12,287 us a
//   quarter and a system-exclusive message of 0x2FFF bytes give a record
//   whose low 24 bits equal the end record's;
// - every wave of the project in one format the mixer refuses: 24-bit
//   samples, a sound over 300 s, a rate of 1 Hz
//   ("product/media/wave-24-bit", ...), alone and named by every entry of
//   Sound.dat ("product/media/wave-24-bit-named-by-every-entry", made
//   together with Sound.dat's largest-file cases): a failure read again
//   for each entry that names it is a cost of the entries times the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sweep/product_cases.h"

// The record kinds a MIDI stream buffer holds.
enum class eLastRecord { Short, Tempo, SysEx, Meta, End };

// first (an Ogg Vorbis file) followed by a one-second mono piece at a rate
// other than first's, under the next serial number.
std::vector<std::uint8_t> ChainedOgg(const std::vector<std::uint8_t>& first);

// A piece of one track whose converted records fill the player's first
// stream buffer exactly, a record of kind last at its end, then a few
// notes more and the end (the end itself when last is End).
std::vector<std::uint8_t> MidiFillingBuffer(eLastRecord last);

// The wave formats the mixer refuses.
enum class eRefusedWave { Bits24, Over300Seconds, Rate1Hz };

// A whole wave file of format refused, which the wave reader takes.
std::vector<std::uint8_t> RefusedWave(eRefusedWave refused);

// The media cases of a music file or of the waves (by its name in reports:
// "bgm\\Title.ogg", "bgm\\WorldMap.mid", "wave\\*.wav");
// each replaces the whole file, image.
std::vector<ProductCase> MediaCases(const std::string& path, const std::vector<std::uint8_t>& image);

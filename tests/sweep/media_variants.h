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
//   whose low 24 bits equal the end record's.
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

// The media cases of a music file (by its program path: ".ogg", ".mid");
// each replaces the whole file, image.
std::vector<ProductCase> MediaCases(const std::string& path, const std::vector<std::uint8_t>& image);

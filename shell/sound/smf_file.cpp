/*
 * Loads a Standard MIDI File and rebuilds it as one format-0 image in m_Image. Parse checks the
 * MThd header. ReadTracks and ReadTrack split each MTrk chunk into events with absolute times,
 * resolving running status and dropping end markers. MergeTracks orders those events across tracks
 * by time, and WriteFormat0 writes them back as a single track with delta times and a status byte
 * on every event. One end-of-track event closes the image at the latest end time found. Any
 * failure writes a report line and leaves the image empty.
 */
#include "shell/sound/smf_file.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>

#include "base/report.h"
#include "platform/files.h"

namespace {

std::uint32_t Be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
// Type and length bytes of the end-of-track meta event, appended once after all tracks are read.
constexpr std::uint8_t kEndOfTrack[] = {0x2F, 0x00};

std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

void PutBe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

cSmfFile::cSmfFile(const char* path) { Load(path); }

void cSmfFile::Load(const char* path) {
  // The name is kept even when reading fails, so that the reports can show it.
  m_strFileName = path ? path : "";
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (!path || !platform::ReadProgramFile(path, platform::SizeBound{kLargestFile}, bytes, reason)) {
    ReportLogF("Midi %s Create ファイルが開けません", m_strFileName.c_str());
    return;
  }
  m_Image = Parse(bytes);
}

std::vector<std::uint8_t> cSmfFile::Parse(std::span<const std::uint8_t> bytes) {
  const char* name = m_strFileName.c_str();
  // Requires the 14-byte MThd header whose length field is 6. By the SMF layout, bytes 8 and 9
  // hold the format, 10 and 11 the track count, and 12 and 13 the division.
  if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0) {
    ReportLogF("Midi %s Init 標準MIDIでない(4)", name);
    return {};
  }
  if (Be32(bytes.data() + 4) != 6) {
    ReportLogF("Midi %s Init 標準MIDIでない(6)", name);
    return {};
  }
  const std::uint16_t format = Be16(bytes.data() + 8);
  if (format == 2) {
    ReportLogF("Midi %s Init 対応フォーマットが2でない", name);
    return {};
  }
  if (format > 2) {
    ReportLogF("Midi %s Init 対応フォーマットが0または1でない", name);
    return {};
  }
  // The first chunk after the header must be MTrk.
  if (bytes.size() < 18 || std::memcmp(bytes.data() + 14, "MTrk", 4) != 0) {
    ReportLogF("Midi %s Init 標準MIDIでない(4)", name);
    return {};
  }
  return ToFormat0(bytes);
}

std::vector<std::uint8_t> cSmfFile::ToFormat0(std::span<const std::uint8_t> bytes) {
  std::vector<Track> tracks;
  if (!ReadTracks(bytes, tracks)) return {};
  // The division from bytes 12 and 13 is passed through unchanged.
  return WriteFormat0(MergeTracks(tracks), Be16(bytes.data() + 12));
}

bool cSmfFile::ReadTracks(std::span<const std::uint8_t> bytes, std::vector<Track>& tracks) {
  const char* name = m_strFileName.c_str();
  // Chunks are walked from byte 14 until count MTrk chunks are read or fewer than 8 bytes remain.
  // Chunks of other types are skipped but still advance the position.
  const int count = Be16(bytes.data() + 10);
  std::uint64_t endTime = 0;
  std::size_t events = 0;
  std::size_t at = 14;
  while (static_cast<int>(tracks.size()) < count && bytes.size() - at >= 8) {
    const bool isTrack = std::memcmp(bytes.data() + at, "MTrk", 4) == 0;
    // A chunk that claims more than the file holds ends with the file.
    const std::size_t length = std::min<std::size_t>(Be32(bytes.data() + at + 4), bytes.size() - at - 8);
    const auto chunk = bytes.subspan(at + 8, length);
    at += 8 + length;
    if (!isTrack) continue;
    if (tracks.size() == kMostTracks) {
      ReportLogF("Midi %s Init トラックが%d本を超えています", name, kMostTracks);
      return false;
    }
    tracks.emplace_back();
    // Each track gets only what is left of kMostEvents, so the limit applies to the whole file.
    switch (ReadTrack(chunk, kMostEvents - events, tracks.back(), endTime)) {
      case TrackRead::kRead:
        events += tracks.back().size();
        break;
      case TrackRead::kDamaged:
        ReportLogF("Midi %s Init トラック%dが壊れています", name, static_cast<int>(tracks.size()));
        return false;
      case TrackRead::kTooManyEvents:
        ReportLogF("Midi %s Init イベントが%zu個を超えています", name, kMostEvents);
        return false;
    }
  }
  // A file with no readable track still gets one track holding only the end event.
  if (tracks.empty()) tracks.emplace_back();
  // The end event goes last in the last track at the latest end time: tracks ending at ticks 960
  // and 1920 give an end at 1920.
  tracks.back().push_back({endTime, 0xFF, kEndOfTrack});
  return true;
}

// Times are absolute ticks, the running sum of deltas. The data kept is everything after the
// status byte: FF 51 03 07 A1 20 gives data 51 03 07 A1 20, length 5.
cSmfFile::TrackRead cSmfFile::ReadTrack(std::span<const std::uint8_t> chunk, std::size_t room, Track& track,
                                        std::uint64_t& endTime) {
  std::uint64_t time = 0;
  std::uint8_t runningStatus = 0;
  std::size_t at = 0;
  while (at < chunk.size()) {
    std::uint32_t delta = 0;
    const int deltaBytes = ReadVarLen(chunk.subspan(at), delta);
    if (deltaBytes == 0) return TrackRead::kDamaged;
    at += static_cast<std::size_t>(deltaBytes);
    time += delta;
    if (at >= chunk.size()) return TrackRead::kDamaged;
    std::uint8_t status = chunk[at];
    if (status & 0x80) {
      ++at;
      runningStatus = status;
    } else {
      // A byte below 0x80 is data under the last status, so at is not advanced past it.
      status = runningStatus;
      if (status == 0) return TrackRead::kDamaged;  // a data byte with no status before it
    }
    std::size_t length = 0;
    std::size_t prefix = 0;  // bytes of the data before its body: type and count
    if (status >= 0xC0 && status <= 0xDF) {
      length = 1;
    } else if (status == 0xF0 || status == 0xF7 || status == 0xFF) {
      if (status == 0xFF) prefix = 1;
      if (at + prefix > chunk.size()) return TrackRead::kDamaged;
      std::uint32_t count = 0;
      const int countBytes = ReadVarLen(chunk.subspan(at + prefix), count);
      if (countBytes == 0) return TrackRead::kDamaged;
      prefix += static_cast<std::size_t>(countBytes);
      length = prefix + count;
    } else {
      length = 2;
    }
    if (length > chunk.size() - at) return TrackRead::kDamaged;
    const auto data = chunk.subspan(at, length);
    at += length;
    // The end marker is not stored. It ends the track, its time feeds endTime, and any bytes after
    // it in the chunk are ignored.
    if (status == 0xFF && data[0] == 0x2F) {
      endTime = std::max(endTime, time);
      return TrackRead::kRead;
    }
    // Room is checked before each push, so the file-wide event limit is exact.
    if (track.size() == room) return TrackRead::kTooManyEvents;
    track.push_back({time, status, data});
  }
  endTime = std::max(endTime, time);  // no end marker: the track ends with its chunk
  return TrackRead::kRead;
}

// Returns pointers into tracks, which therefore must outlive the result, as they do in ToFormat0.
// Track 0 at ticks 0 and 480 and track 1 at ticks 0 and 240 merge as 0 (track 0), 0 (track 1),
// 240, 480.
std::vector<const cSmfFile::Event*> cSmfFile::MergeTracks(const std::vector<Track>& tracks) {
  // The next event of every track not yet merged, as (time, track): the
  // earliest on top, and on equal times the lower track.
  using Next = std::pair<std::uint64_t, std::size_t>;
  std::priority_queue<Next, std::vector<Next>, std::greater<>> nexts;
  std::vector<std::size_t> taken(tracks.size(), 0);
  std::size_t events = 0;
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    events += tracks[t].size();
    if (!tracks[t].empty()) nexts.push({tracks[t].front().time, t});
  }
  std::vector<const Event*> merged;
  merged.reserve(events);
  while (!nexts.empty()) {
    const std::size_t t = nexts.top().second;
    nexts.pop();
    merged.push_back(&tracks[t][taken[t]++]);
    if (taken[t] < tracks[t].size()) nexts.push({tracks[t][taken[t]].time, t});
  }
  return merged;
}

// Writes format 0 with one track, the source division, then MTrk, whose length field at byte 18 is
// filled in once every event is written.
std::vector<std::uint8_t> cSmfFile::WriteFormat0(const std::vector<const Event*>& events, std::uint16_t division) {
  std::vector<std::uint8_t> image(kHeaderSize);
  std::memcpy(image.data(), "MThd", 4);
  PutBe32(image.data() + 4, 6);
  image[8] = 0;
  image[9] = 0;
  image[10] = 0;
  image[11] = 1;
  image[12] = static_cast<std::uint8_t>(division >> 8);
  image[13] = static_cast<std::uint8_t>(division);
  std::memcpy(image.data() + 14, "MTrk", 4);
  std::uint64_t previous = 0;
  for (const Event* event : events) {
    const Event& e = *event;
    const std::uint64_t delta = e.time - previous;
    // Each delta is the gap from the previous merged event. A gap above 0x0FFFFFFF, the largest
    // four-byte variable length, fails the whole image.
    if (delta > 0x0FFFFFFF || WriteVarLen(image, static_cast<std::uint32_t>(delta)) == 0) {
      ReportLogF("Midi %s Init 標準MIDIでない(4)", m_strFileName.c_str());
      return {};
    }
    previous = e.time;
    image.push_back(e.status);
    image.insert(image.end(), e.data.begin(), e.data.end());
  }
  PutBe32(image.data() + 18, static_cast<std::uint32_t>(image.size() - kHeaderSize));
  return image;
}

// Reads at most four 7-bit groups, high group first, stopping at the first byte without its top
// bit. Returns the bytes read, or 0 when no such byte appears within four bytes or before the span
// ends; value is untouched on 0. 81 48 gives (1 << 7) | 0x48 = 200 in 2 bytes.
int cSmfFile::ReadVarLen(std::span<const std::uint8_t> bytes, std::uint32_t& value) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) {
    v = (v << 7) | (bytes[i] & 0x7F);
    if (!(bytes[i] & 0x80)) {
      value = v;
      return static_cast<int>(i + 1);
    }
  }
  return 0;
}

// Groups are collected low first and written high first, with the continuation bit on all but the
// last: 200 gives groups 0x48 and 0x01 and writes 81 48. Zero writes a single 00.
int cSmfFile::WriteVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
  if (value > 0x0FFFFFFF) return 0;
  std::uint8_t groups[4];
  int n = 0;
  do {
    groups[n++] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(groups[i] | (i > 0 ? 0x80 : 0)));
  return n;
}

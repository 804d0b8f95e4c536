#include "shell/sound/midi_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "base/report.h"
#include "platform/audio/peak_limiter.h"
#include "smf_writer.h"
#include "support/audio_samples.h"
#include "support/scoped_audio.h"
#include "support/temp_folder.h"
#include "support/utf8.h"

// The players live on the heap: ThreadSanitizer forgets a mutex only when
// its memory is freed, and the locks of players that tests placed at one
// stack address would be taken for one player's, in a lock order no player
// has.
namespace {

using namespace platform;

std::vector<MIDIEVENT> Records(const MIDIHDR& header) {
  std::vector<MIDIEVENT> records;
  for (std::uint32_t at = 0; at + sizeof(MIDIEVENT) <= header.dwBytesRecorded;) {
    MIDIEVENT e;
    std::memcpy(&e, header.lpData + at, sizeof e);
    records.push_back(e);
    at += sizeof e;
    if (e.dwEvent & MEVT_F_LONG) at += ((e.dwEvent & 0xFFFFFF) + 3) & ~3u;
  }
  return records;
}

// Channel messages the synthesizer got, with the stream sample of each.
std::mutex g_HeardMutex;
std::vector<std::pair<std::uint64_t, std::uint32_t>> g_Heard;
void Hear(std::uint64_t sample, std::uint32_t message) {
  std::lock_guard lock(g_HeardMutex);
  g_Heard.push_back({sample, message});
}
std::vector<std::pair<std::uint64_t, std::uint32_t>> Heard() {
  std::lock_guard lock(g_HeardMutex);
  return g_Heard;
}

int NoteOns() {
  int count = 0;
  for (const auto& heard : Heard()) count += (heard.second & 0xF0) == 0x90 && (heard.second >> 16) != 0;
  return count;
}

bool IsEnd(const MidiCallback& message) { return message.event == cMidiPlayer::kEndRecord; }

// Waits up to five seconds for pred.
template <class Pred>
bool WaitFor(Pred pred) {
  for (int i = 0; i < 5000 && !pred(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return pred();
}

class MidiPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenReport("Report_Game.txt"), 1);
    std::lock_guard lock(g_HeardMutex);
    g_Heard.clear();
    SetMidiEventListenerForTests(Hear);
  }
  void TearDown() override {
    SetMidiEventListenerForTests(nullptr);
    SetMidiCallbackListenerForTests(nullptr);
    RestoreSoundFontSearch();
  }
  void Write(const char* name, const std::vector<std::uint8_t>& bytes) {
    WriteTextFile(m_Folder / name, std::string(bytes.begin(), bytes.end()));
  }
  std::string Report() const { return ReadTextFile(m_Folder / "Report_Game.txt"); }
  // Renders until pred holds (the callback thread runs between renders).
  template <class Pred>
  bool RenderUntil(Pred pred, int maxFrames = 10 * kMixerRate) {
    for (int done = 0; done < maxFrames; done += 1024) {
      if (pred()) return true;
      RenderFrames(1024);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
  }

  ScopedAudio m_Audio;
  TempFolder m_Folder;
  ScopedCurrentFolder m_Enter{m_Folder.path()};
};


TEST_F(MidiPlayerTest, RecordsOfEveryEventKind) {
  SetSoundFontSearchForTests({});  // converting needs no stream
  SmfTrack t;
  t.Tempo(0, 0x07A120).Program(0, 1, 19).SysEx(4, {0x7E, 0x7F, 0x09, 0x01, 0xF7});
  t.Meta(2, 0x01, {'h', 'i'}).NoteOn(3, 1, 60, 100).End(5);
  Write("all.mid", MakeSmf(0, 96, {t}));
  const auto player = std::make_unique<cMidiPlayer>("all.mid");
  ASSERT_TRUE(player->HasImage());
  EXPECT_FALSE(player->IsReady());
  EXPECT_NE(Report().find("Midi all.mid Open"), std::string::npos);

  std::vector<char> block(cMidiPlayer::kBufferSize);
  MIDIHDR header;
  header.lpData = block.data();
  header.dwBufferLength = cMidiPlayer::kBufferSize;
  const int consumed = player->ConvertEvents(cSmfFile::kHeaderSize, &header);
  EXPECT_EQ(consumed, static_cast<int>(player->Image().size()) - cSmfFile::kHeaderSize);
  EXPECT_EQ(header.dwBytesRecorded, 12u * 6 + 8);  // the sysex: 12 + 8 bytes
  const auto records = Records(header);
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[0].dwEvent, 0x0107A120u);                           // tempo
  EXPECT_EQ(records[1].dwEvent, 0x000013C1u);                           // program change
  EXPECT_EQ(records[2].dwEvent, 0x80000006u);                           // sysex of 1 + 5 bytes
  EXPECT_EQ(std::memcmp(block.data() + 3 * 12, "\xF0\x7E\x7F\x09\x01\xF7\0\0", 8), 0);
  EXPECT_EQ(records[3].dwEvent, static_cast<std::uint32_t>(MEVT_NOP) << 24);  // text: keeps its delta
  EXPECT_EQ(records[3].dwDeltaTime, 2u);
  EXPECT_EQ(records[4].dwEvent, 0x00643C91u);
  EXPECT_EQ(records[4].dwDeltaTime, 3u);
  EXPECT_EQ(records[5].dwEvent, 0x40002FFFu);  // the end, with its callback
  EXPECT_EQ(records[5].dwDeltaTime, 5u);
}

TEST_F(MidiPlayerTest, ALongPieceFillsBuffersThatEachEndWithACallback) {
  SetSoundFontSearchForTests({});
  SmfTrack t;
  for (int i = 0; i < 1500; ++i) t.NoteOn(1, 0, 60, 100).NoteOff(1, 0, 60);
  t.SysEx(0, std::vector<std::uint8_t>(30000, 0x11));  // larger than any buffer
  t.NoteOn(1, 0, 62, 100).End(0);
  Write("long.mid", MakeSmf(0, 96, {t}));
  const auto player = std::make_unique<cMidiPlayer>("long.mid");
  std::vector<char> block(cMidiPlayer::kBufferSize);
  MIDIHDR header;
  header.lpData = block.data();
  header.dwBufferLength = cMidiPlayer::kBufferSize;
  int position = cSmfFile::kHeaderSize;
  std::vector<std::size_t> counts;
  while (position < static_cast<int>(player->Image().size())) {
    position += player->ConvertEvents(position, &header);
    const auto records = Records(header);
    ASSERT_FALSE(records.empty());
    counts.push_back(records.size());
    for (std::size_t i = 0; i + 1 < records.size(); ++i) EXPECT_FALSE(records[i].dwEvent & MEVT_F_CALLBACK);
    EXPECT_TRUE(records.back().dwEvent & MEVT_F_CALLBACK);
  }
  // The sysex waits for an empty buffer, where it still does not fit: dropped.
  EXPECT_EQ(counts, (std::vector<std::size_t>{2000, 1000, 2}));
  EXPECT_NE(Report().find(Utf8(u8"Midi long.mid Out 30004 バイトのイベントを飛ばしました")), std::string::npos);
}

TEST_F(MidiPlayerTest, NotesPlayAtTheSamplesTheirTempoGives) {
  // 441 ticks a quarter: at 500000 us a tick is 50 samples, at 250000 25.
  SmfTrack t;
  t.NoteOn(0, 0, 60, 100).NoteOff(20, 0, 60).Tempo(0, 250000).NoteOn(7, 0, 64, 100).NoteOff(1000, 0, 64).End(0);
  Write("tempo.mid", MakeSmf(0, 441, {t}));
  const auto player = std::make_unique<cMidiPlayer>("tempo.mid");
  ASSERT_TRUE(player->IsReady());
  player->Play(0);
  const auto out = RenderFrames(4096);  // one buffer of the mixer holds the first three
  const auto heard = Heard();
  ASSERT_GE(heard.size(), 3u);
  const std::uint64_t start = heard[0].first;
  EXPECT_EQ(heard[0].second, 0x643C90u);
  EXPECT_EQ(heard[1].first - start, 1000u);  // 20 ticks at 50
  EXPECT_EQ(heard[2].first - start, 1175u);  // 7 more at 25
  EXPECT_EQ(heard[2].second, 0x644090u);
  EXPECT_GT(PeakOf(out, start, 1000), 500);
  ASSERT_TRUE(RenderUntil([] { return Heard().size() >= 4; }));
  EXPECT_EQ(Heard()[3].first - start, 1175u + 25000u);
}

TEST_F(MidiPlayerTest, APieceShorterThanABufferLoopsFromItsFirstEvent) {
  SmfTrack t;
  t.NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60).End(0);
  Write("short.mid", MakeSmf(0, 96, {t}));
  const auto player = std::make_unique<cMidiPlayer>("short.mid");
  ASSERT_TRUE(player->IsReady());
  player->Play(1);
  ASSERT_TRUE(RenderUntil([] { return Heard().size() >= 6; }));  // three passes
  const auto heard = Heard();
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(heard[i].second, i % 2 == 0 ? 0x643C90u : 0x3C80u) << i;
  EXPECT_EQ(player->State(), 1);
}

TEST_F(MidiPlayerTest, WithoutLoopingThePieceStopsAndRewindsAndPauseSilencesItsNotes) {
  SmfTrack t;
  t.NoteOn(0, 0, 60, 110).NoteOff(960, 0, 60).End(0);  // five seconds at 96 ticks a half second
  Write("held.mid", MakeSmf(0, 96, {t}));
  const auto player = std::make_unique<cMidiPlayer>("held.mid");
  ASSERT_TRUE(player->IsReady());
  player->Play(0);
  EXPECT_GT(PeakOf(RenderFrames(8192), 0, 8192), 500);
  player->Stop(1);
  EXPECT_EQ(player->State(), 2);
  const auto paused = RenderFrames(kMixerRate);
  EXPECT_EQ(PeakOf(paused, kMixerRate - 4096, 4096), 0);  // the notes were released
  player->Play(0);  // goes on: no new note-on
  RenderFrames(4096);
  EXPECT_EQ(Heard().size(), 1u);
  player->Stop(0);
  EXPECT_EQ(player->State(), 0);
  player->Play(0);  // from the start
  RenderFrames(1024);
  EXPECT_EQ(Heard().size(), 2u);
}

// A buffer filled to its last byte whose last record (which carries the
// buffer's callback) has the end record's low 24 bits: a tempo of 12,287
// microseconds a quarter (0x2FFF) or a system-exclusive message of 0x2FFF
// bytes. The piece plays on past it to its own end, once or looping.
TEST_F(MidiPlayerTest, ARecordEndingABufferWithTheEndsLowBitsIsNotTheEnd) {
  const std::size_t sysexRecord = 12 + 0x3000;
  const struct {
    const char* name;
    std::size_t fillers;  // records of 12 bytes before it
    bool tempo;
    int loop;
  } cases[] = {{"a tempo, once", 1998, true, 0},
               {"a tempo, looping", 1998, true, 1},
               {"a system-exclusive message, once", (cMidiPlayer::kBufferSize - sysexRecord) / 12 - 1, false, 0},
               {"a system-exclusive message, looping", (cMidiPlayer::kBufferSize - sysexRecord) / 12 - 1, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard lock(g_HeardMutex);
      g_Heard.clear();
    }
    // The note comes 960 ticks after the record, a tenth of a second or
    // half a second: a stop there would leave it unplayed.
    SmfTrack t;
    t.Tempo(0, 50000);
    for (std::size_t i = 0; i < c.fillers; ++i) t.Delta(0).Raw({0xB0, 1, 0});
    if (c.tempo) {
      t.Tempo(0, 0x2FFF);
    } else {
      std::vector<std::uint8_t> data(0x2FFE, 0x11);  // with the status byte, 0x2FFF
      data.back() = 0xF7;
      t.SysEx(0, data);
    }
    t.NoteOn(960, 0, 64, 100).NoteOff(96, 0, 64).End(0);
    Write("full.mid", MakeSmf(0, 96, {t}));
    const auto player = std::make_unique<cMidiPlayer>("full.mid");
    ASSERT_TRUE(player->IsReady());
    player->Play(c.loop);
    const int passes = c.loop ? 3 : 1;
    EXPECT_TRUE(RenderUntil([&] { return NoteOns() >= passes; }, 4 * kMixerRate));
    if (c.loop) {
      EXPECT_EQ(player->State(), 1);
    } else {
      EXPECT_TRUE(RenderUntil([&] { return player->State() == 0; }, kMixerRate));
      RenderFrames(kMixerRate / 4);
      EXPECT_EQ(NoteOns(), 1);
    }
  }
}

// Each callback as the stream posts it: whether its buffer still counted as
// queued, and the buffer.
std::mutex g_PostedMutex;
struct Posted {
  MIDIHDR* header;
  bool queued, end;
};
std::vector<Posted> g_Posted;
void NotePosted(MidiCallbackMoment moment, const MidiCallback& message) {
  if (moment != MidiCallbackMoment::Posted) return;
  std::lock_guard lock(g_PostedMutex);
  g_Posted.push_back({message.header, (message.header->dwFlags.load() & MHDR_INQUEUE) != 0, IsEnd(message)});
}
std::vector<Posted> PostedSoFar() {
  std::lock_guard lock(g_PostedMutex);
  return g_Posted;
}

// A buffer's last record carries its callback, at which the player refills
// the buffer: the buffer has left the queue by then, so every refill is made
// and each buffer follows the one before without a gap. A piece of five
// buffers: 9000 records a tick apart (5 samples), then the end.
TEST_F(MidiPlayerTest, ABufferLeavesTheQueueBeforeItsLastCallbackAndIsRefilledThere) {
  g_Posted.clear();
  SetMidiCallbackListenerForTests(NotePosted);
  SmfTrack t;
  t.Tempo(0, 50000);
  for (int i = 0; i < 8999; ++i) t.Delta(1).Raw({0xB0, 1, static_cast<std::uint8_t>(i % 128)});
  t.End(1);
  Write("buffers.mid", MakeSmf(0, 441, {t}));
  const auto player = std::make_unique<cMidiPlayer>("buffers.mid");
  ASSERT_TRUE(player->IsReady());
  player->Play(0);
  int refills = 0;
  std::size_t seen = 0;
  for (int done = 0; done < 2 * kMixerRate && player->State() == 1; done += 256) {
    RenderFrames(256);
    const auto posted = PostedSoFar();
    for (; seen < posted.size(); ++seen) {
      // The first three buffers' callbacks refill them with the last three;
      // the fourth's finds the piece all queued.
      if (seen >= 3) continue;
      MIDIHDR* header = posted[seen].header;
      EXPECT_TRUE(WaitFor([&] { return (header->dwFlags.load() & MHDR_INQUEUE) != 0; })) << "buffer " << seen;
      ++refills;
    }
  }
  EXPECT_TRUE(WaitFor([&] { return player->State() == 0; }));  // stopped at the end
  const auto posted = PostedSoFar();
  ASSERT_EQ(posted.size(), 5u);
  EXPECT_TRUE(posted.back().end);
  int stillQueued = 0;
  for (const Posted& p : posted) stillQueued += p.queued;
  EXPECT_EQ(stillQueued, 0);
  EXPECT_EQ(refills, 3);
  const auto heard = Heard();
  ASSERT_EQ(heard.size(), 8999u);
  int late = 0;
  for (std::size_t i = 0; i < heard.size(); ++i) late += heard[i].first - heard[0].first != 5 * i;
  EXPECT_EQ(late, 0);
}

// A looping piece stopped (or paused) just as its end callback is taken
// stays so, in either order. Taken, then stopped: the end arrives at a piece
// that no longer plays and does not start it again. Stopped, then taken: the
// stop drops the end callback (the player's thread is held at the callback
// before it).
std::atomic<cMidiPlayer*> g_pStopAtEnd{nullptr};
std::atomic<int> g_nStopFlag{0}, g_nEndsTaken{0};
std::atomic<bool> g_bHoldFirst{false}, g_bHeld{false}, g_bGo{false};
void StopOrHold(MidiCallbackMoment moment, const MidiCallback& message) {
  if (moment != MidiCallbackMoment::Taken) return;
  if (IsEnd(message)) {
    ++g_nEndsTaken;
    if (cMidiPlayer* player = g_pStopAtEnd.exchange(nullptr)) player->Stop(g_nStopFlag);
  } else if (g_bHoldFirst.exchange(false)) {
    g_bHeld = true;
    WaitFor([] { return g_bGo.load(); });
  }
}

TEST_F(MidiPlayerTest, ALoopingPieceStoppedOrPausedAsItsEndIsTakenStaysSo) {
  SmfTrack t;
  t.NoteOn(0, 0, 60, 100);
  for (int i = 0; i < 1999; ++i) t.Delta(0).Raw({0xB0, 1, 0});  // fills the first buffer
  t.NoteOff(48, 0, 60).End(0);                                   // the second: 0.25 s later
  Write("stop.mid", MakeSmf(0, 96, {t}));
  SetMidiCallbackListenerForTests(StopOrHold);
  const struct {
    const char* name;
    bool takenFirst;
    int flag;  // of the Stop
  } cases[] = {{"taken, then stopped", true, 0}, {"taken, then paused", true, 1}, {"stopped, then taken", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard lock(g_HeardMutex);
      g_Heard.clear();
    }
    g_nEndsTaken = 0;
    g_bHeld = false;
    g_bGo = false;
    const auto player = std::make_unique<cMidiPlayer>("stop.mid");
    ASSERT_TRUE(player->IsReady());
    g_nStopFlag = c.flag;
    g_pStopAtEnd = c.takenFirst ? player.get() : nullptr;
    g_bHoldFirst = !c.takenFirst;
    player->Play(1);
    RenderFrames(kMixerRate / 2);  // both callbacks are posted
    if (c.takenFirst) {
      EXPECT_TRUE(WaitFor([] { return g_pStopAtEnd.load() == nullptr; }));
    } else {
      EXPECT_TRUE(WaitFor([] { return g_bHeld.load(); }));
      player->Stop(0);
      g_bGo = true;
    }
    for (int i = 0; i < 20; ++i) {
      RenderFrames(kMixerRate / 20);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(player->State(), c.flag == 0 ? 0 : 2);
    EXPECT_EQ(NoteOns(), 1);  // never started again
    EXPECT_EQ(g_nEndsTaken, c.takenFirst ? 1 : 0);
  }
}

TEST_F(MidiPlayerTest, PlayersComeAndGoWhileTheMixerRendersAndCallbacksArrive) {
  SmfTrack t;
  for (int i = 0; i < 30; ++i) t.NoteOn(0, i % 16, 60 + i, 100).NoteOff(1, i % 16, 60 + i);
  t.End(0);
  Write("busy.mid", MakeSmf(0, 4, {t}));
  std::atomic<bool> stop{false};
  std::thread renderer([&] {
    while (!stop) RenderFrames(256);
  });
  for (int round = 0; round < 4; ++round) {
    const auto player = std::make_unique<cMidiPlayer>("busy.mid");
    player->Play(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    player->Stop(round % 2);
    player->Play(1);
  }
  stop = true;
  renderer.join();
}

// A loud piece as real ones are: format 1, a tempo track and sixteen tracks
// of one channel each (the drums among them), every channel at full volume
// and expression, four-note chords at velocity 127 on every beat.
std::vector<std::uint8_t> LoudPiece(int beats) {
  static const int programs[16] = {0, 19, 29, 30, 33, 48, 49, 56, 57, 0, 62, 65, 68, 73, 81, 89};
  std::vector<SmfTrack> tracks(17);
  tracks[0].Tempo(0, 500000).End(static_cast<std::uint32_t>(96 * beats));
  for (int channel = 0; channel < 16; ++channel) {
    SmfTrack& t = tracks[static_cast<std::size_t>(channel) + 1];
    const auto status = static_cast<std::uint8_t>(0xB0 | channel);
    t.Program(0, channel, programs[channel]).Delta(0).Raw({status, 7, 127}).Delta(0).Raw({status, 11, 127});
    const int root = channel == 9 ? 35 : 36 + 3 * channel;
    for (int beat = 0; beat < beats; ++beat) {
      for (int k = 0; k < 4; ++k) t.NoteOn(0, channel, root + (channel == 9 ? 2 * k : 4 * k), 127);
      for (int k = 0; k < 4; ++k) t.NoteOff(k == 0 ? 96 : 0, channel, root + (channel == 9 ? 2 * k : 4 * k));
    }
    t.End(0);
  }
  return MakeSmf(1, 96, tracks);
}

// The synthesizer leaves headroom: such a piece (which clipped about one
// sample in seven) stays at the limiter's ceiling below full scale, and is
// still loud.
TEST_F(MidiPlayerTest, ALoudPieceOfManyTracksNeverReachesFullScale) {
  Write("loud.mid", LoudPiece(8));
  const auto player = std::make_unique<cMidiPlayer>("loud.mid");
  ASSERT_TRUE(player->IsReady());
  player->Play(0);
  int peak = 0;
  for (int done = 0; done < 5 * kMixerRate; done += 1024) {
    peak = std::max(peak, PeakOf(RenderFrames(1024), 0, 1024));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_LE(peak, std::lrint(PeakLimiter::kCeiling * 32767));
  EXPECT_GT(peak, 16000);
}

}  // namespace

/*
 * Plays the format-0 image built by cSmfFile through a MIDI stream. Open sets up two buffers,
 * starts the callback thread, opens the stream with the image's time division and queues the first
 * buffer. FillBuffer converts the next stretch of the image into MIDIEVENT records through
 * ConvertEvents and the Put writers, then queues that buffer. Each buffer-end callback refills the
 * next buffer; the end record rewinds the piece and, when looping, plays it again. m_nReadPos,
 * m_nCurrentBuffer, m_pEndHeader and m_nState are shared by Play, Stop and the callback thread,
 * always under m_Mutex.
 */
#include "shell/sound/midi_player.h"

#include <cstring>

#include "base/play_contracts.h"
#include "base/report.h"

using namespace platform;

namespace {

constexpr std::uint32_t kRecordSize = sizeof(MIDIEVENT);

// Bytes of the event at the start of event (status byte on); 0 when it runs
// past the end.
std::size_t EventLength(std::span<const std::uint8_t> event) {
  if (event.empty()) return 0;
  const std::uint8_t status = event[0];
  std::size_t length = 0;
  if (status == 0xF0 || status == 0xF7 || status == 0xFF) {
    // Per the SMF layout, a meta event (FF) has a type byte before its count and system exclusive
    // (F0, F7) does not. FF 51 03 07 A1 20 gives prefix 2, one count byte, count 3 and length 6.
    const std::size_t prefix = status == 0xFF ? 2 : 1;
    std::uint32_t count = 0;
    const int countBytes = event.size() > prefix ? cSmfFile::ReadVarLen(event.subspan(prefix), count) : 0;
    if (countBytes == 0) return 0;
    length = prefix + static_cast<std::size_t>(countBytes) + count;
  } else {
    // C0 to DF carry one data byte and the other channel messages two. WriteFormat0 writes a
    // status byte before every event, so no running status occurs here.
    length = status >= 0xC0 && status <= 0xDF ? 2 : 3;
  }
  return length <= event.size() ? length : 0;
}

void WriteRecord(MIDIHDR* header, std::uint32_t at, std::uint32_t delta, std::uint32_t event) {
  const MIDIEVENT record = {delta, 0, event};
  std::memcpy(header->lpData + at, &record, kRecordSize);
}

bool Fits(const MIDIHDR* header, std::uint32_t fill, std::uint32_t size) {
  // Size is checked first so that the subtraction cannot wrap. With a buffer length of 24000, fill
  // 23990 and size 16, the test is 23990 <= 23984, which is false.
  return size <= header->dwBufferLength && fill <= header->dwBufferLength - size;
}

}  // namespace

cMidiPlayer::cMidiPlayer(const char* path) : cSmfFile(path) {
  // Without an image the stream is never opened, so IsReady is false and Play and Stop return at
  // once.
  if (HasImage()) Open();
}

cMidiPlayer::~cMidiPlayer() {
  {
    std::lock_guard lock(m_Mutex);
    if (m_hStream) {
      const char* name = FileName().c_str();
      // The reset comes first so that no buffer is still queued when its header is unprepared.
      if (MMRESULT r = midiOutReset(m_hStream)) ReportLogF("Midi %s Reset %s", name, ErrorText(r).c_str());
      for (MIDIHDR& h : m_aHeader)
        if (MMRESULT r = midiOutUnprepareHeader(m_hStream, &h))
          ReportLogF("Midi %s Unprepare %s", name, ErrorText(r).c_str());
      if (MMRESULT r = midiStreamClose(m_hStream)) ReportLogF("Midi %s Close %s", name, ErrorText(r).c_str());
      m_hStream = nullptr;
    }
  }
  // This runs outside the lock because the callback thread takes m_Mutex; joining while holding it
  // could wait forever.
  m_Callbacks.Quit();
  m_Thread.Join();
}

bool cMidiPlayer::IsReady() const {
  std::lock_guard lock(m_Mutex);
  return HasImage() && m_hStream != nullptr;
}

int cMidiPlayer::State() const {
  std::lock_guard lock(m_Mutex);
  return m_nState;
}

std::string cMidiPlayer::ErrorText(MMRESULT code) { return mciGetErrorString(code); }

void cMidiPlayer::Open() {
  std::lock_guard lock(m_Mutex);
  m_nCurrentBuffer = 0;
  for (int i = 0; i < kBufferCount; ++i) {
    m_aBlock[i].assign(static_cast<std::size_t>(kBufferSize), 0);
    m_aHeader[i].lpData = m_aBlock[i].data();
    m_aHeader[i].dwBufferLength = static_cast<std::uint32_t>(kBufferSize);
    // dwUser holds each header's index.
    m_aHeader[i].dwUser = static_cast<std::uintptr_t>(i);
  }
  // The thread starts before the stream opens, because the stream reports to m_Callbacks. If the
  // open fails, the thread stays until the destructor quits the queue.
  m_Thread.Start([this](cThread&) {
    MidiCallbackThread();
    return 0;
  });
  const char* name = FileName().c_str();
  if (MMRESULT r = midiStreamOpen(&m_hStream, MIDI_MAPPER, &m_Callbacks)) {
    ReportLogF("Midi %s Open %s", name, ErrorText(r).c_str());
    m_hStream = nullptr;
    return;
  }
  // Bytes 12 and 13 of the image hold the source division, copied there by WriteFormat0.
  MIDIPROPTIMEDIV division = {sizeof(MIDIPROPTIMEDIV), static_cast<std::uint32_t>((Image()[12] << 8) | Image()[13])};
  if (MMRESULT r = midiStreamProperty(m_hStream, &division, MIDIPROP_SET | MIDIPROP_TIMEDIV))
    ReportLogF("Midi %s Property %s", name, ErrorText(r).c_str());
  // Reading starts at the first event, and FillBuffer queues buffer 0 now, so it is already
  // waiting when Play restarts the stream.
  m_nReadPos = kHeaderSize;
  m_nState = 0;
  FillBuffer();
}

// Queues at most one buffer per call, the one whose turn it is; turns go 0, 1, 0 and so on. A
// buffer still in the stream's queue waits for its callback.
void cMidiPlayer::FillBuffer() {
  if (!m_hStream || m_nReadPos >= ImageEnd()) return;
  MIDIHDR* header = &m_aHeader[m_nCurrentBuffer];
  if (header->dwFlags.load(std::memory_order_acquire) & MHDR_INQUEUE) return;
  m_nReadPos += ConvertEvents(m_nReadPos, header);
  // A conversion that wrote no records queues nothing and keeps the turn, although the read
  // position may have moved to the end.
  if (header->dwBytesRecorded == 0) return;
  // The callback thread checks this header when the end record arrives.
  if (m_nReadPos >= ImageEnd()) m_pEndHeader = header;
  const char* name = FileName().c_str();
  if (MMRESULT r = midiOutPrepareHeader(m_hStream, header)) ReportLogF("Midi %s Prepare %s", name, ErrorText(r).c_str());
  if (MMRESULT r = midiStreamOut(m_hStream, header)) ReportLogF("Midi %s Out %s", name, ErrorText(r).c_str());
  m_nCurrentBuffer = (m_nCurrentBuffer + 1) % kBufferCount;
}

// Writes records until one does not fit, the end event is written, or the image runs out. The
// return value counts image bytes, not record bytes: a 3-byte note-on after a 1-byte delta
// consumes 4 image bytes and adds one record.
int cMidiPlayer::ConvertEvents(int position, MIDIHDR* header) {
  std::memset(header->lpData, 0, header->dwBufferLength);
  std::uint32_t fill = 0;
  long lastRecord = -1;
  int consumed = 0;
  const std::span<const std::uint8_t> image(Image());
  while (position + consumed < ImageEnd()) {
    const auto rest = image.subspan(static_cast<std::size_t>(position + consumed));
    std::uint32_t delta = 0;
    const int deltaBytes = ReadVarLen(rest, delta);
    const auto event = rest.subspan(static_cast<std::size_t>(deltaBytes));
    const std::size_t length = deltaBytes > 0 ? EventLength(event) : 0;
    if (length == 0) {  // the image ends inside an event: nothing more to play
      consumed = ImageEnd() - position;
      break;
    }
    const std::uint8_t status = event[0];
    // For FF, EventLength guarantees at least the type and count bytes, so event[1] is inside the
    // span.
    const bool isEnd = status == 0xFF && event[1] == 0x2F;
    const std::uint32_t before = fill;
    int used;
    if (isEnd)
      used = PutEndEvent(delta, event, header, fill);
    else if (status == 0xF0 || status == 0xF7)
      used = PutLongEvent(delta, event, header, fill);
    else if (status == 0xFF)
      used = PutMetaEvent(delta, event, header, fill);
    else
      used = PutShortEvent(delta, event, header, fill);
    // A buffer that already holds records stops here, and this event is converted again at the
    // start of the next buffer.
    if (used == 0) {
      if (fill == 0 && !isEnd) {
        // It would not fit an empty buffer either: it can never be queued.
        ReportLogF("Midi %s Out %u バイトのイベントを飛ばしました", FileName().c_str(),
                   static_cast<unsigned>(length));
        consumed += deltaBytes + static_cast<int>(length);
        continue;
      }
      break;
    }
    lastRecord = before;
    consumed += deltaBytes + used;
    // Nothing after the end event is converted; the end record closes this pass.
    if (isEnd) break;
  }
  // Every queued buffer ends with a callback record.
  if (lastRecord >= 0) {
    MIDIEVENT record;
    std::memcpy(&record, header->lpData + lastRecord, kRecordSize);
    // Setting MEVT_F_CALLBACK on the last record makes the stream send a position callback when
    // this buffer has played out.
    record.dwEvent |= MEVT_F_CALLBACK;
    std::memcpy(header->lpData + lastRecord, &record, kRecordSize);
  }
  header->dwBytesRecorded = fill;
  // Clearing the flags removes the queued and prepared bits before FillBuffer prepares the header
  // again.
  header->dwFlags.store(0);
  header->lpNext = nullptr;
  header->reserved = 0;
  header->dwOffset = 0;
  return consumed;
}

int cMidiPlayer::PutShortEvent(std::uint32_t delta, std::span<const std::uint8_t> event, MIDIHDR* header,
                               std::uint32_t& fill) {
  const std::size_t length = EventLength(event);
  if (length == 0 || !Fits(header, fill, kRecordSize)) return 0;
  std::uint32_t message = event[0];
  for (std::size_t i = 1; i < length; ++i) message |= static_cast<std::uint32_t>(event[i]) << (8 * i);
  WriteRecord(header, fill, delta, (static_cast<std::uint32_t>(MEVT_SHORTMSG) << 24) | message);
  fill += kRecordSize;
  return static_cast<int>(length);
}

int cMidiPlayer::PutLongEvent(std::uint32_t delta, std::span<const std::uint8_t> event, MIDIHDR* header,
                              std::uint32_t& fill) {
  const std::size_t length = EventLength(event);
  std::uint32_t count = 0;
  if (length == 0) return 0;
  const int countBytes = ReadVarLen(event.subspan(1), count);
  const std::uint32_t messageLength = 1 + count;  // the status byte and the data
  // The message is padded to a multiple of four bytes: F0 with count 5 gives messageLength 6 and
  // size kRecordSize + 8.
  const std::uint32_t size = kRecordSize + ((messageLength + 3) & ~3u);
  // The event word keeps the message length in its low 24 bits, which is why lengths above
  // 0xFFFFFF are refused.
  if (messageLength > 0xFFFFFF || !Fits(header, fill, size)) return 0;
  WriteRecord(header, fill, delta, MEVT_F_LONG | messageLength);
  char* data = header->lpData + fill + kRecordSize;
  data[0] = static_cast<char>(event[0]);
  // The count bytes are skipped, so the stream gets the status byte followed directly by the data.
  std::memcpy(data + 1, event.data() + 1 + countBytes, count);
  fill += size;
  return static_cast<int>(length);
}

int cMidiPlayer::PutMetaEvent(std::uint32_t delta, std::span<const std::uint8_t> event, MIDIHDR* header,
                              std::uint32_t& fill) {
  const std::size_t length = EventLength(event);
  if (length == 0 || !Fits(header, fill, kRecordSize)) return 0;
  std::uint32_t record;
  // FF 51 03 07 A1 20 becomes MEVT_TEMPO with the value 0x07A120, which is 500000 microseconds per
  // quarter note.
  if (event[1] == 0x51 && length == 6) {
    record = (static_cast<std::uint32_t>(MEVT_TEMPO) << 24) | (event[3] << 16) | (event[4] << 8) | event[5];
  } else {
    // Any other meta event keeps its delta time in a record that plays nothing.
    record = static_cast<std::uint32_t>(MEVT_NOP) << 24;
  }
  WriteRecord(header, fill, delta, record);
  fill += kRecordSize;
  return static_cast<int>(length);
}

int cMidiPlayer::PutEndEvent(std::uint32_t delta, std::span<const std::uint8_t> event, MIDIHDR* header,
                             std::uint32_t& fill) {
  const std::size_t length = EventLength(event);
  if (length == 0 || !Fits(header, fill, kRecordSize)) return 0;
  // The event word is fixed whatever the delta, so the callback thread can match the whole word.
  WriteRecord(header, fill, delta, kEndRecord);
  fill += kRecordSize;
  return static_cast<int>(length);
}

void cMidiPlayer::Play(int loop) {
  std::lock_guard lock(m_Mutex);
  if (!HasImage() || !m_hStream) return;
  PlayLocked(loop);
}

void cMidiPlayer::PlayLocked(int loop) {
  // Looping is updated even while playing, so a second Play changes looping without restarting.
  m_bLoop = loop;
  if (m_nState == 1) return;
  if (MMRESULT r = midiStreamRestart(m_hStream))
    ReportLogF("Midi %s Restart %s", FileName().c_str(), ErrorText(r).c_str());
  const bool wasPaused = m_nState == 2;
  m_nState = 1;
  // From a pause the queued buffers simply resume. From a stop this queues the other buffer, so
  // after Open both buffers are in the stream.
  if (!wasPaused) FillBuffer();
}

void cMidiPlayer::Stop(int flag) {
  std::lock_guard lock(m_Mutex);
  if (!HasImage() || !m_hStream) return;
  StopLocked(flag);
}

void cMidiPlayer::StopLocked(int flag) {
  const char* name = FileName().c_str();
  // Flag 0 rewinds to the first event, forgets the end buffer and queues a buffer again, so the
  // next Play starts at once. Any other flag pauses only while playing, so pausing a stopped or
  // paused piece does nothing.
  if (flag == 0) {
    if (MMRESULT r = midiStreamStop(m_hStream)) ReportLogF("Midi %s Stop %s", name, ErrorText(r).c_str());
    m_nState = 0;
    m_nReadPos = kHeaderSize;
    m_pEndHeader = nullptr;
    FillBuffer();
  } else if (m_nState == 1) {
    if (MMRESULT r = midiStreamPause(m_hStream)) ReportLogF("Midi %s Pause %s", name, ErrorText(r).c_str());
    m_nState = 2;
  }
}

void cMidiPlayer::MidiCallbackThread() {
  MidiCallback message;
  // Get fails once the destructor calls m_Callbacks.Quit, which ends the thread.
  while (m_Callbacks.Get(message)) {
    // Only position callbacks, from MEVT_F_CALLBACK records, matter; each one means a buffer has
    // finished playing.
    if (message.message != MM_MOM_POSITIONCB) continue;
    std::lock_guard lock(m_Mutex);
    if (!m_hStream) continue;
    // The end by its whole record: a tempo of 12,287 microseconds or a
    // system-exclusive message of 0x2FFF bytes ending a buffer has the
    // same low 24 bits.
    if (message.event == kEndRecord) {
      // A piece stopped or paused as its end was taken stays so: it would
      // otherwise start again beside the music that replaced it.
      if (m_nState != 1) continue;
      PLAY_CONTRACT(message.header == m_pEndHeader,
                    "the stream player consumes every event of a piece before it loops or ends",
                    "%s ends at a callback of buffer %d, with byte %d of %d converted", FileName().c_str(),
                    static_cast<int>(message.header - m_aHeader), m_nReadPos, ImageEnd());
      // Looping replays by rewinding, which queues the first buffer, and then restarting with loop
      // 1.
      StopLocked(0);
      if (m_bLoop) PlayLocked(1);
    } else if (m_nReadPos < ImageEnd()) {
      FillBuffer();
    }
  }
}

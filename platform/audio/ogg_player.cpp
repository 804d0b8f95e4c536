#include "platform/audio/ogg_player.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/mixer.h"
#include "platform/audio/resampler.h"
#include "platform/files.h"

namespace platform {

namespace {

// Ogg carries no size in its header: more than 64 MiB (over an hour of
// stereo music at 128 kbit/s) is refused before it is read.
constexpr std::size_t kLargestOggFile = std::size_t{64} << 20;

// The whole file in memory, read by libvorbisfile through these callbacks.
struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  std::size_t position = 0;

  static size_t Read(void* to, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    const std::size_t n = std::min(count, (f->bytes.size() - f->position) / size);
    std::memcpy(to, f->bytes.data() + f->position, n * size);
    f->position += n * size;
    return n;
  }
  static int Seek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f->position)
                                                  : static_cast<ogg_int64_t>(f->bytes.size());
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(f->bytes.size())) return -1;
    f->position = static_cast<std::size_t>(to);
    return 0;
  }
  static long Tell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->position); }
};

// An opened file and its decoder. A chained file holds pieces one after
// another, each with its own channels and rate.
struct OggStream {
  MemoryFile file;
  OggVorbis_File vf{};
  bool open = false;

  ~OggStream() {
    if (open) ov_clear(&vf);
  }
  // A piece at a rate the mixer does not take is named in refusal: the
  // decoder takes any, and at 1 Hz each decoded frame would become 44100
  // under the mixer's lock.
  bool Open(std::string& refusal) {
    const ov_callbacks callbacks = {MemoryFile::Read, MemoryFile::Seek, nullptr, MemoryFile::Tell};
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return false;
    open = true;
    if (ov_seekable(&vf) == 0) return false;
    for (long piece = 0; piece < ov_streams(&vf); ++piece) {
      const vorbis_info* info = ov_info(&vf, static_cast<int>(piece));
      if (!info || info->channels < 1) return false;
      if (!PcmRateTaken(info->rate)) {
        refusal = "a rate of " + std::to_string(info->rate) + " Hz, outside " + std::to_string(kLowestPcmRate) +
                  " to " + std::to_string(kHighestPcmRate) + " Hz";
        return false;
      }
    }
    // The decoder opens a chained file where its last piece starts.
    return ov_pcm_seek(&vf, 0) == 0;
  }
};

class OggPlayer : public IVox, public MixerSource {
 public:
  OggPlayer() : m_Kind(AcquireAudioOutput()) { TheMixer().AddSource(this); }

  int Load(const char* path) override {
    Unload();
    auto stream = std::make_unique<OggStream>();
    std::string reason, refusal;
    if (!path || !ReadProgramFile(path, SizeBound{kLargestOggFile}, stream->file.bytes, reason) ||
        !stream->Open(refusal)) {
      if (!refusal.empty()) TellVoxRefusal(path, refusal);
      return 0;
    }
    auto lock = TheMixer().Lock();
    m_Stream = std::move(stream);
    m_Pending.clear();
    m_Resampler.Reset();
    StartPass();
    return 1;
  }

  void Play() override {
    auto lock = TheMixer().Lock();
    if (!m_Stream) return;
    m_nLoopsLeft = m_nLoopCount;
    m_bPlaying = true;
  }

  void Stop() override {
    auto lock = TheMixer().Lock();
    m_bPlaying = false;
    Rewind();
  }

  void Unload() override {
    std::unique_ptr<OggStream> old;
    auto lock = TheMixer().Lock();
    m_bPlaying = false;
    old = std::move(m_Stream);
    m_Pending.clear();
  }

  void SetLoop(int count) override {
    auto lock = TheMixer().Lock();
    m_nLoopCount = std::max(count, 0);
    m_nLoopsLeft = m_nLoopCount;
  }

  void Delete() override { delete this; }

  void Mix(float* out, int frames) override {
    if (!m_bPlaying) return;
    const std::size_t wanted = static_cast<std::size_t>(frames) * 2;
    bool decodedSinceSeek = true;
    while (m_Pending.size() < wanted && !m_bDecodeEnded) {
      if (m_bPassHeld) {
        // The whole pass is in memory: each loop plays it from there.
        if (!TakeLoop()) {
          m_bDecodeEnded = true;
          break;
        }
        for (const HeldRun& run : m_Held) Feed(run.rate, run.frames.data(), run.frames.size() / 2);
        continue;
      }
      float** pcm = nullptr;
      int section = 0;
      const long n = ov_read_float(&m_Stream->vf, &pcm, 1024, &section);
      if (n > 0) {
        decodedSinceSeek = true;
        // Each piece of a chained file has channels and a rate of its own.
        const vorbis_info* info = ov_info(&m_Stream->vf, section);
        m_Interleaved.resize(static_cast<std::size_t>(n) * 2);
        const int right = info->channels > 1 ? 1 : 0;
        for (long i = 0; i < n; ++i) {
          m_Interleaved[2 * i] = pcm[0][i];
          m_Interleaved[2 * i + 1] = pcm[right][i];
        }
        const int rate = static_cast<int>(info->rate);
        Hold(rate);
        Feed(rate, m_Interleaved.data(), m_Interleaved.size() / 2);
      } else if (n == OV_HOLE) {
        continue;  // a gap in the data: decoding goes on after it
      } else if (n == 0 && m_bHolding && m_nHeldFrames > 0) {
        m_bPassHeld = true;  // the end of a pass short enough to hold
      } else if (n == 0 && decodedSinceSeek && m_nLoopsLeft > 0 && ov_pcm_seek(&m_Stream->vf, 0) == 0) {
        TakeLoop();
        StartPass();
        decodedSinceSeek = false;
      } else {
        m_bDecodeEnded = true;  // the end, a damaged stream, or a loop that yields nothing
      }
    }
    const std::size_t n = std::min(wanted, m_Pending.size());
    for (std::size_t i = 0; i < n; ++i) out[i] += m_Pending[i];
    m_Pending.erase(m_Pending.begin(), m_Pending.begin() + static_cast<std::ptrdiff_t>(n));
    if (m_bDecodeEnded && m_Pending.empty()) {
      m_bPlaying = false;
      Rewind();
    }
  }

 private:
  // A pass that makes at most this many of the mixer's frames (0.19 s) is
  // held as decoded and loops from memory, so that the decoder is sought
  // back at most once every 8192 frames mixed. A piece a frame long at
  // 200,000 Hz was sought back 200,000 times a second of sound, under the
  // mixer's lock.
  static constexpr std::size_t kHeldPassFrames = 8192;

  // Frames of one rate, interleaved stereo.
  struct HeldRun {
    int rate;
    std::vector<float> frames;
  };

  ~OggPlayer() override {
    TheMixer().RemoveSource(this);
    Unload();
    if (m_Kind != AudioOutputKind::Closed) ReleaseAudioOutput();
  }

  // The mixer's lock held by the callers below.
  void Rewind() {
    m_bDecodeEnded = false;
    m_Pending.clear();
    m_Resampler.Reset();
    StartPass();
    if (m_Stream) ov_pcm_seek(&m_Stream->vf, 0);
  }

  // The decoder is at sample 0: the pass is held again as it is decoded.
  void StartPass() {
    m_Held.clear();
    m_nHeldFrames = 0;
    m_bHolding = true;
    m_bPassHeld = false;
  }

  // Keeps m_Interleaved in the pass held, while the pass is short enough.
  void Hold(int rate) {
    if (!m_bHolding) return;
    const std::size_t frames = m_Interleaved.size() / 2;
    m_nHeldFrames += frames * kMixerRate / static_cast<std::size_t>(rate) + 1;
    if (m_nHeldFrames > kHeldPassFrames) {
      m_bHolding = false;  // too long: the pass is decoded every time
      m_Held.clear();
      return;
    }
    if (m_Held.empty() || m_Held.back().rate != rate) m_Held.push_back({rate, {}});
    m_Held.back().frames.insert(m_Held.back().frames.end(), m_Interleaved.begin(), m_Interleaved.end());
  }

  // Converts frames at rate to the mixer's rate into m_Pending.
  void Feed(int rate, const float* interleaved, std::size_t frames) {
    if (rate != m_nResamplerRate) {
      m_Resampler = Resampler(rate);
      m_nResamplerRate = rate;
    }
    m_Resampler.Push(interleaved, static_cast<int>(frames), m_Pending);
  }

  // One more pass, when the loop count allows it.
  bool TakeLoop() {
    if (m_nLoopsLeft <= 0) return false;
    if (m_nLoopsLeft != kVoxLoopEndless) --m_nLoopsLeft;
    return true;
  }

  AudioOutputKind m_Kind;
  // Below: guarded by the mixer's lock.
  std::unique_ptr<OggStream> m_Stream;
  Resampler m_Resampler;
  std::vector<float> m_Pending;  // converted frames not yet mixed
  std::vector<float> m_Interleaved;
  int m_nResamplerRate = 0;  // the rate m_Resampler converts
  std::vector<HeldRun> m_Held;  // the pass so far from sample 0, while short
  std::size_t m_nHeldFrames = 0;  // the mixer's frames they make, at most
  bool m_bHolding = false;   // the pass so far is in m_Held
  bool m_bPassHeld = false;  // m_Held is the whole pass
  bool m_bPlaying = false;
  bool m_bDecodeEnded = false;  // the last frames are in m_Pending
  int m_nLoopCount = 0;
  int m_nLoopsLeft = 0;
};

}  // namespace

IVox* CreateOggPlayer() { return new OggPlayer(); }

}  // namespace platform

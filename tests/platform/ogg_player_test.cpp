#include "platform/audio/ogg_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "ogg_encoder.h"
#include "support/audio_samples.h"
#include "support/scoped_audio.h"
#include "support/temp_folder.h"

namespace {

using namespace platform;

constexpr int kPieceFrames = 11025;  // a quarter of a second

// A stereo piece at the mixer's rate: a tone that fades in, so that every
// sample of one pass differs from its neighbours.
std::vector<std::uint8_t> TonePiece(int rate = kMixerRate) {
  std::vector<float> samples;
  for (int i = 0; i < kPieceFrames * rate / kMixerRate; ++i) {
    const float s = 0.5f * std::sin(i * 2 * 3.14159265f * 441 / rate) * (0.3f + 0.7f * i / kPieceFrames);
    samples.push_back(s);
    samples.push_back(-s);
  }
  return EncodeOggVorbis(samples, rate, 2);
}

// A piece of frames frames at rate: a rising tone, in two channels opposite
// to each other or in one.
std::vector<std::uint8_t> Piece(int rate, int channels, int frames, int serialNumber = 1) {
  std::vector<float> samples;
  for (int i = 0; i < frames; ++i) {
    const float s = 0.5f * std::sin(i * 2 * 3.14159265f * 441 / rate) * (0.3f + 0.7f * i / frames);
    samples.push_back(s);
    if (channels == 2) samples.push_back(-s);
  }
  return EncodeOggVorbis(samples, rate, channels, 0, serialNumber);
}

// Sum of left times right over the sum of left squared, in frames
// [first, first + count): 1 for one channel played on both sides, near -1
// for the opposite channels of Piece.
double ChannelLikeness(const std::vector<std::int16_t>& out, std::size_t first, std::size_t count) {
  double both = 0, left = 0;
  for (std::size_t f = first; f < first + count; ++f) {
    both += double(out[2 * f]) * out[2 * f + 1];
    left += double(out[2 * f]) * out[2 * f];
  }
  return left > 0 ? both / left : 0;
}

class OggPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto piece = TonePiece();
    ASSERT_FALSE(piece.empty());
    WriteTextFile(m_Folder / "Piece.ogg", std::string(piece.begin(), piece.end()));
    m_pVox = CreateOggPlayer();
  }
  void TearDown() override { m_pVox->Delete(); }

  ScopedAudio m_Audio;
  TempFolder m_Folder;
  ScopedCurrentFolder m_Enter{m_Folder.path()};
  IVox* m_pVox = nullptr;
};

TEST_F(OggPlayerTest, AnEndlessLoopIsSampleExact) {
  ASSERT_NE(m_pVox->Load("PIECE.ogg"), 0);
  m_pVox->SetLoop(kVoxLoopEndless);
  m_pVox->Play();
  const auto out = RenderFrames(3 * kPieceFrames + 100);
  EXPECT_GT(PeakOf(out, 0, kPieceFrames), 8000);
  int mismatches = 0;
  for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(kPieceFrames) * 2; ++i)
    if (out[i] != out[i + 2 * kPieceFrames]) ++mismatches;
  EXPECT_EQ(mismatches, 0);
}

TEST_F(OggPlayerTest, PlaysOnceThenFallsSilentAndStopRewinds) {
  ASSERT_NE(m_pVox->Load("piece.ogg"), 0);
  m_pVox->SetLoop(0);
  m_pVox->Play();
  const auto first = RenderFrames(kPieceFrames + 4000);
  EXPECT_GT(PeakOf(first, kPieceFrames - 2000, 1000), 8000);
  EXPECT_EQ(PeakOf(first, kPieceFrames, 4000), 0);

  m_pVox->Play();  // after the end: from the start again
  const auto again = RenderFrames(1000);
  EXPECT_EQ(std::vector<std::int16_t>(again.begin(), again.end()),
            std::vector<std::int16_t>(first.begin(), first.begin() + 2000));
  m_pVox->Stop();
  EXPECT_EQ(PeakOf(RenderFrames(1000), 0, 1000), 0);
  m_pVox->Play();  // a stop rewinds
  EXPECT_EQ(RenderFrames(1000), again);
}

TEST_F(OggPlayerTest, AnotherRateIsConvertedToTheMixerRate) {
  const auto piece = TonePiece(22050);
  WriteTextFile(m_Folder / "half.ogg", std::string(piece.begin(), piece.end()));
  ASSERT_NE(m_pVox->Load("half.ogg"), 0);
  m_pVox->Play();
  const auto out = RenderFrames(kPieceFrames + 2000);
  EXPECT_GT(PeakOf(out, kPieceFrames - 1500, 1000), 8000);
  EXPECT_EQ(PeakOf(out, kPieceFrames + 500, 1500), 0);
}

TEST_F(OggPlayerTest, FilesThatAreNotOggDoNotLoadAndDamagedOnesEndWithoutSpinning) {
  WriteTextFile(m_Folder / "text.ogg", "OggS but not really");
  EXPECT_EQ(m_pVox->Load("text.ogg"), 0);
  EXPECT_EQ(m_pVox->Load("missing.ogg"), 0);
  EXPECT_EQ(m_pVox->Load(nullptr), 0);
  m_pVox->Play();  // nothing loaded: nothing plays
  EXPECT_EQ(PeakOf(RenderFrames(512), 0, 512), 0);

  auto piece = TonePiece();
  for (std::size_t i = piece.size() / 2; i < piece.size(); i += 7) piece[i] ^= 0x5A;
  WriteTextFile(m_Folder / "damaged.ogg", std::string(piece.begin(), piece.end()));
  if (m_pVox->Load("damaged.ogg")) {
    m_pVox->SetLoop(kVoxLoopEndless);
    m_pVox->Play();
    RenderFrames(4 * kPieceFrames);  // returns: a damaged stream loops or stops, never spins
  }
}

// Pieces joined one after another (a chained file) each play with their own
// channels and rate: each piece lasts as long as its rate says, mono plays
// on both sides, stereo keeps its sides, and the loop back to the first
// piece takes its format again.
TEST_F(OggPlayerTest, EachPieceOfAChainedFilePlaysWithItsOwnChannelsAndRate) {
  const struct {
    const char* name;
    int rate[2], channels[2];
  } cases[] = {{"stereo at 44100, then mono at 22050", {44100, 22050}, {2, 1}},
               {"mono at 22050, then stereo at 44100", {22050, 44100}, {1, 2}},
               {"stereo at 11025, then stereo at 44100", {11025, 44100}, {2, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> file;
    for (int k = 0; k < 2; ++k) {
      const auto piece = Piece(c.rate[k], c.channels[k], kPieceFrames * c.rate[k] / kMixerRate, k + 1);
      ASSERT_FALSE(piece.empty());
      file.insert(file.end(), piece.begin(), piece.end());
    }
    WriteTextFile(m_Folder / "chained.ogg", std::string(file.begin(), file.end()));
    ASSERT_NE(m_pVox->Load("chained.ogg"), 0);
    m_pVox->SetLoop(1);
    m_pVox->Play();
    const auto out = RenderFrames(4 * kPieceFrames + 2000);
    for (int k = 0; k < 4; ++k) {  // both pieces, twice
      const std::size_t first = static_cast<std::size_t>(k) * kPieceFrames + 1000;
      EXPECT_GT(PeakOf(out, first + kPieceFrames - 3000, 1000), 4000) << "piece " << k;
      const double likeness = ChannelLikeness(out, first, kPieceFrames - 2000);
      if (c.channels[k % 2] == 1)
        EXPECT_EQ(likeness, 1.0) << "piece " << k;
      else
        EXPECT_LT(likeness, -0.9) << "piece " << k;
    }
    EXPECT_EQ(PeakOf(out, 4 * kPieceFrames + 500, 1500), 0);
  }
}

TEST_F(OggPlayerTest, AChainedFileWithAPieceAtARateTheMixerDoesNotTakeDoesNotLoad) {
  auto file = Piece(22050, 2, 5000);
  const std::vector<float> tone(2 * 5000, 0.25f);
  const auto slow = EncodeOggVorbis(tone, 22050, 2, 1, 2);  // declares 1 Hz
  file.insert(file.end(), slow.begin(), slow.end());
  WriteTextFile(m_Folder / "slow.ogg", std::string(file.begin(), file.end()));
  EXPECT_EQ(m_pVox->Load("slow.ogg"), 0);
}

// A pass short enough is held as decoded and each loop plays it from there;
// a longer one is decoded again: either way the loop is sample-exact.
TEST_F(OggPlayerTest, AShortPieceLoopsSampleExactFromWhatWasDecoded) {
  for (const int frames : {300, 8000, 9000}) {
    SCOPED_TRACE(frames);
    const auto piece = Piece(kMixerRate, 2, frames);
    WriteTextFile(m_Folder / "short.ogg", std::string(piece.begin(), piece.end()));
    ASSERT_NE(m_pVox->Load("short.ogg"), 0);
    m_pVox->SetLoop(kVoxLoopEndless);
    m_pVox->Play();
    std::vector<std::int16_t> out;
    for (int i = 0; i < 40; ++i) {  // mix periods as the device asks for them
      const auto period = RenderFrames(1024);
      out.insert(out.end(), period.begin(), period.end());
    }
    EXPECT_GT(PeakOf(out, 0, static_cast<std::size_t>(frames)), 4000);
    int mismatches = 0;
    for (std::size_t i = 0; i + 2 * static_cast<std::size_t>(frames) < out.size(); ++i)
      mismatches += out[i] != out[i + 2 * static_cast<std::size_t>(frames)];
    EXPECT_EQ(mismatches, 0);
    m_pVox->Stop();
  }
}

// One frame at the highest rate, looped: a second of sound took about 2.9 s
// of processor time (200,000 decodes and seeks), under the mixer's lock.
TEST_F(OggPlayerTest, APieceOfOneFrameLoopedCostsLittleAMixCall) {
  const auto piece = Piece(kHighestPcmRate, 2, 1);
  ASSERT_FALSE(piece.empty());
  WriteTextFile(m_Folder / "tiny.ogg", std::string(piece.begin(), piece.end()));
  ASSERT_NE(m_pVox->Load("tiny.ogg"), 0);
  m_pVox->SetLoop(kVoxLoopEndless);
  m_pVox->Play();
  const std::clock_t start = std::clock();
  for (int done = 0; done < kMixerRate; done += 1024) RenderFrames(1024);
  const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
  RecordProperty("seconds", std::to_string(seconds));
  EXPECT_LT(seconds, 0.3);
}

}  // namespace

/*
 * Tests the one mixer returned by TheMixer. Its voices are made from interleaved stereo float PCM,
 * played once or looped at a volume in hundredths of a decibel, and summed and clipped into 16-bit
 * samples by RenderFrames. Also covers the peak limiter's ceiling and recovery, the sample clock,
 * ConvertPcm's turning of 8- and 16-bit mono or stereo at other rates into stereo float at the
 * mixer rate, and the Resampler giving the same stream whether fed whole or in pieces.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/peak_limiter.h"
#include "platform/audio/resampler.h"
#include "support/audio_samples.h"

namespace {

using namespace platform;

// MixerPcm holds two floats per frame, left then right.
std::shared_ptr<const MixerPcm> Constant(float value, int frames) {
  return std::make_shared<MixerPcm>(static_cast<std::size_t>(frames) * 2, value);
}

// Voices made by a test are destroyed at its end.
class MixerTest : public testing::Test {
 protected:
  int Voice(std::shared_ptr<const MixerPcm> pcm) { return Keep(TheMixer().CreateVoice(std::move(pcm))); }
  int Keep(int voice) {
    m_Voices.push_back(voice);
    return voice;
  }
  // TheMixer is one object for every test, so each voice made here is destroyed before the next
  // test renders.
  ~MixerTest() override {
    for (int v : m_Voices) TheMixer().DestroyVoice(v);
  }
  std::vector<int> m_Voices;
};

// Gain is 10 to the power of volume/2000: -2000 gives 0.1 and -600 gives about 0.501. A volume of
// 500 gives 1 just as 0 does, and -10000 and -20000 give 0, yet -9999 stays above 0.
TEST(VolumeToGain, FollowsHundredthsOfADecibel) {
  EXPECT_EQ(VolumeToGain(0), 1.0f);
  EXPECT_EQ(VolumeToGain(500), 1.0f);
  EXPECT_EQ(VolumeToGain(-10000), 0.0f);
  EXPECT_EQ(VolumeToGain(-20000), 0.0f);
  EXPECT_NEAR(VolumeToGain(-2000), 0.1f, 1e-6);
  EXPECT_NEAR(VolumeToGain(-600), 0.501f, 1e-3);
  EXPECT_GT(VolumeToGain(-9999), 0.0f);
}

TEST_F(MixerTest, AVoicePlaysOnceAtItsVolumeAndStops) {
  const int v = Voice(Constant(0.5f, 100));
  TheMixer().SetVoiceVolume(v, -2000);
  TheMixer().PlayVoice(v, false);
  const auto out = RenderFrames(150);
  // 0.5 at gain 0.1 is 0.05, about 1638 of 32767. Index 2*99+1 is the right sample of frame 99,
  // the voice's last frame.
  EXPECT_NEAR(out[0], 0.05 * 32767, 1.0);
  EXPECT_NEAR(out[2 * 99 + 1], 0.05 * 32767, 1.0);
  EXPECT_EQ(PeakOf(out, 100, 50), 0);
  EXPECT_FALSE(TheMixer().IsVoicePlaying(v));
}

TEST_F(MixerTest, ALoopingVoiceWrapsToItsStart) {
  // Three frames of 0.1, 0.2 and 0.3 on both sides, so seven looped frames wrap after every third.
  auto pcm = std::make_shared<MixerPcm>(MixerPcm{0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f});
  const int v = Voice(pcm);
  TheMixer().PlayVoice(v, true);
  const auto out = RenderFrames(7);
  const int expected[] = {1, 2, 3, 1, 2, 3, 1};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(out[2 * i], expected[i] * 0.1 * 32767, 1.0) << i;
  EXPECT_TRUE(TheMixer().IsVoicePlaying(v));
}

TEST_F(MixerTest, DuplicatesShareTheWaveAndPlayOnTheirOwn) {
  const int a = Voice(Constant(0.25f, 10));
  TheMixer().SetVoiceVolume(a, -500);
  const int b = Keep(TheMixer().DuplicateVoice(a));
  ASSERT_NE(b, 0);
  EXPECT_EQ(TheMixer().GetVoiceVolume(b), -500);
  TheMixer().SetVoiceVolume(b, 0);
  TheMixer().PlayVoice(b, false);
  EXPECT_FALSE(TheMixer().IsVoicePlaying(a));
  EXPECT_NEAR(RenderFrames(1)[0], 0.25 * 32767, 1.0);
  // An unknown voice cannot be duplicated and gives 0, the value b was checked against.
  EXPECT_EQ(TheMixer().DuplicateVoice(-5), 0);
}

TEST_F(MixerTest, TheSumIsClipped) {
  for (int i = 0; i < 3; ++i) TheMixer().PlayVoice(Voice(Constant(0.6f, 4)), false);
  for (int i = 0; i < 5; ++i) TheMixer().PlayVoice(Voice(Constant(-0.9f, 2)), false);
  // Index 0 is frame 0, where all eight voices sound. Index 4 is frame 2's left sample, after the
  // two-frame voices have ended.
  const auto out = RenderFrames(4);
  EXPECT_EQ(out[0], -32767);  // 1.8 - 4.5
  EXPECT_EQ(out[4], 32767);   // 1.8
}

// Stereo sine frames of one amplitude, the right channel at half of it.
std::pair<std::vector<float>, std::vector<float>> Sine(float amplitude, int frames) {
  std::vector<float> left(static_cast<std::size_t>(frames)), right(left.size());
  for (std::size_t i = 0; i < left.size(); ++i) {
    left[i] = amplitude * static_cast<float>(std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / kMixerRate));
    right[i] = left[i] / 2;
  }
  return {left, right};
}

float PeakOfFloats(const std::vector<float>& v) {
  float peak = 0;
  for (const float x : v) peak = std::max(peak, std::abs(x));
  return peak;
}

// The limiter lets output below its ceiling through bit for bit, holds a
// loud passage at the ceiling (still loud), and gives the level back soon
// after.
TEST(PeakLimiter, HoldsALoudPassageAtItsCeilingAndLetsTheRestThrough) {
  // The loud right channel is half the left and peaks at no more than half the ceiling, so it is
  // scaled together with the left rather than limited on its own.
  PeakLimiter limiter;
  const auto quiet = Sine(0.85f, kMixerRate / 4);
  auto out = quiet;
  limiter.Apply(out.first.data(), out.second.data(), kMixerRate / 4);
  EXPECT_EQ(out, quiet);

  const auto loud = Sine(3.0f, kMixerRate / 2);
  out = loud;
  limiter.Apply(out.first.data(), out.second.data(), kMixerRate / 2);
  EXPECT_LE(PeakOfFloats(out.first), PeakLimiter::kCeiling * (1 + 1e-6f));
  EXPECT_GT(PeakOfFloats(out.first), 0.85f);
  EXPECT_LE(PeakOfFloats(out.second), PeakLimiter::kCeiling / 2 * (1 + 1e-6f));

  // The level comes back: within 1 % after a second, whole after three.
  for (int quarter = 1; quarter <= 12; ++quarter) {
    out = quiet;
    limiter.Apply(out.first.data(), out.second.data(), kMixerRate / 4);
    // Twelve quarter seconds make three seconds, and the fourth quarter closes the first second.
    if (quarter == 4) {
      EXPECT_GT(limiter.Gain(), 0.99f);
    }
  }
  EXPECT_EQ(limiter.Gain(), 1.0f);
  out = quiet;
  limiter.Apply(out.first.data(), out.second.data(), kMixerRate / 4);
  EXPECT_EQ(out, quiet);
}

TEST_F(MixerTest, TheSampleClockCountsRenderedFrames) {
  const auto before = TheMixer().SampleClock();
  RenderFrames(300);
  RenderFrames(5);
  // The clock grows by every rendered frame across calls: 300 + 5.
  EXPECT_EQ(TheMixer().SampleClock() - before, 305u);
}

struct ConvertCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  int rate, bits, channels;
  std::size_t frames;
  float left, right;  // of frame 0
};

class ConvertPcmTest : public testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertPcmTest, GivesStereoFloatAtTheMixerRate) {
  const auto& c = GetParam();
  const MixerPcm pcm = ConvertPcm(c.bytes, c.rate, c.bits, c.channels);
  ASSERT_EQ(pcm.size(), c.frames * 2);
  // Refused input yields an empty buffer, so there is no frame 0 to compare.
  if (c.frames == 0) return;
  EXPECT_NEAR(pcm[0], c.left, 1e-4);
  EXPECT_NEAR(pcm[1], c.right, 1e-4);
}

// Unsigned 192 becomes (192-128)/128 = 0.5 on both sides. Little-endian 0x4000 is 16384/32768 =
// 0.5, and 0xC000 is -0.5. A hundred bytes of 200 at half rate give 198 frames of 72/128.
// Unsupported bit depths, channel counts or rates give no frames.
INSTANTIATE_TEST_SUITE_P(
    Formats, ConvertPcmTest,
    testing::Values(ConvertCase{"Unsigned8Mono", {192, 64}, 44100, 8, 1, 2, 0.5f, 0.5f},
                    ConvertCase{"Signed16Stereo", {0x00, 0x40, 0x00, 0xC0}, 44100, 16, 2, 1, 0.5f, -0.5f},
                    ConvertCase{"HalfRateDoublesTheFrames", std::vector<std::uint8_t>(100, 200), 22050, 8, 1, 198,
                                72 / 128.0f, 72 / 128.0f},
                    ConvertCase{"TwentyFourBitsRefused", {0, 0, 0}, 44100, 24, 1, 0, 0, 0},
                    ConvertCase{"ThreeChannelsRefused", {0, 0, 0}, 44100, 8, 3, 0, 0, 0},
                    ConvertCase{"ZeroRateRefused", {0, 0}, 0, 8, 1, 0, 0, 0},
                    ConvertCase{"RateBelowAnyBufferRefused", {0, 0}, 99, 8, 1, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Resampler, ConvertsAStreamInPiecesAsInOne) {
  std::vector<float> input;
  for (int i = 0; i < 1000; ++i) {
    input.push_back(std::sin(i * 0.05f));
    input.push_back(std::cos(i * 0.05f));
  }
  std::vector<float> whole, pieces;
  Resampler a(32000), b(32000);
  a.Push(input.data(), 1000, whole);
  // Pieces of 77 frames, the last of them 76, must match the single push, so the resampler carries
  // its state across Push calls. 1000 frames at 32000 come out as about 1378.
  for (int at = 0; at < 1000; at += 77) b.Push(input.data() + 2 * at, std::min(77, 1000 - at), pieces);
  ASSERT_EQ(whole.size(), pieces.size());
  for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_NEAR(whole[i], pieces[i], 1e-5) << i;
  EXPECT_NEAR(static_cast<double>(whole.size()) / 2, 1000 * 44100.0 / 32000, 2.0);
}

}  // namespace

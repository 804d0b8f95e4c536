// A peak limiter for the synthesizer's output: a loud passage (many tracks
// of chords at full velocity) is turned down for a moment instead of
// reaching full scale, where the mix would clip it.
//
// Stereo-linked, without look-ahead: a frame whose peak would pass the
// ceiling sets the gain at once to bring it to the ceiling; the gain then
// returns to 1 with a release time of 200 ms. Output that stays below the
// ceiling (once the gain is back at 1) passes unchanged, bit for bit.
#pragma once

namespace platform {

class PeakLimiter {
 public:
  static constexpr float kCeiling = 0.89f;  // about -1 dB below full scale

  void Apply(float* left, float* right, int frames);
  float Gain() const { return 1.0f - m_Reduction; }

 private:
  float m_Reduction = 0.0f;  // 1 - gain
};

}  // namespace platform

#include "platform/audio/peak_limiter.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/mixer.h"

namespace platform {

namespace {

// What is left of the gain's reduction after one frame: 200 ms to 1/e.
const float kRelease = static_cast<float>(std::exp(-1.0 / (0.2 * kMixerRate)));

}  // namespace

void PeakLimiter::Apply(float* left, float* right, int frames) {
  for (int i = 0; i < frames; ++i) {
    float gain = 1.0f - m_Reduction;
    const float peak = std::max(std::abs(left[i]), std::abs(right[i]));
    if (peak * gain > kCeiling) {
      gain = kCeiling / peak;
      m_Reduction = 1.0f - gain;
    }
    left[i] *= gain;
    right[i] *= gain;
    // The release shrinks the reduction itself: steps on the gain near 1
    // would round away.
    m_Reduction *= kRelease;
    if (m_Reduction < 1e-6f) m_Reduction = 0.0f;
  }
}

}  // namespace platform

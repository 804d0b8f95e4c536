/*
 * Keeps only the newest frame, behind one mutex that every method takes: posts swap pixels in and
 * number them from a counter that Clear leaves running, while readers copy out under the same
 * lock.
 */
#include "platform/frame_mailbox.h"

#include <utility>

namespace platform {

std::uint64_t FrameMailbox::Post(int width, int height, std::vector<std::uint32_t> pixels) {
  return PostSwapping(width, height, pixels);
}

std::uint64_t FrameMailbox::PostSwapping(int width, int height, std::vector<std::uint32_t>& pixels) {
  std::function<void()> frameReady;
  std::uint64_t sequence;
  {
    std::lock_guard lock(m_Mutex);
    sequence = ++m_nLastSequence;
    m_Frame.width = width;
    m_Frame.height = height;
    m_Frame.pixels.swap(pixels);
    m_Frame.sequence = sequence;
    // The callback is copied under the lock and run after it is released, so a callback that reads
    // the mailbox does not block on the mutex.
    frameReady = m_FrameReady;
  }
  if (frameReady) frameReady();
  return sequence;
}

Frame FrameMailbox::Latest() const {
  std::lock_guard lock(m_Mutex);
  return m_Frame;
}

bool FrameMailbox::TakeNewer(std::uint64_t lastSequence, Frame& out) const {
  std::lock_guard lock(m_Mutex);
  if (m_Frame.sequence == 0 || m_Frame.sequence <= lastSequence) return false;
  out.width = m_Frame.width;
  out.height = m_Frame.height;
  // assign reuses the capacity out already has, so a presenter passing the same Frame each time
  // avoids reallocating.
  out.pixels.assign(m_Frame.pixels.begin(), m_Frame.pixels.end());
  out.sequence = m_Frame.sequence;
  return true;
}

std::uint64_t FrameMailbox::Sequence() const {
  std::lock_guard lock(m_Mutex);
  return m_Frame.sequence;
}

std::uint64_t FrameMailbox::PostCount() const {
  std::lock_guard lock(m_Mutex);
  return m_nLastSequence;
}

void FrameMailbox::SetFrameReadyCallback(std::function<void()> callback) {
  std::lock_guard lock(m_Mutex);
  m_FrameReady = std::move(callback);
}

void FrameMailbox::Clear() {
  std::lock_guard lock(m_Mutex);
  m_Frame = Frame{};
  m_FrameReady = nullptr;
}

FrameMailbox& TheFrameMailbox() {
  static FrameMailbox mailbox;
  return mailbox;
}

}  // namespace platform

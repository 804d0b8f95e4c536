/*
 * Routes MessageBoxA to the installed backend, or to the recording StartupMessageBoxes when none
 * is set, running Show on the main thread through RunOnMainThread. Texts are cut to
 * kLongestBoxText before the call; a box the main thread no longer serves is written to standard
 * error and the report line and answered with SafeAnswer. Every box, shown or not, is noted in the
 * transcript with its answer's name.
 */
#include "platform/message_box.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/main_thread.h"
#include "platform/program_names.h"
#include "platform/text.h"
#include "platform/transcript.h"

namespace platform {

int SafeAnswer(unsigned type) {
  // Only the button bits count; the icon bits are masked off. MB_OKCANCEL (1) or MB_YESNOCANCEL
  // (3) fall to the default branch and give IDCANCEL (2).
  switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDCANCEL;  // every other set of buttons has Cancel
  }
}

const char* AnswerName(int answer) {
  switch (answer) {
    case IDOK: return "ok";
    case IDCANCEL: return "cancel";
    case IDABORT: return "abort";
    case IDRETRY: return "retry";
    case IDIGNORE: return "ignore";
    case IDYES: return "yes";
    case IDNO: return "no";
    default: return "?";
  }
}

int RecordingMessageBoxes::Show(const std::string& text, const std::string& caption,
                                unsigned type) {
  std::lock_guard lock(m_Mutex);
  int answer = SafeAnswer(type);
  if (!m_Answers.empty()) {
    answer = m_Answers.front();
    m_Answers.pop_front();
  }
  // Recorded with the answer it got, so Shown() reports queued and default answers alike.
  m_Shown.push_back({text, caption, type, answer});
  if (m_bEcho) WriteBoxToStandardError(text, caption);
  return answer;
}

void RecordingMessageBoxes::QueueAnswer(int answer) {
  std::lock_guard lock(m_Mutex);
  m_Answers.push_back(answer);
}

std::vector<ShownMessageBox> RecordingMessageBoxes::Shown() const {
  std::lock_guard lock(m_Mutex);
  return m_Shown;
}

void RecordingMessageBoxes::Clear() {
  std::lock_guard lock(m_Mutex);
  m_Shown.clear();
  m_Answers.clear();
}

RecordingMessageBoxes& StartupMessageBoxes() {
  static RecordingMessageBoxes boxes;
  return boxes;
}

namespace {
std::atomic<MessageBoxBackend*> g_pBackend{nullptr};

std::mutex g_ReportMutex;
std::function<void(const std::string&)> g_ReportLine;

// A null text or caption gives an empty string.
std::string BoxText(const char* text) { return text ? std::string(Cp932Head(text, kLongestBoxText)) : std::string(); }
}  // namespace

void SetMessageBoxReportLine(std::function<void(const std::string& cp932)> report) {
  std::lock_guard lock(g_ReportMutex);
  g_ReportLine = std::move(report);
}

void WriteBoxToStandardError(const std::string& text, const std::string& caption) {
  const std::string line = "[" + DisplayText(caption) + "] " + DisplayText(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void WriteUnshownBox(const std::string& text, const std::string& caption) {
  WriteBoxToStandardError(text, caption);
  std::function<void(const std::string&)> report;
  {
    std::lock_guard lock(g_ReportMutex);
    report = g_ReportLine;
  }
  // The report function is copied under the lock and called outside it, so a report that installs
  // a new report line does not block on the mutex.
  if (report) report("[" + caption + "] " + text);
}

MessageBoxBackend* SetMessageBoxBackend(MessageBoxBackend* backend) {
  MessageBoxBackend* previous = g_pBackend.exchange(backend);
  // A null previous pointer means the startup recorder was in use, so that is what is returned.
  return previous ? previous : &StartupMessageBoxes();
}

int MessageBoxA(const char* text, const char* caption, unsigned type) {
  MessageBoxBackend* backend = g_pBackend.load();
  if (!backend) backend = &StartupMessageBoxes();
  const std::string textCp932 = BoxText(text);
  const std::string captionCp932 = BoxText(caption);
  // Shown on the main thread while the caller waits; once the main thread no
  // longer serves, the box is only written down and answered as closed.
  constexpr std::intptr_t kNotShown = INTPTR_MIN;
  // The lambda refers to this frame's strings; RunOnMainThread returns only after the task ran or
  // was answered with kNotShown, so they outlive every use.
  const std::intptr_t shown = RunOnMainThread(
      [&] { return static_cast<std::intptr_t>(backend->Show(textCp932, captionCp932, type)); }, kNotShown);
  int answer = static_cast<int>(shown);
  if (shown == kNotShown) {
    // Answered as closing the box would: an MB_YESNO box (4) gives IDNO (7).
    answer = SafeAnswer(type);
    WriteUnshownBox(textCp932, captionCp932);
  }
  // Every box reaches the transcript, shown or not, with its answer as a name such as "cancel".
  TranscriptLine("message [" + DisplayText(captionCp932) + "] " + DisplayText(textCp932) + " -> " +
                 AnswerName(answer));
  return answer;
}

}  // namespace platform

#include "base/report.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_map>
#include <utility>

#include "base/close_request.h"
#include "base/format.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/program_names.h"
#include "platform/text.h"

namespace {

std::mutex g_FileMutex;  // one line at a time, and the paths below
std::filesystem::path g_ReportPath;
std::filesystem::path g_ErrorLogPath;
bool g_bErrorLogWritten = false;
bool g_bErrorLogRefused = false;  // its failure to be made is in the report
bool g_bReportOpen = false;

// This thread's last load failure that no error box has told yet.
struct LoadFailure {
  std::string path;
  std::string line;
};
thread_local LoadFailure t_UntoldLoadFailure;
std::atomic<int> g_bErrorLog{0};
std::atomic<MessageBoxSink> g_MessageBoxSink{nullptr};

// The report's path while its lines go to standard error: they are written
// to the stream, which is no file of the game's folder.
constexpr const char* kStandardError = "/dev/stderr";

// The lines written per cause, known by the cause's hash (a text may be
// long), and the lines left out since the counts started.
std::mutex g_CauseMutex;
std::unordered_map<std::size_t, int> g_LinesPerCause;
std::uint64_t g_nLinesLeftOut = 0;
std::size_t g_nCausesCut = 0;

void ResetCauses() {
  std::lock_guard lock(g_CauseMutex);
  g_LinesPerCause.clear();
  g_nLinesLeftOut = 0;
  g_nCausesCut = 0;
}

// Whether one more line of the cause may be written; counts it either way.
bool TakeLine(std::string_view cause) {
  const std::size_t key = std::hash<std::string_view>{}(cause);
  std::lock_guard lock(g_CauseMutex);
  int& lines = g_LinesPerCause[key];
  if (lines < kLinesPerCause) {
    ++lines;
    return true;
  }
  if (lines == kLinesPerCause) {
    lines = kLinesPerCause + 1;  // counted among the causes cut
    ++g_nCausesCut;
  }
  ++g_nLinesLeftOut;
  return false;
}

// A formatted line's cause: its format, or the text of a bare "%s".
std::string_view CauseOf(const char* format, va_list args) {
  if (std::strcmp(format, "%s") != 0) return format;
  va_list copy;
  va_copy(copy, args);
  const char* text = va_arg(copy, const char*);
  va_end(copy);
  return text ? text : "";
}

// Appends one line to an existing file in a single write; the file is
// opened under the rules of every write the game's folder decides.
bool AppendLine(const std::filesystem::path& path, const std::string& line) {
  const int fd = path == kStandardError ? ::dup(STDERR_FILENO) : platform::OpenForAppending(path);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return done == line.size();
}

// The names of files in a line show as the system spells them.
std::string ToFileLine(const std::string& text) {
  return platform::DisplayText(platform::Cp932Head(text.c_str(), kLongestReportLine)) + "\n";
}

int WriteReport(const std::string& text) {
  const std::string line = ToFileLine(text);
  std::lock_guard lock(g_FileMutex);
  return g_ReportPath.empty() ? 0 : AppendLine(g_ReportPath, line);
}

int WriteErrorLog(const std::string& text) {
  if (!g_bErrorLog) return 0;
  const std::string line = ToFileLine(text);
  std::lock_guard lock(g_FileMutex);
  if (g_ErrorLogPath.empty()) return 0;
  if (g_bErrorLogWritten) return AppendLine(g_ErrorLogPath, line);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(line.data());
  platform::WriteProblem problem;
  if (!platform::WriteFileAtomic(g_ErrorLogPath, {bytes, line.size()}, &problem)) {
    // Said once in the report: the log is tried again at every line.
    if (!g_bErrorLogRefused && !g_ReportPath.empty()) {
      AppendLine(g_ReportPath, ToFileLine(platform::ProgramName(g_ErrorLogPath.native() + " : " + problem.reason)));
    }
    g_bErrorLogRefused = true;
    return 0;
  }
  g_bErrorLogWritten = true;
  return 1;
}

}  // namespace

int OpenReport(const char* path, platform::WriteProblem* problem, const char* firstLine) {
  const std::filesystem::path mapped = platform::MapPath(path);
  const std::string first = firstLine ? ToFileLine(firstLine) : std::string();
  if (!platform::WriteFileAtomic(mapped, {reinterpret_cast<const std::uint8_t*>(first.data()), first.size()}, problem))
    return 0;
  ResetCauses();
  std::lock_guard lock(g_FileMutex);
  g_ReportPath = mapped;
  g_bReportOpen = true;
  return 1;
}

void ReportToStandardError() {
  ResetCauses();
  std::lock_guard lock(g_FileMutex);
  g_ReportPath = kStandardError;
  g_bReportOpen = false;
}

bool IsReportOpen() {
  std::lock_guard lock(g_FileMutex);
  return g_bReportOpen;
}

int ReportLoadFailure(const char* path, const char* reason) {
  std::string line;
  FormatString(line, "%s : %s", path, reason);
  t_UntoldLoadFailure = {path, line};
  return TakeLine(line) ? WriteReport(line) : 0;
}

int ReportF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (!TakeLine(CauseOf(format, args))) {
    va_end(args);
    return 0;
  }
  const std::string text = FormatStringV(format, args);
  va_end(args);
  return WriteReport(text);
}

int ReportLogF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (!TakeLine(CauseOf(format, args))) {
    va_end(args);
    return 0;
  }
  const std::string text = FormatStringV(format, args);
  va_end(args);
  const int written = WriteReport(text);
  WriteErrorLog(text);
  return written;
}

int ReportErrorF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const bool bWrite = TakeLine(CauseOf(format, args));
  const std::string text = FormatStringV(format, args);
  va_end(args);
  const int written = bWrite ? WriteReport(text) : 0;
  if (bWrite) WriteErrorLog(text);
  ErrorBox(text.c_str());
  return written;
}

void ReportLinesLeftOut() {
  std::uint64_t leftOut = 0;
  std::size_t causes = 0;
  {
    std::lock_guard lock(g_CauseMutex);
    leftOut = std::exchange(g_nLinesLeftOut, 0);
    causes = std::exchange(g_nCausesCut, 0);
    g_LinesPerCause.clear();
  }
  if (leftOut == 0) return;
  std::string text;
  FormatString(text, "%llu lines left out: the lines of %zu causes past the first %d of each",
               static_cast<unsigned long long>(leftOut), causes, kLinesPerCause);
  WriteReport(text);
  WriteErrorLog(text);
}

int SetErrorLog(int on, const char* path) {
  std::lock_guard lock(g_FileMutex);
  // The file's full path: the same relative name in another folder is a new file.
  std::filesystem::path mapped = platform::MapPath(path ? path : "");
  std::error_code error;
  if (std::filesystem::path full = std::filesystem::absolute(mapped, error); !mapped.empty() && !error) mapped = full;
  if (mapped != g_ErrorLogPath) {
    g_bErrorLogWritten = g_bErrorLogRefused = false;
    ResetCauses();
  }
  g_ErrorLogPath = mapped;
  g_bErrorLog = on;
  return 1;
}

int ErrorLog(const char* text) {
  if (!g_bErrorLog) return 0;
  text = text ? text : "";
  return TakeLine(text) ? WriteErrorLog(text) : 0;
}

int ErrorLogF(const char* format, ...) {
  if (!g_bErrorLog) return 0;
  va_list args;
  va_start(args, format);
  if (!TakeLine(CauseOf(format, args))) {
    va_end(args);
    return 0;
  }
  const std::string text = FormatStringV(format, args);
  va_end(args);
  return WriteErrorLog(text);
}

int ErrorLogAndClose(const char* format, ...) {
  int written = 0;
  if (g_bErrorLog) {
    va_list args;
    va_start(args, format);
    if (TakeLine(CauseOf(format, args))) written = WriteErrorLog(FormatStringV(format, args));
    va_end(args);
  }
  RequestMainWindowCloseForError();
  return written;
}

void SetMessageBoxSink(MessageBoxSink sink) { g_MessageBoxSink.store(sink); }

int ShowMessageBox(const char* text, const char* caption, unsigned type) {
  if (const MessageBoxSink sink = g_MessageBoxSink.load()) return sink(text, caption, type);
  return platform::MessageBoxA(text, caption, type);
}

int ErrorBox(const char* text) {
  // The cause goes to standard error unless the report, which has it, goes
  // there itself.
  const LoadFailure failure = std::exchange(t_UntoldLoadFailure, {});
  if (!failure.path.empty() && std::string_view(text).find(failure.path) != std::string_view::npos &&
      IsReportOpen()) {
    const std::string line = ToFileLine(failure.line);
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  return ShowMessageBox(text, "エラー", platform::MB_OK);
}

int ErrorBoxF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatStringV(format, args);
  va_end(args);
  return ErrorBox(text.c_str());
}

int DebugErrorBoxF(const char* format, ...) {
  if (!g_bErrorLog) return 0;
  va_list args;
  va_start(args, format);
  const std::string text = FormatStringV(format, args);
  va_end(args);
  return ErrorBox(text.c_str());
}

void OutOfMemoryError() {
  ErrorBox("メモリが不足しています！");
  RequestMainWindowCloseForError();
}

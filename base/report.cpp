#include "base/report.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unistd.h>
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
  std::lock_guard lock(g_FileMutex);
  g_ReportPath = mapped;
  g_bReportOpen = true;
  return 1;
}

void ReportToStandardError() {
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
  return WriteReport(line);
}

int ReportF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatStringV(format, args);
  va_end(args);
  return WriteReport(text);
}

int ReportLogF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatStringV(format, args);
  va_end(args);
  const int written = WriteReport(text);
  WriteErrorLog(text);
  return written;
}

int ReportErrorF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatStringV(format, args);
  va_end(args);
  const int written = WriteReport(text);
  WriteErrorLog(text);
  ErrorBox(text.c_str());
  return written;
}

int SetErrorLog(int on, const char* path) {
  std::lock_guard lock(g_FileMutex);
  // The file's full path: the same relative name in another folder is a new file.
  std::filesystem::path mapped = platform::MapPath(path ? path : "");
  std::error_code error;
  if (std::filesystem::path full = std::filesystem::absolute(mapped, error); !mapped.empty() && !error) mapped = full;
  if (mapped != g_ErrorLogPath) g_bErrorLogWritten = g_bErrorLogRefused = false;
  g_ErrorLogPath = mapped;
  g_bErrorLog = on;
  return 1;
}

int ErrorLog(const char* text) { return WriteErrorLog(text ? text : ""); }

int ErrorLogF(const char* format, ...) {
  if (!g_bErrorLog) return 0;
  va_list args;
  va_start(args, format);
  const std::string text = FormatStringV(format, args);
  va_end(args);
  return WriteErrorLog(text);
}

int ErrorLogAndClose(const char* format, ...) {
  int written = 0;
  if (g_bErrorLog) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatStringV(format, args);
    va_end(args);
    written = WriteErrorLog(text);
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

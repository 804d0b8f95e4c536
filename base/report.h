// Report, error log and error boxes.
//
// The report (Report_Game.txt) receives one line per reported fault; every
// line is written whole, also when several threads report at once. The error
// log (EC_Game.txt) is switched off unless SetErrorLog turns it on. Texts are
// CP932 bytes; both files are written in UTF-8, one line per call, each line
// ended by "\n". Formatted texts have no length limit; a line keeps its
// first kLongestReportLine bytes (cut at the start of the character that
// passes them), more than any reader of a report takes in, so that a
// damaged file's long name costs no more than its one formatted copy.
//
// Every line goes through one door that bounds the lines of one cause: a
// formatted line's cause is its format (a bare "%s" line's, its text), a
// text's cause the text itself. Since the report or a new error log was
// opened, each cause writes its first kLinesPerCause lines (to both files
// when it writes to both); the rest are left out, and ReportLinesLeftOut
// says how many at the close. A list that a stored value makes long (a
// key-state list past the logs, items that get themselves, flows that
// start one another) then costs a bounded report, not a line a repetition.
//
// Error boxes show a text with the caption "エラー" and an OK button through
// the platform's message box and return when it is closed. Every box also
// goes to standard error (platform/message_box.h), with the cause that
// ReportLoadFailure gave, so that a terminal tells why the program ended.
#pragma once

#include <cstddef>

#include "platform/files.h"

constexpr std::size_t kLongestReportLine = std::size_t{1} << 16;
constexpr int kLinesPerCause = 64;

// Creates the report file (inside the game's folder, as every write the
// folder decides) holding its first line, or empty when there is none; 0,
// with the problem, when it cannot be made or its line cannot be written
// (a disk without a free block still makes an empty file).
int OpenReport(const char* path, platform::WriteProblem* problem = nullptr, const char* firstLine = nullptr);
// Sends the report lines to standard error instead of a file: the developer
// tools have no report file.
void ReportToStandardError();
// True once OpenReport has opened a file (not while lines go to standard
// error).
bool IsReportOpen();
int ReportF(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ReportLogF(const char* format, ...) __attribute__((format(printf, 1, 2)));
int ReportErrorF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "path : reason", the line of a file that could not be loaded. An error box
// that this thread shows next and that names the path also writes the line
// to standard error before it: the box tells what failed, the line why.
int ReportLoadFailure(const char* path, const char* reason);

// The closing line: how many lines the bound per cause left out, in the
// report and the error log; nothing when none was. The counts start anew.
void ReportLinesLeftOut();

// Stores the switch and the file; the next line written to a new file
// empties it first.
int SetErrorLog(int on, const char* path);
// Writes text unchanged (it is not a format).
int ErrorLog(const char* text);
int ErrorLogF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// ErrorLogF, then asks the main window to close, whether or not the log is on.
int ErrorLogAndClose(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A message box and its answer, shown by the registered sink: the
// platform's box until the display is ready, then the display's (over a
// running full-screen display a box needs dialog mode).
int ShowMessageBox(const char* text, const char* caption, unsigned type);
using MessageBoxSink = int (*)(const char* text, const char* caption, unsigned type);
// nullptr puts the platform's box back.
void SetMessageBoxSink(MessageBoxSink sink);
int ErrorBox(const char* text);
int ErrorBoxF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// ErrorBoxF only while the error log is on: diagnostics of failed calls.
int DebugErrorBoxF(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Shows "メモリが不足しています！" and asks the main window to close; the
// caller goes on.
void OutOfMemoryError();

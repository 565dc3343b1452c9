#pragma once
#include <functional>
#include <string>

// The engine's single-level debug log. Each call writes one line to stderr and to
// "user:debug.log" (once the user folder can be resolved; before that, stderr only).

// printf-style; the format is engine code, so the compiler checks it.
void kvWriteDbg(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One line of text as it stands (data-derived texts go through here, never as a format).
void kvWriteDbgLine(const std::string& line);

namespace GX50 {

// Extra receivers of every log line (tests attach one to assert on log lines).
using TLogSink = std::function<void(const std::string& line)>;
int AddLogSink(TLogSink sink);          // returns an id for RemoveLogSink
void RemoveLogSink(int id);
// Closes the log file so the next line reopens it (after the user folder changed); also
// ends the refusal of ReleaseLogFile(false).
void ResetLogFile();
// Start-up holds the log file until it knows the user folder is its own: while held, lines
// still go to stderr and the sinks but wait in memory (the first 1,024) instead of the file.
void HoldLogFile();
// Ends the hold. With keep the waiting lines go to the file, opened as usual; without, they
// are dropped, an open file is closed and no line reaches a log file until ResetLogFile.
void ReleaseLogFile(bool keep);

} // namespace GX50

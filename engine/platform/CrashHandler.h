#pragma once
// Leaves a trail when the game dies: on a fatal signal (SIGSEGV, SIGABRT,
// SIGFPE, SIGILL, SIGBUS) or an exception nobody caught, the backtrace with
// function names goes to the log file and one line on the console says where
// it is. The process then ends as it would have (the same signal), so the
// exit status and a core dump stay what they were. The saved game needs
// nothing here: every store write has committed before it returns.
#include <string>

namespace eng {

class CrashHandler {
 public:
  // Installs the handlers; the trail goes to `logFile` (appended), or only to
  // stderr when it is "". Calling it again changes the file.
  static void Install(const std::string& logFile);
  static bool installed();
  // The text for the console: "outbreak: crashed (SIGSEGV); the backtrace is in <file>".
  static std::string ConsoleLine(int signal, const std::string& logFile);
};

}  // namespace eng

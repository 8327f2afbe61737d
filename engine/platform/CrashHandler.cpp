#include "engine/platform/CrashHandler.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <typeinfo>

namespace eng {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr int kMaxFrames = 64;

// Set up front: a crashing process must not allocate to find them.
int gLogFd = -1;
char gLogPath[4096] = "";
bool gInstalled = false;
volatile sig_atomic_t gHandling = 0;
std::terminate_handler gPreviousTerminate = nullptr;
// A stack of its own, so a stack overflow can still be reported.
alignas(16) char gAltStack[64 * 1024];

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGBUS: return "SIGBUS";
    default: return "a fatal signal";
  }
}

void WriteAll(int fd, const char* s, size_t n) {
  while (fd >= 0 && n > 0) {
    ssize_t w = write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}
void Write(int fd, const char* s) { WriteAll(fd, s, std::strlen(s)); }

// One frame as "  #3 outbreak::GameApp::Run() + 0x1c (/usr/bin/outbreak)". A
// return address points just past its call, which may be the last
// instruction of a function that never returns (abort): look up the byte
// before it. Only done after the raw trace is safely written.
std::string DescribeFrame(int i, void* frame) {
  std::string out = "  #" + std::to_string(i) + " ";
  Dl_info info{};
  void* inside = static_cast<char*>(frame) - 1;
  if (dladdr(inside, &info) == 0) return out + "?\n";
  if (info.dli_sname) {
    int status = 0;
    char* name = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    out += status == 0 && name ? name : info.dli_sname;
    std::free(name);
    char off[32];
    std::snprintf(off, sizeof off, " + 0x%zx",
                  static_cast<size_t>(static_cast<char*>(frame) - static_cast<char*>(info.dli_saddr)));
    out += off;
  } else {
    char off[32];
    std::snprintf(off, sizeof off, "0x%zx",
                  static_cast<size_t>(static_cast<char*>(frame) - static_cast<char*>(info.dli_fbase)));
    out += off;
  }
  out += std::string(" (") + (info.dli_fname ? info.dli_fname : "?") + ")\n";
  return out;
}

void WriteTrail(const char* what, int skip) {
  void* frames[kMaxFrames];
  int n = backtrace(frames, kMaxFrames);
  int fds[2] = {gLogFd, -1};
  for (int fd : fds) {
    if (fd < 0) continue;
    Write(fd, "[error] Crash: ");
    Write(fd, what);
    Write(fd, "\n[error] Backtrace:\n");
    // Async-signal-safe: writes straight to the file without allocating.
    backtrace_symbols_fd(frames + skip, n - skip, fd);
  }
  // Then, if the heap still works, the same frames with readable C++ names.
  if (gLogFd >= 0) {
    Write(gLogFd, "[error] Backtrace, by function:\n");
    for (int i = skip; i < n; ++i) Write(gLogFd, DescribeFrame(i - skip, frames[i]).c_str());
  }
}

void ConsoleNotice(int sig) {
  Write(STDERR_FILENO, "outbreak: crashed (");
  Write(STDERR_FILENO, SignalName(sig));
  if (gLogPath[0]) {
    Write(STDERR_FILENO, "); the backtrace is in ");
    Write(STDERR_FILENO, gLogPath);
    Write(STDERR_FILENO, "\n");
  } else {
    Write(STDERR_FILENO, "); no log file was open\n");
  }
}

void OnSignal(int sig, siginfo_t*, void*) {
  if (gHandling) {
    // A crash inside the handler: end now, the way the first one would have.
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  gHandling = 1;
  char what[64] = "signal ";
  std::strcat(what, SignalName(sig));
  if (gLogFd < 0) {
    // No file: the backtrace goes to the console instead.
    void* frames[kMaxFrames];
    int n = backtrace(frames, kMaxFrames);
    Write(STDERR_FILENO, "outbreak: backtrace:\n");
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
  } else {
    WriteTrail(what, 1);
    fsync(gLogFd);
  }
  ConsoleNotice(sig);
  // Back to the default action and again: the process ends by this signal.
  signal(sig, SIG_DFL);
  raise(sig);
}

void OnTerminate() {
  std::string what = "uncaught exception";
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      int status = 0;
      char* type = abi::__cxa_demangle(typeid(ex).name(), nullptr, nullptr, &status);
      what += std::string(" ") + (status == 0 && type ? type : typeid(ex).name()) + ": " + ex.what();
      std::free(type);
    } catch (...) {
      what += " of an unknown type";
    }
  } else {
    what = "std::terminate called without an exception";
  }
  if (gLogFd >= 0) {
    WriteTrail(what.c_str(), 1);
    fsync(gLogFd);
  } else {
    Write(STDERR_FILENO, ("outbreak: " + what + "\n").c_str());
  }
  // abort() reaches OnSignal; it must not write a second trail.
  gHandling = 1;
  if (gLogFd >= 0) {
    Write(STDERR_FILENO, ("outbreak: crashed (" + what + "); the backtrace is in " + gLogPath + "\n").c_str());
  }
  signal(SIGABRT, SIG_DFL);
  std::abort();
}

}  // namespace

std::string CrashHandler::ConsoleLine(int sig, const std::string& logFile) {
  return std::string("outbreak: crashed (") + SignalName(sig) + "); the backtrace is in " + logFile;
}

bool CrashHandler::installed() { return gInstalled; }

void CrashHandler::Install(const std::string& logFile) {
  if (gLogFd >= 0) close(gLogFd);
  gLogFd = -1;
  gLogPath[0] = '\0';
  if (!logFile.empty() && logFile.size() < sizeof gLogPath) {
    gLogFd = open(logFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (gLogFd >= 0) std::strcpy(gLogPath, logFile.c_str());
  }
  // backtrace() loads libgcc on its first call; do that now, not while crashing.
  void* warm[2];
  backtrace(warm, 2);
  if (gInstalled) return;
  gInstalled = true;
  stack_t ss{};
  ss.ss_sp = gAltStack;
  ss.ss_size = sizeof gAltStack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_sigaction = OnSignal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int sig : kSignals) sigaction(sig, &sa, nullptr);
  gPreviousTerminate = std::set_terminate(OnTerminate);
}

}  // namespace eng

/*
 * Builds formatted text and sends each log line to stderr, an optional file and the registered
 * sinks. The settings, counts, open file and sinks sit in one LogState, whose mutex Write and the
 * setters hold while they change it. The print level holds back stderr alone, so the file and the
 * sinks get every line. LogCapture is a sink that stores lines for as long as it lives.
 */
#include "engine/log/Log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>

namespace eng {

namespace detail {
// Only "{}" moves `next` on, so "{} {0} {}" with a and b gives "a a b". Inserted text is not
// scanned again, so braces inside an argument stay as they are.
std::string FormatImpl(std::string_view p, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(p.size() + 32);
  size_t next = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '{') {
      size_t close = p.find('}', i);
      if (close != std::string_view::npos) {
        std::string_view inner = p.substr(i + 1, close - i - 1);
        bool digits = !inner.empty();
        for (char c : inner) digits = digits && c >= '0' && c <= '9';
        size_t index = std::string_view::npos;
        if (inner.empty())
          index = next++;
        else if (digits)
          index = static_cast<size_t>(std::stoul(std::string(inner)));
        if (index != std::string_view::npos && index < args.size()) {
          out += args[index];
          i = close;
          continue;
        }
      }
    }
    // An unclosed brace, a name or an index past the arguments also ends up here: just the '{' is
    // copied and the scan goes on behind it.
    out += p[i];
  }
  return out;
}
}  // namespace detail

namespace {
struct LogState {
  std::mutex mutex;
  LogLevel printLevel = LogLevel::Info;
  bool levelLocked = false;
  std::ofstream file;
  std::string filePath;
  int errors = 0;
  int warnings = 0;
  int nextId = 1;
  std::map<int, Log::Sink> sinks;
};
LogState& State() {
  static LogState s;
  return s;
}
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::map<int, Sink> sinks;
  {
    std::lock_guard lock(s.mutex);
    if (level == LogLevel::Error) ++s.errors;
    if (level == LogLevel::Warning) ++s.warnings;
    if (level >= s.printLevel) {
      // The view need not end in a null byte, so its length is passed along.
      std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file.is_open()) {
      s.file << '[' << LevelName(level) << "] " << text << '\n';
      s.file.flush();
    }
    // Copied so that the sinks run after the lock is released; the mutex is not recursive, and a
    // sink that logs or removes itself would otherwise deadlock.
    sinks = s.sinks;
  }
  LogLine line{level, std::string(text)};
  for (auto& [id, sink] : sinks) sink(line);
}

void Log::SetPrintLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  if (!State().levelLocked) State().printLevel = level;
}

void Log::LockPrintLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().printLevel = level;
  State().levelLocked = true;
}

void Log::UnlockPrintLevel() {
  std::lock_guard lock(State().mutex);
  // The level that was locked stays in force until the next SetPrintLevel.
  State().levelLocked = false;
}

LogLevel Log::printLevel() {
  std::lock_guard lock(State().mutex);
  return State().printLevel;
}

void Log::SetFile(const std::string& path) {
  std::lock_guard lock(State().mutex);
  if (State().file.is_open()) State().file.close();
  State().filePath.clear();
  if (!path.empty()) {
    // Appending keeps what is already there, such as the first line StartLogFile writes.
    State().file.open(path, std::ios::app);
    if (State().file.is_open()) State().filePath = path;
  }
}

std::string Log::file() {
  std::lock_guard lock(State().mutex);
  return State().filePath;
}

int Log::ErrorCount() { return State().errors; }
int Log::WarningCount() { return State().warnings; }
void Log::ResetCounts() {
  std::lock_guard lock(State().mutex);
  State().errors = State().warnings = 0;
}

int Log::AddSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  int id = State().nextId++;
  State().sinks[id] = std::move(sink);
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard lock(State().mutex);
  State().sinks.erase(id);
}

LogCapture::LogCapture() {
  // The sink holds `this`, so the destructor has to remove it.
  id_ = Log::AddSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view fragment) const {
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  for (auto& l : lines_)
    if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
  return false;
}
int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (auto& l : lines_) n += l.level == level;
  return n;
}

}  // namespace eng

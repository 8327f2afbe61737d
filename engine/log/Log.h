#pragma once
// Information, warning and error lines. Everything goes to stderr (and to an
// optional file); tests can capture the lines they care about.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Debug lines (other libraries' chatter) reach the console only when asked (-v).
enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2 };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace detail {
inline void AppendArg(std::vector<std::string>& out) {}
template <class T, class... R>
void AppendArg(std::vector<std::string>& out, const T& v, const R&... rest) {
  std::ostringstream s;
  if constexpr (std::is_same_v<T, bool>)
    s << (v ? "True" : "False");
  else
    s << v;
  out.push_back(s.str());
  AppendArg(out, rest...);
}
std::string FormatImpl(std::string_view pattern, const std::vector<std::string>& args);
}  // namespace detail

// Placeholders "{0}", "{1}" pick an argument by position; "{}" takes the next one.
// A placeholder without an argument is left as it stands.
template <class... A>
std::string Format(std::string_view pattern, const A&... args) {
  std::vector<std::string> v;
  detail::AppendArg(v, args...);
  return detail::FormatImpl(pattern, v);
}

// Concatenates anything printable.
template <class... A>
std::string Str(const A&... args) {
  std::ostringstream s;
  ((s << args), ...);
  return s.str();
}

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Lines below this level are not printed (they still reach the capture).
  static void SetPrintLevel(LogLevel level);
  // The console level the player asked for (-v, -q): later SetPrintLevel
  // calls change nothing until UnlockPrintLevel.
  static void LockPrintLevel(LogLevel level);
  static void UnlockPrintLevel();
  static LogLevel printLevel();
  // Also append every line, whatever the print level, to this file ("" closes it).
  static void SetFile(const std::string& path);
  static std::string file();

  static int ErrorCount();
  static int WarningCount();
  static void ResetCounts();

  // Adds a sink; returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Collects every line written while it lives; handy in tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  int Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<LogLine> lines_;
};

}  // namespace eng

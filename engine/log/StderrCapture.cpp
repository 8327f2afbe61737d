/*
 * Points the stderr descriptor at a temporary file while a call runs, then puts it back and splits
 * the file into lines.
 */
#include "engine/log/StderrCapture.h"

#include <unistd.h>

#include <cstdio>

#include "engine/log/Log.h"

namespace eng {

std::vector<std::string> CaptureStderr(const std::function<void()>& call) {
  std::vector<std::string> lines;
  std::fflush(stderr);
  std::FILE* tmp = std::tmpfile();
  int saved = tmp ? dup(STDERR_FILENO) : -1;
  if (saved < 0 || dup2(fileno(tmp), STDERR_FILENO) < 0) {
    if (saved >= 0) close(saved);
    if (tmp) std::fclose(tmp);
    // Without a redirect the call still runs, printing to the real stderr.
    call();
    return lines;
  }
  call();
  // Pushes buffered text into the temporary file before stderr is put back.
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::rewind(tmp);
  std::string line;
  for (int c; (c = std::fgetc(tmp)) != EOF;) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  std::fclose(tmp);
  return lines;
}

void RunQuietly(const std::string& prefix, const std::function<void()>& call) {
  // Logging starts after stderr is restored, so printed Debug lines are not captured.
  for (const std::string& l : CaptureStderr(call))
    if (!l.empty()) Log::Debug(prefix + l);
}

}  // namespace eng

#pragma once
// Keeps what a library prints straight to stderr (the audio libraries' probing
// of missing sound cards) out of the console: the lines become Debug log
// lines, shown with -v and kept in the log file.
#include <functional>
#include <string>
#include <vector>

namespace eng {

// Runs `call` with stderr sent to a temporary file; returns the lines it printed.
std::vector<std::string> CaptureStderr(const std::function<void()>& call);

// The same, logging each line as Debug with `prefix` before it.
void RunQuietly(const std::string& prefix, const std::function<void()>& call);

}  // namespace eng

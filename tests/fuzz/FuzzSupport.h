#pragma once
// Shared pieces of the fuzz targets: a private scratch folder per process, a
// copy of the content tree to load from, quiet logging, and a check that
// stops the run with a message when an invariant breaks.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/log/Log.h"

namespace fuzz {

namespace fs = std::filesystem;

// An invariant the game relies on; a broken one is a finding like a crash.
#define FUZZ_CHECK(cond, what)                                                            \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "FUZZ_CHECK failed at %s:%d: %s\n", __FILE__, __LINE__, what); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

// Log lines cost more than most inputs; FUZZ_VERBOSE=1 shows them.
inline void QuietLog() {
  const char* v = std::getenv("FUZZ_VERBOSE");
  if (!v || std::string_view(v) != "1") eng::Log::SetPrintLevel(static_cast<eng::LogLevel>(3));
}

// A folder of this process under $TMPDIR, removed when the process ends
// normally (a crash leaves it for a look).
class Scratch {
 public:
  explicit Scratch(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = (fs::path(tmp && *tmp ? tmp : "/tmp") / ("outbreak-fuzz-" + name + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = tmpl;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const fs::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // Empties the folder, keeping it.
  void Clear() const {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(path_, ec)) fs::remove_all(e.path(), ec);
  }

 private:
  fs::path path_;
};

inline void WriteFile(const std::string& file, const uint8_t* data, size_t size) {
  std::error_code ec;
  fs::create_directories(fs::path(file).parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  FUZZ_CHECK(out.good(), "scratch file could not be written");
}

inline std::string ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The repository's content folder (the build knows where the sources are).
inline fs::path SourceContent() { return fs::path(OUTBREAK_SOURCE_DIR) / "content"; }

// A private copy of the content folders named, so a target can add its input
// as one more file without touching the repository. The content root refuses
// links that lead out of it, hence a copy.
inline void CopyContent(const fs::path& to, std::initializer_list<const char*> folders) {
  for (const char* f : folders) {
    std::error_code ec;
    fs::create_directories(to / f, ec);
    fs::copy(SourceContent() / f, to / f, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    FUZZ_CHECK(!ec, "content could not be copied");
  }
}

}  // namespace fuzz

/*
 * Gives store tests a uniquely named folder that lives as long as its TempDir object, plus helpers
 * to read, write and generate raw bytes.
 */
#pragma once
// A fresh folder per test (ctest runs tests in parallel) and small file helpers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace store_test {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the X characters in place, so it needs this writable string, which then
    // holds the real path.
    std::string tmpl = (fs::temp_directory_path() / "outbreak-store-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
    EXPECT_FALSE(path_.empty()) << "could not create a temporary folder";
  }
  ~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  // A copy would delete the folder while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string operator/(const std::string& name) const { return (fs::path(path_) / name).string(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  // A file that can't be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Deterministic bytes of every value.
inline std::string NoiseBytes(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  for (auto& c : s) {
    seed = seed * 1664525u + 1013904223u;
    // Takes the top byte, because the low bits of such a generator repeat after short cycles.
    c = static_cast<char>(seed >> 24);
  }
  return s;
}

}  // namespace store_test

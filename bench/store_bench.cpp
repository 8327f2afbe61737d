// Store writes and reads on a real file, as the game does them during a frame.
// Each operation is timed on its own, so the counters give the median and p99
// of one call (the frame budget at 60 fps is 16.7 ms; a write should stay
// under 0.1 ms). Set OUTBREAK_BENCH_DIR to measure on another disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

class BenchStore {
 public:
  BenchStore() {
    const char* base = std::getenv("OUTBREAK_BENCH_DIR");
    std::string tmpl = ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "outbreak-store-bench-XXXXXX";
    if (mkdtemp(tmpl.data())) dir_ = tmpl;
    store = eng::KeyValueStore::Open(dir_.empty() ? std::string() : dir_ + "/archive.db");
  }
  ~BenchStore() {
    store.reset();
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  std::unique_ptr<eng::KeyValueStore> store;

 private:
  std::string dir_;
};

// The archive's keys: a few dozen values rewritten over and over.
std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < 64; ++i) keys.push_back("Custom" + std::to_string(i) + "PX");
  return keys;
}

// Times every call of `op` and reports median, p99 and max in microseconds.
template <class Op>
void Timed(benchmark::State& state, Op op) {
  std::vector<double> us;
  us.reserve(1 << 20);
  int64_t i = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    op(i++);
    auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  auto at = [&](double q) {
    return us[std::min(us.size() - 1, static_cast<size_t>(q * static_cast<double>(us.size())))];
  };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = us.back();
  // Calls that would show as a hitch in a frame.
  state.counters["over_1ms"] = static_cast<double>(us.end() - std::upper_bound(us.begin(), us.end(), 1000.0));
}

void BM_StoreWriteInt(benchmark::State& state) {
  BenchStore b;
  if (b.store->inMemory()) state.SkipWithError("store fell back to memory");
  auto keys = Keys();
  Timed(state, [&](int64_t i) { b.store->SetInt(keys[i % keys.size()], static_cast<int32_t>(i)); });
}
BENCHMARK(BM_StoreWriteInt);

void BM_StoreWriteFloat(benchmark::State& state) {
  BenchStore b;
  if (b.store->inMemory()) state.SkipWithError("store fell back to memory");
  auto keys = Keys();
  Timed(state, [&](int64_t i) { b.store->SetFloat(keys[i % keys.size()], static_cast<float>(i) * 0.01f); });
}
BENCHMARK(BM_StoreWriteFloat);

void BM_StoreWriteText(benchmark::State& state) {
  BenchStore b;
  if (b.store->inMemory()) state.SkipWithError("store fell back to memory");
  auto keys = Keys();
  std::string text(static_cast<size_t>(state.range(0)), 'w');
  Timed(state, [&](int64_t i) {
    text[0] = static_cast<char>('a' + i % 26);
    b.store->SetString(keys[i % keys.size()], text);
  });
}
BENCHMARK(BM_StoreWriteText)->Arg(64)->Arg(4096);

void BM_StoreReadInt(benchmark::State& state) {
  BenchStore b;
  if (b.store->inMemory()) state.SkipWithError("store fell back to memory");
  auto keys = Keys();
  for (size_t k = 0; k < keys.size(); ++k) b.store->SetInt(keys[k], static_cast<int32_t>(k));
  int64_t sum = 0;
  Timed(state, [&](int64_t i) { sum += b.store->GetInt(keys[i % keys.size()]); });
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_StoreReadInt);

void BM_StoreReadText(benchmark::State& state) {
  BenchStore b;
  if (b.store->inMemory()) state.SkipWithError("store fell back to memory");
  auto keys = Keys();
  for (auto& k : keys) b.store->SetString(k, std::string(64, 'r'));
  size_t total = 0;
  Timed(state, [&](int64_t i) { total += b.store->GetString(keys[i % keys.size()]).size(); });
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_StoreReadText);

void BM_StoreSave(benchmark::State& state) {
  BenchStore b;
  if (b.store->inMemory()) state.SkipWithError("store fell back to memory");
  auto keys = Keys();
  Timed(state, [&](int64_t i) {
    // The daily reward's pattern: a few writes, then an explicit save.
    for (int k = 0; k < 4; ++k) b.store->SetInt(keys[(i + k) % keys.size()], static_cast<int32_t>(i));
    b.store->Save();
  });
}
BENCHMARK(BM_StoreSave);

// Opening a played save at start-up: the checks of the file and the open.
// Arg: keys in the save (64 is the archive's size; 2000 a save with many
// more, with a 1 KiB text every tenth key).
void BM_StoreOpen(benchmark::State& state) {
  const char* base = std::getenv("OUTBREAK_BENCH_DIR");
  std::string tmpl = ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "outbreak-store-open-XXXXXX";
  if (!mkdtemp(tmpl.data())) return state.SkipWithError("no folder");
  const std::string path = tmpl + "/archive.db";
  {
    auto store = eng::KeyValueStore::Open(path);
    if (store->inMemory()) state.SkipWithError("store fell back to memory");
    for (int64_t k = 0; k < state.range(0); ++k) {
      const std::string key = "Custom" + std::to_string(k) + "PX";
      if (k % 10 == 9)
        store->SetString(key, std::string(1024, char('a' + k % 26)));
      else
        store->SetInt(key, static_cast<int32_t>(k));
    }
    store->Save();
  }
  Timed(state, [&](int64_t) {
    auto store = eng::KeyValueStore::Open(path);
    benchmark::DoNotOptimize(store->GetInt("Custom0PX", -1));
  });
  std::error_code ec;
  fs::remove_all(tmpl, ec);
}
BENCHMARK(BM_StoreOpen)->Arg(64)->Arg(2000);

}  // namespace

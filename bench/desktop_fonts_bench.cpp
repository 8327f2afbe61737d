// The desktop's fonts: what finding the default chain through fontconfig
// costs at start-up (the first one in a process also reads fontconfig's
// configuration and cache), and one lookup by family and language.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/log/Log.h"
#include "engine/ui/Font.h"

namespace {

void BM_FirstFontChainInTheProcess(benchmark::State& state) {
  eng::Log::SetPrintLevel(eng::LogLevel::Warning);
  for (auto _ : state) {
    // Only the very first iteration is cold; the rest rebuild the chain with fontconfig warm.
    eng::Font::ResetSettings();
    auto font = eng::Font::Default();
    benchmark::DoNotOptimize(font->faceCount());
  }
}
BENCHMARK(BM_FirstFontChainInTheProcess)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_RebuildFontChain(benchmark::State& state) {
  eng::Log::SetPrintLevel(eng::LogLevel::Warning);
  for (auto _ : state) {
    eng::Font::ResetSettings();
    auto font = eng::Font::Default();
    benchmark::DoNotOptimize(font->faceCount());
  }
}
BENCHMARK(BM_RebuildFontChain)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MatchOneFace(benchmark::State& state) {
  for (auto _ : state) {
    auto m = eng::Font::MatchFace({"Noto Sans CJK JP", "ja"});
    benchmark::DoNotOptimize(m.file);
  }
}
BENCHMARK(BM_MatchOneFace)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

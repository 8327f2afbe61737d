/*
 * Draws from one shared Mersenne Twister with a fixed starting seed, so the same sequence of calls
 * repeats from run to run.
 */
#include "engine/random/Random.h"

namespace eng {

std::mt19937& Random::generator() {
  static std::mt19937 g(12345u);
  return g;
}

void Random::InitState(uint32_t seed) { generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes its upper bound, hence the minus 1.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(generator());
}

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  std::uniform_real_distribution<float> d(0.f, 1.f);
  return min + (max - min) * d(generator());
}

float Random::value() { return Range(0.f, 1.f); }

}  // namespace eng

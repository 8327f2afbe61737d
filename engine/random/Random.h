#pragma once
// Uniform random numbers, seedable so tests and headless runs repeat.
#include <cstdint>
#include <random>

namespace eng {

class Random {
 public:
  // Seeds the shared generator.
  static void InitState(uint32_t seed);
  // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [min, max].
  static float Range(float min, float max);
  // Float in [0, 1].
  static float value();
  static std::mt19937& generator();
};

}  // namespace eng

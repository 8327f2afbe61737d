#include <cstdio>
#include "engine/core/World.h"
int main() {
  eng::World w;
  w.Step(1 / 60.f);
  std::printf("frames=%ld\n", w.clock().frameCount);
  return 0;
}

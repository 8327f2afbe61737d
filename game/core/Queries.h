#pragma once
// Upward questions. A lower folder declares a small interface for what it
// needs to ask ("is the match in play?"); the part above that knows the answer
// publishes itself as that interface on its World, the way the engine's
// systems are found (World::GetSystem). Callers always have a safe answer for
// when nothing is published: a weapon yard has no match, a test no HUD.
//
//   class GameControllerNormalMode : ..., public IMatchState {
//     QueryPublication<IMatchState> matchState_;
//     void Awake() override { matchState_.Publish(world(), this); }
//   };
//   if (IMatchState* m = Query<IMatchState>(world())) ...
//
// The first publication of an interface on a World answers; the publication
// is withdrawn when its holder is destroyed (or by Withdraw).
#include <cstdint>

#include "engine/core/World.h"

namespace outbreak {

namespace query_detail {
// Moves on with every publication and withdrawal, so a lookup remembered
// since the last one is still the answer (the frame asks the same questions
// many times; the publications change with scenes).
inline uint64_t epoch = 0;
}  // namespace query_detail

template <class T>
class PublishedQuery final : public eng::EngineSystem {
 public:
  T* provider = nullptr;
};

template <class T>
class QueryPublication {
 public:
  QueryPublication() = default;
  QueryPublication(const QueryPublication&) = delete;
  QueryPublication& operator=(const QueryPublication&) = delete;
  ~QueryPublication() { Withdraw(); }

  void Publish(eng::World* world, T* provider) {
    Withdraw();
    if (!world || !provider) return;
    world_ = world;
    entry_.provider = provider;
    world->AddSystem(&entry_);
    ++query_detail::epoch;
  }
  void Withdraw() {
    if (world_) {
      world_->RemoveSystem(&entry_);
      ++query_detail::epoch;
    }
    world_ = nullptr;
    entry_.provider = nullptr;
  }
  bool published() const { return world_ != nullptr; }

 private:
  eng::World* world_ = nullptr;
  PublishedQuery<T> entry_;
};

// The provider of T on this World, or null.
template <class T>
T* Query(const eng::World* world) {
  if (!world) return nullptr;
  struct Last {
    const eng::World* world = nullptr;
    uint64_t epoch = 0;
    T* provider = nullptr;
  };
  static thread_local Last last;
  if (last.world == world && last.epoch == query_detail::epoch) return last.provider;
  auto* p = world->GetSystem<PublishedQuery<T>>();
  last = {world, query_detail::epoch, p ? p->provider : nullptr};
  return last.provider;
}

}  // namespace outbreak

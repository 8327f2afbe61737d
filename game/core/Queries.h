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
#include "engine/core/World.h"

namespace outbreak {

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
  }
  void Withdraw() {
    if (world_) world_->RemoveSystem(&entry_);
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
  auto* p = world->GetSystem<PublishedQuery<T>>();
  return p ? p->provider : nullptr;
}

}  // namespace outbreak

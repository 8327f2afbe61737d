#pragma once
// Test stand-ins for what the game's parts tell and ask each other: a
// listener on the event bus that goes with its scope, and answers to the
// upward queries published on a test's World.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/World.h"
#include "game/combat/CombatQueries.h"
#include "game/core/DateTime.h"
#include "game/core/EventDispatcher.h"
#include "game/core/LanguageQuery.h"
#include "game/core/MatchState.h"
#include "game/core/Queries.h"

namespace testsupport {

// A listener on the game's bus for as long as it lives.
class ScopedListener {
 public:
  ScopedListener() = default;
  template <class F>
  ScopedListener(std::string name, F&& fn) : name_(std::move(name)) {
    id_ = outbreak::Events().AddEventListener(name_, std::forward<F>(fn));
  }
  ScopedListener(ScopedListener&& o) noexcept : name_(std::move(o.name_)), id_(std::exchange(o.id_, 0)) {}
  ScopedListener& operator=(ScopedListener&& o) noexcept {
    Reset();
    name_ = std::move(o.name_);
    id_ = std::exchange(o.id_, 0);
    return *this;
  }
  ~ScopedListener() { Reset(); }
  void Reset() {
    if (id_) outbreak::Events().RemoveEventListener(name_, id_);
    id_ = 0;
  }

 private:
  std::string name_;
  outbreak::ListenerId id_ = 0;
};

// An answer to query T from a function, published on a World while it lives.
template <class T, class Impl>
class Provider : public Impl {
 public:
  explicit Provider(eng::World* world) { publication_.Publish(world, this); }
  void Withdraw() { publication_.Withdraw(); }

 private:
  outbreak::QueryPublication<T> publication_;
};

struct MatchStateFn : outbreak::IMatchState {
  std::function<outbreak::GameStatu()> state = [] { return outbreak::GameStatu::INGAME; };
  outbreak::GameStatu CurState() const override { return state(); }
};
using FakeMatchState = Provider<outbreak::IMatchState, MatchStateFn>;

struct RosterFn : outbreak::ICharacterRoster {
  std::function<const outbreak::CharacterItem*(int)> character = [](int) { return nullptr; };
  const outbreak::CharacterItem* Character(int index) const override { return character(index); }
};
using FakeRoster = Provider<outbreak::ICharacterRoster, RosterFn>;

struct PickedGrenadesFn : outbreak::IPickedGrenades {
  int picked = 0;
  int GetPickGrendaNum() const override { return picked; }
  void SetPickGrendaNum(int count) override { picked = count; }
};
using FakePickedGrenades = Provider<outbreak::IPickedGrenades, PickedGrenadesFn>;

struct NoAmmoPanelFn : outbreak::INoAmmoPanel {
  std::function<void()> show = [] {};
  void ShowNoBulletPlane() override { show(); }
};
using FakeNoAmmoPanel = Provider<outbreak::INoAmmoPanel, NoAmmoPanelFn>;

struct LanguageFn : outbreak::ICurrentLanguage {
  int language = 1;
  int CurrentGameLanguage() const override { return language; }
};
using FakeLanguage = Provider<outbreak::ICurrentLanguage, LanguageFn>;

struct ClockFn : outbreak::IWallClock {
  std::function<outbreak::DateTime()> now = [] { return outbreak::DateTime::LocalNow(); };
  outbreak::DateTime Now() const override { return now(); }
};
using FakeClock = Provider<outbreak::IWallClock, ClockFn>;

}  // namespace testsupport

/*
 * Runs delayed callbacks as named routines on one component, and offers static helpers for
 * hierarchy search, the floating tip and calendar arithmetic. The delay calls need a live
 * component, because it hosts their coroutines. The day check reads back the float that
 * ConvertDateTimeToLong leaves in the preferences, so it judges the last moment converted there.
 */
#include "game/core/GameUtility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Routine.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/ResourceManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"
#include "game/core/TipView.h"
#include "engine/resources/ComponentRegistry.h"

namespace outbreak {

namespace {

constexpr const char* kLastDay = "lastDay";
// Both names run the same coroutine body; the separate names let a stop by name end one kind and
// leave the other waiting.
constexpr const char* kDelayRoutine = "DelayTimeCoroutine";
constexpr const char* kSkinRoutine = "DelayTimeChangeSkinCoroutine";

// Parameters by value: they live in the coroutine frame.
eng::Routine DelayTimeCoroutine(float time, std::function<void()> callBack, bool isInGame) {
  if (isInGame)
    co_await eng::Wait(time);
  else
    co_await eng::WaitRealtime(time);
  // Invoking an empty std::function would throw, so a delay without a callback simply ends.
  if (callBack) callBack();
}

eng::Transform* FindByName(eng::Transform* parent, std::string_view name) {
  for (eng::Transform* c : parent->children())
    if (c->gameObject() && c->gameObject()->name == name) return c;
  return nullptr;
}

}  // namespace

GameUtility* GameUtility::instance = nullptr;

// The destructor and OnDestroy both compare before clearing, so tearing down an older component
// can't wipe the pointer of a newer one that took over in Awake.
GameUtility::~GameUtility() {
  if (instance == this) instance = nullptr;
}

void GameUtility::Awake() { instance = this; }

void GameUtility::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameUtility::DelayTime(float time, std::function<void()> callBack, bool isInGame) {
  StartRoutine(DelayTimeCoroutine(time, std::move(callBack), isInGame), kDelayRoutine);
}

void GameUtility::stopAllDelayTime() { StopRoutine(std::string(kDelayRoutine)); }

void GameUtility::DelayTimeChangeSkin(float time, std::function<void()> callBack) {
  StartRoutine(DelayTimeCoroutine(time, std::move(callBack), false), kSkinRoutine);
}

eng::Transform* GameUtility::FindDeepChild(eng::Transform* target_parent, std::string_view childName) {
  if (!target_parent) return nullptr;
  // With children A (holding an X) and X, a search for "X" returns the direct child, although A
  // comes first.
  if (eng::Transform* direct = FindByName(target_parent, childName)) return direct;
  for (eng::Transform* c : target_parent->children())
    if (eng::Transform* found = FindDeepChild(c, childName)) return found;
  return nullptr;
}

eng::GameObject* GameUtility::CreateDoMoveTips(const std::string& content, float waittingTime) {
  // Announced first, for whoever keeps track of what the player was told.
  Events().TriggerEvent(EventStringEnum::OnShowTips, content, waittingTime);
  eng::World* world = eng::World::current();
  // The event has already gone out here, so listeners also hear of tips that end up not being
  // shown.
  if (!world) return nullptr;
  eng::TemplatePtr tpl = ResourceManager::GetInstance()->GetTips();
  if (!tpl) {
    eng::Log::Error("GameUtility: no tip template \"UIInterface/Common/Tips\"; tip \"" + content + "\" not shown");
    return nullptr;
  }
  eng::GameObject* tip = eng::Resources::Instantiate(*world, tpl);
  // The view is found by its interface, so the concrete component class needn't be known here.
  ITipView* tips = nullptr;
  if (tip)
    for (auto& c : tip->components())
      if ((tips = dynamic_cast<ITipView*>(c.get()))) break;
  if (!tips) {
    eng::Log::Error("GameUtility: the tip template has no Tips component");
    // The copy is already in the world, so it is removed before the null return; otherwise it
    // would stay behind.
    if (tip) world->DestroyImmediate(tip);
    return nullptr;
  }
  tips->ShowTips(content, waittingTime);
  return tip;
}

int64_t GameUtility::ConvertDateTimeToLong(const DateTime& time) {
  const int64_t seconds = time.SecondsSince1970();
  // Near 1.7e9 neighbouring floats are 128 apart: 1700000050 is stored as 1700000000.
  eng::Prefs::SetFloat(kLastDay, static_cast<float>(seconds));
  return seconds;
}

DateTime GameUtility::ConvertLongToDateTime(int64_t timeStamp) { return DateTime::FromSecondsSince1970(timeStamp); }

bool GameUtility::isSameDay() { return isSameDay(DateTime::Now()); }

bool GameUtility::isSameDay(const DateTime& now) {
  const float stored = eng::Prefs::GetFloat(kLastDay, 0.f);
  // Years 1-9999 span about +-6.2e10 seconds around 1970.
  constexpr double kLimit = 2.5e11;
  // This test must precede llround, whose result is unspecified for NaN, infinities and values
  // that don't fit.
  if (!std::isfinite(stored) || std::fabs(static_cast<double>(stored)) > kLimit) {
    eng::Log::Warning(eng::Str("Stored \"lastDay\" = ", stored, " is not a moment; it counts as another day."));
    return false;
  }
  return ConvertLongToDateTime(std::llround(static_cast<double>(stored))).SameDate(now);
}

std::string GameUtility::SecondToMinute(float time) {
  // The cap keeps the cast within a 32-bit long, and non-finite input gives "0:00". Fractions are
  // dropped and there is no hour part: 125.9 gives "2:05", 3600 gives "60:00".
  const long total = (std::isfinite(time) && time > 0) ? static_cast<long>(std::min(time, 1e9f)) : 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld", total / 60, total % 60);
  return buf;
}

int64_t GameUtility::ConvertDateTimeInt(const DateTime& time) { return time.SecondsSince1970(); }

int64_t GameUtility::ConvertDateTimeInt_MillSeconds(const DateTime& time) { return time.MillisecondsSince1970(); }

void GameUtility::Reflect(eng::ComponentRegistry& r) { r.Register<GameUtility>("GameUtility"); }

}  // namespace outbreak

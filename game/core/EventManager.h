#pragma once
// The string-keyed event bus. Every name carries listeners of one signature:
// no argument, or one to four typed arguments (int, float, bool, std::string,
// (eng::Transform*, bool) are the forms the game uses).
//
// Two ways to listen:
//
//   // A member function; removed by the same (object, method) pair. The usual
//   // form for components: add in OnEnable, remove in OnDisable.
//   bus.AddEventListener(EventStringEnum::OnMoneyNumChanged, this, &CoinCounter::OnMoney);
//   bus.RemoveEventListener(EventStringEnum::OnMoneyNumChanged, this, &CoinCounter::OnMoney);
//
//   // Any callable with a fixed signature; removed by the id it returns.
//   ListenerId id = bus.AddEventListener("ON_TICKETS_CHANGED", [&] { ... });
//   bus.RemoveEventListener("ON_TICKETS_CHANGED", id);
//
// Errors:
// - Adding or removing a listener whose signature differs from the one stored
//   under that name throws EventSignatureError with the bus's message. That is
//   a programming error at the call site; game code must never trip it.
// - TriggerEvent never throws. Arguments that don't match the listeners'
//   signature are logged as an error with the bus's message and no listener is
//   called; a listener that throws is logged as an error with the exception's
//   text and the other listeners still run. A trigger is usually the last step
//   of a change that has already been stored; letting a failure escape there
//   would cut off the steps after it (the save version, other listeners).
//
// Trigger arguments are matched on their decayed types, with string literals
// taken as std::string. Pass exactly the listener's types, or name them:
// TriggerEvent<eng::Transform*, bool>(code, nullptr, true).
//
// Within one trigger the listeners are those registered when it began, in
// registration order; one removed meanwhile is no longer called. A member
// listener whose object (an eng::Object) has been destroyed without removing
// itself is dropped with a warning instead of being called.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/log/Log.h"

namespace eng {
class Transform;
}

namespace outbreak {

// Raised to the caller of AddEventListener / RemoveEventListener on a
// signature mismatch; what() is the bus's message.
class EventSignatureError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Identifies one registration; 0 is none.
using ListenerId = std::uint64_t;

namespace event_detail {

template <class... A>
struct Signature {};

std::string Demangle(const char* mangled);

template <class T>
std::string TypeName() {
  if constexpr (std::is_same_v<T, int>)
    return "int";
  else if constexpr (std::is_same_v<T, float>)
    return "float";
  else if constexpr (std::is_same_v<T, double>)
    return "double";
  else if constexpr (std::is_same_v<T, bool>)
    return "bool";
  else if constexpr (std::is_same_v<T, std::string>)
    return "string";
  else if constexpr (std::is_same_v<T, eng::Transform*>)
    return "Transform*";
  else
    return Demangle(typeid(T).name());
}

template <class... A>
std::string SignatureName() {
  std::string s = "void(";
  [[maybe_unused]] bool first = true;
  ((s += (first ? "" : ", ") + TypeName<A>(), first = false), ...);
  return s + ")";
}

// How a trigger argument is matched: decayed, string literals as std::string.
template <class T>
struct TriggerArg {
  using type = std::decay_t<T>;
};
template <>
struct TriggerArg<const char*> {
  using type = std::string;
};
template <>
struct TriggerArg<char*> {
  using type = std::string;
};
template <class T>
using TriggerArgT = typename TriggerArg<std::decay_t<T>>::type;

// The argument list of a callable or member function, decayed.
template <class F>
struct CallableTraits : CallableTraits<decltype(&std::remove_cvref_t<F>::operator())> {};
template <class R, class... A>
struct CallableTraits<R (*)(A...)> {
  using Result = R;
  using Sig = Signature<std::decay_t<A>...>;
};
template <class R, class... A>
struct CallableTraits<R (*)(A...) noexcept> : CallableTraits<R (*)(A...)> {};
template <class R, class... A>
struct CallableTraits<R(A...)> : CallableTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...)> : CallableTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) const> : CallableTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) noexcept> : CallableTraits<R (*)(A...)> {};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) const noexcept> : CallableTraits<R (*)(A...)> {};

struct ListenerBase {
  virtual ~ListenerBase() = default;
  std::type_index signature{typeid(void)};
  ListenerId id = 0;
  const void* owner = nullptr;               // member listeners: the object
  std::shared_ptr<eng::Liveness> ownerLife;  // set when the owner is an eng::Object
  bool removed = false;
  bool OwnerGone() const { return ownerLife && !ownerLife->alive; }
  // True for a member listener of exactly this (owner, method) pair.
  virtual bool Is(const void* /*obj*/, const std::type_info& /*methodType*/, const void* /*method*/) const {
    return false;
  }
};

template <class S>
struct Listener;
template <class... A>
struct Listener<Signature<A...>> : ListenerBase {
  std::function<void(A...)> fn;
};

template <class S, class M>
struct MemberListener : Listener<S> {
  M method{};
  bool Is(const void* obj, const std::type_info& methodType, const void* m) const override {
    return obj == this->owner && methodType == typeid(M) && *static_cast<const M*>(m) == method;
  }
};

template <class S>
struct Binder;
template <class... A>
struct Binder<Signature<A...>> {
  template <class T, class M>
  static std::function<void(A...)> Bind(T* obj, M method) {
    return [obj, method](A... args) { (obj->*method)(std::move(args)...); };
  }
};

template <class S>
struct SigCount;
template <class... A>
struct SigCount<Signature<A...>> {
  static constexpr size_t value = sizeof...(A);
  static std::string Name() { return SignatureName<A...>(); }
};

}  // namespace event_detail

class EventManager {
 public:
  EventManager() = default;
  EventManager(const EventManager&) = delete;
  EventManager& operator=(const EventManager&) = delete;

  // A member-function listener; the (owner, method) pair is its identity.
  template <class T, class M>
  requires std::is_member_function_pointer_v<M> ListenerId AddEventListener(const std::string& eventCode, T* owner,
                                                                            M method) {
    using Traits = event_detail::CallableTraits<M>;
    using S = typename Traits::Sig;
    static_assert(event_detail::SigCount<S>::value <= 4, "listeners take at most four arguments");
    CheckAnd_AddNewListener(eventCode, typeid(S), event_detail::SigCount<S>::Name());
    auto l = std::make_shared<event_detail::MemberListener<S, M>>();
    l->method = method;
    l->owner = owner;
    if constexpr (std::is_base_of_v<eng::Object, T>) l->ownerLife = owner->life();
    l->fn = event_detail::Binder<S>::Bind(owner, method);
    return Store(eventCode, typeid(S), std::move(l));
  }

  // Any callable with one fixed signature; the returned id is its identity.
  template <class F>
  requires(!std::is_member_function_pointer_v<std::decay_t<F>>) ListenerId
      AddEventListener(const std::string& eventCode, F&& listener) {
    using Traits = event_detail::CallableTraits<std::decay_t<F>>;
    using S = typename Traits::Sig;
    static_assert(event_detail::SigCount<S>::value <= 4, "listeners take at most four arguments");
    CheckAnd_AddNewListener(eventCode, typeid(S), event_detail::SigCount<S>::Name());
    auto l = std::make_shared<event_detail::Listener<S>>();
    l->fn = std::forward<F>(listener);
    return Store(eventCode, typeid(S), std::move(l));
  }

  // Removes the most recent registration of (owner, method) under the name.
  // An unknown name, or a pair that isn't registered, is a no-op.
  template <class T, class M>
  requires std::is_member_function_pointer_v<M>
  void RemoveEventListener(const std::string& eventCode, T* owner, M method) {
    using S = typename event_detail::CallableTraits<M>::Sig;
    if (!CheckIsCanRemoveListener(eventCode, typeid(S), event_detail::SigCount<S>::Name())) return;
    RemoveMember(eventCode, owner, typeid(M), &method);
  }

  // Removes the registration with that id under the name; otherwise a no-op.
  void RemoveEventListener(const std::string& eventCode, ListenerId id);

  template <class... P>
  void TriggerEvent(const std::string& eventCode, const P&... params) {
    static_assert(sizeof...(P) <= 4, "events carry at most four arguments");
    using S = event_detail::Signature<event_detail::TriggerArgT<P>...>;
    auto snapshot = Snapshot(eventCode);
    bool reported = false;
    for (auto& l : snapshot) {
      if (l->removed) continue;
      if (l->OwnerGone()) {
        DropGoneListener(eventCode, l.get());
        continue;
      }
      if (l->signature != std::type_index(typeid(S))) {
        if (!reported) ReportTriggerMismatch<event_detail::TriggerArgT<P>...>(eventCode);
        reported = true;
        continue;
      }
      auto& typed = static_cast<event_detail::Listener<S>&>(*l);
      try {
        typed.fn(params...);
      } catch (const std::exception& e) {
        eng::Log::Error(e.what());
      } catch (...) {
        eng::Log::Error(eng::Str("A listener of ", eventCode, " threw something that is not an exception"));
      }
    }
  }

  // True once the name has been registered (it stays after its last listener
  // is removed, until Clear).
  bool IsContainsEvent(const std::string& eventCode) const;
  // Drops every registration.
  void Clear();
  // Listeners currently registered under the name.
  int ListenerCount(const std::string& eventCode) const;

 private:
  struct Entry {
    std::type_index signature{typeid(void)};
    std::string signatureName;
    std::vector<std::shared_ptr<event_detail::ListenerBase>> listeners;
  };

  void CheckAnd_AddNewListener(const std::string& eventCode, std::type_index signature, const std::string& name);
  // False when there is nothing to remove from.
  bool CheckIsCanRemoveListener(const std::string& eventCode, std::type_index signature, const std::string& name);
  ListenerId Store(const std::string& eventCode, std::type_index signature,
                   std::shared_ptr<event_detail::ListenerBase> listener);
  void RemoveMember(const std::string& eventCode, const void* owner, const std::type_info& methodType,
                    const void* method);
  std::vector<std::shared_ptr<event_detail::ListenerBase>> Snapshot(const std::string& eventCode) const;
  void DropGoneListener(const std::string& eventCode, event_detail::ListenerBase* listener);
  std::string StoredSignatureName(const std::string& eventCode) const;

  template <class... A>
  void ReportTriggerMismatch(const std::string& eventCode) const {
    const std::string needed = StoredSignatureName(eventCode);
    std::vector<std::string> given{event_detail::TypeName<A>()...};
    std::string text;
    if constexpr (sizeof...(A) == 1)
      text = eng::Format(
          "triggerEvnet {0} error : eventCode of parameters are not match. Needed type {1}, given p1 type {2}.",
          eventCode, needed, given[0]);
    else if constexpr (sizeof...(A) == 2)
      text = eng::Format(
          "triggerEvnet {0} error : eventCode of parameters are not match. Needed type{1}, given p1 p2 type [{2}], "
          "[type{3}].",
          eventCode, needed, given[0], given[1]);
    else if constexpr (sizeof...(A) == 3)
      text = eng::Format(
          "triggerEvnet {0} error : eventCode of parameters are not match. Needed type{1}, given p1 p2 p3 type [{2}], "
          "[type{3}],[4].",
          eventCode, needed, given[0], given[1]);
    else
      text = eng::Format("triggerEvnet {0} error : eventCode of parameters are not match.", eventCode);
    eng::Log::Error(text);
  }

  std::unordered_map<std::string, Entry> eventDict;
  ListenerId nextId_ = 1;
};

}  // namespace outbreak

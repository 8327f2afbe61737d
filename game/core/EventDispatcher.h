#pragma once
// The process-wide owner of the event bus, created on first use.
//   EventDispatcher::GetInstance().GetEventManagerInstance().TriggerEvent(...)
#include <memory>

#include "game/core/EventManager.h"

namespace outbreak {

class EventDispatcher {
 public:
  static EventDispatcher& GetInstance();

  // The one EventManager; created by the first call.
  EventManager& GetEventManagerInstance();
  // False until GetEventManagerInstance has been called once.
  bool isInitEventManager() const { return _isInitEventManager; }

  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

 private:
  EventDispatcher() = default;

  // Never deleted: components may still remove listeners while the process
  // shuts down.
  static EventDispatcher* instacne;
  std::unique_ptr<EventManager> eventManagerInstance;
  bool _isInitEventManager = false;
};

// Shorthand for EventDispatcher::GetInstance().GetEventManagerInstance().
inline EventManager& Events() { return EventDispatcher::GetInstance().GetEventManagerInstance(); }

}  // namespace outbreak

/*
 * Builds the dispatcher and its event bus on the first request and returns the same ones
 * afterwards, until the process ends.
 */
#include "game/core/EventDispatcher.h"

namespace outbreak {

EventDispatcher* EventDispatcher::instacne = nullptr;

EventDispatcher& EventDispatcher::GetInstance() {
  if (!instacne) instacne = new EventDispatcher();
  return *instacne;
}

EventManager& EventDispatcher::GetEventManagerInstance() {
  if (!eventManagerInstance) {
    eventManagerInstance = std::make_unique<EventManager>();
    _isInitEventManager = true;
  }
  return *eventManagerInstance;
}

}  // namespace outbreak

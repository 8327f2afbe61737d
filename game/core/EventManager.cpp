/*
 * Keeps the listener lists behind the event bus, one entry with one signature per event name. The
 * templates in the header check the signature first and then call Store or RemoveMember here. A
 * trigger walks a copy of the list, so each removal also sets the listener's removed flag, which
 * is how a trigger in progress learns of it.
 */
#include "game/core/EventManager.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>

namespace outbreak {

namespace event_detail {
// The demangled text is allocated with malloc, hence the free. If demangling fails, the mangled
// name is returned.
std::string Demangle(const char* mangled) {
  int status = 0;
  char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = (status == 0 && text) ? text : mangled;
  std::free(text);
  return out;
}
}  // namespace event_detail

// Runs before Store, so a mismatch throws without adding the listener. The entry is created here
// if the name is new, and it then counts for IsContainsEvent.
void EventManager::CheckAnd_AddNewListener(const std::string& eventCode, std::type_index signature,
                                           const std::string& name) {
  auto [it, added] = eventDict.try_emplace(eventCode);
  Entry& e = it->second;
  if (!e.listeners.empty() && e.signature != signature)
    throw EventSignatureError(eng::Format(
        "trying to add incorrect eventCode Is {0}  need Listener eventCode Is {1} , given listener eventCode Is {2}.",
        eventCode, e.signatureName, name));
  // An empty entry takes the signature of whoever comes next.
  if (e.listeners.empty()) {
    e.signature = signature;
    e.signatureName = name;
  }
}

// An unknown name or an empty list returns false before the signatures are compared, so a late
// removal there cannot throw.
bool EventManager::CheckIsCanRemoveListener(const std::string& eventCode, std::type_index signature,
                                            const std::string& name) {
  auto it = eventDict.find(eventCode);
  if (it == eventDict.end() || it->second.listeners.empty()) return false;
  if (it->second.signature != signature)
    throw EventSignatureError(
        eng::Format("trying to remove incorrect eventCode Is {0}  need Listener eventCode Is {1} , given listener "
                    "eventCode Is {2}.",
                    eventCode, it->second.signatureName, name));
  return true;
}

ListenerId EventManager::Store(const std::string& eventCode, std::type_index signature,
                               std::shared_ptr<event_detail::ListenerBase> listener) {
  listener->signature = signature;
  // Ids start at 1, which leaves 0 free for none. Clear does not reset the counter, so an old id
  // cannot match a later registration.
  listener->id = nextId_++;
  ListenerId id = listener->id;
  eventDict[eventCode].listeners.push_back(std::move(listener));
  return id;
}

void EventManager::RemoveMember(const std::string& eventCode, const void* owner, const std::type_info& methodType,
                                const void* method) {
  auto it = eventDict.find(eventCode);
  if (it == eventDict.end()) return;
  auto& ls = it->second.listeners;
  // Like a multicast delegate: the latest matching registration goes.
  for (auto l = ls.rbegin(); l != ls.rend(); ++l) {
    if ((*l)->Is(owner, methodType, method)) {
      (*l)->removed = true;
      // A reverse iterator's base() points one element past it, so it is advanced once to erase
      // the right one. The erase invalidates the loop's iterators, hence the immediate return.
      ls.erase(std::next(l).base());
      return;
    }
  }
}

void EventManager::RemoveEventListener(const std::string& eventCode, ListenerId id) {
  if (id == 0) return;
  auto it = eventDict.find(eventCode);
  if (it == eventDict.end()) return;
  auto& ls = it->second.listeners;
  auto l = std::find_if(ls.begin(), ls.end(), [id](auto& p) { return p->id == id; });
  if (l == ls.end()) return;
  (*l)->removed = true;
  ls.erase(l);
}

// Copies the shared pointers, so listeners may add, remove or clear during a trigger without
// disturbing its loop, and a removed listener stays alive until the copy is gone.
std::vector<std::shared_ptr<event_detail::ListenerBase>> EventManager::Snapshot(const std::string& eventCode) const {
  auto it = eventDict.find(eventCode);
  if (it == eventDict.end()) return {};
  return it->second.listeners;
}

void EventManager::DropGoneListener(const std::string& eventCode, event_detail::ListenerBase* listener) {
  eng::Log::Warning(
      eng::Str("Event \"", eventCode, "\": dropped a listener whose object was destroyed without removing it"));
  listener->removed = true;
  // The entry is looked up again because an earlier listener in the same trigger may have called
  // Clear. The listener itself is kept alive by the trigger's copy.
  auto it = eventDict.find(eventCode);
  if (it == eventDict.end()) return;
  auto& ls = it->second.listeners;
  ls.erase(std::remove_if(ls.begin(), ls.end(), [listener](auto& p) { return p.get() == listener; }), ls.end());
}

// Only used for the mismatch message; an unknown name gives an empty string.
std::string EventManager::StoredSignatureName(const std::string& eventCode) const {
  auto it = eventDict.find(eventCode);
  return it == eventDict.end() ? std::string() : it->second.signatureName;
}

bool EventManager::IsContainsEvent(const std::string& eventCode) const { return eventDict.count(eventCode) != 0; }

void EventManager::Clear() {
  // A trigger in progress holds its own copy of the list; it must see these as gone.
  for (auto& [code, e] : eventDict)
    for (auto& l : e.listeners) l->removed = true;
  eventDict.clear();
}

int EventManager::ListenerCount(const std::string& eventCode) const {
  auto it = eventDict.find(eventCode);
  return it == eventDict.end() ? 0 : static_cast<int>(it->second.listeners.size());
}

}  // namespace outbreak

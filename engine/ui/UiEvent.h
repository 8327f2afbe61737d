#pragma once
// A list of callbacks a widget raises (a button's onClick, a slider's
// onValueChanged). Listeners added or removed while it is being raised take
// effect from the next time.
#include <functional>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class UiEvent {
 public:
  using Fn = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Fn fn) {
    if (!fn) return 0;
    listeners_.push_back({++nextId_, std::move(fn)});
    return nextId_;
  }
  void RemoveListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->id == id) {
        listeners_.erase(it);
        return;
      }
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) const {
    auto copy = listeners_;  // a listener may add or remove listeners
    for (auto& l : copy) l.fn(args...);
  }

 private:
  struct Listener {
    int id;
    Fn fn;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 0;
};

}  // namespace eng

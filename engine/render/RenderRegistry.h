#pragma once
// Live render components of each kind, kept by their OnEnable/OnDisable so the
// renderer never has to search every object of the scene. A list can hold
// components of several Worlds (tests); readers filter by world.
#include <algorithm>
#include <vector>

namespace eng {

template <class T>
class RenderList {
 public:
  static void Add(T* c) {
    auto& v = items();
    if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
  }
  // Keeps the order of the rest: cameras of equal depth draw in the order they came.
  static void Remove(T* c) {
    auto& v = items();
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
  }
  static const std::vector<T*>& all() { return items(); }

 private:
  static std::vector<T*>& items() {
    static std::vector<T*> v;
    return v;
  }
};

}  // namespace eng

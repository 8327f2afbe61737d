#pragma once
// Base of everything that lives in a scene, and Ref<T>: a handle that reads as
// empty once its object has been destroyed.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace eng {

struct Liveness {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<Liveness>()) {}
  virtual ~Object() { life_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<Liveness>& life() const { return life_; }

 protected:
  void MarkDestroyed() { life_->alive = false; }

 private:
  std::shared_ptr<Liveness> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? p->life() : nullptr) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : ptr_(o.raw()), life_(o.lifeToken()) {}

  // The object, or nullptr once it has been destroyed.
  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

  template <class U>
  bool operator==(const Ref<U>& o) const {
    return get() == o.get();
  }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  // For conversions between Ref types; not for general use.
  T* raw() const { return ptr_; }
  const std::shared_ptr<Liveness>& lifeToken() const { return life_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Liveness> life_;
};

// True when the pointer is set and its object has not been destroyed. Only for
// pointers known to refer to a live allocation or to one kept by a Ref.
template <class T>
bool Alive(const Ref<T>& r) {
  return static_cast<bool>(r);
}

}  // namespace eng

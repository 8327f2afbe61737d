/*
 * Holds the store behind Prefs in a function-local static, so the slot exists whichever of Install
 * and Get runs first.
 */
#include "engine/store/KeyValueStore.h"

namespace eng {

namespace {
std::unique_ptr<KeyValueStore>& Slot() {
  static std::unique_ptr<KeyValueStore> store;
  return store;
}
}  // namespace

void Prefs::Install(std::unique_ptr<KeyValueStore> store) { Slot() = std::move(store); }

KeyValueStore& Prefs::Get() {
  auto& store = Slot();
  if (!store) store = KeyValueStore::OpenInMemory();
  return *store;
}

}  // namespace eng

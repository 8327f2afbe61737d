/*
 * Holds the one store behind Prefs, made on demand, and closes each Transaction on it exactly
 * once.
 */
#include <exception>

#include "engine/store/KeyValueStore.h"

namespace eng {

namespace {
std::unique_ptr<KeyValueStore>& Slot() {
  static std::unique_ptr<KeyValueStore> store;
  return store;
}
uint64_t gInstalls = 0;
}  // namespace

void Prefs::Install(std::unique_ptr<KeyValueStore> store) {
  Slot() = std::move(store);
  ++gInstalls;
}

KeyValueStore& Prefs::Get() {
  auto& store = Slot();
  if (!store) {
    store = KeyValueStore::OpenInMemory();
    ++gInstalls;
  }
  return *store;
}

uint64_t Prefs::installs() { return gInstalls; }

// The exception count is kept for the destructor: a transaction opened during unwinding starts at
// 1 and still commits, as 1 > 1 is false.
Prefs::Transaction::Transaction(KeyValueStore& store) : store_(store), exceptions_(std::uncaught_exceptions()) {
  store_.BeginTransaction();
}

Prefs::Transaction::~Transaction() {
  if (ended_) return;
  if (std::uncaught_exceptions() > exceptions_)
    Cancel();
  else
    Commit();
}

bool Prefs::Transaction::Commit() {
  // A repeated call gives the first result, or false after Cancel.
  if (ended_) return kept_;
  ended_ = true;
  kept_ = store_.EndTransaction(true);
  return kept_;
}

void Prefs::Transaction::Cancel() {
  if (ended_) return;
  ended_ = true;
  store_.EndTransaction(false);
}

}  // namespace eng

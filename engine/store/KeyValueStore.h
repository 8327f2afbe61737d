#pragma once
// The persistent key-value store: 32-bit integers, 32-bit floats and texts by
// key. One SQLite database file; every write is committed before the call
// returns, so a killed process keeps it and a power cut never damages the file.
// Writes that belong together go in a Prefs::Transaction and land as one.
// A key read with another kind than it was written with reads as the default.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// One stored value with the kind it was written with.
struct StoredValue {
  enum class Kind { Int, Float, Text } kind = Kind::Int;
  std::string key;
  int32_t i = 0;
  float f = 0;
  std::string s;
};

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  // Opens (or creates) the database at `path`, creating missing folders. A file
  // that is not a readable store (truncated, garbage, another schema) is moved
  // aside (same name plus ".corrupt-<YYYYmmdd-HHMMSS>") with an error logged,
  // and a fresh store is started; nothing is deleted. A file SQLite reads but
  // will not write because of its own header is damaged too: it is moved aside
  // the same way and its values are carried into the fresh store. Never returns
  // null and never aborts: when the file can't be written where it is (a
  // folder, locked, a read-only file or folder, no room for SQLite's side
  // files) the store lives in memory, starting from the values that could be
  // read, and says so once in the log.
  static std::unique_ptr<KeyValueStore> Open(const std::string& path);
  // A store that lives in memory only (tests).
  static std::unique_ptr<KeyValueStore> OpenInMemory();

  virtual void SetInt(const std::string& key, int32_t value) = 0;
  virtual int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual float GetFloat(const std::string& key, float defaultValue = 0.f) const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  // Writes survive a killed process already; Save moves everything into the
  // main file and flushes it to disk, so it also survives a power cut.
  virtual void Save() = 0;
  // True when the database passes a full integrity check and holds our table.
  virtual bool IntegrityOk() const = 0;
  // The file given to Open (also when it fell back to memory); "" for OpenInMemory.
  virtual const std::string& path() const = 0;
  virtual bool inMemory() const = 0;

  // The steps under Prefs::Transaction, which is how callers use them. Begin
  // opens a transaction (nested inside an open one); End closes the innermost,
  // keeping or dropping its writes, and returns false when they could not be
  // kept. A write that fails inside a transaction fails the outermost: later
  // writes in it are skipped and nothing of it lands.
  virtual void BeginTransaction() = 0;
  virtual bool EndTransaction(bool keep) = 0;
  virtual int transactionDepth() const = 0;
  // Every value, by key (a recorded run carries the saved game it started from).
  virtual std::vector<StoredValue> Entries() const { return {}; }
  // Grows with every change made through this object (write, delete, end of a
  // transaction), so a reader may keep a value it read while the count stays
  // the same. Commits of other connections to the same file are not counted.
  // 0: this store keeps no count; read again every time.
  virtual uint64_t changes() const { return 0; }
};

// The store the game reads and writes. Until one is installed, an in-memory
// store answers (so nothing crashes, and nothing is kept). Install replaces the
// store: references from an earlier Get() are then gone (never Install while a
// Transaction is open). Main thread only.
class Prefs {
 public:
  class Transaction;

  static void Install(std::unique_ptr<KeyValueStore> store);
  static KeyValueStore& Get();
  // Grows with every Install (and the first in-memory store Get makes).
  static uint64_t installs();

  static void SetInt(const std::string& k, int32_t v) { Get().SetInt(k, v); }
  static int32_t GetInt(const std::string& k, int32_t d = 0) { return Get().GetInt(k, d); }
  static void SetFloat(const std::string& k, float v) { Get().SetFloat(k, v); }
  static float GetFloat(const std::string& k, float d = 0.f) { return Get().GetFloat(k, d); }
  static void SetString(const std::string& k, const std::string& v) { Get().SetString(k, v); }
  static std::string GetString(const std::string& k, const std::string& d = "") { return Get().GetString(k, d); }
  static bool HasKey(const std::string& k) { return Get().HasKey(k); }
  static void DeleteKey(const std::string& k) { Get().DeleteKey(k); }
  static void DeleteAll() { Get().DeleteAll(); }
  static void Save() { Get().Save(); }
};

// Several writes that make one change (a payment: coins, kills, save version)
// land together or not at all: when the outermost transaction commits, after
// a failed write or Cancel nothing of it is applied, and a game killed before
// the commit finds none of it on the next start. Reads inside see the writes
// made so far. Nestable: an inner transaction becomes part of the outer one
// (its Commit keeps its writes for the outer commit; its Cancel undoes only its
// own writes). The destructor commits unless it was ended; while an exception
// unwinds it cancels. Keep transactions short: they hold the file's write lock.
class Prefs::Transaction {
 public:
  Transaction() : Transaction(Prefs::Get()) {}
  explicit Transaction(KeyValueStore& store);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Ends the transaction keeping its writes. False when they can't be kept:
  // then nothing of the outermost transaction is applied.
  bool Commit();
  // Ends the transaction dropping its writes.
  void Cancel();
  bool ended() const { return ended_; }

 private:
  KeyValueStore& store_;
  int exceptions_;
  bool ended_ = false;
  bool kept_ = false;
};

}  // namespace eng

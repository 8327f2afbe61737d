// The key-value store on one SQLite file.
//
// Durability: WAL journal with synchronous=NORMAL. A commit is appended to the
// WAL before the call returns, so a killed process keeps it (the OS still
// writes it out); the WAL is only synced at checkpoints, so a power cut can lose
// the last commits but never damages the file. synchronous=FULL would sync on
// every write and cost milliseconds a frame. Save() checkpoints and syncs.
// Checkpoints otherwise run on a worker thread (see Checkpointer), so the sync
// they need never lands in a frame.
//
// Each row keeps the kind it was written with, so a read of another kind gives
// the default. Texts are BLOBs (every byte comes back, valid UTF-8 or not);
// floats are stored as their 32-bit pattern, so they come back bit-exact, NaN
// and -0 included (SQLite would store a NaN REAL as NULL).
#include <sqlite3.h>

#include <bit>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

enum class Kind : int { Int = 1, Float = 2, Text = 3 };

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value BLOB) WITHOUT ROWID";

// A lock held by another program is waited for this long before a write gives up.
constexpr int kBusyTimeoutMs = 200;

bool IsDamage(int rc) {
  rc &= 0xff;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// How a file looked when we tried to open it.
enum class OpenResult { Ok, NotAStore, ReadOnly, Unusable };

struct Opened {
  OpenResult result = OpenResult::Unusable;
  std::string reason;
  sqlite3* db = nullptr;
  bool wal = false;
};

// Runs `sql` and collects the first column of every row; returns the SQLite code.
int Rows(sqlite3* db, const char* sql, std::vector<std::string>* out) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (out) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      out->push_back(t ? reinterpret_cast<const char*>(t) : "");
    }
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Our table with exactly our columns.
int SchemaMatches(sqlite3* db, bool* matches) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(kv)", -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  struct Col {
    std::string name, type;
    int pk;
    bool operator==(const Col&) const = default;
  };
  std::vector<Col> cols;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    auto text = [&](int i) {
      const unsigned char* t = sqlite3_column_text(st, i);
      return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    cols.push_back({text(1), text(2), sqlite3_column_int(st, 5)});
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return rc;
  *matches = cols == std::vector<Col>{{"key", "TEXT", 1}, {"kind", "INTEGER", 0}, {"value", "BLOB", 0}};
  return SQLITE_OK;
}

std::string Message(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

// A non-empty file without the SQLite header is not a database, even where
// SQLite would quietly treat a very short file as an empty one and overwrite it.
bool LooksLikeDatabase(const std::string& path, std::string* reason) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec || size == 0) return true;  // missing or empty: a new store; errors surface on open
  static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  char head[16] = {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;  // unreadable: let SQLite report why
  in.read(head, sizeof head);
  if (size < 512 || in.gcount() != sizeof head || std::memcmp(head, kMagic, sizeof head) != 0) {
    *reason = size < 512 ? "file too short to be a database" : "file is not a database";
    return false;
  }
  return true;
}

// Opens `path` and checks that it is a sound database holding our table (or
// nothing yet). Nothing is written before the checks pass, so a file we then
// move aside is left exactly as we found it.
Opened OpenAndCheck(const std::string& path) {
  Opened o;
  if (!LooksLikeDatabase(path, &o.reason)) {
    o.result = OpenResult::NotAStore;
    return o;
  }
  int rc = sqlite3_open_v2(path.c_str(), &o.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code, const std::string& why) {
    o.result = IsDamage(code) ? OpenResult::NotAStore : OpenResult::Unusable;
    o.reason = why;
    sqlite3_close(o.db);
    o.db = nullptr;
    return o;
  };
  if (rc != SQLITE_OK) return fail(rc, Message(o.db, rc));
  sqlite3_busy_timeout(o.db, kBusyTimeoutMs);
  // Closing a WAL database checkpoints into the main file; not while it may be moved aside.
  sqlite3_db_config(o.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  std::vector<std::string> check;
  rc = Rows(o.db, "PRAGMA quick_check", &check);
  if (rc != SQLITE_OK) return fail(rc, Message(o.db, rc));
  if (check != std::vector<std::string>{"ok"})
    return fail(SQLITE_CORRUPT, "damaged: " + (check.empty() ? std::string("no check result") : check.front()));

  std::vector<std::string> tables;
  rc = Rows(o.db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", &tables);
  if (rc != SQLITE_OK) return fail(rc, Message(o.db, rc));
  bool fresh = tables.empty();
  if (!fresh) {
    bool matches = false;
    rc = SchemaMatches(o.db, &matches);
    if (rc != SQLITE_OK) return fail(rc, Message(o.db, rc));
    if (!matches) {
      bool hasKv = false;
      for (auto& t : tables) hasKv = hasKv || t == "kv";
      return fail(SQLITE_NOTADB, hasKv ? "table kv has other columns" : "holds other tables than a store");
    }
  }
  if (sqlite3_db_readonly(o.db, "main") == 1) {
    fail(SQLITE_READONLY, "file is read-only");
    o.result = OpenResult::ReadOnly;
    return o;
  }

  sqlite3_db_config(o.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  std::vector<std::string> mode;
  rc = Rows(o.db, "PRAGMA journal_mode=WAL", &mode);
  if (rc != SQLITE_OK) return fail(rc, Message(o.db, rc));
  if (mode != std::vector<std::string>{"wal"}) {
    // No shared memory on this file system: a rollback journal is safe only with full syncs.
    Log::Warning(Format("Store \"{0}\": WAL journal unavailable (mode {1}); every write will sync to disk.", path,
                        mode.empty() ? std::string("?") : mode.front()));
    rc = Rows(o.db, "PRAGMA synchronous=FULL", nullptr);
  } else {
    o.wal = true;
    rc = Rows(o.db, "PRAGMA synchronous=NORMAL", nullptr);
  }
  // Caps what a megabyte text leaves behind in the WAL; above its usual size
  // between checkpoints, so the file isn't cut and regrown every cycle.
  if (rc == SQLITE_OK) rc = Rows(o.db, "PRAGMA journal_size_limit=8388608", nullptr);
  if (rc == SQLITE_OK && fresh) rc = sqlite3_exec(o.db, kCreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, Message(o.db, rc));
  o.result = OpenResult::Ok;
  return o;
}

// "20240131-235959", local time.
std::string Stamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// SQLite's side files: a stale one beside a fresh database would be replayed into it.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

bool Exists(const std::string& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Renames the file and its side files to "<path>.corrupt-<stamp>[-n]".
bool MoveAside(const std::string& path, std::string* aside, std::string* error) {
  std::string base = path + ".corrupt-" + Stamp();
  std::string name = base;
  auto taken = [](const std::string& n) {
    if (Exists(n)) return true;
    for (const char* s : kSideFiles)
      if (Exists(n + s)) return true;
    return false;
  };
  for (int n = 2; taken(name); ++n) name = base + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, name, ec);
  if (ec) {
    *error = Format("could not rename \"{0}\" to \"{1}\": {2}", path, name, ec.message());
    return false;
  }
  *aside = name;
  for (const char* s : kSideFiles) {
    if (!Exists(path + s)) continue;
    fs::rename(path + s, name + s, ec);
    if (ec) {
      *error = Format("moved \"{0}\" to \"{1}\" but could not move \"{2}\": {3}", path, name, path + s, ec.message());
      return false;
    }
  }
  return true;
}

class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(st_); }
  int Prepare(sqlite3* db, const char* sql) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr);
  }
  sqlite3_stmt* get() const { return st_; }

 private:
  sqlite3_stmt* st_ = nullptr;
};

// Resets a statement and drops its bindings (they point into the caller's strings).
class Use {
 public:
  explicit Use(const Statement& s) : st_(s.get()) {}
  ~Use() {
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  sqlite3_stmt* operator*() const { return st_; }

 private:
  sqlite3_stmt* st_;
};

// Copies the WAL back into the main file on a worker thread with its own
// connection. A checkpoint syncs the disk and takes milliseconds; done inside a
// commit, as SQLite would by default, it would stall a frame every thousand
// writes. Commits go on while it runs; it never writes anything but the copy.
class Checkpointer {
 public:
  explicit Checkpointer(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {}
  ~Checkpointer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  // Held while a checkpoint runs: SQLite lets only one run at a time and turns
  // the others away at once (busy), without waiting.
  std::mutex& copying() { return copying_; }

  void Request() {
    {
      std::lock_guard lock(mutex_);
      pending_ = true;
    }
    wake_.notify_one();
  }

 private:
  void Run() {
    sqlite3* db = nullptr;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return pending_ || stop_; });
      if (stop_) break;
      pending_ = false;
      lock.unlock();
      // The connection only finds the WAL once it has read something.
      if (!db && (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
                  Rows(db, "PRAGMA schema_version", nullptr) != SQLITE_OK)) {
        sqlite3_close(db);
        db = nullptr;
      }
      // A failure only leaves the WAL longer; the store checkpoints in place past kWalHardLimit.
      if (db) {
        std::lock_guard copy(copying_);
        sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      }
      lock.lock();
    }
    lock.unlock();
    sqlite3_close(db);
  }

  std::string path_;
  std::mutex copying_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool pending_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: starts once the fields above exist
};

// WAL pages after which the worker is asked to checkpoint (SQLite's own
// default), and asked again every few hundred pages while the WAL hasn't
// started over: it only does once a write finds it fully copied, which a write
// during the copy prevents. Past the hard limit (16 MB at 4 KiB pages) the
// store checkpoints in place.
constexpr int kWalCheckpointPages = 1000;
constexpr int kWalRequestStep = 250;
constexpr int kWalHardLimit = 4000;

class SqliteStore final : public KeyValueStore {
 public:
  SqliteStore(sqlite3* db, std::string path, bool inMemory)
      : conn_{db}, db_(db), path_(std::move(path)), inMemory_(inMemory) {}
  ~SqliteStore() override {
    if (checkpointer_) sqlite3_wal_hook(db_, nullptr, nullptr);
    checkpointer_.reset();  // before the connection closes (which checkpoints a last time)
  }

  // Replaces SQLite's in-commit checkpoints with the worker's.
  void CheckpointInBackground() {
    checkpointer_ = std::make_unique<Checkpointer>(path_);
    sqlite3_wal_hook(db_, &SqliteStore::OnCommit, this);
  }

  // Prepares the statements; false (with the reason) when the database can't take them.
  bool Prepare(std::string* reason) {
    int rc = SQLITE_OK;
    if (rc == SQLITE_OK) rc = get_.Prepare(db_, "SELECT kind, value FROM kv WHERE key = ?1");
    if (rc == SQLITE_OK) rc = set_.Prepare(db_, "INSERT OR REPLACE INTO kv(key, kind, value) VALUES(?1, ?2, ?3)");
    if (rc == SQLITE_OK) rc = has_.Prepare(db_, "SELECT 1 FROM kv WHERE key = ?1");
    if (rc == SQLITE_OK) rc = delete_.Prepare(db_, "DELETE FROM kv WHERE key = ?1");
    if (rc == SQLITE_OK) rc = deleteAll_.Prepare(db_, "DELETE FROM kv");
    if (rc != SQLITE_OK) *reason = sqlite3_errmsg(db_);
    return rc == SQLITE_OK;
  }

  void SetInt(const std::string& key, int32_t value) override {
    Use u(set_);
    sqlite3_bind_int64(*u, 3, value);
    Write(u, key, Kind::Int, "write");
  }
  int32_t GetInt(const std::string& key, int32_t defaultValue) const override {
    Use u(get_);
    if (!Find(u, key, Kind::Int)) return defaultValue;
    // Type first: reading the number would convert the value.
    bool integer = sqlite3_column_type(*u, 1) == SQLITE_INTEGER;
    sqlite3_int64 v = sqlite3_column_int64(*u, 1);
    if (!integer || v < INT32_MIN || v > INT32_MAX) return Damaged(key, defaultValue);
    return static_cast<int32_t>(v);
  }
  void SetFloat(const std::string& key, float value) override {
    Use u(set_);
    sqlite3_bind_int64(*u, 3, std::bit_cast<uint32_t>(value));
    Write(u, key, Kind::Float, "write");
  }
  float GetFloat(const std::string& key, float defaultValue) const override {
    Use u(get_);
    if (!Find(u, key, Kind::Float)) return defaultValue;
    bool integer = sqlite3_column_type(*u, 1) == SQLITE_INTEGER;
    sqlite3_int64 v = sqlite3_column_int64(*u, 1);
    if (!integer || v < 0 || v > UINT32_MAX) return Damaged(key, defaultValue);
    return std::bit_cast<float>(static_cast<uint32_t>(v));
  }
  void SetString(const std::string& key, const std::string& value) override {
    Use u(set_);
    // data() is never null, so an empty text is stored as an empty BLOB, not NULL.
    sqlite3_bind_blob64(*u, 3, value.data(), value.size(), SQLITE_STATIC);
    Write(u, key, Kind::Text, "write");
  }
  std::string GetString(const std::string& key, const std::string& defaultValue) const override {
    Use u(get_);
    if (!Find(u, key, Kind::Text)) return defaultValue;
    int type = sqlite3_column_type(*u, 1);
    if (type != SQLITE_BLOB && type != SQLITE_TEXT) return Damaged(key, defaultValue);
    const void* p = sqlite3_column_blob(*u, 1);
    int n = sqlite3_column_bytes(*u, 1);
    if (!p || n <= 0) return std::string();
    return std::string(static_cast<const char*>(p), static_cast<size_t>(n));
  }
  bool HasKey(const std::string& key) const override {
    Use u(has_);
    BindKey(u, key);
    int rc = sqlite3_step(*u);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Report("read", key, rc);
    return rc == SQLITE_ROW;
  }
  void DeleteKey(const std::string& key) override {
    Use u(delete_);
    BindKey(u, key);
    int rc = sqlite3_step(*u);
    if (rc != SQLITE_DONE) Report("delete", key, rc);
  }
  void DeleteAll() override {
    Use u(deleteAll_);
    int rc = sqlite3_step(*u);
    if (rc != SQLITE_DONE) Report("delete all", "", rc);
  }
  void Save() override {
    if (inMemory_) return;
    std::unique_lock<std::mutex> copy;
    if (checkpointer_) copy = std::unique_lock(checkpointer_->copying());
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(st);
      // One row: busy flag, WAL frames, frames checkpointed. Busy means another
      // connection kept us from finishing; the commits are still safe in the WAL.
      if (rc == SQLITE_ROW && sqlite3_column_int(st, 0) != 0)
        rc = SQLITE_BUSY;
      else if (rc == SQLITE_ROW)
        rc = SQLITE_OK;
      sqlite3_finalize(st);
    }
    if (rc != SQLITE_OK) Report("save", "", rc);
  }
  bool IntegrityOk() const override {
    std::vector<std::string> rows;
    bool matches = false;
    return Rows(db_, "PRAGMA integrity_check", &rows) == SQLITE_OK && rows == std::vector<std::string>{"ok"} &&
           SchemaMatches(db_, &matches) == SQLITE_OK && matches;
  }
  const std::string& path() const override { return path_; }
  bool inMemory() const override { return inMemory_; }

  std::vector<StoredValue> Entries() const override {
    std::vector<std::string> keys;
    if (Rows(db_, "SELECT key FROM kv ORDER BY key", &keys) != SQLITE_OK) return {};
    std::vector<StoredValue> out;
    for (const std::string& k : keys) {
      int kind = 0;
      {
        Use u(get_);
        BindKey(u, k);
        if (sqlite3_step(*u) == SQLITE_ROW) kind = sqlite3_column_int(*u, 0);
      }
      StoredValue v;
      v.key = k;
      if (kind == static_cast<int>(Kind::Int)) {
        v.kind = StoredValue::Kind::Int;
        v.i = GetInt(k, 0);
      } else if (kind == static_cast<int>(Kind::Float)) {
        v.kind = StoredValue::Kind::Float;
        v.f = GetFloat(k, 0.f);
      } else if (kind == static_cast<int>(Kind::Text)) {
        v.kind = StoredValue::Kind::Text;
        v.s = GetString(k, "");
      } else {
        continue;
      }
      out.push_back(std::move(v));
    }
    return out;
  }

  sqlite3* db() const { return db_; }

 private:
  // Owns the connection; declared first so it closes after the statements finalise.
  struct Connection {
    sqlite3* db;
    ~Connection() { sqlite3_close(db); }
  };

  static void BindKey(const Use& u, const std::string& key) {
    sqlite3_bind_text64(*u, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  }
  void Write(const Use& u, const std::string& key, Kind kind, const char* what) {
    BindKey(u, key);
    sqlite3_bind_int(*u, 2, static_cast<int>(kind));
    int rc = sqlite3_step(*u);  // autocommit: committed when this returns
    if (rc != SQLITE_DONE) Report(what, key, rc);
  }
  // Steps the lookup; true when the key holds a value of `kind`.
  bool Find(const Use& u, const std::string& key, Kind kind) const {
    BindKey(u, key);
    int rc = sqlite3_step(*u);
    if (rc == SQLITE_ROW) return sqlite3_column_int(*u, 0) == static_cast<int>(kind);
    if (rc != SQLITE_DONE) Report("read", key, rc);
    return false;
  }
  template <class T>
  T Damaged(const std::string& key, T defaultValue) const {
    if (reported_.insert("damaged value").second)
      Log::Warning(
          Format("Store \"{0}\": the value of \"{1}\" is damaged; reading the default. "
                 "Further damaged values are not logged.",
                 path_, key));
    return defaultValue;
  }
  // One line per kind of failure, so a full disk doesn't flood the log every frame.
  void Report(const char* what, const std::string& key, int rc) const {
    std::string kind = std::string(what) + ":" + std::to_string(rc & 0xff);
    if (!reported_.insert(kind).second) return;
    std::string subject = key.empty() ? std::string(what) : Format("{0} of \"{1}\"", what, key);
    Log::Error(Format("Store \"{0}\": {1} failed: {2}. Further failures of this kind are not logged.",
                      path_.empty() ? std::string(":memory:") : path_, subject, sqlite3_errstr(rc)));
  }

  static int OnCommit(void* self, sqlite3* db, const char*, int pages) {
    auto* store = static_cast<SqliteStore*>(self);
    if (pages < store->requestedAt_) store->requestedAt_ = 0;  // the WAL started over
    if (pages >= kWalHardLimit) {
      // Writes have come back to back for too long for the WAL to start over:
      // wait for the worker and finish the copy here, so the next write starts it over.
      std::lock_guard copy(store->checkpointer_->copying());
      int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      if (rc != SQLITE_OK) store->Report("checkpoint", "", rc);
    } else if (pages >= kWalCheckpointPages && pages - store->requestedAt_ >= kWalRequestStep) {
      // Not on every commit: that would keep the worker syncing the disk non-stop.
      store->requestedAt_ = pages;
      store->checkpointer_->Request();
    }
    return SQLITE_OK;
  }

  Connection conn_;
  sqlite3* db_;
  std::string path_;
  bool inMemory_;
  Statement get_, set_, has_, delete_, deleteAll_;
  mutable std::set<std::string> reported_;
  std::unique_ptr<Checkpointer> checkpointer_;
  int requestedAt_ = 0;  // WAL pages when the worker was last asked
};

std::unique_ptr<SqliteStore> MakeStore(sqlite3* db, const std::string& path, bool inMemory, std::string* reason) {
  auto store = std::make_unique<SqliteStore>(db, path, inMemory);
  if (!store->Prepare(reason)) return nullptr;
  return store;
}

// A store in memory; when `from` is given, it starts as a copy of that database.
std::unique_ptr<KeyValueStore> MemoryStore(const std::string& path, sqlite3* from) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK && from) {
    sqlite3_backup* b = sqlite3_backup_init(db, "main", from, "main");
    if (b) {
      sqlite3_backup_step(b, -1);
      rc = sqlite3_backup_finish(b);
    } else {
      rc = sqlite3_errcode(db);
    }
    if (rc != SQLITE_OK) {
      Log::Error(
          Format("Store \"{0}\": could not read its values ({1}); starting on defaults.", path, sqlite3_errmsg(db)));
      sqlite3_close(db);
      return MemoryStore(path, nullptr);
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
  std::string reason;
  std::unique_ptr<SqliteStore> store;
  if (rc == SQLITE_OK)
    store = MakeStore(db, path, true, &reason);
  else
    sqlite3_close(db);
  if (!store) {
    // Only when SQLite can't even allocate a memory database; nothing sane is left to do.
    Log::Error(
        Format("Store: could not create an in-memory store: {0}", rc == SQLITE_OK ? reason : sqlite3_errstr(rc)));
    std::abort();
  }
  return store;
}

std::unique_ptr<KeyValueStore> Fallback(const std::string& path, const std::string& reason, sqlite3* from = nullptr) {
  Log::Error(
      Format("Store file \"{0}\" can't be used ({1}); values are kept in memory only and will be lost "
             "when the game ends.",
             path, reason));
  return MemoryStore(path, from);
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() { return MemoryStore("", nullptr); }

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::string& path) {
  if (path.empty() || path == ":memory:") return Fallback(path, "not a file name");
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    fs::create_directories(parent, ec);
    if (ec) return Fallback(path, Format("could not create folder \"{0}\": {1}", parent.string(), ec.message()));
  }

  Opened o = OpenAndCheck(path);
  if (o.result == OpenResult::NotAStore) {
    std::string aside, error;
    if (!MoveAside(path, &aside, &error))
      return Fallback(path, Format("not a readable store ({0}), and {1}", o.reason, error));
    Log::Error(
        Format("Store file \"{0}\" is not a readable store ({1}); moved it to \"{2}\" and starting on "
               "defaults.",
               path, o.reason, aside));
    o = OpenAndCheck(path);
  }
  if (o.result != OpenResult::Ok) {
    if (o.result == OpenResult::ReadOnly) {
      // Keep the player's values for this run; sqlite3_open_v2 fell back to read-only by itself.
      sqlite3* db = nullptr;
      std::unique_ptr<KeyValueStore> store;
      if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        store = Fallback(path, o.reason, db);
      sqlite3_close(db);
      if (store) return store;
    }
    return Fallback(path, o.reason);
  }
  std::string reason;
  auto store = MakeStore(o.db, path, false, &reason);
  if (!store) return Fallback(path, reason);
  if (o.wal) store->CheckpointInBackground();
  return store;
}

}  // namespace eng

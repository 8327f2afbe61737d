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
// Transactions: the outermost is BEGIN ... COMMIT, inner ones are savepoints.
// A commit of a transaction is one WAL commit like any single write, so a kill
// before it leaves nothing of it and a kill after it leaves all of it.
//
// Each row keeps the kind it was written with, so a read of another kind gives
// the default. Texts are BLOBs (every byte comes back, valid UTF-8 or not);
// floats are stored as their 32-bit pattern, so they come back bit-exact, NaN
// and -0 included (SQLite would store a NaN REAL as NULL).
#include <sqlite3.h>
#include <stdlib.h>  // mkdtemp

#include <bit>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreFiles.h"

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

// How a file looked when we tried to open it. Unwritable: readable, but its own
// header makes SQLite refuse every write (damage: we never write such a file).
// ReadOnly: readable, but the file or its folder can't be written. Damaged:
// every page reads, but its rows are out of key order or break the table's
// rules, so a lookup can miss a row that is there (and a write read back
// seems lost); its rows still read one after another.
enum class OpenResult { Ok, NotAStore, Unwritable, ReadOnly, Unusable, Damaged };

struct Opened {
  OpenResult result = OpenResult::Unusable;
  std::string reason;
  sqlite3* db = nullptr;  // open for reading when Unwritable, ReadOnly or Damaged
  int code = SQLITE_OK;   // SQLite's code when Unusable
  bool wal = false;
};

// Failures of the place the file is in rather than of the file: a read-only
// file or folder, no room for the -wal or -shm, no permission.
bool IsPlaceFailure(int rc) {
  rc &= 0xff;
  return rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_IOERR || rc == SQLITE_FULL || rc == SQLITE_PERM;
}

// SQLite's file format versions (bytes 18 and 19 of the header) are 1 or 2 in
// every file we write; a larger write version makes SQLite read but never
// write the file. Empty when the header is sound (or absent).
std::string HeaderVersionDamage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[20] = {};
  if (!in.read(head, sizeof head)) return "";
  if (head[18] == 1 || head[18] == 2) return "";
  return Format("its header names file format write version {0}",
                static_cast<int>(static_cast<unsigned char>(head[18])));
}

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
    o.code = code;
    sqlite3_close(o.db);
    o.db = nullptr;
    return o;
  };
  if (rc != SQLITE_OK) return fail(rc, Message(o.db, rc));
  sqlite3_busy_timeout(o.db, kBusyTimeoutMs);
  // Closing a WAL database checkpoints into the main file; not while it may be moved aside.
  sqlite3_db_config(o.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // The full check, not the quick one: only it sees rows out of key order,
  // which leave a lookup blind to rows that are there. A save is a few pages,
  // so it costs next to nothing over the quick check.
  const std::vector<std::string> ok{"ok"};
  std::vector<std::string> check;
  rc = Rows(o.db, "PRAGMA integrity_check", &check);
  if (rc != SQLITE_OK) return fail(rc, Message(o.db, rc));
  std::string disorder;
  if (check != ok) {
    // Sound pages with unsound rows can still be read row by row.
    const std::string what = check.empty() ? std::string("no check result") : check.front();
    std::vector<std::string> quick;
    if (Rows(o.db, "PRAGMA quick_check", &quick) != SQLITE_OK || quick != ok)
      return fail(SQLITE_CORRUPT, "damaged: " + what);
    disorder = what;
  }

  std::vector<std::string> tables;
  rc = Rows(o.db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", &tables);
  if (rc != SQLITE_OK) return fail(rc, Message(o.db, rc));
  bool fresh = tables.empty();
  if (fresh && !disorder.empty()) return fail(SQLITE_CORRUPT, "damaged: " + disorder);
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
  if (!disorder.empty()) {
    o.result = OpenResult::Damaged;
    o.reason = disorder;
    return o;  // still open, for reading its values
  }
  // SQLite may open a file read-only without saying so (a read-only file, or
  // a header it can read but not write); taking the write lock shows it.
  bool readOnly = sqlite3_db_readonly(o.db, "main") == 1;
  if (!readOnly) {
    rc = sqlite3_exec(o.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) sqlite3_exec(o.db, "ROLLBACK", nullptr, nullptr, nullptr);
    if ((rc & 0xff) == SQLITE_READONLY)
      readOnly = true;
    else if (rc != SQLITE_OK)
      return fail(rc, Message(o.db, rc));
  }
  if (readOnly) {
    std::string damage = HeaderVersionDamage(path);
    o.result = damage.empty() ? OpenResult::ReadOnly : OpenResult::Unwritable;
    o.reason = damage.empty() ? "file is read-only" : damage;
    return o;  // still open, for reading its values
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

// Where a move aside in progress is recorded: the name it moves to.
std::string MoveRecord(const std::string& path) { return path + ".moving"; }

}  // namespace

// A move aside is recorded first, then the side files are renamed and the
// main file last, then the record goes. A kill between two steps leaves the
// record, and the next start finishes the move it names; the side files going
// first means no -wal is ever left beside no database, and the record that a
// main file still in place belongs with the moved log (the file alone can look
// like a sound, empty store when all it held was in the log).
std::vector<std::pair<std::string, std::string>> AsideRenames(const std::string& path, const std::string& aside) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const char* s : kSideFiles)
    if (Exists(path + s)) out.emplace_back(path + s, aside + s);
  out.emplace_back(path, aside);
  return out;
}

size_t MoveAsideStepCount(const std::string& path) { return AsideRenames(path, "").size() + 2; }

bool MoveAsideSteps(const std::string& path, const std::string& aside, size_t steps, std::string* error) {
  std::error_code ec;
  auto renames = AsideRenames(path, aside);
  auto fail = [&](const std::string& why) {
    *error = why;
    return false;
  };
  size_t done = 0;
  if (steps == done++) return true;
  {
    std::ofstream record(MoveRecord(path), std::ios::binary | std::ios::trunc);
    record << fs::path(aside).filename().string();
    record.flush();
    if (!record) return fail(Format("could not write \"{0}\"", MoveRecord(path)));
  }
  for (auto& [from, to] : renames) {
    if (steps == done++) return true;
    if (Exists(to)) continue;  // moved before a cut (one left at `path` was made by SQLite since)
    if (!Exists(from)) continue;
    fs::rename(from, to, ec);
    if (ec) return fail(Format("could not rename \"{0}\" to \"{1}\": {2}", from, to, ec.message()));
  }
  if (steps == done++) return true;
  fs::remove(MoveRecord(path), ec);
  return true;
}

namespace {

// The move a kill cut short, from its record: where it was going, or "".
std::string CutShortMove(const std::string& path) {
  std::ifstream in(MoveRecord(path), std::ios::binary);
  if (!in) return "";
  std::string name((std::istreambuf_iterator<char>(in)), {});
  // Only a name beside the file, as we write it.
  const std::string prefix = fs::path(path).filename().string() + ".corrupt-";
  if (name.compare(0, prefix.size(), prefix) != 0 || name.find('/') != std::string::npos) {
    Log::Warning(Format("Store: \"{0}\" names no move of ours; ignoring it.", MoveRecord(path)));
    return "";
  }
  return (fs::path(path).parent_path() / name).string();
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
  if (!MoveAsideSteps(path, name, SIZE_MAX, error)) return false;
  *aside = name;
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
    ++changes_;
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
    ++changes_;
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
    ++changes_;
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
    Step(u, "delete", key);
    ++changes_;
  }
  void DeleteAll() override {
    Use u(deleteAll_);
    Step(u, "delete all", "");
    ++changes_;
  }
  void Save() override {
    if (inMemory_) return;
    if (depth_ > 0) {  // a checkpoint can't run inside a transaction; done after its commit
      saveAfterCommit_ = true;
      return;
    }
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

  void BeginTransaction() override {
    const std::string sql = depth_ == 0 ? std::string("BEGIN") : "SAVEPOINT t" + std::to_string(depth_);
    ++depth_;
    if (failed_) return;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail("begin", rc);
  }
  bool EndTransaction(bool keep) override {
    ++changes_;  // a rollback gives back older values
    if (depth_ == 0) {
      Report("end of a transaction that was never begun", "", SQLITE_MISUSE);
      return false;
    }
    --depth_;
    if (depth_ > 0) {
      if (failed_) return false;
      const std::string name = "t" + std::to_string(depth_);
      int rc = keep ? SQLITE_OK : sqlite3_exec(db_, ("ROLLBACK TO " + name).c_str(), nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_exec(db_, ("RELEASE " + name).c_str(), nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) Fail("end of a nested transaction", rc);
      return !failed_;
    }
    bool kept = keep && !failed_;
    if (kept) {
      int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) {
        Report("commit", "", rc);
        kept = false;
      }
    }
    // Also after a failed COMMIT, which may leave the transaction open; a
    // failure SQLite already rolled back leaves nothing to roll back.
    if (!kept && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    failed_ = false;
    if (saveAfterCommit_) {
      saveAfterCommit_ = false;
      Save();
    }
    return kept;
  }
  int transactionDepth() const override { return depth_; }
  uint64_t changes() const override { return changes_; }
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
    Step(u, what, key);
  }
  // Runs a write: committed when it returns, or part of the open transaction.
  void Step(const Use& u, const char* what, const std::string& key) {
    // After a failure in a transaction SQLite may have rolled it back already;
    // a later write would then commit on its own, a part of the change.
    if (depth_ > 0 && failed_) return;
    int rc = sqlite3_step(*u);
    if (rc == SQLITE_DONE) return;
    Report(what, key, rc);
    if (depth_ > 0) failed_ = true;
  }
  void Fail(const char* what, int rc) {
    Report(what, "", rc);
    failed_ = true;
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
  int depth_ = 0;        // open transactions
  uint64_t changes_ = 1;
  bool failed_ = false;  // a write in the open transaction failed: it must not land
  bool saveAfterCommit_ = false;
};

std::unique_ptr<SqliteStore> MakeStore(sqlite3* db, const std::string& path, bool inMemory, std::string* reason) {
  auto store = std::make_unique<SqliteStore>(db, path, inMemory);
  if (!store->Prepare(reason)) return nullptr;
  return store;
}

// Copies every row of our table from one database to another in one
// transaction. Rows, not pages: a page copy would also carry a damaged header.
// Salvaging a damaged table, a row the table's rules refuse is left out and
// the rows read before a read error are kept.
int CopyRows(sqlite3* from, sqlite3* to, std::string* why, bool salvage = false) {
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* put = nullptr;
  int rc = sqlite3_prepare_v2(from, "SELECT key, kind, value FROM kv", -1, &get, nullptr);
  if (rc != SQLITE_OK) {
    *why = sqlite3_errmsg(from);
    return rc;
  }
  rc = sqlite3_prepare_v2(to, "INSERT OR REPLACE INTO kv(key, kind, value) VALUES(?1, ?2, ?3)", -1, &put, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(to, "BEGIN", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) *why = sqlite3_errmsg(to);
  while (rc == SQLITE_OK) {
    int step = sqlite3_step(get);
    if (step == SQLITE_DONE) break;
    if (step != SQLITE_ROW) {
      if (salvage) break;
      rc = step;
      *why = sqlite3_errmsg(from);
      break;
    }
    for (int i = 0; i < 3; ++i) sqlite3_bind_value(put, i + 1, sqlite3_column_value(get, i));
    rc = sqlite3_step(put) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(to);
    if (salvage && (rc & 0xff) == SQLITE_CONSTRAINT) rc = SQLITE_OK;
    if (rc != SQLITE_OK) *why = sqlite3_errmsg(to);
    sqlite3_reset(put);
  }
  sqlite3_finalize(get);
  sqlite3_finalize(put);
  if (rc == SQLITE_OK) rc = sqlite3_exec(to, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if (why->empty()) *why = sqlite3_errmsg(to);
    if (!sqlite3_get_autocommit(to)) sqlite3_exec(to, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return rc;
}

// The last resort when SQLite can't make even a database in memory: a plain
// map, with the same kinds and transactions, so the game goes on without one.
class MapStore final : public KeyValueStore {
 public:
  explicit MapStore(std::string path) : path_(std::move(path)) {}
  void SetInt(const std::string& k, int32_t v) override {
    rows_[k] = {Kind::Int, std::to_string(v), 0.f};
    ++changes_;
  }
  int32_t GetInt(const std::string& k, int32_t d) const override {
    auto it = rows_.find(k);
    return it != rows_.end() && it->second.kind == Kind::Int ? std::stoi(it->second.text) : d;
  }
  void SetFloat(const std::string& k, float v) override {
    rows_[k] = {Kind::Float, "", v};
    ++changes_;
  }
  float GetFloat(const std::string& k, float d) const override {
    auto it = rows_.find(k);
    return it != rows_.end() && it->second.kind == Kind::Float ? it->second.number : d;
  }
  void SetString(const std::string& k, const std::string& v) override {
    rows_[k] = {Kind::Text, v, 0.f};
    ++changes_;
  }
  std::string GetString(const std::string& k, const std::string& d) const override {
    auto it = rows_.find(k);
    return it != rows_.end() && it->second.kind == Kind::Text ? it->second.text : d;
  }
  bool HasKey(const std::string& k) const override { return rows_.count(k) != 0; }
  void DeleteKey(const std::string& k) override {
    rows_.erase(k);
    ++changes_;
  }
  void DeleteAll() override {
    rows_.clear();
    ++changes_;
  }
  void Save() override {}
  bool IntegrityOk() const override { return true; }
  const std::string& path() const override { return path_; }
  bool inMemory() const override { return true; }
  void BeginTransaction() override { saved_.push_back(rows_); }
  bool EndTransaction(bool keep) override {
    ++changes_;
    if (saved_.empty()) return false;
    if (!keep) rows_ = std::move(saved_.back());
    saved_.pop_back();
    return true;
  }
  int transactionDepth() const override { return static_cast<int>(saved_.size()); }
  uint64_t changes() const override { return changes_; }

 private:
  uint64_t changes_ = 1;
  struct Row {
    Kind kind;
    std::string text;
    float number;
  };
  std::string path_;
  std::map<std::string, Row> rows_;
  std::vector<std::map<std::string, Row>> saved_;
};

// A store in memory; when `from` is given, it starts with the rows of that database.
std::unique_ptr<SqliteStore> SqliteMemoryStore(const std::string& path, sqlite3* from, bool salvage = false) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
  std::string reason;
  std::vector<std::string> hasTable;
  if (from && Rows(from, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = 'kv'", &hasTable) != SQLITE_OK)
    hasTable = {"kv"};  // let the copy say why it can't read
  if (rc == SQLITE_OK && !hasTable.empty() && CopyRows(from, db, &reason, salvage) != SQLITE_OK) {
    Log::Error(Format("Store \"{0}\": could not read its values ({1}); starting on defaults.", path, reason));
    sqlite3_exec(db, "DELETE FROM kv", nullptr, nullptr, nullptr);
  }
  std::unique_ptr<SqliteStore> store;
  if (rc == SQLITE_OK)
    store = MakeStore(db, path, true, &reason);
  else
    sqlite3_close(db);
  if (!store)
    Log::Error(
        Format("Store: could not create an in-memory store: {0}", rc == SQLITE_OK ? reason : sqlite3_errstr(rc)));
  return store;
}

std::unique_ptr<KeyValueStore> MemoryStore(const std::string& path, sqlite3* from) {
  if (auto store = SqliteMemoryStore(path, from)) return store;
  return std::make_unique<MapStore>(path);
}

std::unique_ptr<KeyValueStore> Fallback(const std::string& path, const std::string& reason, sqlite3* from = nullptr) {
  if (from)
    Log::Error(
        Format("Store file \"{0}\" can't be written ({1}); its values were read, and changes are kept in "
               "memory only and will be lost when the game ends.",
               path, reason));
  else
    Log::Error(
        Format("Store file \"{0}\" can't be used ({1}); values are kept in memory only and will be lost "
               "when the game ends.",
               path, reason));
  return MemoryStore(path, from);
}

// A store SQLite can read where it is but not write (a read-only folder, no
// room for the -shm): opens it for reading only, by the way that still works.
// Nothing is ever written where the file is. Null when it can't be read.
sqlite3* OpenForReading(const std::string& path, std::string* note) {
  auto open = [](const std::string& uri) -> sqlite3* {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      rc = Rows(db, "SELECT count(*) FROM kv", nullptr);
    }
    if (rc == SQLITE_OK) return db;
    sqlite3_close(db);
    return nullptr;
  };
  // A URI takes the path percent-encoded; every byte but the unreserved ones is.
  auto uri = [](const std::string& p, const char* query) {
    std::string out = "file:";
    for (unsigned char c : p) {
      if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
        out += static_cast<char>(c);
      } else {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%%%02X", c);
        out += buf;
      }
    }
    return out + query;
  };
  std::error_code ec;
  const bool log = fs::file_size(path + "-wal", ec) > 0 && !ec;
  // With no log beside it the main file is all there is: read it as it lies.
  if (!log) return open(uri(path, "?immutable=1"));
  // Readable in place when the -shm exists (a killed game left it).
  if (sqlite3* db = open(uri(path, "?mode=ro"))) return db;
  // Else a copy of the file and its log where we may write, for SQLite to
  // replay the log into; the copy goes once the values are read.
  std::string tmpl = (fs::temp_directory_path(ec) / "outbreak-store-XXXXXX").string();
  if (!ec && mkdtemp(tmpl.data())) {
    const fs::path copy = fs::path(tmpl) / "archive.db";
    sqlite3* db = nullptr;
    fs::copy_file(path, copy, ec);
    if (!ec) fs::copy_file(path + "-wal", copy.string() + "-wal", ec);
    if (!ec) {
      sqlite3* rw = nullptr;
      if (sqlite3_open_v2(copy.c_str(), &rw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
          Rows(rw, "SELECT count(*) FROM kv", nullptr) == SQLITE_OK)
        db = rw;
      else
        sqlite3_close(rw);
    }
    if (db) {
      // The caller copies the rows out at once; the folder is removed when it closes.
      *note = tmpl;
      return db;
    }
    fs::remove_all(tmpl, ec);
  }
  // Last, the main file alone: the log's latest writes stay unread (and kept on disk).
  if (sqlite3* db = open(uri(path, "?immutable=1"))) {
    *note = "";
    Log::Warning(
        Format("Store \"{0}\": its log can't be read here; the values of its last writes may be missing "
               "for this run (the file is left as it is).",
               path));
    return db;
  }
  return nullptr;
}

// The values of a file SQLite won't write, read by then, go into a fresh file
// in its place (the damaged file already moved to `aside`).
std::unique_ptr<KeyValueStore> FreshWithValues(const std::string& path, std::unique_ptr<SqliteStore> values,
                                               const std::string& reason, const std::string& aside,
                                               const char* what = "can't be written") {
  Opened fresh = OpenAndCheck(path);
  std::string why;
  std::unique_ptr<SqliteStore> store;
  if (fresh.result == OpenResult::Ok) {
    store = MakeStore(fresh.db, path, false, &why);
  } else {
    sqlite3_close(fresh.db);
    why = fresh.reason;
  }
  if (store && CopyRows(values->db(), store->db(), &why) != SQLITE_OK) store.reset();
  if (!store) {
    Log::Error(
        Format("Store file \"{0}\" {4} ({1}); moved it to \"{2}\", but a fresh file could not be "
               "made ({3}); its values are kept in memory only and will be lost when the game ends.",
               path, reason, aside, why, what));
    return values;
  }
  Log::Error(
      Format("Store file \"{0}\" {3} ({1}); moved it to \"{2}\" and carried its values into a "
             "fresh file.",
             path, reason, aside, what));
  if (fresh.wal) store->CheckpointInBackground();
  return store;
}

const char* Damage(const Opened& o) { return o.result == OpenResult::Damaged ? "is damaged" : "can't be written"; }

// A file with a header SQLite won't write, or with rows out of order: its
// values go into a fresh file in its place and the damaged file (with its
// side files) is kept beside it.
std::unique_ptr<KeyValueStore> Recover(const std::string& path, Opened& o) {
  auto values = SqliteMemoryStore(path, o.db, o.result == OpenResult::Damaged);
  sqlite3_close(o.db);
  o.db = nullptr;
  if (!values) return Fallback(path, o.reason);
  std::string aside, error;
  if (!MoveAside(path, &aside, &error)) {
    Log::Error(
        Format("Store file \"{0}\" {3} ({1}), and {2}; its values are kept in memory only and "
               "will be lost when the game ends.",
               path, o.reason, error, Damage(o)));
    return values;
  }
  return FreshWithValues(path, std::move(values), o.reason, aside, Damage(o));
}

// Finishes a move aside that a kill cut short, before SQLite opens a main file
// that may have been parted from its log. Null when there was none.
std::unique_ptr<KeyValueStore> ResumeCutShortMove(const std::string& path) {
  const std::string target = CutShortMove(path);
  std::error_code ec;
  if (target.empty()) {
    fs::remove(MoveRecord(path), ec);
    return nullptr;
  }
  std::string error;
  if (!MoveAsideSteps(path, target, SIZE_MAX, &error))
    return Fallback(path, Format("a move aside was cut short, and {0}", error));
  if (!Exists(target)) return nullptr;  // cut after its last rename: nothing was left to move
  // A file SQLite won't write gives its values to the fresh file, read where
  // it now lies, together with its log again.
  Opened moved = OpenAndCheck(target);
  if (moved.result == OpenResult::Unwritable || moved.result == OpenResult::Damaged) {
    auto values = SqliteMemoryStore(path, moved.db, moved.result == OpenResult::Damaged);
    sqlite3_close(moved.db);
    if (values) return FreshWithValues(path, std::move(values), moved.reason, target, Damage(moved));
  } else {
    sqlite3_close(moved.db);
  }
  Log::Error(
      Format("Store file \"{0}\" was being moved aside when the game last ended; moved it to \"{1}\" and "
             "starting on defaults.",
             path, target));
  return nullptr;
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

  if (auto store = ResumeCutShortMove(path)) return store;
  std::string error;
  Opened o = OpenAndCheck(path);
  if (o.result == OpenResult::NotAStore) {
    std::string aside;
    if (!MoveAside(path, &aside, &error))
      return Fallback(path, Format("not a readable store ({0}), and {1}", o.reason, error));
    Log::Error(
        Format("Store file \"{0}\" is not a readable store ({1}); moved it to \"{2}\" and starting on "
               "defaults.",
               path, o.reason, aside));
    o = OpenAndCheck(path);
  }
  if (o.result == OpenResult::Unwritable || o.result == OpenResult::Damaged) return Recover(path, o);
  if (o.result == OpenResult::ReadOnly) {
    // Keep the player's values for this run.
    auto store = Fallback(path, o.reason, o.db);
    sqlite3_close(o.db);
    return store;
  }
  if (o.result == OpenResult::Unusable) {
    if (!IsPlaceFailure(o.code)) return Fallback(path, o.reason);
    std::string copyDir;
    sqlite3* db = OpenForReading(path, &copyDir);
    auto store = Fallback(path, Format("{0}; nothing can be written there", o.reason), db);
    sqlite3_close(db);
    if (!copyDir.empty()) fs::remove_all(copyDir, ec);
    return store;
  }
  std::string reason;
  auto store = MakeStore(o.db, path, false, &reason);
  if (!store) return Fallback(path, reason);
  if (o.wal) store->CheckpointInBackground();
  return store;
}

}  // namespace eng

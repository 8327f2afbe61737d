// The saved game: the input is the archive.db a player's data folder holds,
// possibly followed by the archive.db-wal a killed run left beside it (split
// where a WAL header starts on a 512-byte boundary), opened the way a run
// opens it (KeyValueStore::Open with its checks, moving aside and in-memory
// fallbacks), then read the way the start-up reads it.
//
// Beyond not crashing: a damaged file moved aside keeps every byte it had,
// and whatever the file was, what the run writes reads back for the run.
#include <cstdint>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "game/run/GameApp.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Where the WAL part of an input starts (its big-endian magic), or `size`.
size_t WalStart(const uint8_t* data, size_t size) {
  for (size_t at = 512; at + 4 <= size; at += 512)
    if (data[at] == 0x37 && data[at + 1] == 0x7f && data[at + 2] == 0x06 && (data[at + 3] & 0xfe) == 0x82) return at;
  return size;
}

const fuzz::Scratch& Folder() {
  static fuzz::Scratch dir("store");
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  Folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Scratch& dir = Folder();
  dir.Clear();
  const std::string path = dir / "archive.db";
  const size_t wal = WalStart(data, size);
  fuzz::WriteFile(path, data, wal);
  if (wal < size) fuzz::WriteFile(path + "-wal", data + wal, size - wal);
  const std::string input(reinterpret_cast<const char*>(data), wal);
  const std::string inputWal(reinterpret_cast<const char*>(data) + wal, size - wal);

  eng::Prefs::Install(eng::KeyValueStore::Open(path));
  outbreak::GameApp::StateSummary();
  eng::KeyValueStore& store = eng::Prefs::Get();
  store.IntegrityOk();
  store.HasKey("PlayerMoney");
  store.GetString("weapon");

  store.SetInt("PlayerMoney", 123456);
  store.SetFloat("SensivityValue", 0.25f);
  store.SetString("SelfName", "Fuzz");
  FUZZ_CHECK(store.GetInt("PlayerMoney") == 123456, "an int written in this run does not read back");
  FUZZ_CHECK(store.GetFloat("SensivityValue") == 0.25f, "a float written in this run does not read back");
  FUZZ_CHECK(store.GetString("SelfName") == "Fuzz", "a text written in this run does not read back");
  store.DeleteKey("SelfName");
  FUZZ_CHECK(!store.HasKey("SelfName"), "a deleted key is still there");
  store.Save();
  eng::Prefs::Install(nullptr);  // closes the file before the folder is emptied

  // Nothing is deleted: a file moved aside is the input byte for byte.
  std::error_code ec;
  bool kept = fuzz::fs::exists(path, ec);
  for (const auto& e : fuzz::fs::directory_iterator(dir.path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("archive.db.corrupt-", 0) != 0) continue;
    const std::string rest = name.substr(sizeof("archive.db.corrupt-") - 1);
    if (rest.find("-shm") != std::string::npos || rest.find("-journal") != std::string::npos) continue;
    if (rest.size() > 4 && rest.compare(rest.size() - 4, 4, "-wal") == 0) {
      FUZZ_CHECK(fuzz::ReadFile(e.path().string()) == inputWal, "a log moved aside differs from what was found");
      continue;
    }
    FUZZ_CHECK(fuzz::ReadFile(e.path().string()) == input, "a file moved aside differs from what was found");
    kept = true;
  }
  FUZZ_CHECK(kept, "the save file is gone and nothing was moved aside");
  return 0;
}

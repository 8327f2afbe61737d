// Writes the generated seeds of the fuzz targets: files the game's own code
// makes (a saved game, navigation caches) and typical stored texts. The
// content targets are seeded from content/ directly (scripts/fuzz.sh).
//
//   fuzz_make_seeds <folder>   -> <folder>/store, navcache, datetime, weapon_string
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/DateTime.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/NavFuzzWorld.h"

namespace fs = std::filesystem;

namespace {

void Text(const fs::path& folder, const std::string& name, const std::string& text) {
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << text;
}

// A saved game as a run leaves it: values of every kind, checkpointed into
// the main file.
void Store(const fs::path& out, const fs::path& work, bool withValues) {
  const std::string db = (work / "archive.db").string();
  fs::remove_all(work);
  {
    auto store = eng::KeyValueStore::Open(db);
    if (withValues) {
      store->SetInt("PlayerMoney", 25300);
      store->SetInt("PlayerTickets", 7);
      store->SetInt("NormalMap0", 12);
      store->SetFloat("SensivityValue", 0.6f);
      store->SetString("SelfName", "Player");
      store->SetString("weapon", "1120000300");
      store->SetString("TeamTimeLimit", "2026-12-23 14:05:09");
      store->DeleteKey("PlayerTickets");
    }
    store->Save();
  }
  fs::create_directories(out);
  fs::copy_file(db, out / (withValues ? "played.db" : "fresh.db"), fs::copy_options::overwrite_existing);
}

// A run killed after some writes: the main file and its WAL, one after the
// other, as the store target reads them.
void StoreWithLog(const fs::path& out, const fs::path& work) {
  const std::string db = (work / "archive.db").string();
  fs::remove_all(work);
  auto store = eng::KeyValueStore::Open(db);
  store->SetInt("PlayerMoney", 1000);
  store->SetString("weapon", "11");
  store->Save();
  store->SetInt("PlayerMoney", 4200);
  store->SetInt("KillNum", 31);
  store->SetString("TeamTimeLimit", "2027-01-01 08:00:00");
  fs::create_directories(out);
  std::ofstream seed(out / "killed.db+wal", std::ios::binary | std::ios::trunc);
  seed << fuzz::ReadFile(db) << fuzz::ReadFile(db + "-wal");
}

void NavCache(const fs::path& out, const fs::path& work, int tileSize) {
  fs::create_directories(work);
  const std::string file = (work / "Yard.navmesh").string();
  fs::remove(file);
  eng::World world;
  auto* nav = world.AddOwnedSystem(std::make_unique<eng::NavigationSystem>());
  nav->buildThreads = 1;
  if (!nav->BuildCached(fuzz::NavYard(tileSize), file) || !fs::exists(file)) {
    std::fprintf(stderr, "fuzz_make_seeds: no navigation cache for tile size %d\n", tileSize);
    std::exit(1);
  }
  fs::create_directories(out);
  fs::copy_file(file, out / ("yard-tile" + std::to_string(tileSize) + ".navmesh"),
                fs::copy_options::overwrite_existing);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_seeds <folder>\n");
    return 2;
  }
  fuzz::QuietLog();
  const fs::path out = argv[1];
  const fs::path work = out / "work";
  Store(out / "store", work / "store", false);
  Store(out / "store", work / "store", true);
  StoreWithLog(out / "store", work / "store");
  NavCache(out / "navcache", work / "nav", 128);
  NavCache(out / "navcache", work / "nav", 16);

  const std::string times[] = {"2026-12-23 14:05:09", "2024-02-29 23:59:59", "0001-01-01 00:00:00",
                               "9999-12-31 23:59:59", outbreak::DateTime::Now().ToString()};
  for (size_t i = 0; i < std::size(times); ++i) Text(out / "datetime", "time" + std::to_string(i), times[i]);
  const std::string weapons[] = {"", "11", "1100000000000000", "1234012340123401234012340",
                                 "4444444444444444444444444"};
  for (size_t i = 0; i < std::size(weapons); ++i) Text(out / "weapon_string", "weapon" + std::to_string(i), weapons[i]);
  fs::remove_all(work);
  return 0;
}

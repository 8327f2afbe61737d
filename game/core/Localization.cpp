/*
 * Keeps the term tables of the chosen language and of English in one shared state and answers
 * lookups from them. The tables are read on the first lookup or at once by SetLanguage, which also
 * raises a version number. Each LocalizedText compares that number with the one it last applied
 * and fetches its text again when they differ. Nothing here takes a lock, so calls from several
 * threads would need outside ordering.
 */
#include "game/core/Localization.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/resources/Json.h"
#include "engine/ui/Text.h"

namespace outbreak {

namespace {

namespace fs = std::filesystem;

// These are both the names SetLanguage accepts and the folder names under l10n, so a new language
// needs an entry here and a folder spelled the same.
const char* const kLanguages[] = {"English", "Chinese", "ChineseTraditional", "Japanese", "Portuguese"};

using Table = std::map<std::string, std::string, std::less<>>;

// `current` stays empty while the language is English, whose texts live in `english` alone.
// `reported` holds the terms already warned about.
struct State {
  std::string language = "English";
  bool loaded = false;
  int version = 0;
  Table current;
  Table english;
  std::set<std::string, std::less<>> reported;
};

State& S() {
  static State s;
  return s;
}

bool Known(const std::string& name) {
  return std::find(std::begin(kLanguages), std::end(kLanguages), name) != std::end(kLanguages);
}

// Merges every table file of one language folder; bad files and entries are
// logged and skipped, the rest still load.
Table ReadTables(const std::string& language) {
  Table table;
  std::string folder = eng::Content::ResolveFile("l10n/" + language);
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) {
    eng::Log::Warning("Localization: no text tables for " + language + " (l10n/" + language + ")");
    return table;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file(ec) && e.path().extension() == ".json") files.push_back(e.path());
  // Directory iteration has no guaranteed order, so the sort decides which text wins: if a.json
  // and b.json define the same term, the one from b.json stays.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::string text, err;
    std::string shown = eng::Content::Relative(f.string());
    if (!eng::Content::ReadFile(f.string(), text, &err)) {
      eng::Log::Error("Localization: " + shown + " can't be read: " + err);
      continue;
    }
    eng::JsonError jerr;
    eng::JsonParseOptions opts;
    opts.allowComments = true;
    auto doc = eng::Json::Parse(text, &jerr, opts);
    if (!doc || !doc->isObject()) {
      // The parser's message is added only when parsing failed; a valid document that isn't an
      // object has no parse error to show.
      eng::Log::Error("Localization: " + shown + " is not a table of texts" +
                      (doc ? std::string() : ": " + jerr.ToString()));
      continue;
    }
    for (const auto& [term, value] : doc->members()) {
      if (!value.isString()) {
        eng::Log::Warning("Localization: " + shown + ": \"" + term + "\" is not a text; skipped");
        continue;
      }
      if (table.count(term)) eng::Log::Warning("Localization: " + shown + ": \"" + term + "\" is defined twice");
      table[term] = *value.stringPtr();
    }
  }
  return table;
}

void EnsureLoaded() {
  State& s = S();
  if (s.loaded) return;
  // Set before reading, so a missing folder also counts as loaded and later lookups don't search
  // the disk again.
  s.loaded = true;
  s.english = ReadTables("English");
  s.current = s.language == "English" ? Table{} : ReadTables(s.language);
}

}  // namespace

void Localization::SetLanguage(const std::string& tableLanguage) {
  State& s = S();
  std::string lang = tableLanguage;
  if (!Known(lang)) {
    eng::Log::Warning("Localization: unknown language \"" + lang + "\"; using English");
    lang = "English";
  }
  // A known name without a folder is kept as the language; its table is empty, so lookups fall
  // through to English.
  s.language = lang;
  s.loaded = false;
  // Clearing this lets a term missing from the new language be logged again, even if it was
  // reported under the previous one.
  s.reported.clear();
  ++s.version;
  EnsureLoaded();
}

const std::string& Localization::CurrentLanguage() { return S().language; }

int Localization::Version() { return S().version; }

bool Localization::Has(std::string_view term) {
  EnsureLoaded();
  const State& s = S();
  return s.current.find(term) != s.current.end() || s.english.find(term) != s.english.end();
}

bool Localization::Translated(std::string_view term) {
  EnsureLoaded();
  const State& s = S();
  // Under English `current` is empty, so the language's own table has to be picked explicitly.
  const Table& own = s.language == "English" ? s.english : s.current;
  return own.find(term) != own.end();
}

std::string Localization::Get(std::string_view term) {
  EnsureLoaded();
  State& s = S();
  if (auto it = s.current.find(term); it != s.current.end()) return it->second;
  if (auto it = s.english.find(term); it != s.english.end()) {
    // The insert succeeds only the first time, which limits the log to one line per term. Under
    // English this table is the language's own, so a hit is no fallback.
    if (s.language != "English" && s.reported.insert(std::string(term)).second)
      eng::Log::Warning("Localization: \"" + std::string(term) + "\" has no " + s.language + " text; using English");
    return it->second;
  }
  if (s.reported.insert(std::string(term)).second)
    eng::Log::Warning("Localization: no text for \"" + std::string(term) + "\"");
  return std::string(term);
}

void Localization::Reset() {
  State& s = S();
  // Besides the tables, this puts the language back to English and the version to 0; the next
  // lookup reads the files again.
  s = State{};
}

void LocalizedText::OnEnable() { Apply(); }

// The check is one integer comparison per frame, so labels need no subscription to language
// changes.
void LocalizedText::Update() {
  if (appliedVersion_ != Localization::Version()) Apply();
}

void LocalizedText::Apply() {
  // Recorded before the early return, so a label with an empty term isn't retried every frame. A
  // term assigned later shows only after Apply runs again, by a direct call, on enabling or at a
  // language change.
  appliedVersion_ = Localization::Version();
  if (term.empty()) return;
  if (auto* t = gameObject()->GetComponent<eng::Text>()) t->text = Localization::Get(term);
}

void RegisterLocalizationComponents(eng::ComponentRegistry& registry) {
  // Every module whose templates carry translated labels asks for it.
  if (registry.Find("LocalizedText")) return;
  LocalizedText::Reflect(registry);
}

void LocalizedText::Reflect(eng::ComponentRegistry& r) {
  r.Register<LocalizedText>("LocalizedText").Field("term", &LocalizedText::term);
}

}  // namespace outbreak

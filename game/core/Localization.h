#pragma once
// The interface texts in the player's language. Each language has a folder of
// tables, content/l10n/<Language>/*.json, every file a flat object of
// term -> text ({"Hub/Play": "PLAY"}); the files of a folder are merged in
// name order. <Language> is a table language name: English, Chinese,
// ChineseTraditional, Japanese, Portuguese.
//
// A term missing from the current language falls back to English, then to the
// term itself; each missing term is logged once.
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class Localization {
 public:
  // Chooses the language and (re)reads its tables. An unknown name, or one
  // without a table folder, is logged and English is used.
  static void SetLanguage(const std::string& tableLanguage);
  static const std::string& CurrentLanguage();
  // Bumped on every SetLanguage, so texts can tell they are stale.
  static int Version();

  static std::string Get(std::string_view term);
  static bool Has(std::string_view term);
  // Whether the current language's own tables have the term (no fallback).
  static bool Translated(std::string_view term);

  // Forgets every table (tests; a content root change).
  static void Reset();
};

// Puts a term's text into the Text on the same object when enabled, and
// again whenever the language changes while it is shown.
class LocalizedText : public eng::Component {
 public:
  // The fields templates may set, by name.
  static void Reflect(eng::ComponentRegistry& r);
  std::string term;

  void OnEnable() override;
  void Update() override;
  void Apply();

 private:
  int appliedVersion_ = -1;
};

// Safe to call more than once.
void RegisterLocalizationComponents(eng::ComponentRegistry& registry);

}  // namespace outbreak

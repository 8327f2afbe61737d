// Localisation tables: the input is a table file of one language
// (l10n/Japanese/<Module>.json, beside the real English tables), read by
// Localization the way a language change reads it; its texts are then laid
// out by the UI's font code as a label would show them.
//
// Beyond not crashing: every term the file gives a text has that language's
// own text afterwards.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/resources/Content.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Font.h"
#include "game/core/Localization.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const fuzz::Scratch& Root() {
  static fuzz::Scratch dir("l10n");
  return dir;
}

// Enough to reach every line-breaking path without spending the run on layout.
constexpr size_t kLaidOutTerms = 8;
constexpr size_t kLaidOutBytes = 512;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  fuzz::CopyContent(Root().path(), {"l10n/English"});
  eng::Content::SetRoot(Root().path().string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile(Root() / "l10n/Japanese/Hub.json", data, size);
  outbreak::Localization::SetLanguage("Japanese");

  eng::JsonParseOptions options;
  options.allowComments = true;
  auto doc = eng::Json::Parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, options);
  outbreak::Localization::Get("Hub/Play");
  if (!doc || !doc->isObject()) return 0;

  static const std::shared_ptr<eng::Font> font = eng::Font::Default();
  eng::TextSettings settings;
  settings.pixelSize = 24;
  settings.maxWidth = 300;
  settings.maxHeight = 200;
  size_t laidOut = 0;
  for (const auto& [term, value] : doc->members()) {
    if (!value.isString()) continue;
    FUZZ_CHECK(outbreak::Localization::Translated(term), "a term of the table has no text of its language");
    const std::string text = outbreak::Localization::Get(term);
    if (laidOut++ < kLaidOutTerms) font->Layout(std::string_view(text).substr(0, kLaidOutBytes), settings);
  }
  return 0;
}

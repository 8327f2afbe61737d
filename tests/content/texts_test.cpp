// The shipped interface texts: every label a template or scene asks to be
// translated has its own text in each of the five languages, and every table
// file reads cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/resources/Content.h"
#include "engine/resources/Json.h"
#include "game/core/Localization.h"

namespace {

namespace fs = std::filesystem;
using namespace outbreak;

// The term of every {"type": "LocalizedText", "term": "..."} in the text.
void CollectTerms(const std::string& text, std::set<std::string>& terms) {
  const std::string marker = "\"LocalizedText\"";
  // Searching on from at + 1 reaches every later marker even when this one is skipped, and the set
  // keeps a repeated term once.
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    size_t key = text.find("\"term\"", at);
    // The first closing brace bounds the record, so a "term" beyond it belongs to something else.
    // With no brace left, npos is the largest size_t and the key still passes.
    size_t close = text.find('}', at);
    if (key == std::string::npos || key > close) continue;
    size_t open = text.find('"', text.find(':', key) + 1);
    size_t end = open == std::string::npos ? open : text.find('"', open + 1);
    // open and end sit on the quotes themselves: with open at 10 and end at 15, substr(11, 4)
    // takes the four characters between them. An unclosed text adds nothing.
    if (end != std::string::npos) terms.insert(text.substr(open + 1, end - open - 1));
  }
}

std::set<std::string> TermsUsedByContent() {
  std::set<std::string> terms;
  for (const char* dir : {"templates", "scenes"}) {
    for (const auto& e : fs::recursive_directory_iterator(eng::Content::ResolveFile(dir))) {
      if (!e.is_regular_file() || e.path().extension() != ".json") continue;
      std::ifstream in(e.path());
      std::stringstream ss;
      ss << in.rdbuf();
      CollectTerms(ss.str(), terms);
    }
  }
  return terms;
}

TEST(ShippedTexts, EveryLabelIsTranslatedIntoEveryLanguage) {
  eng::Content::SetRoot("");
  std::set<std::string> terms = TermsUsedByContent();
  // An empty scan would let the loops below pass with nothing checked, so at least 21 different
  // terms are required. This is the only assertion that leaves the test early, and it comes before
  // the first SetLanguage, so a changed language still reaches Reset.
  ASSERT_GT(terms.size(), 20u);
  for (const char* lang : {"English", "Chinese", "ChineseTraditional", "Japanese", "Portuguese"}) {
    Localization::SetLanguage(lang);
    for (const std::string& term : terms)
      EXPECT_TRUE(Localization::Translated(term)) << lang << " has no text for \"" << term << "\"";
  }
  Localization::Reset();
}

TEST(ShippedTexts, TableFilesAreFlatTablesOfTexts) {
  eng::Content::SetRoot("");
  for (const auto& e : fs::recursive_directory_iterator(eng::Content::ResolveFile("l10n"))) {
    // There is no filter on the extension: any regular file below the folder has to parse as a
    // table.
    if (!e.is_regular_file()) continue;
    std::string text, err;
    ASSERT_TRUE(eng::Content::ReadFile(e.path().string(), text, &err)) << err;
    eng::JsonParseOptions opts;
    opts.allowComments = true;
    auto doc = eng::Json::Parse(text, nullptr, opts);
    ASSERT_TRUE(doc && doc->isObject()) << e.path();
    for (const auto& [term, value] : doc->members())
      EXPECT_TRUE(value.isString() && !value.stringPtr()->empty()) << e.path() << ": " << term;
  }
}

}  // namespace

/*
 * Turns a language flag or the environment's locale into a system language name, and that name
 * into one of the five interface languages. The flag is held for the whole process and wins over
 * the environment whenever it isn't empty. Names without a table of their own, "Unknown" among
 * them, end as English.
 */
#include "game/startup/Language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "engine/log/Log.h"

namespace outbreak {

namespace {
// The cast to unsigned char matters: tolower is undefined for negative values, which bytes outside
// ASCII can be.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string& LangFlag() {
  static std::string lang;
  return lang;
}

// Names a system may report, matched without case so "--lang japanese" works too.
const char* const kSystemNames[] = {"Chinese",  "ChineseSimplified", "ChineseTraditional",
                                    "Japanese", "Portuguese",        "English"};
}  // namespace

// The match is exact, case included; SystemLanguageName returns names in the spelling used here.
LanguageChoice ChooseLanguage(const std::string& name) {
  if (name == "Chinese" || name == "ChineseSimplified") return {GameLanguage::ChineseSimplified, "Chinese"};
  if (name == "ChineseTraditional") return {GameLanguage::ChineseTraditional, "ChineseTraditional"};
  if (name == "Japanese") return {GameLanguage::Japanese, "Japanese"};
  if (name == "Portuguese") return {GameLanguage::Portuguese, "Portuguese"};
  return {GameLanguage::English, "English"};
}

std::string LocaleToSystemLanguage(const std::string& locale) {
  // "ll[_CC][.codeset][@modifier]"; "zh-Hant-TW" style tags are taken too.
  std::string s = Lower(locale);
  // "zh_TW.UTF-8" has become "zh_tw.utf-8" and is now cut to "zh_tw"; without a codeset or
  // modifier the whole string stays.
  s = s.substr(0, s.find_first_of(".@"));
  std::replace(s.begin(), s.end(), '-', '_');
  const std::string lang = s.substr(0, s.find('_'));
  // "pt_br" splits into "pt" and "br". The size check keeps a bare "pt" from asking for a
  // substring past its end, which would throw.
  const std::string rest = s.size() > lang.size() ? s.substr(lang.size() + 1) : "";
  if (lang.empty() || lang == "c" || lang == "posix") return "Unknown";
  if (lang == "zh") {
    // The script may stand anywhere in the rest, but a region must be all of it: "zh_hant_tw" is
    // traditional, "zh_hans_hk" simplified.
    if (rest.find("hant") != std::string::npos || rest == "tw" || rest == "hk" || rest == "mo")
      return "ChineseTraditional";
    if (rest.empty()) return "Chinese";
    return "ChineseSimplified";
  }
  static const std::pair<const char*, const char*> kCodes[] = {
      {"en", "English"}, {"ja", "Japanese"}, {"pt", "Portuguese"}, {"es", "Spanish"}, {"fr", "French"},
      {"de", "German"},  {"it", "Italian"},  {"ru", "Russian"},    {"ko", "Korean"}};
  for (const auto& [code, name] : kCodes)
    if (lang == code) return name;
  return "Unknown";
}

std::string SystemLanguageFromEnvironment(const EnvLookup& getenv) {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = getenv ? getenv(var) : std::getenv(var);
    // The first variable that is set and not empty decides, even if it names no language: LC_ALL
    // "C" gives "Unknown" whatever LANG holds.
    if (v && *v) return LocaleToSystemLanguage(v);
  }
  return "Unknown";
}

void SetCommandLineLanguage(const std::string& lang) { LangFlag() = lang; }
const std::string& CommandLineLanguage() { return LangFlag(); }

std::string SystemLanguageName(const EnvLookup& getenv) {
  const std::string& flag = LangFlag();
  if (flag.empty()) return SystemLanguageFromEnvironment(getenv);
  // Names are tried before locales, because "japanese" read as a locale would be "Unknown".
  for (const char* name : kSystemNames)
    if (Lower(flag) == Lower(name)) return name;
  std::string fromLocale = LocaleToSystemLanguage(flag);
  if (fromLocale == "Unknown")
    eng::Log::Warning(eng::Str("--lang '", flag, "' names no known language; the interface is in English."));
  return fromLocale;
}

}  // namespace outbreak

#pragma once
// The interface language, chosen once at start from the system language.
// On the desktop the system language is the environment's locale
// (LC_ALL, then LC_MESSAGES, then LANG); a `--lang` value wins over it.
#include <functional>
#include <string>

namespace outbreak {

enum class GameLanguage { English = 1, ChineseSimplified = 2, ChineseTraditional = 3, Japanese = 4, Portuguese = 5 };

struct LanguageChoice {
  GameLanguage language = GameLanguage::English;
  std::string tableLanguage = "English";  // the language given to the text tables
};

// The language table: "Chinese"/"ChineseSimplified", "ChineseTraditional",
// "Japanese", "Portuguese"; anything else is English.
LanguageChoice ChooseLanguage(const std::string& systemLanguageName);

// A locale such as "zh_TW.UTF-8", "pt_BR", "ja" as a system language name
// ("ChineseTraditional", "Portuguese", "Japanese", "Spanish", ...); "Unknown"
// when it names no language (empty, "C", "POSIX").
std::string LocaleToSystemLanguage(const std::string& locale);

// The system language name from the environment; `getenv` is replaceable for tests.
using EnvLookup = std::function<const char*(const char*)>;
std::string SystemLanguageFromEnvironment(const EnvLookup& getenv = {});

// The `--lang` value: a language name ("Japanese") or a locale ("ja_JP").
// Empty clears it.
void SetCommandLineLanguage(const std::string& lang);
const std::string& CommandLineLanguage();

// `--lang` when given, else the environment's locale.
std::string SystemLanguageName(const EnvLookup& getenv = {});

}  // namespace outbreak

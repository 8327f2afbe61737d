/*
 * Follows the choice of language from its sources to the game's own setting. SystemLanguageName
 * takes the command-line language first, then the environment, and turns a locale into a language
 * name through the rules LocaleToSystemLanguage is tested for. ChooseLanguage then maps that name
 * to a GameLanguage and the name of a text table. The command-line language is process-wide state,
 * so the fixture clears it after each of its tests.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/startup/Language.h"

using namespace outbreak;

TEST(Language, SystemLanguageNamesMapToGameLanguages) {
  struct Case {
    const char* name;
    GameLanguage language;
    const char* table;
  };
  // Plain "Chinese" counts as simplified, and both share the table "Chinese". A name the game has
  // no language for, such as "Spanish", gets English for the language and the table alike.
  const Case cases[] = {
      {"Chinese", GameLanguage::ChineseSimplified, "Chinese"},
      {"ChineseSimplified", GameLanguage::ChineseSimplified, "Chinese"},
      {"ChineseTraditional", GameLanguage::ChineseTraditional, "ChineseTraditional"},
      {"Japanese", GameLanguage::Japanese, "Japanese"},
      {"Portuguese", GameLanguage::Portuguese, "Portuguese"},
      {"English", GameLanguage::English, "English"},
      {"Spanish", GameLanguage::English, "English"},
      {"Unknown", GameLanguage::English, "English"},
      {"", GameLanguage::English, "English"},
  };
  for (const Case& c : cases) {
    LanguageChoice got = ChooseLanguage(c.name);
    EXPECT_EQ(got.language, c.language) << c.name;
    EXPECT_EQ(got.tableLanguage, c.table) << c.name;
  }
}

TEST(Language, LocalesNameTheirLanguage) {
  // For Chinese the region or script decides: TW, HK and Hant give traditional, CN and SG
  // simplified, and a bare "zh" stays "Chinese". An encoding or "@" suffix does not matter, and
  // bytes that form no locale give "Unknown" instead of failing.
  const std::pair<const char*, const char*> cases[] = {
      {"zh_TW.UTF-8", "ChineseTraditional"},
      {"zh_HK", "ChineseTraditional"},
      {"zh-Hant-TW", "ChineseTraditional"},
      {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh_SG", "ChineseSimplified"},
      {"zh", "Chinese"},
      {"ja_JP.UTF-8", "Japanese"},
      {"pt_BR.utf8@euro", "Portuguese"},
      {"en_GB", "English"},
      {"es_ES.UTF-8", "Spanish"},
      {"C", "Unknown"},
      {"POSIX", "Unknown"},
      {"", "Unknown"},
      {"\xff\xfe_?", "Unknown"},
  };
  for (const auto& [locale, name] : cases) EXPECT_EQ(LocaleToSystemLanguage(locale), name) << locale;
}

class LanguageEnv : public ::testing::Test {
 protected:
  void TearDown() override { SetCommandLineLanguage(""); }
  std::map<std::string, std::string> env;
  // Stands in for the process environment, with null for an unset variable. The returned pointer
  // belongs to the map entry, so it holds only until that entry is changed or erased.
  EnvLookup lookup = [this](const char* k) -> const char* {
    auto it = env.find(k);
    return it == env.end() ? nullptr : it->second.c_str();
  };
};

TEST_F(LanguageEnv, LcAllBeatsLcMessagesBeatsLangAndEmptyIsSkipped) {
  env = {{"LANG", "pt_BR.UTF-8"}};
  EXPECT_EQ(SystemLanguageName(lookup), "Portuguese");
  env["LC_MESSAGES"] = "ja_JP.UTF-8";
  EXPECT_EQ(SystemLanguageName(lookup), "Japanese");
  env["LC_ALL"] = "";  // set but empty: not a choice
  EXPECT_EQ(SystemLanguageName(lookup), "Japanese");
  env["LC_ALL"] = "zh_TW.UTF-8";
  EXPECT_EQ(SystemLanguageName(lookup), "ChineseTraditional");
  // With no variable set at all, the choice still ends at English.
  env.clear();
  EXPECT_EQ(ChooseLanguage(SystemLanguageName(lookup)).language, GameLanguage::English);
}

TEST_F(LanguageEnv, CommandLineWinsOverTheEnvironment) {
  env = {{"LC_ALL", "ja_JP.UTF-8"}};
  // The flag accepts language names in any case shown here as well as locales. An unknown one
  // still beats the environment: "Klingon" gives English, not the Japanese of LC_ALL.
  const std::pair<const char*, GameLanguage> cases[] = {
      {"ChineseTraditional", GameLanguage::ChineseTraditional},
      {"japanese", GameLanguage::Japanese},
      {"pt_PT", GameLanguage::Portuguese},
      {"zh_CN", GameLanguage::ChineseSimplified},
      {"English", GameLanguage::English},
      {"Klingon", GameLanguage::English},
  };
  for (const auto& [flag, language] : cases) {
    SetCommandLineLanguage(flag);
    EXPECT_EQ(ChooseLanguage(SystemLanguageName(lookup)).language, language) << flag;
  }
  // Clearing the flag hands the choice back to LC_ALL.
  SetCommandLineLanguage("");
  EXPECT_EQ(ChooseLanguage(SystemLanguageName(lookup)).language, GameLanguage::Japanese);
}

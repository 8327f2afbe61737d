/*
 * Checks the JSON value type from text to value and back. Text goes through Parse, which yields a
 * value that tests false on failure and can fill a JsonError; Dump turns a value back into text.
 * Several tests join the two in a round trip, so a mistake in either one shows up as a difference.
 * The others build or edit values by hand, or read them with typed getters that return a default
 * instead of failing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/resources/Json.h"

using eng::Json;
using eng::JsonError;

TEST(Json, ParseKeepsKeyOrderAndDumpsCompactAndPretty) {
  auto doc = Json::Parse(R"({"z": 1, "a": [true, null, 2.5], "m": {"x": "y"}})");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->keys(), (std::vector<std::string>{"z", "a", "m"}));
  EXPECT_EQ(doc->Dump(), R"({"z":1,"a":[true,null,2.5],"m":{"x":"y"}})");
  EXPECT_EQ(doc->Dump(2),
            "{\n  \"z\": 1,\n  \"a\": [\n    true,\n    null,\n    2.5\n  ],\n  \"m\": {\n    \"x\": \"y\"\n  }\n}");
  // Parsing the indented text must give an equal value, so line breaks and indentation carry no
  // meaning.
  auto again = Json::Parse(doc->Dump(2));
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *doc);
  EXPECT_EQ(Json::Object().Dump(), "{}");
  EXPECT_EQ(Json::Array().Dump(2), "[]");
}

TEST(Json, BadTextIsReportedWithLineAndColumn) {
  // Columns count from 1 and point at the offending character: in "[1, 2,]" the closing bracket
  // that follows the stray comma is character 7.
  struct Case {
    std::string text;
    int line;
    int column;  // 0: any
    std::string fragment;
  };
  const Case cases[] = {
      {"", 1, 0, ""},         {"{\n  \"a\": 1,\n  \"b\" 2\n}", 3, 0, "':'"},
      {"[1, 2,]", 1, 7, ""},  {"{\"a\": tru}", 1, 0, "tru"},
      {"{} extra", 1, 0, ""}, {"\"\xff\"", 1, 0, ""},     // not UTF-8
      {"1e999", 1, 0, ""},                                // does not fit a double
      {"\"abc", 1, 0, ""},    {"// note\n{}", 1, 1, ""},  // comments only when asked for
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JsonError err;
    EXPECT_FALSE(Json::Parse(c.text, &err));
    EXPECT_FALSE(err.message.empty());
    EXPECT_EQ(err.line, c.line);
    if (c.column) {
      EXPECT_EQ(err.column, c.column);
    }
    if (!c.fragment.empty()) {
      EXPECT_NE(err.message.find(c.fragment), std::string::npos) << err.message;
    }
    // rfind with start position 0 can only match at the very front, so a result of 0 means the
    // text begins with this prefix.
    EXPECT_EQ(err.ToString().rfind("line " + std::to_string(c.line) + ", column ", 0), 0u) << err.ToString();
  }
}

TEST(Json, DeepNestingIsRefusedNotOverflowed) {
  std::string deep = "{\"a\":\n" + std::string(200000, '[');
  JsonError err;
  EXPECT_FALSE(Json::Parse(deep, &err));
  EXPECT_NE(err.message.find("nesting deeper than 256"), std::string::npos);
  EXPECT_EQ(err.line, 2);
  EXPECT_EQ(err.column, 256);
  std::string ok = std::string(100, '[') + std::string(100, ']');
  EXPECT_TRUE(Json::Parse(ok));
}

TEST(Json, CommentsWhenAllowed) {
  eng::JsonParseOptions o;
  o.allowComments = true;
  auto doc = Json::Parse("// why\n{ /* count */ \"n\": 3 }", nullptr, o);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->GetInt("n"), 3);
}

TEST(Json, ReadsGiveDefaultsOnWrongTypeOrRange) {
  auto doc = Json::Parse(R"({"i": 7, "whole": 2.0, "half": 2.5, "huge": 1e20, "big": 1e300,
      "s": "text", "b": true, "n": null, "neg": -2147483648})");
  ASSERT_TRUE(doc);
  const Json& d = *doc;
  EXPECT_EQ(d.GetInt("i", -1), 7);
  EXPECT_EQ(d.GetInt("whole", -1), 2);
  // A fraction is not truncated to fit: 2.0 reads as 2, but 2.5 gives the default.
  EXPECT_EQ(d.GetInt("half", -1), -1);
  EXPECT_EQ(d.GetInt("huge", -1), -1);
  EXPECT_EQ(d.GetInt64("huge", -1), -1);  // beyond 64 bits
  // Written as a subtraction because 2147483648 does not fit an int, so the plain negated literal
  // would have a wider type.
  EXPECT_EQ(d.GetInt("neg", 0), -2147483647 - 1);
  EXPECT_FLOAT_EQ(d.GetFloat("half"), 2.5f);
  EXPECT_EQ(d.GetFloat("big", -1.f), -1.f);  // would be infinite as a float
  EXPECT_DOUBLE_EQ(d.GetDouble("big"), 1e300);
  EXPECT_EQ(d.GetString("s"), "text");
  EXPECT_EQ(d.GetString("i", "def"), "def");
  EXPECT_EQ(d.GetBool("s", true), true);
  EXPECT_TRUE(d.GetBool("b"));
  EXPECT_TRUE(d["n"].isNull());
  EXPECT_TRUE(d["missing"].isNull());
  EXPECT_TRUE(d["s"]["deeper"][3].isNull());  // reading through the wrong type is harmless
  EXPECT_EQ(d["i"].size(), 0u);
  EXPECT_EQ(d.Find("missing"), nullptr);
}

TEST(Json, LargeNumbersAndDigitStringsSurvive) {
  // The first number is the largest signed 64-bit integer, which a double can't hold exactly, so
  // it survives only if integers are stored as integers. The second is past that range and falls
  // back to floating point.
  auto doc = Json::Parse(R"({"max": 9223372036854775807, "over": 18446744073709551615,
      "Character": "000120003000400050006000700080009000100011"})");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->GetInt64("max"), INT64_MAX);
  EXPECT_TRUE((*doc)["over"].isFloat());
  EXPECT_EQ(doc->GetString("Character"), "000120003000400050006000700080009000100011");
  auto back = Json::Parse(doc->Dump());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetInt64("max"), INT64_MAX);
  EXPECT_EQ(back->GetString("Character"), doc->GetString("Character"));
}

TEST(Json, StringsWithQuotesEscapesAndBadUtf8) {
  Json o = Json::Object();
  o.Set("name", "Say \"hi\"\n\\ \u00e9");
  auto back = Json::Parse(o.Dump());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetString("name"), "Say \"hi\"\n\\ \u00e9");
  // The raw string passes the escapes to the parser unexpanded. The last two are a surrogate pair
  // that must be joined into the single code point U+1F600.
  auto esc = Json::Parse(R"("\u00e9\ud83d\ude00")");
  ASSERT_TRUE(esc);
  EXPECT_EQ(esc->asString(), "\u00e9\U0001F600");
  // Bytes that are not UTF-8 come out as replacement characters, not as a failure.
  Json bad(
      std::string("a\xff"
                  "b"));
  auto parsed = Json::Parse(bad.Dump());
  ASSERT_TRUE(parsed);
  // The literal is split because a hex escape takes every hex digit that follows, and "b" is one.
  EXPECT_EQ(parsed->asString(),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(Json, BuildingValues) {
  Json rec = Json::Object();
  rec.Set("Version", 3);
  // Set returns the stored value itself, so this Push lands in the array inside rec and not in a
  // temporary.
  rec.Set("Weapons", Json::Array()).Push("AK47");
  rec.Find("Weapons")->Push(Json(12));
  rec.Set("Version", 4);  // replaced in place
  EXPECT_EQ(rec.Dump(), R"({"Version":4,"Weapons":["AK47",12]})");
  EXPECT_TRUE(rec.Erase("Version"));
  EXPECT_FALSE(rec.Erase("Version"));
  EXPECT_EQ(rec.keys(), std::vector<std::string>{"Weapons"});

  Json n(5);
  n.Set("k", true);  // a number asked to hold members becomes an object
  EXPECT_TRUE(n.isObject());
  EXPECT_EQ(n.Dump(), R"({"k":true})");
  Json a;
  a.Push(1);
  EXPECT_TRUE(a.isArray());
  EXPECT_EQ(a.size(), 1u);
  EXPECT_EQ(a.At(1), nullptr);

  Json copy = rec;
  copy.Find("Weapons")->Push(false);
  EXPECT_EQ(rec["Weapons"].size(), 2u);  // deep copy
  EXPECT_EQ(copy["Weapons"].size(), 3u);
  // Numbers compare by value across integer and float, but a string never equals the number it
  // spells.
  EXPECT_EQ(Json(1), Json(1.0));
  EXPECT_FALSE(Json("1") == Json(1));
}

TEST(Json, LargeObjectsStayConsistent) {
  // Past a handful of members lookups go through an index; it must follow
  // replacements and erasures.
  Json o = Json::Object();
  for (int i = 0; i < 1000; ++i) o.Set("k" + std::to_string(i), i);
  o.Set("k500", -1);
  EXPECT_TRUE(o.Erase("k10"));
  EXPECT_EQ(o.size(), 999u);
  EXPECT_EQ(o.GetInt("k500"), -1);
  EXPECT_EQ(o.GetInt("k999"), 999);
  EXPECT_FALSE(o.contains("k10"));
  // Erasing closes the gap and keeps the order: k11 moves from position 11 to 10.
  EXPECT_EQ(o.members()[10].first, "k11");
  auto dup = Json::Parse(R"({"a": 1, "b": 2, "a": 3})");  // the last one wins, in the first place
  ASSERT_TRUE(dup);
  EXPECT_EQ(dup->Dump(), R"({"a":3,"b":2})");
}

TEST(Json, FloatsDumpShortestAndReadBackExactly) {
  Json a = Json::Array();
  for (double d : {1.0, 0.1, -2.5e-8, 1e300, 123456789.125, 3.4028234663852886e38}) a.Push(d);
  a.Push(std::nan(""));
  a.Push(INFINITY);
  // Whole floats keep ".0" so that they read back as floats. JSON has no form for NaN or infinity,
  // so both become null.
  EXPECT_EQ(a.Dump(), "[1.0,0.1,-2.5e-08,1e+300,123456789.125,3.4028234663852886e+38,null,null]");
  auto back = Json::Parse(a.Dump());
  ASSERT_TRUE(back);
  EXPECT_TRUE((*back)[0].isFloat());
  // Exact equality is intended, since the shortest text must still identify the same double. Only
  // the first six entries are finite.
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ((*back)[i].asDouble(), a[i].asDouble());
  EXPECT_TRUE((*back)[6].isNull());
}

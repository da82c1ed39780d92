#include "engine/data/Localization.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/TempDir.h"

namespace shelf {
namespace {

Localization withTable(const std::string& name, std::string_view csv) {
  Localization loc;
  loc.addTable(name, Csv::parse(csv, name + ".csv"));
  return loc;
}

constexpr std::string_view kSystem =
    "keys,_note,en,ja,fr\n"
    "Loading,shown while connecting,Loading,読み込み中,Chargement\n"
    "Shotgun,,Shotgun,ショットガン,\n"
    "Multi,,\"two\nlines\",\"二行\nです\",deux\n";

TEST(Localization, LooksUpTheCurrentLocaleAndSkipsCommentColumns) {
  Localization loc = withTable("SystemStringTable", kSystem);
  EXPECT_EQ(loc.locales("SystemStringTable"), (std::vector<std::string>{"en", "ja", "fr"}));
  EXPECT_EQ(loc.get("SystemStringTable", "Loading"), "Loading");
  EXPECT_TRUE(loc.setLocale("ja"));
  EXPECT_EQ(loc.get("SystemStringTable", "Loading"), "読み込み中");
  EXPECT_EQ(loc.get("SystemStringTable", "Multi"), "二行\nです");
  EXPECT_TRUE(loc.setLocale("fr"));
  EXPECT_EQ(loc.get("SystemStringTable", "Loading"), "Chargement");
}

TEST(Localization, MissingKeyOrTableLogsBothNamesAndReturnsTheKey) {
  Localization loc = withTable("SystemStringTable", kSystem);
  LogCapture log;
  EXPECT_EQ(loc.get("SystemStringTable", "NoSuchKey"), "NoSuchKey");
  EXPECT_EQ(loc.get("HelpStringTable", "Help0"), "Help0");
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_EQ(log.lines()[0].text, "Localization: string table 'SystemStringTable' has no key 'NoSuchKey'");
  EXPECT_EQ(log.lines()[1].text, "Localization: no string table 'HelpStringTable' (looking up 'Help0')");
  EXPECT_FALSE(loc.has("SystemStringTable", "NoSuchKey"));
  EXPECT_TRUE(loc.has("SystemStringTable", "Shotgun"));
}

TEST(Localization, EmptyTextFallsBackToTheFirstLocaleWithAnError) {
  Localization loc = withTable("SystemStringTable", kSystem);
  ASSERT_TRUE(loc.setLocale("fr"));
  LogCapture log;
  EXPECT_EQ(loc.get("SystemStringTable", "Shotgun"), "Shotgun");
  EXPECT_TRUE(log.has("Localization: string table 'SystemStringTable' key 'Shotgun' has no 'fr' text"));
}

TEST(Localization, UnknownLocaleIsRefusedAndTheOldOneKept) {
  Localization loc = withTable("SystemStringTable", kSystem);
  ASSERT_TRUE(loc.setLocale("ja"));
  LogCapture log;
  EXPECT_FALSE(loc.setLocale("de"));
  EXPECT_EQ(loc.locale(), "ja");
  EXPECT_TRUE(log.has("Localization: no string table has the locale 'de' (have en, fr, ja); keeping 'ja'"));
}

TEST(Localization, BadTablesAreRefusedWithFileAndLine) {
  const std::pair<std::string_view, std::string> cases[] = {
      {"key,en,ja\na,b,c\n", "S.csv:1:1: expected 'keys' as the first column header, found 'key'"},
      {"keys,en,,ja\n", "S.csv:1:9: expected a locale code or a '_' comment header, found an empty header"},
      {"keys,_a,_b\n", "S.csv:1: expected at least one locale column after 'keys'"},
      {"keys,en,en\n", "S.csv:1:9: expected each locale once, found 'en' again"},
      {"keys,en\nA,x\nB,y\nA,z\n", "S.csv:4:1: expected each key once, found 'A' again (first on line 2)"},
      {"keys,en\n,x\n", "S.csv:2:1: expected an entry key, found an empty field"},
      {"", "S.csv:1:1: expected a header row \"keys,en,ja\", found an empty file"},
  };
  for (const auto& [csv, expected] : cases) {
    try {
      withTable("S", csv);
      ADD_FAILURE() << "no error for " << csv;
    } catch (const DataError& e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
  }
}

TEST(Localization, LoadsADirectoryAndEnumeratesEveryText) {
  test::TempDir dir;
  dir.write("strings/GoodsNameStringTable.csv", "keys,en,ja\r\nGoods0,Daruma,だるま\r\n");
  dir.write("strings/SystemStringTable.csv", "keys,en,ja\nMAX,MAX,MAX\nLv,Level,\n");
  dir.write("strings/readme.txt", "not a table");
  const Localization loc = Localization::loadDirectory(dir / "strings");
  EXPECT_EQ(loc.tableNames(), (std::vector<std::string>{"GoodsNameStringTable", "SystemStringTable"}));
  const auto entries = loc.entries();
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[1].table, "GoodsNameStringTable");
  EXPECT_EQ(entries[1].key, "Goods0");
  EXPECT_EQ(entries[1].locale, "ja");
  EXPECT_EQ(entries[1].text, "だるま");
  EXPECT_EQ(entries[5].key, "Lv");
  EXPECT_EQ(entries[5].text, "");
  EXPECT_EQ(entries[5].line, 3);
  EXPECT_EQ(entries[5].file, (dir / "strings/SystemStringTable.csv").string());
}

TEST(Localization, CurrentInstanceIsReplaceable) {
  Localization mine = withTable("T", "keys,en\nk,v\n");
  Localization* previous = Localization::setCurrent(&mine);
  EXPECT_EQ(Localization::current().get("T", "k"), "v");
  Localization::setCurrent(previous);
  LogCapture log;
  EXPECT_EQ(Localization::current().get("T", "k"), "k");
}

}  // namespace
}  // namespace shelf

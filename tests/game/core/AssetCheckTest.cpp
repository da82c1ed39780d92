/*
 * Breaks temporary copies of the shipped assets in one known way at a time, or in two, and
 * compares the reported problems with the expected text. The first tests call AssetCheck::run in
 * process; the later ones start the built program through a shell, because its exit status and
 * printed output are under test too. Edits go through small helpers that change a text, a cell or
 * a whole row. Many expected messages are put together only after the edit, since they hold the
 * temporary path and a line number looked up in the edited file.
 */
#include "game/core/AssetCheck.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cstdio>

#include "engine/data/Csv.h"
#include "game/data/TableFixture.h"

namespace shelf {
namespace {

using test::TempDir;

// Runs the check afresh on each call, so the result shows the files as they are at that moment.
// Report order is kept, which lets tests compare the first problem or the whole list.
std::vector<std::string> problemTexts(const std::filesystem::path& assets) {
  std::vector<std::string> out;
  for (const DataError& e : AssetCheck::run(assets).problems) out.push_back(e.what());
  return out;
}

// Replaces the first match only, so `from` has to be long enough to hit the intended row. The
// ASSERT leaves just this helper: the calling test is marked failed but goes on with the unedited
// file.
void replaceInFile(const std::filesystem::path& file, const std::string& from, const std::string& to) {
  std::string text = test::readFile(file);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << file;
  text.replace(at, from.size(), to);
  // The temporary stream closes at the end of this statement, so the new text is on disk before
  // anything reads the file again.
  std::ofstream(file, std::ios::binary) << text;
}

// Replaces cell `index` (0-based) of line `line` (1-based) of an unquoted CSV file.
void setCell(const std::filesystem::path& file, int line, size_t index, const std::string& value) {
  std::istringstream in(test::readFile(file));
  std::string l;
  for (int n = 0; n < line; ++n) std::getline(in, l);
  // Steps over `index` commas to the start of the cell. In "3,100,0.02" index 2 moves start from 0
  // to 2 to 6, where "0.02" begins. The row must have at least index + 1 cells.
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) start = l.find(',', start) + 1;
  const size_t end = l.find(',', start);
  // The last cell has no comma behind it; npos as the length then replaces up to the end of the
  // line.
  l.replace(start, end == std::string::npos ? std::string::npos : end - start, value);
  const std::string text = test::withLine(test::readFile(file), line, l.c_str());
  std::ofstream(file, std::ios::binary) << text;
}

// Line number (1-based) of the first line of `file` that contains `part`.
int lineOf(const std::filesystem::path& file, const std::string& part) {
  std::istringstream in(test::readFile(file));
  std::string l;
  for (int n = 1; std::getline(in, l); ++n)
    if (l.find(part) != std::string::npos) return n;
  // Lines count from 1, so 0 can only mean "not found". In an expected message it would give
  // ":0:", which then fails the comparison.
  return 0;
}

TEST(AssetCheck, ShippedAssetsPass) {
  TempDir dir;
  const auto assets = test::copyShippedAssets(dir);
  const AssetCheck::Report report = AssetCheck::run(assets);
  EXPECT_TRUE(report.problems.empty()) << fmt::format("{}", fmt::join(problemTexts(assets), "\n"));
  // rfind with position 0 can match only at the very start, so this is a "starts with" test. The
  // text after the bracket is left open.
  EXPECT_EQ(report.summary.rfind("assets ok: 9 balance tables (", 0), 0u) << report.summary;
  EXPECT_NE(report.summary.find("24 prize kinds"), std::string::npos) << report.summary;
  EXPECT_NE(report.summary.find("3 string tables"), std::string::npos) << report.summary;
}

TEST(AssetCheck, StringTableProblemsNameFileAndLine) {
  struct Case {
    const char* what;
    const char* file;
    std::string from;
    std::string to;
    // A function rather than a string: the path is known only once the copy exists, and the line
    // number has to come from the file after its edit.
    std::function<std::string(const std::filesystem::path& file)> expected;
  };
  const Case cases[] = {
      {"empty text", "SystemStringTable.csv", "Normalgun,Normal Gun,", "Normalgun,,",
       [](const auto& f) {
         return fmt::format("{}:{}: 'Normalgun' has no 'en' text", f.string(), lineOf(f, "Normalgun,"));
       }},
      {"trailing space", "GoodsNameStringTable.csv", "Pinwheel,Pinwheel,", "Pinwheel,Pinwheel ,",
       [](const auto& f) {
         return fmt::format("{}:{}: 'Pinwheel' (en): expected no leading or trailing spaces", f.string(),
                            lineOf(f, "Pinwheel,"));
       }},
      {"line break", "GoodsNameStringTable.csv", "Kendama,Kendama,", "Kendama,\"Ken\ndama\",",
       [](const auto& f) {
         // The quoted cell now spans two physical lines. The message is expected to name the line
         // where the row begins, which is the one lineOf finds by its key.
         return fmt::format("{}:{}: 'Kendama' (en): expected no line breaks (the game adds its own)", f.string(),
                            lineOf(f, "Kendama,"));
       }},
      {"weapon name", "SystemStringTable.csv", "Shotgun,", "ShotGun,",
       [](const auto& f) {
         // Only the case of one letter changes, so this also shows that keys are matched
         // case-sensitively. An entry that is absent has no row, hence no line number in the
         // message.
         return fmt::format("{}: expected an entry 'Shotgun' (the name of weapon 1), found none", f.string());
       }},
      {"duplicate key", "GoodsNameStringTable.csv", "Pinwheel,", "CaramelBox,",
       [](const auto& f) {
         return fmt::format("{}:{}:1: expected each key once, found 'CaramelBox' again (first on line 2)", f.string(),
                            lineOf(f, "CaramelBox,Pinwheel"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto assets = test::copyShippedAssets(dir);
    const auto file = assets / "strings" / c.file;
    replaceInFile(file, c.from, c.to);
    const auto problems = problemTexts(assets);
    ASSERT_FALSE(problems.empty());
    // Only the first problem is compared, because one edit can have more than one effect: renaming
    // Pinwheel to CaramelBox makes a duplicate and also takes the Pinwheel entry away.
    EXPECT_EQ(problems.front(), c.expected(file)) << fmt::format("{}", fmt::join(problems, "\n"));
  }
}

TEST(AssetCheck, EveryTableNeedsEveryLocaleAndThePrizeCountsMustAgree) {
  TempDir dir;
  const auto assets = test::copyShippedAssets(dir);
  // The help table loses its Japanese column; the prize names gain a 25th prize.
  std::string enOnly = "keys,en\n";
  for (const CsvRow& row : Csv::load(assets / "strings/HelpStringTable.csv").rows) {
    if (row.fields.front().text == "keys") continue;
    // The text is quoted again, so that commas or line breaks inside it stay within one cell.
    enOnly += fmt::format("{},\"{}\"\n", row.fields[0].text, row.fields[1].text);
  }
  dir.write("assets/strings/HelpStringTable.csv", enOnly);
  // The leading line break keeps the new row apart from the last one even if the file does not end
  // in a newline. Prizes count from 0, so prize 24 is the 25th.
  std::ofstream(assets / "strings/GoodsNameStringTable.csv", std::ios::app) << "\nKite,Kite,凧,prize 24\n";
  const auto problems = problemTexts(assets);
  const std::string help = (assets / "strings/HelpStringTable.csv").string();
  const std::string goods = (assets / "tables/Entity_GoodsExpAndPointData.csv").string();
  // The whole list is compared, so both problems must come out of one run, in this order and with
  // nothing beside them.
  EXPECT_EQ(problems, (std::vector<std::string>{
                          help + ":1: expected a 'ja' column (other string tables have it), found only en",
                          goods + ":1: expected one row per prize kind (25 the prize names in GoodsNameStringTable), "
                                  "found 24 rows",
                      }));
}

// The real binary, as a designer runs it on an edited copy.
struct BinaryRun {
  // Stays -1 when the pipe cannot be opened and is set to -1 when the program dies by a signal, so
  // it never equals an exit status the tests expect.
  int status = -1;
  std::string output;
};
BinaryRun runBinary(const std::string& args) {
  // The dummy driver lets the program run without a sound device, and 2>&1 joins its error output
  // to the pipe read below. `args` goes to the shell as it is, so callers quote their own paths.
  const std::string cmd = fmt::format("SDL_AUDIODRIVER=dummy '{}/shelfshot' {} 2>&1", SHELF_BINARY_DIR, args);
  BinaryRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  // The output is read to its end first, since a program blocked on a full pipe would never exit.
  // pclose then waits for it and returns a wait status, which has to be decoded to get the exit
  // code.
  const int ws = pclose(p);
  r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
  return r;
}

TEST(AssetCheck, CommandNamesFileAndLineOfABrokenCellAndFailsOnlyThen) {
  const BinaryRun ok = runBinary("--check-assets");
  EXPECT_EQ(ok.status, 0) << ok.output;
  EXPECT_EQ(ok.output.rfind("assets ok: 9 balance tables (", 0), 0u) << ok.output;
  EXPECT_EQ(std::count(ok.output.begin(), ok.output.end(), '\n'), 1) << ok.output;

  TempDir dir;
  const auto assets = test::copyShippedAssets(dir);
  const auto shotgun = assets / "tables/Entity_ShotGunStatus.csv";
  // A typo in the price of level 3 (line 5: the header, then levels 0, 1, 2).
  const int line = 5;
  setCell(shotgun, line, 1, "4O0x");
  // And, in another table, the closing row lost: layout rules still run on the clean tables.
  const auto triple = assets / "tables/Entity_TripleChanceLevel.csv";
  const std::string tripleText = test::readFile(triple);
  // The newline count is the number of the last line as long as the file ends in a newline.
  const int lastLine = static_cast<int>(std::count(tripleText.begin(), tripleText.end(), '\n'));
  const std::string shortened = test::withLine(tripleText, lastLine, nullptr);
  std::ofstream(triple, std::ios::binary) << shortened;
  const BinaryRun bad = runBinary(fmt::format("--check-assets --assets '{}'", assets.string()));
  EXPECT_EQ(bad.status, 1) << bad.output;
  // The 3 after the line number is a character column: the row starts with "3,", so the broken
  // cell begins at the third character.
  EXPECT_NE(bad.output.find(fmt::format("{}:{}:3: NextLevelPoint: expected a whole number between -2147483648 and "
                                        "2147483647, found '4O0x",
                                        shotgun.string(), line)),
            std::string::npos)
      << bad.output;
  EXPECT_NE(bad.output.find(fmt::format("{}:{}: NextLevelPoint: expected 0 on the last row (it marks level {} as the "
                                        "highest), found ",
                                        triple.string(), lastLine - 1, lastLine - 3)),
            std::string::npos)
      << bad.output;
  EXPECT_NE(bad.output.find("2 problems in "), std::string::npos) << bad.output;
}

// The faults that must never reach a player, each with its message: --check-assets lists it,
// and the game refuses to start with the same line.
TEST(AssetCheck, LookedUpTextsAndWeaponFiguresStopTheGameWithTheCheckersMessage) {
  struct Case {
    const char* what;
    std::function<std::string(const std::filesystem::path& assets)> breakIt;  // returns the expected line
  };
  // lineOf matches anywhere in a line, so `start` must not turn up in an earlier row. A null
  // replacement makes withLine drop the line.
  auto dropRow = [](const std::filesystem::path& file, const std::string& start) {
    const int line = lineOf(file, start);
    EXPECT_GT(line, 0) << start;
    const std::string text = test::withLine(test::readFile(file), line, nullptr);
    std::ofstream(file, std::ios::binary) << text;
  };
  const Case cases[] = {
      {"interface text deleted",
       [&](const auto& a) {
         const auto f = a / "strings/SystemStringTable.csv";
         dropRow(f, "Loading,");
         return f.string() + ": expected an entry 'Loading' (looked up by StaminaManager.cpp), found none";
       }},
      {"panel caption deleted",
       [&](const auto& a) {
         const auto f = a / "strings/SystemStringTable.csv";
         dropRow(f, "Terms-Agree,");
         return f.string() + ": expected an entry 'Terms-Agree' (looked up by Panels.cpp), found none";
       }},
      {"prize name deleted",
       [&](const auto& a) {
         const auto f = a / "strings/GoodsNameStringTable.csv";
         dropRow(f, "Kendama,");
         return f.string() + ": expected an entry 'Kendama' (the name of prize 6), found none";
       }},
      {"help page deleted",
       [&](const auto& a) {
         const auto f = a / "strings/HelpStringTable.csv";
         dropRow(f, "2-3,");
         // The key counts pages from 0 and the message from 1, so "2-3" is page 4.
         return f.string() + ": expected an entry '2-3' (page 4 of help topic 2, which has a picture), found none";
       }},
      {"Japanese text emptied",
       [](const auto& a) {
         const auto f = a / "strings/SystemStringTable.csv";
         replaceInFile(f, "NotificationTitle-BulletMax,Bullets full!,弾が満タンです！,",
                       "NotificationTitle-BulletMax,Bullets full!,,");
         return fmt::format("{}:{}: 'NotificationTitle-BulletMax' has no 'ja' text", f.string(),
                            lineOf(f, "NotificationTitle-BulletMax,"));
       }},
      {"system table missing",
       [](const auto& a) {
         const auto f = a / "strings/SystemStringTable.csv";
         std::filesystem::remove(f);
         return f.string() + ": expected this string table (the game looks texts up in it), found no file";
       }},
      {"launch speed of a rifle",
       [](const auto& a) {
         const auto f = a / "tables/Entity_NormalGunStatus.csv";
         // Only the speed changes; the row keeps its weight of 0.02, and 1e20 / 0.02 gives the
         // 5e+21 in the message.
         setCell(f, 3, 2, "1e20");
         return f.string() +
                ":3: BulletSpeed / BulletWeight: expected a launch speed from 1 to 100 m/s, found 5e+21 m/s "
                "(1e+20 / 0.02)";
       }},
      {"a weightless cork",
       [](const auto& a) {
         const auto f = a / "tables/Entity_ShotGunStatus.csv";
         setCell(f, 4, 3, "1e-30");
         return f.string() + ":4: BulletWeight: expected a projectile mass from 0.001 to 0.5 kg, found 1e-30";
       }},
      {"a cannonball",
       [](const auto& a) {
         const auto f = a / "tables/Entity_MachineGunStatus.csv";
         // 300 / 40 is 7.5 m/s, well inside the launch speed limits, so only the limit on the mass
         // can catch this row.
         setCell(f, 2, 2, "300");
         setCell(f, 2, 3, "40");
         return f.string() + ":2: BulletWeight: expected a projectile mass from 0.001 to 0.5 kg, found 40";
       }},
      // Every figure of one pull of the trigger is bounded, shots and bullets alike.
      {"a burst of two billion",
       [](const auto& a) {
         const auto f = a / "tables/Entity_MachineGunStatus.csv";
         // The largest 32-bit int still reads as a valid whole number, so it is the range rule
         // that has to reject it.
         setCell(f, 3, 4, "2147483647");
         return f.string() + ":3: NumberOfShot: expected 1 to 100 per trigger, found 2147483647";
       }},
      {"a trigger that costs two billion bullets",
       [](const auto& a) {
         const auto f = a / "tables/Entity_ShotGunStatus.csv";
         setCell(f, 2, 5, "2147483647");
         return f.string() + ":2: NumberOfDecrease: expected 1 to 100 per trigger, found 2147483647";
       }},
      {"bursts repeated two billion times",
       [](const auto& a) {
         const auto f = a / "tables/Entity_ShotMachineGunStatus.csv";
         // The same cell index as in the shotgun case above, but in this table the column is
         // NumberOfTimes.
         setCell(f, 2, 5, "2147483647");
         return f.string() + ":2: NumberOfTimes: expected 1 to 100 per trigger, found 2147483647";
       }},
      // What the checker rejects the game refuses too, looked up or not.
      {"a prize name with a trailing space",
       [](const auto& a) {
         const auto f = a / "strings/GoodsNameStringTable.csv";
         replaceInFile(f, "Pinwheel,Pinwheel,", "Pinwheel,Pinwheel ,");
         return fmt::format("{}:{}: 'Pinwheel' (en): expected no leading or trailing spaces", f.string(),
                            lineOf(f, "Pinwheel,"));
       }},
      {"a gigatexel shadow map",
       [](const auto& a) {
         const auto f = a / "settings.toml";
         replaceInFile(f, "shadow_map_size = 1024", "shadow_map_size = 1073741824");
         // Column 19 is where the value starts, after the 18 characters of "shadow_map_size = ".
         return fmt::format("{}:{}:19: render.shadow_map_size is 1073741824; expected a whole number from 256 to 8192",
                            f.string(), lineOf(f, "shadow_map_size ="));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto assets = test::copyShippedAssets(dir);
    // Has to come before both program runs: the call edits the copy as well as returning the
    // expected line.
    const std::string expected = c.breakIt(assets);
    const BinaryRun check = runBinary(fmt::format("--check-assets --assets '{}'", assets.string()));
    EXPECT_EQ(check.status, 1) << check.output;
    EXPECT_EQ(std::count(check.output.begin(), check.output.end(), '\n') >= 2, true) << check.output;
    // The added newline pins the end of the message, so a longer line with the same beginning does
    // not pass.
    EXPECT_NE(check.output.find(expected + "\n"), std::string::npos) << "expected: " << expected << "\n"
                                                                     << check.output;
    // The frame limit ends a game that starts in spite of the fault, and the data directory keeps
    // its save inside the temporary folder.
    const BinaryRun game = runBinary(
        fmt::format("--headless --frames 2 --assets '{}' --data-dir '{}'", assets.string(), (dir / "save").string()));
    // The game's refusal has its own exit status, 2, apart from the checker's 1.
    EXPECT_EQ(game.status, 2) << game.output;
    EXPECT_NE(game.output.find(expected), std::string::npos) << "expected: " << expected << "\n" << game.output;
  }
}

}  // namespace
}  // namespace shelf

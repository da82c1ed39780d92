#include "engine/data/Settings.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/DataError.h"
#include "engine/data/TempDir.h"

namespace shelf {
namespace {

constexpr std::string_view kBase =
    "[net]\n"
    "time_servers = [\"a.example\", \"b.example\"]\n"
    "time_port = 123\n"
    "timeout_seconds = 2.0\n"
    "[web]\n"
    "terms_url = \"web/terms.html\"\n";

TEST(Settings, OverrideFileReplacesKeyByKey) {
  test::TempDir dir;
  const auto base = dir.write("settings.toml", kBase);
  const auto over = dir.write("local.toml", "[net]\ntime_port = 12300\ntimeout_seconds = 1\n");
  const Settings s = Settings::load(base, over);
  EXPECT_EQ(s.getInt("net.time_port", 0), 12300);
  EXPECT_DOUBLE_EQ(s.getFloat("net.timeout_seconds", 0.0), 1.0);  // an integer serves as a number
  EXPECT_EQ(s.getStringList("net.time_servers", {}), (std::vector<std::string>{"a.example", "b.example"}));
  EXPECT_EQ(s.getString("web.terms_url", ""), "web/terms.html");
  EXPECT_EQ(s.origin("net.time_port"), over.string() + ":2");
  EXPECT_EQ(s.origin("web.terms_url"), base.string() + ":6");
  EXPECT_EQ(s.getInt("net.missing", 42), 42);
  EXPECT_FALSE(s.has("net.missing"));
}

TEST(Settings, WrongTypeLogsFileLineAndKeyAndGivesTheDefault) {
  Settings s;
  s.addLayer(kBase, "base.toml");
  s.addLayer("[net]\ntime_port = \"123\"\ntime_servers = [\"ok\", 5]\n[web]\nterms_url = 3000000000\n", "over.toml");
  LogCapture log;
  EXPECT_EQ(s.getInt("net.time_port", 7), 7);
  EXPECT_EQ(s.getStringList("net.time_servers", {"d"}), std::vector<std::string>{"d"});
  EXPECT_EQ(s.getInt("web.terms_url", 8), 8);
  EXPECT_EQ(s.getString("web.terms_url", "x"), "x");
  EXPECT_EQ(log.texts(),
            (std::vector<std::string>{
                "over.toml:2: setting 'net.time_port': expected an integer, found a string; using the default",
                "over.toml:3: setting 'net.time_servers': expected an array of strings, found an integer at index 1; "
                "using the default",
                "over.toml:5: setting 'web.terms_url': expected an integer in the 32-bit range, found an integer; "
                "using the default",
                "over.toml:5: setting 'web.terms_url': expected a string, found an integer; using the default",
            }));
}

TEST(Settings, BadTomlAndMissingFilesAreLoadErrors) {
  test::TempDir dir;
  const auto bad = dir.write("bad.toml", "[net]\ntime_port = = 5\n");
  try {
    Settings::load(bad);
    FAIL() << "no error";
  } catch (const DataError& e) {
    EXPECT_EQ(e.file(), bad.string());
    EXPECT_EQ(e.line(), 2);
    EXPECT_GT(e.column(), 0);
    EXPECT_NE(e.message().find("expected valid TOML"), std::string::npos) << e.what();
  }
  const auto base = dir.write("settings.toml", kBase);
  EXPECT_THROW(Settings::load(base, dir / "nope.toml"), DataError);
}

TEST(Settings, OverrideKeysUnknownToTheBaseAreWarnedAbout) {
  test::TempDir dir;
  const auto base = dir.write("settings.toml", kBase);
  const auto over = dir.write("o.toml", "[net]\ntme_port = 1\n");
  LogCapture log;
  const Settings s = Settings::load(base, over);
  EXPECT_TRUE(log.has(over.string() + ":2: setting 'net.tme_port' is not in the base settings (a typing error?)"));
  EXPECT_EQ(s.getInt("net.time_port", 0), 123);
}

TEST(Settings, ShippedSettingsLoadAndPointAtShippedPages) {
  const std::filesystem::path assets = std::filesystem::path(SHELF_SOURCE_DIR) / "assets";
  const Settings s = Settings::load(assets / "settings.toml");
  EXPECT_FALSE(s.getStringList("net.time_servers", {}).empty());
  EXPECT_EQ(s.getInt("net.time_port", 0), 123);
  EXPECT_GT(s.getFloat("http.timeout_seconds", 0.0), 0.0);
  EXPECT_FALSE(s.getString("http.time_url", "").empty());
  for (const char* key : {"web.terms_url", "web.contact_url"}) {
    const std::string page = s.getString(key, "");
    EXPECT_TRUE(std::filesystem::is_regular_file(assets / page)) << key << " = " << page;
  }
}

TEST(Settings, CurrentInstanceIsReplaceable) {
  Settings s;
  s.addLayer("a = 1\n", "a.toml");
  const Settings* previous = Settings::setCurrent(&s);
  EXPECT_EQ(Settings::current().getInt("a", 0), 1);
  Settings::setCurrent(previous);
  EXPECT_EQ(Settings::current().getInt("a", 0), 0);
}

TEST(Assets, RootDefaultsBesideTheExecutableAndResolvesPagesToFileUrls) {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  EXPECT_EQ(Assets::defaultRoot(),
            std::filesystem::path(std::string(exe, static_cast<size_t>(n))).parent_path() / "assets");
  EXPECT_EQ(Assets::root(), Assets::defaultRoot());

  const std::filesystem::path saved = Assets::root();
  Assets::setRoot("/opt/booth data/assets/../assets");
  EXPECT_EQ(Assets::root(), "/opt/booth data/assets");
  EXPECT_EQ(Assets::path("tables/x.csv"), "/opt/booth data/assets/tables/x.csv");
  EXPECT_EQ(Assets::resolveUrl("web/terms.html"), "file:///opt/booth%20data/assets/web/terms.html");
  EXPECT_EQ(Assets::resolveUrl("https://example.org/a?b=c"), "https://example.org/a?b=c");
  EXPECT_EQ(Assets::resolveUrl("file:///tmp/x.html"), "file:///tmp/x.html");
  Assets::setRoot(saved);
}

}  // namespace
}  // namespace shelf

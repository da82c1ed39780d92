#include <gtest/gtest.h>

#include "engine/net/ClockSettings.h"

namespace shelf {
namespace {

TEST(TimeServerParseTest, AcceptsHostsPortsAndBracketedIpv6) {
  struct Case {
    const char* text;
    const char* host;
    uint16_t port;
  };
  for (const Case& c :
       {Case{"pool.ntp.org", "pool.ntp.org", 123}, Case{"time.example:11123", "time.example", 11123},
        Case{"127.0.0.1:65535", "127.0.0.1", 65535}, Case{"[::1]:123", "::1", 123}, Case{"[::1]:4123", "::1", 4123},
        Case{"[::1]", "::1", 123}, Case{"fe80::1", "fe80::1", 123}, Case{"[fe80::1%lo]:9", "fe80::1%lo", 9}}) {
    SCOPED_TRACE(c.text);
    std::string error;
    const auto server = parseTimeServer(c.text, 123, &error);
    ASSERT_TRUE(server) << error;
    EXPECT_EQ(server->host, c.host);
    EXPECT_EQ(server->port, c.port);
    // What the log prints parses back to the same server.
    EXPECT_EQ(parseTimeServer(server->text()), server);
  }
  EXPECT_EQ(parseTimeServer("ntp.local", 4000)->port, 4000) << "the default port applies without one";
}

TEST(TimeServerParseTest, RejectsMalformedTextNamingTheProblem) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c :
       {Case{"", "empty"}, Case{"host:", "port \"\""}, Case{"host:0", "port \"0\""},
        Case{"host:65536", "port \"65536\""}, Case{"host:12ab", "port \"12ab\""}, Case{":123", "missing host"},
        Case{"[::1", "missing ']'"}, Case{"[::1]123", "expected ':PORT'"}, Case{"[]:123", "empty address"},
        Case{"bad host", "unexpected character ' '"}, Case{"host;rm:1", "unexpected character ';'"}}) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(parseTimeServer(c.text, 123, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    if (*c.text) {
      EXPECT_NE(error.find(c.text), std::string::npos) << "names the text: " << error;
    }
  }
}

TEST(ClockSettingsTest, ParsesClockSourceAndValidatesEveryField) {
  EXPECT_EQ(parseClockSource("ntp"), ClockSourceKind::Ntp);
  EXPECT_EQ(parseClockSource("device"), ClockSourceKind::Device);
  EXPECT_EQ(parseClockSource("http"), ClockSourceKind::Http);
  EXPECT_FALSE(parseClockSource("Device"));

  EXPECT_EQ(validateClockSettings(ClockSettings{}), "") << "the defaults are usable";
  struct Case {
    void (*change)(ClockSettings&);
    const char* field;
  };
  for (const Case& c : {Case{[](ClockSettings& s) { s.servers.clear(); }, "no time server"},
                        Case{[](ClockSettings& s) { s.timeoutSeconds = 0; }, "timeoutSeconds"},
                        Case{[](ClockSettings& s) { s.maxFailures = 0; }, "maxFailures"},
                        Case{[](ClockSettings& s) { s.resyncSeconds = 14.9; }, "resyncSeconds 14.9"},
                        Case{[](ClockSettings& s) { s.retrySeconds = -1; }, "retrySeconds"},
                        Case{[](ClockSettings& s) {
                               s.source = ClockSourceKind::Http;
                               s.timeUrl = "file:///etc/hostname";
                             },
                             "time URL"}}) {
    ClockSettings s;
    c.change(s);
    EXPECT_NE(validateClockSettings(s).find(c.field), std::string::npos) << validateClockSettings(s);
  }
  ClockSettings offline;
  offline.source = ClockSourceKind::Device;
  offline.servers.clear();
  EXPECT_EQ(validateClockSettings(offline), "") << "the device clock needs no server";
}

}  // namespace
}  // namespace shelf

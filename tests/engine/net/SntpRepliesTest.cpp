// The client's checks on server replies, against a scripted NTP server on loopback.
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "engine/core/Log.h"
#include "engine/net/RealtimeClient.h"
#include "engine/net/ServiceTime.h"

namespace shelf {
namespace {

// Bad replies carry a clock a day ahead, so a reply that slipped through would show at once.
constexpr double kForgedOffset = 86400.0;

struct BadReply {
  const char* name;
  std::function<void(test::FakeReply&)> shape;
  const char* check;  // the failed check, named in an error line; null when the packet never reached us
  const char* cause;  // in the reported disconnection
};

void PrintTo(const BadReply& c, std::ostream* os) { *os << c.name; }

class SntpRepliesTest : public ::testing::TestWithParam<BadReply> {};

TEST_P(SntpRepliesTest, RejectsLogsAndNeverUsesTheReply) {
  const BadReply& c = GetParam();
  test::FakeNtpServer server(c.shape, kForgedOffset);
  LogCapture log;
  ClockSettings settings;
  settings.servers = {{"127.0.0.1", server.port()}};
  settings.timeoutSeconds = 0.5;
  settings.maxFailures = 1;
  RealtimeClient client;
  std::string cause;
  bool connected = false;
  client.setConnectedHandler([&] { connected = true; });
  client.setDisconnectedHandler([&](std::string why) { cause = std::move(why); });
  ASSERT_TRUE(client.connect(settings));

  ASSERT_TRUE(test::pollUntil([&] { client.poll(); }, [&] { return !cause.empty(); }, 5.0));
  EXPECT_FALSE(connected);
  EXPECT_FALSE(client.isConnected());
  EXPECT_EQ(client.serverTime(), 0.0);
  EXPECT_EQ(server.requests(), 1);
  EXPECT_NE(cause.find(c.cause), std::string::npos) << cause;
  if (c.check) {
    const std::string where = fmt::format("time server 127.0.0.1:{}: reply rejected: ", server.port());
    int named = 0;
    for (const LogCapture::Line& line : log.lines()) {
      if (line.level == LogLevel::Error && line.text.find(where) == 0 && line.text.find(c.check) != std::string::npos) ++named;
    }
    EXPECT_EQ(named, 1) << "one error line names the server and \"" << c.check << "\"";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, SntpRepliesTest,
    ::testing::Values(
        BadReply{"WrongOriginate", [](test::FakeReply& r) { r.packet.originateTime ^= 0x10000; },
                 "originate timestamp", "no reply within"},
        BadReply{"ClientMode", [](test::FakeReply& r) { r.packet.mode = 3; }, "mode 3 (expected 4, server)", "mode 3"},
        BadReply{"BroadcastMode", [](test::FakeReply& r) { r.packet.mode = 5; }, "mode 5", "mode 5"},
        BadReply{"Version2", [](test::FakeReply& r) { r.packet.version = 2; }, "version 2 (expected 3 or 4)",
                 "version 2"},
        BadReply{"KissOfDeath",
                 [](test::FakeReply& r) {
                   r.packet.stratum = 0;
                   r.packet.leap = 3;
                   r.packet.referenceId = 0x52415445;  // "RATE"
                 },
                 "kiss-o'-death (stratum 0, code RATE)", "kiss-o'-death"},
        BadReply{"Stratum16", [](test::FakeReply& r) { r.packet.stratum = 16; }, "stratum 16", "stratum 16"},
        BadReply{"LeapIndicator3", [](test::FakeReply& r) { r.packet.leap = 3; }, "leap indicator 3",
                 "leap indicator 3"},
        BadReply{"ZeroTransmit", [](test::FakeReply& r) { r.packet.transmitTime = 0; }, "zero transmit timestamp",
                 "zero transmit timestamp"},
        BadReply{"Truncated", [](test::FakeReply& r) { r.length = 47; }, "truncated packet (47 bytes",
                 "truncated packet"},
        BadReply{"FromAnotherPort", [](test::FakeReply& r) { r.fromOtherPort = true; }, nullptr, "no reply within"},
        BadReply{"Silent", [](test::FakeReply& r) { r.silent = true; }, nullptr, "no reply within 0.5 s"}),
    [](const ::testing::TestParamInfo<BadReply>& row) { return std::string(row.param.name); });

// A forged packet that arrives first must not spoil the real answer behind it.
TEST(SntpForgedReplyTest, IgnoresAStrayPacketAndTakesTheRealReply) {
  test::FakeNtpServer server([](test::FakeReply& r) {
    NtpPacket forged = r.packet;
    forged.originateTime += 1;
    forged.receiveTime = forged.transmitTime = serviceSecondsToNtp(deviceServiceSeconds() + kForgedOffset);
    r.before.push_back(forged);
  });
  LogCapture log;
  ClockSettings settings;
  settings.servers = {{"127.0.0.1", server.port()}};
  settings.timeoutSeconds = 2.0;
  RealtimeClient client;
  ASSERT_TRUE(client.connect(settings));
  ASSERT_TRUE(test::pollUntil([&] { client.poll(); }, [&] { return client.isConnected(); }, 5.0));
  EXPECT_NEAR(client.serverTime(), deviceServiceSeconds(), 1.0);
  EXPECT_EQ(log.countContaining("reply rejected: originate timestamp"), 1);
}

// Every server sent a kiss-o'-death: nobody is left to ask, and the game hears so at once.
TEST(SntpKissOfDeathTest, StopsAskingAndReportsWhenNoServerIsLeft) {
  auto kiss = [](test::FakeReply& r) {
    r.packet.stratum = 0;
    r.packet.referenceId = 0x44454e59;  // "DENY"
  };
  test::FakeNtpServer a(kiss), b(kiss);
  LogCapture log;
  ClockSettings settings;
  settings.servers = {{"127.0.0.1", a.port()}, {"127.0.0.1", b.port()}};
  settings.timeoutSeconds = 0.5;
  settings.maxFailures = 5;
  settings.retrySeconds = 0.0;
  RealtimeClient client;
  std::string cause;
  client.setDisconnectedHandler([&](std::string why) { cause = std::move(why); });
  ASSERT_TRUE(client.connect(settings));
  ASSERT_TRUE(test::pollUntil([&] { client.poll(); }, [&] { return !cause.empty(); }, 5.0));
  EXPECT_NE(cause.find("kiss-o'-death"), std::string::npos) << cause;
  EXPECT_EQ(log.countContaining("no longer asked after its kiss-o'-death"), 2);
  for (int i = 0; i < 50; ++i) client.poll();
  EXPECT_EQ(a.requests(), 1);
  EXPECT_EQ(b.requests(), 1);
  EXPECT_EQ(client.serverTime(), 0.0);
}

}  // namespace
}  // namespace shelf

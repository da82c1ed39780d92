// The client's checks on server replies, against a scripted NTP server on loopback.
#include <gtest/gtest.h>

#include <cmath>

#include "NetTestSupport.h"
#include "engine/core/Log.h"
#include "engine/net/RealtimeClient.h"
#include "engine/net/ServiceTime.h"

namespace shelf {
namespace {

// Bad replies carry a clock a day ahead, so a reply that slipped through would show at once.
constexpr double kForgedOffset = 86400.0;

// An RFC 7822 extension field of `length` bytes (type 0x0104, zero padding).
std::vector<uint8_t> extensionField(size_t length) {
  // The length counts the four header bytes and must be at least 4. It is stored high byte first:
  // 28 becomes 0x00 0x1c. Multiples of 4 are not enforced, because one row needs a field of 30.
  std::vector<uint8_t> f(length, 0);
  f[0] = 0x01;
  f[1] = 0x04;
  f[2] = uint8_t(length >> 8);
  f[3] = uint8_t(length);
  return f;
}

// The left operand is taken by value, so the sum is a new vector and several trailers can be
// chained in one expression.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One row of the table below. The check text is looked for in the log and the cause text in the
// disconnection; they differ where a rejected packet does not end the exchange, as with a wrong
// originate timestamp, which is logged while the client waits on until its time-out.
struct BadReply {
  const char* name;
  std::function<void(test::FakeReply&)> shape;
  const char* check;  // the failed check, named in an error line; null when the packet never reached us
  const char* cause;  // in the reported disconnection
};

// GoogleTest finds this overload by the argument's type and prints the row's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const BadReply& c, std::ostream* os) { *os << c.name; }

class SntpRepliesTest : public ::testing::TestWithParam<BadReply> {};

// Runs one exchange against a server that spoils its reply in the row's way, then checks that the
// client reported the failure, kept its time at 0 and logged the reason.
TEST_P(SntpRepliesTest, RejectsLogsAndNeverUsesTheReply) {
  const BadReply& c = GetParam();
  test::FakeNtpServer server(c.shape, kForgedOffset);
  LogCapture log;
  ClockSettings settings;
  settings.servers = {{"127.0.0.1", server.port()}};
  settings.timeoutSeconds = 0.5;
  // The first failed exchange is enough to report a disconnection, so the cause seen below belongs
  // to the spoiled reply and not to a later try.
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
  // Polling ends as soon as the cause is set, so a second request here would mean that the client
  // asked again before reporting.
  EXPECT_EQ(server.requests(), 1);
  EXPECT_NE(cause.find(c.cause), std::string::npos) << cause;
  // Rows with a null check send nothing that reaches the client's socket from the server's port,
  // so there is no rejection line to look for.
  if (c.check) {
    const std::string where = fmt::format("time server 127.0.0.1:{}: reply rejected: ", server.port());
    int named = 0;
    for (const LogCapture::Line& line : log.lines()) {
      // The prefix must start the line, which ties the error to this server's port; the check text
      // may stand anywhere after it.
      if (line.level == LogLevel::Error && line.text.find(where) == 0 && line.text.find(c.check) != std::string::npos)
        ++named;
    }
    EXPECT_EQ(named, 1) << "one error line names the server and \"" << c.check << "\"";
  }
}

// Each row starts from a correct reply and changes only what its check needs. The sizes in the
// messages include the 48-byte header: 952 zero bytes make a 1000-byte packet whose first
// extension field claims 0 bytes, and a 16-byte trailer makes 64.
INSTANTIATE_TEST_SUITE_P(
    Checks, SntpRepliesTest,
    ::testing::Values(
        BadReply{"WrongOriginate", [](test::FakeReply& r) { r.packet.originateTime ^= 0x10000; }, "originate timestamp",
                 "no reply within"},
        BadReply{"ClientMode", [](test::FakeReply& r) { r.packet.mode = 3; }, "mode 3 (expected 4, server)", "mode 3"},
        BadReply{"BroadcastMode", [](test::FakeReply& r) { r.packet.mode = 5; }, "mode 5", "mode 5"},
        BadReply{"Version2", [](test::FakeReply& r) { r.packet.version = 2; }, "version 2 (expected 3 or 4)",
                 "version 2"},
        BadReply{"KissOfDeath",
                 [](test::FakeReply& r) {
                   // Leap 3 has a row of its own further down; with both set, the kiss-o'-death
                   // must be what gets reported.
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
        // RFC 5905's MAXDIST of 1.5 s on root delay / 2 + root dispersion (16.16 seconds).
        BadReply{"RootDispersion65535s", [](test::FakeReply& r) { r.packet.rootDispersion = 0xffff0000u; },
                 "root distance 65535.000 s", "root distance"},
        BadReply{"HugeRootDelay", [](test::FakeReply& r) { r.packet.rootDelay = 0xffffffffu; },
                 "root delay 65536.000 s / 2", "root distance"},
        BadReply{"RootDistanceJustPastMaxDist",
                 [](test::FakeReply& r) {
                   // In 16.16 seconds 0x20000 is 2 s, which counts half, and 0x8100 is 33024 /
                   // 65536 = 0.504 s. The distance is 1 + 0.504 = 1.504 s, just over the limit of
                   // 1.5 s.
                   r.packet.rootDelay = 0x20000u;               // 2 s
                   r.packet.rootDispersion = 0x8000u + 0x100u;  // 0.5 s and a little
                 },
                 "root distance 1.504 s", "root distance"},
        BadReply{"TransmitBeforeReceive",
                 [](test::FakeReply& r) { r.packet.transmitTime = r.packet.receiveTime - (uint64_t(1) << 32); },
                 "is before the receive timestamp", "before the receive timestamp"},
        BadReply{"Truncated", [](test::FakeReply& r) { r.length = 47; }, "truncated packet (47 bytes",
                 "truncated packet"},
        BadReply{"Oversized", [](test::FakeReply& r) { r.trailer.assign(1000 - NtpPacket::kSize, 0); },
                 "malformed 1000-byte packet: extension field at byte 48 claims 0 bytes", "malformed 1000-byte"},
        BadReply{"LongerThanAnyReply", [](test::FakeReply& r) { r.trailer.assign(1500 - NtpPacket::kSize, 0); },
                 "oversized packet (1500 bytes", "oversized packet"},
        BadReply{"OddMacSize", [](test::FakeReply& r) { r.trailer.assign(16, 0xab); },
                 "16 bytes after the 48 of header and extension fields (expected none, 4, 20 or 24)",
                 "malformed 64-byte"},
        BadReply{"FieldOverrunsPacket",
                 [](test::FakeReply& r) {
                   r.trailer = extensionField(28);
                   // Only the low length byte changes, the high one being 0 already: the field
                   // claims 64 bytes where 28 follow the header, in a packet of 48 + 28 = 76.
                   r.trailer[3] = 64;
                 },
                 "extension field at byte 48 claims 64 bytes", "malformed 76-byte"},
        BadReply{"FieldNotAMultipleOf4", [](test::FakeReply& r) { r.trailer = extensionField(30); }, "claims 30 bytes",
                 "malformed 78-byte"},
        BadReply{"FromAnotherPort", [](test::FakeReply& r) { r.fromOtherPort = true; }, nullptr, "no reply within"},
        BadReply{"Silent", [](test::FakeReply& r) { r.silent = true; }, nullptr, "no reply within 0.5 s"}),
    [](const ::testing::TestParamInfo<BadReply>& row) { return std::string(row.param.name); });

// A forged packet that arrives first must not spoil the real answer behind it.
TEST(SntpForgedReplyTest, IgnoresAStrayPacketAndTakesTheRealReply) {
  test::FakeNtpServer server([](test::FakeReply& r) {
    NtpPacket forged = r.packet;
    // One unit is the smallest step of the timestamp, 2^-32 s, so the originate check has to
    // compare every bit.
    forged.originateTime += 1;
    // Both times move together, so the transmit time does not fall before the receive time and the
    // originate timestamp stays the only thing wrong.
    forged.receiveTime = forged.transmitTime = serviceSecondsToNtp(deviceServiceSeconds() + kForgedOffset);
    // Sent ahead of the real reply and from the same port, so the sender's address cannot give it
    // away.
    r.before.push_back(forged);
  });
  LogCapture log;
  ClockSettings settings;
  settings.servers = {{"127.0.0.1", server.port()}};
  settings.timeoutSeconds = 3.0;  // a good reply; only a busy machine delays it
  RealtimeClient client;
  ASSERT_TRUE(client.connect(settings));
  ASSERT_TRUE(test::pollUntil([&] { client.poll(); }, [&] { return client.isConnected(); }, 20.0));
  EXPECT_NEAR(client.serverTime(), deviceServiceSeconds(), 1.0);
  // Exactly one rejection: the stray packet was refused and the genuine one behind it was taken.
  EXPECT_EQ(log.countContaining("reply rejected: originate timestamp"), 1);
}

// Every server sent a kiss-o'-death: nobody is left to ask, and the game hears so at once.
TEST(SntpKissOfDeathTest, StopsAskingAndReportsWhenNoServerIsLeft) {
  // Captures nothing, so both servers can run their copies on their own threads without sharing
  // state.
  auto kiss = [](test::FakeReply& r) {
    r.packet.stratum = 0;
    r.packet.referenceId = 0x44454e59;  // "DENY"
  };
  test::FakeNtpServer a(kiss), b(kiss);
  LogCapture log;
  ClockSettings settings;
  settings.servers = {{"127.0.0.1", a.port()}, {"127.0.0.1", b.port()}};
  settings.timeoutSeconds = 0.5;
  // More failures than there are servers, so two refusals alone cannot reach this count; the
  // report has to come from having no server left.
  settings.maxFailures = 5;
  settings.retrySeconds = 0.0;
  RealtimeClient client;
  std::string cause;
  client.setDisconnectedHandler([&](std::string why) { cause = std::move(why); });
  ASSERT_TRUE(client.connect(settings));
  ASSERT_TRUE(test::pollUntil([&] { client.poll(); }, [&] { return !cause.empty(); }, 5.0));
  EXPECT_NE(cause.find("kiss-o'-death"), std::string::npos) << cause;
  EXPECT_EQ(log.countContaining("no longer asked after its kiss-o'-death"), 2);
  // Keeps polling after the report: the request counts below must still be 1 each, which shows
  // that neither server is asked again.
  for (int i = 0; i < 50; ++i) client.poll();
  EXPECT_EQ(a.requests(), 1);
  EXPECT_EQ(b.requests(), 1);
  EXPECT_EQ(client.serverTime(), 0.0);
}

// Well-formed replies with more than the header: extension fields and MACs of the sizes a
// server may send. Each is used, on the server's clock.
TEST(SntpWellFormedRepliesTest, AcceptsExtensionFieldsMacSizesAndTheEdgesOfTheTimeChecks) {
  // The trailer follows the whole header; the change, where there is one, edits the header itself.
  struct Shape {
    const char* name;
    std::vector<uint8_t> trailer;
    std::function<void(NtpPacket&)> change;
  };
  // The MAC rows use the three trailer sizes that the OddMacSize message lists: 4, 20 and 24
  // bytes. The combined row adds 16 + 32 + 20 = 68 bytes, so its packet is 116 long.
  const Shape shapes[] = {
      {"crypto-NAK", std::vector<uint8_t>(4, 0), {}},
      {"MD5 MAC", std::vector<uint8_t>(20, 0x5a), {}},
      {"SHA-1 MAC", std::vector<uint8_t>(24, 0x5a), {}},
      {"extension field", extensionField(28), {}},
      {"two fields and a MAC", extensionField(16) + extensionField(32) + std::vector<uint8_t>(20, 0x5a), {}},
      {"root distance exactly 1.5 s",
       {},
       [](NtpPacket& p) {
         // Each value is 1 s in 16.16 form, giving 1 / 2 + 1 = 1.5 s. This must pass, so the limit
         // itself is allowed, while the 1.504 s row above is refused.
         p.rootDelay = 0x10000u;
         p.rootDispersion = 0x10000u;
       }},
      {"transmitted in the instant of arrival", {}, [](NtpPacket& p) { p.transmitTime = p.receiveTime; }},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    // The callback holds the loop's shape by reference; the server is destroyed, and its thread
    // joined, at the end of each pass.
    test::FakeNtpServer server(
        [&](test::FakeReply& r) {
          r.trailer = shape.trailer;
          // Calling an empty std::function would throw, and most rows leave it empty.
          if (shape.change) shape.change(r.packet);
        },
        30.0);
    ClockSettings settings;
    settings.servers = {{"127.0.0.1", server.port()}};
    settings.timeoutSeconds = 3.0;  // a good reply; only a busy machine delays it
    RealtimeClient client;
    ASSERT_TRUE(client.connect(settings));
    ASSERT_TRUE(test::pollUntil([&] { client.poll(); }, [&] { return client.isConnected(); }, 20.0));
    // The 30 s offset is far outside the 1 s tolerance, so a client that fell back on the device
    // clock would fail here.
    EXPECT_NEAR(client.serverTime(), deviceServiceSeconds() + 30.0, 1.0);
  }
}

// The device clock is not trusted, so a server far from it still wins; the log keeps both
// values once, so a player's odd bullet count can be explained.
TEST(SntpWellFormedRepliesTest, AServerTimeFarFromTheDeviceClockIsUsedAndLoggedOnce) {
  // Two offsets lie beyond a day, one on each side, and must be logged; the hour lies within it
  // and must not be.
  for (const double offset : {2.5 * 86400.0, -3.0 * 86400.0, 3600.0}) {
    SCOPED_TRACE(offset);
    test::FakeNtpServer server({}, offset);
    LogCapture log;
    ClockSettings settings;
    settings.servers = {{"127.0.0.1", server.port()}};
    settings.timeoutSeconds = 3.0;  // a good reply; only a busy machine delays it
    settings.resyncSeconds = kMinPollSeconds;
    RealtimeClient client;
    ASSERT_TRUE(client.connect(settings));
    ASSERT_TRUE(test::pollUntil([&] { client.poll(); }, [&] { return client.isConnected(); }, 20.0));
    EXPECT_NEAR(client.serverTime(), deviceServiceSeconds() + offset, 1.0);
    const bool far = std::fabs(offset) > 86400.0;
    int named = 0;
    // Of the expected seconds only the first seven characters are matched. With a nine-digit value
    // that leaves the last two digits free, so the short time between the log line and this check
    // seldom matters.
    for (const LogCapture::Line& line : log.lines()) {
      if (line.text.find("realtime clock: the server time ") != 0) continue;
      ++named;
      EXPECT_NE(line.text.find(offset > 0 ? "days ahead of the device clock" : "days behind the device clock"),
                std::string::npos)
          << line.text;
      // Both clocks, as seconds and as dates.
      EXPECT_NE(line.text.find(fmt::format("{:.0f} s (", deviceServiceSeconds() + offset).substr(0, 7)),
                std::string::npos)
          << line.text;
    }
    // Counts matching lines over the whole capture, so a repeated message fails as well as a
    // missing one.
    EXPECT_EQ(named, far ? 1 : 0);
  }
}

}  // namespace
}  // namespace shelf

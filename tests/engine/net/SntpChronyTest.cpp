// The SNTP client against a real chronyd on loopback.
#include <gtest/gtest.h>

#include <memory>

#include "NetTestSupport.h"
#include "engine/core/Log.h"
#include "engine/net/RealtimeClient.h"
#include "engine/net/ServiceTime.h"
#include "engine/net/SntpClock.h"

namespace shelf {
namespace {

class SntpChronyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (test::ChronyServer::executable().empty()) return;
    s_server = std::make_unique<test::ChronyServer>();
    // A failed start drops the server, and the null pointer is what SetUp() later takes as the
    // failure.
    if (!s_server->start(test::freeUdpPort(), s_error)) s_server.reset();
  }
  // Destroying the server stops the daemon here, at the end of the suite, and not during static
  // destruction.
  static void TearDownTestSuite() { s_server.reset(); }
  void SetUp() override {
    if (test::ChronyServer::executable().empty()) GTEST_SKIP() << "chronyd is not installed; run scripts/setup";
    ASSERT_TRUE(s_server) << s_error;
  }

  static ClockSettings settingsFor(const std::string& server) {
    ClockSettings s;
    s.servers = {*parseTimeServer(server)};
    s.timeoutSeconds = 5.0;  // chronyd on loopback answers at once, unless the machine is busy
    return s;
  }

  static std::unique_ptr<test::ChronyServer> s_server;
  static std::string s_error;
};
std::unique_ptr<test::ChronyServer> SntpChronyTest::s_server;
std::string SntpChronyTest::s_error;

TEST_F(SntpChronyTest, SynchronisesWithChronydOverEachAddressFamily) {
  const uint16_t port = s_server->port();
  for (const std::string& server :
       {fmt::format("127.0.0.1:{}", port), fmt::format("[::1]:{}", port), fmt::format("localhost:{}", port)}) {
    SCOPED_TRACE(server);
    LogCapture log;
    RealtimeClient client;
    int connected = 0;
    client.setConnectedHandler([&] { ++connected; });
    client.setDisconnectedHandler([&](const std::string& cause) { ADD_FAILURE() << "disconnected: " << cause; });
    ASSERT_TRUE(client.connect(settingsFor(server)));
    EXPECT_EQ(client.serverTime(), 0.0) << "no time before the first exchange";
    ASSERT_TRUE(test::pollUntil([&] { client.poll(); }, [&] { return client.isConnected(); }, 20.0));
    EXPECT_EQ(connected, 1);
    // chronyd runs on this machine's clock, so the two must agree closely.
    EXPECT_NEAR(client.serverTime(), deviceServiceSeconds(), 1.0);
    EXPECT_GT(client.serverTime(), 2.0e8) << "seconds since 2020, not since 1900 or 1970";
    EXPECT_EQ(log.countContaining("realtime clock: synchronised with time server"), 1);
    const auto* sntp = dynamic_cast<const SntpClock*>(client.source());
    ASSERT_NE(sntp, nullptr);
    // In seconds: above zero and within the exchange's time-out (a slower one would have failed).
    EXPECT_GT(sntp->lastRoundTrip(), 0.0);
    EXPECT_LT(sntp->lastRoundTrip(), settingsFor(server).timeoutSeconds);
    EXPECT_FALSE(sntp->exchangeInFlight());
  }
}

TEST_F(SntpChronyTest, ServerTimeRunsOnBetweenExchanges) {
  RealtimeClient client;
  ASSERT_TRUE(client.connect(settingsFor(fmt::format("127.0.0.1:{}", s_server->port()))));
  ASSERT_TRUE(test::pollUntil([&] { client.poll(); }, [&] { return client.isConnected(); }, 20.0));
  // Each reading is bracketed by the monotonic clock, so however long the machine keeps this
  // thread waiting between the calls, the server time moved on by what passed between them.
  const double before0 = monotonicSeconds();
  const double first = client.serverTime();
  const double before1 = monotonicSeconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  client.poll();
  const double after0 = monotonicSeconds();
  const double second = client.serverTime();
  const double after1 = monotonicSeconds();
  EXPECT_GE(second - first, after0 - before1 - 0.01);
  EXPECT_LE(second - first, after1 - before0 + 0.01);
  client.disconnect();
  EXPECT_FALSE(client.isConnected());
  EXPECT_EQ(client.serverTime(), 0.0);
}

// Nothing answers at first: the configured number of failures reports a disconnection, and the
// first good exchange after that reports the connection.
TEST(SntpRecoveryTest, ReportsDisconnectionThenRecoversWhenAServerComesUp) {
  if (test::ChronyServer::executable().empty()) GTEST_SKIP() << "chronyd is not installed; run scripts/setup";
  const uint16_t port = test::freeUdpPort();
  ClockSettings settings;
  settings.servers = {{"127.0.0.2", port}, {"127.0.0.3", port}, {"127.0.0.1", port}};
  settings.timeoutSeconds = 1.0;
  settings.maxFailures = 2;
  settings.retrySeconds = 0.5;  // the next try waits until this test has started chronyd
  LogCapture log;
  RealtimeClient client;
  std::vector<std::string> events;
  client.setConnectedHandler([&] { events.push_back("connected"); });
  client.setDisconnectedHandler([&](const std::string& cause) { events.push_back("disconnected: " + cause); });
  ASSERT_TRUE(client.connect(settings));

  ASSERT_TRUE(test::pollUntil([&] { client.poll(); }, [&] { return !events.empty(); }, 10.0));
  // Polling stopped at the first event, so a size of 1 shows that nothing was reported before the
  // disconnection.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].find("disconnected: 2 failed exchanges in a row"), std::string::npos) << events[0];
  EXPECT_NE(events[0].find(fmt::format("127.0.0.3:{}", port)), std::string::npos) << "names the last server";
  EXPECT_FALSE(client.isConnected());
  EXPECT_EQ(client.serverTime(), 0.0);
  EXPECT_GE(log.countContaining("realtime clock: disconnected"), 1);

  test::ChronyServer chrony;
  std::string why;
  // Blocks until chronyd answers, and the client is not polled meanwhile, so its next try comes
  // from the loop below.
  ASSERT_TRUE(chrony.start(port, why)) << why;
  ASSERT_TRUE(test::pollUntil([&] { client.poll(); }, [&] { return client.isConnected(); }, 10.0));
  // The recovery adds exactly one event; later failures would have added more disconnections.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1], "connected");
  EXPECT_NEAR(client.serverTime(), deviceServiceSeconds(), 1.0);
}

TEST(SntpRecoveryTest, WhileConnectingOneFailedTryOfEveryServerReportsTheDisconnection) {
  ClockSettings settings;
  settings.servers = {{"127.0.0.1", test::freeUdpPort()}};
  settings.timeoutSeconds = 1.0;
  // Higher than the single failure needed here: before the first connection, a failed try of each
  // listed server is enough, even though the count has not reached 3.
  settings.maxFailures = 3;
  RealtimeClient client;
  int disconnections = 0;
  client.setDisconnectedHandler([&](const std::string&) { ++disconnections; });
  ASSERT_TRUE(client.connect(settings));
  // Nothing listens: the first exchange fails at once, and with one server that is every server.
  ASSERT_TRUE(test::pollUntil([&] { client.poll(); }, [&] { return disconnections > 0; }, 3.0));
  // The loop ends as soon as the count leaves 0, so this checks that one poll() did not report the
  // same failure twice.
  EXPECT_EQ(disconnections, 1);
}

}  // namespace
}  // namespace shelf

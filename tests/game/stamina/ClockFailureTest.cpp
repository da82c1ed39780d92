// The bullet counter on the real SNTP client: every way the time server can fail shows the
// connection error within the grace, keeps it while the client asks again, and a server that
// answers at last takes it away.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "StaminaBooth.h"
#include "NetTestSupport.h"

namespace shelf::test {
namespace {

// Generous: the machine is shared, and a single configured server is asked again only after
// the minimum poll interval.
constexpr double kRealLimitSeconds = 90.0;

struct RealClockBooth : StaminaBooth {
  explicit RealClockBooth(const std::string& server) {
    realtime.useSource(nullptr);  // the real SNTP client, not the manual clock
    ClockSettings s;
    s.servers = {*parseTimeServer(server)};
    s.timeoutSeconds = 1.0;
    s.retrySeconds = 0.5;
    s.offlineAnchor = false;
    realtime.setSettings(s);
  }
  /// Frames as fast as they go: game time runs ahead of the network, so the grace is what
  /// shows the message when the client has not failed yet.
  void runGameSeconds(double seconds) { run(seconds); }
  /// Frames with real time passing, until `done` or the real-time limit.
  bool until(const std::function<bool()>& done) {
    return pollUntil([this] { frame(); }, done, kRealLimitSeconds);
  }
  bool errorShown() const { return errorMessage->activeSelf(); }
};

// What a fake server sends: nothing, a rejected reply, or (once `answer` is set) the truth. Its
// clock runs on with real time from the booth's pinned device clock, as a real server's would:
// the client compares every answer with the time it has carried since the last one.
std::function<void(FakeReply&)> replies(std::shared_ptr<std::atomic<int>> mode) {
  const auto started = std::chrono::steady_clock::now();
  return [mode, started](FakeReply& r) {
    const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const uint64_t now = serviceSecondsToNtp(ntpToServiceSeconds(r.packet.transmitTime) + ran);
    r.packet.referenceTime = r.packet.receiveTime = r.packet.transmitTime = now;
    if (mode->load() == 1) r.silent = true;
    if (mode->load() == 2) r.packet.leap = 3;  // "my clock is not synchronised"
  };
}

TEST(ClockFailureTest, EachFailureShowsTheErrorWithinTheGraceKeepsItAndAServerThatAnswersClearsIt) {
  struct Case {
    const char* what;
    int fakeMode;       // 0: no fake server
    bool chronyLater;   // a real server comes up on the closed port
    const char* cause;  // part of the client's log line for this failure
  };
  const Case cases[] = {
      {"no answer", 1, false, "no reply within"},
      {"a rejected reply", 2, false, "reply rejected: leap indicator 3"},
      {"a closed port", 0, true, "connection refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto mode = std::make_shared<std::atomic<int>>(c.fakeMode);
    std::unique_ptr<FakeNtpServer> fake;
    uint16_t port = 0;
    if (c.fakeMode) {
      fake = std::make_unique<FakeNtpServer>(replies(mode));
      port = fake->port();
    } else {
      port = freeUdpPort();
    }
    RealClockBooth b("127.0.0.1:" + std::to_string(port));
    b.boot();
    b.runGameSeconds(StaminaManager::kClockGraceSeconds + 0.5);
    EXPECT_TRUE(b.errorShown()) << "within the grace, whatever the client has reported";
    EXPECT_EQ(b.shown(), "Loading...");

    ASSERT_TRUE(b.until([&] { return b.log.countContaining(c.cause) > 0; })) << "the failure itself";
    EXPECT_TRUE(b.errorShown());
    if (fake) {
      // Asked again while the message stands.
      const int asked = fake->requests();
      ASSERT_TRUE(b.until([&] { return fake->requests() > asked; }));
      EXPECT_TRUE(b.errorShown());
    }

    ChronyServer chrony;
    if (c.chronyLater) {
      if (ChronyServer::executable().empty()) GTEST_SKIP() << "chronyd is not installed";
      std::string why;
      ASSERT_TRUE(chrony.start(port, why)) << why;
    } else {
      mode->store(0);
    }
    ASSERT_TRUE(b.until([&] { return !b.errorShown(); })) << "the next answer clears the message";
    EXPECT_EQ(b.shown(), "10 / 10");
    EXPECT_TRUE(b.realtime.isConnected());
  }
}

TEST(ClockFailureTest, ANameThatDoesNotResolveShowsTheErrorAndKeepsItWhileTheClientAsksAgain) {
  RealClockBooth b("no-such-time-server.invalid:123");
  b.boot();
  b.runGameSeconds(StaminaManager::kClockGraceSeconds + 0.5);
  EXPECT_TRUE(b.errorShown());
  ASSERT_TRUE(b.until([&] {
    return b.log.countContaining("no-such-time-server.invalid") > 0 && b.log.countContaining("exchange failed") > 0;
  }));
  b.runGameSeconds(2.0);
  EXPECT_TRUE(b.errorShown());
  EXPECT_EQ(b.shown(), "Loading...");
  EXPECT_FALSE(b.bulletButton->interactable());
}

TEST(ClockFailureTest, AfterADropTheMessageStaysUntilATimeServerAnswersAgain) {
  auto mode = std::make_shared<std::atomic<int>>(0);
  FakeNtpServer fake(replies(mode));
  RealClockBooth b("127.0.0.1:" + std::to_string(fake.port()));
  ClockSettings s = b.realtime.settings();
  s.maxFailures = 1;
  s.resyncSeconds = kMinPollSeconds;
  b.realtime.setSettings(s);
  b.boot();
  ASSERT_TRUE(b.until([&] { return b.shown() == "10 / 10"; }));
  EXPECT_FALSE(b.errorShown());

  mode->store(1);  // the server goes quiet: the client drops at its next exchange
  ASSERT_TRUE(b.until([&] { return !b.realtime.isConnected(); }));
  EXPECT_TRUE(b.errorShown());
  // A recomputation still reads the carried clock; the message stays all the same.
  b.stamina->DecreaseStamina(1);
  b.frame();
  EXPECT_EQ(b.shown(), "9 / 10");
  EXPECT_TRUE(b.errorShown());

  mode->store(0);
  ASSERT_TRUE(b.until([&] { return !b.errorShown(); })) << "the next answer clears it";
  EXPECT_TRUE(b.realtime.isConnected());
  EXPECT_EQ(b.shown(), "9 / 10");
}

}  // namespace
}  // namespace shelf::test

// The offline anchor: synchronise with a real chronyd, lose it, and start again in the same
// boot (or not) with a boot clock the test controls.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "NetTestSupport.h"
#include "engine/core/Log.h"
#include "engine/net/ClockAnchor.h"
#include "engine/net/RealtimeClient.h"
#include "engine/net/ServiceTime.h"
#include "engine/net/SntpClock.h"

namespace shelf {
namespace {

// A boot clock that runs with the monotonic clock from an arbitrary boot, and can be told that
// the device slept or rebooted.
class TestBootClock : public BootClock {
 public:
  std::string id = "6f1c2d3e-boot-a";
  double slept = 0.0;
  std::string bootId() const override { return id; }
  double seconds() const override { return 5000.0 + monotonicSeconds() + slept; }
};

// The save, as far as the anchor sees it.
struct Save {
  std::optional<std::string> record;
  int writes = 0;
};

std::shared_ptr<ClockAnchorKeeper> keeper(const std::shared_ptr<TestBootClock>& boot, Save& save) {
  return std::make_shared<ClockAnchorKeeper>(
      boot, [&save] { return save.record; },
      [&save](const std::string& text) {
        save.record = text;
        ++save.writes;
        return true;
      });
}

ClockSettings settingsFor(uint16_t port) {
  ClockSettings s;
  s.servers = {{"127.0.0.1", port}};
  s.timeoutSeconds = 2.0;  // chronyd answers at once; a busy machine may keep it a while
  return s;
}

struct Outcome {
  bool connected = false;
  std::string disconnected;
};

// Connects and polls until the client says how it went.
Outcome start(RealtimeClient& client, const ClockSettings& settings) {
  Outcome o;
  client.setConnectedHandler([&o] { o.connected = true; });
  client.setDisconnectedHandler([&o](std::string cause) { o.disconnected = std::move(cause); });
  EXPECT_TRUE(client.connect(settings));
  test::pollUntil([&] { client.poll(); }, [&] { return o.connected || !o.disconnected.empty(); }, 20.0);
  client.setConnectedHandler({});
  client.setDisconnectedHandler({});
  return o;
}

class ClockAnchorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::ChronyServer::executable().empty()) GTEST_SKIP() << "chronyd is not installed; run scripts/setup";
    port = test::freeUdpPort();
    std::string why;
    ASSERT_TRUE(chrony.start(port, why)) << why;
    RealtimeClient online;
    online.setAnchorKeeper(keeper(boot, save));
    ASSERT_TRUE(start(online, settingsFor(port)).connected);
    chrony.stop();
  }

  uint16_t port = 0;
  test::ChronyServer chrony;
  std::shared_ptr<TestBootClock> boot = std::make_shared<TestBootClock>();
  Save save;
};

TEST_F(ClockAnchorTest, ASynchronisationIsKeptAndServedInTheSameBootWhenNoServerAnswers) {
  ASSERT_TRUE(save.record);
  const auto anchor = ClockAnchor::decode(*save.record);
  ASSERT_TRUE(anchor) << *save.record;
  EXPECT_EQ(anchor->bootId, boot->id);
  EXPECT_NEAR(double(anchor->serverSecond), deviceServiceSeconds(), 2.0);

  LogCapture log;
  RealtimeClient offline;
  offline.setAnchorKeeper(keeper(boot, save));
  const Outcome o = start(offline, settingsFor(port));
  EXPECT_TRUE(o.connected) << o.disconnected;
  EXPECT_TRUE(offline.isConnected());
  // chronyd served this machine's clock, so the anchored time still agrees with it.
  EXPECT_NEAR(offline.serverTime(), deviceServiceSeconds(), 0.5);
  const auto* sntp = dynamic_cast<const SntpClock*>(offline.source());
  ASSERT_NE(sntp, nullptr);
  EXPECT_TRUE(sntp->servingAnchor());
  EXPECT_EQ(log.countContaining("serving the clock anchored at the last synchronisation in this boot"), 1);
  EXPECT_EQ(save.writes, 1) << "the anchor is not rewritten from itself";

  // The device slept for ten minutes: the boot clock counted them, and so does the server time.
  const double before = offline.serverTime();
  boot->slept = 600.0;
  test::pollUntil([&] { offline.poll(); }, [&] { return offline.serverTime() > before + 300.0; }, 3.0);
  EXPECT_NEAR(offline.serverTime() - before, 600.0, 1.5);
}

// A server far from the kept synchronisation is not believed on its own word: in this boot the
// boot clock carries the anchor (10 s allowed), in another the device clock does (120 s).
TEST_F(ClockAnchorTest, AReplyFarFromTheLastSynchronisationWaitsForASecondServer) {
  constexpr double kDay = 86400.0;
  struct Case {
    const char* name;
    bool otherBoot;
    std::vector<double> offsets;  // one fake server each, ahead of the system clock
    bool used;
  };
  const Case cases[] = {
      {"this boot, 8 s off", false, {8.0}, true},
      {"this boot, 30 s off", false, {30.0}, false},
      {"this boot, a day off", false, {kDay}, false},
      {"this boot, a day off, confirmed by a second server", false, {kDay, kDay + 1.0}, true},
      {"this boot, two far servers that disagree", false, {kDay, 2 * kDay}, false},
      {"another boot, 60 s off", true, {60.0}, true},
      {"another boot, a day behind", true, {-kDay}, false},
      {"another boot, 37 years ahead", true, {37 * 365.25 * kDay}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = std::make_shared<TestBootClock>(*boot);
    if (c.otherBoot) b->id = "6f1c2d3e-boot-b";
    Save s = save;
    std::vector<std::unique_ptr<test::FakeNtpServer>> servers;
    ClockSettings settings = settingsFor(0);
    settings.servers.clear();
    for (const double offset : c.offsets) {
      servers.push_back(std::make_unique<test::FakeNtpServer>(std::function<void(test::FakeReply&)>{}, offset));
      settings.servers.push_back({"127.0.0.1", servers.back()->port()});
    }
    LogCapture log;
    RealtimeClient client;
    client.setAnchorKeeper(keeper(b, s));
    const Outcome o = start(client, settings);
    const double expected = deviceServiceSeconds() + c.offsets.back();
    if (c.used) {
      EXPECT_TRUE(o.connected) << o.disconnected;
      EXPECT_NEAR(client.serverTime(), expected, 1.5);
    } else {
      EXPECT_GT(std::fabs(client.serverTime() - expected), 5.0) << "the far reply was used";
      EXPECT_GE(log.countContaining("not used until another time server agrees"), 1);
      // In this boot the anchor is served instead; another boot has none to serve.
      EXPECT_EQ(o.connected, !c.otherBoot) << o.disconnected;
      if (o.connected) {
        EXPECT_NEAR(client.serverTime(), deviceServiceSeconds(), 1.5);
      }
    }
  }
}

TEST_F(ClockAnchorTest, WithoutAnAnchorOfThisBootTheDisconnectionStands) {
  struct Case {
    const char* name;
    std::function<void(TestBootClock&, Save&, ClockSettings&)> change;
    const char* why;
  };
  const Case cases[] = {
      {"another boot", [](TestBootClock& b, Save&, ClockSettings&) { b.id = "6f1c2d3e-boot-b"; },
       "taken in another boot (6f1c2d3e-boot-a, this is 6f1c2d3e-boot-b)"},
      {"boot id unreadable", [](TestBootClock& b, Save&, ClockSettings&) { b.id.clear(); },
       "this boot's identifier cannot be read"},
      {"nothing saved", [](TestBootClock&, Save& s, ClockSettings&) { s.record.reset(); },
       "no clock anchor in the save"},
      {"garbage saved", [](TestBootClock&, Save& s, ClockSettings&) { s.record = "1 x 2 y"; },
       "the clock anchor in the save is unreadable (\"1 x 2 y\")"},
      {"turned off", [](TestBootClock&, Save&, ClockSettings& c) { c.offlineAnchor = false; }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = std::make_shared<TestBootClock>(*boot);
    Save s = save;
    ClockSettings settings = settingsFor(port);
    c.change(*b, s, settings);
    LogCapture log;
    RealtimeClient offline;
    offline.setAnchorKeeper(keeper(b, s));
    const Outcome o = start(offline, settings);
    EXPECT_FALSE(o.connected);
    EXPECT_NE(o.disconnected.find("failed exchanges in a row"), std::string::npos) << o.disconnected;
    EXPECT_EQ(offline.serverTime(), 0.0);
    if (c.why) {
      EXPECT_EQ(log.countContaining(c.why), 1) << c.why;
    }
    EXPECT_EQ(log.countContaining("serving the clock anchored"), 0);
  }
}

}  // namespace
}  // namespace shelf

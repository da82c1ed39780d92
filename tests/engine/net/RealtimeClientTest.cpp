/*
 * Checks the client's public behaviour without a network, using a hand-driven clock or the device
 * clock as its source. The tests follow one pattern: attach a Recorder, connect, change the clock,
 * then call poll() and compare the recorded events. What they pin down is that a change in the
 * source becomes visible, through handlers and isConnected(), when poll() runs, while serverTime()
 * follows the manual clock directly once connected.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/net/ManualClock.h"
#include "engine/net/RealtimeClient.h"
#include "engine/net/ServiceTime.h"

namespace shelf {
namespace {

// Keeps the handler calls in order as text. The handlers hold this object's address, so it must
// stay in place for as long as poll() can run them.
struct Recorder {
  std::vector<std::string> events;
  void attach(RealtimeClient& c) {
    c.setConnectedHandler([this] { events.push_back("connected"); });
    c.setDisconnectedHandler([this](std::string cause) { events.push_back("disconnected: " + cause); });
  }
};

TEST(RealtimeClientTest, ManualClockDrivesConnectionEventsOnPollOnly) {
  auto manual = std::make_shared<ManualClock>();
  manual->setTime(1000.0);
  RealtimeClient client;
  Recorder rec;
  rec.attach(client);
  client.useSource(manual);
  ClockSettings ntp;  // the injected clock wins over whatever the settings say
  client.setSettings(ntp);
  ASSERT_TRUE(client.connectUsingSettings());
  EXPECT_TRUE(manual->started());
  EXPECT_TRUE(rec.events.empty()) << "handlers run from poll(), never inside connect()";
  EXPECT_FALSE(client.isConnected());
  client.poll();
  EXPECT_EQ(rec.events, std::vector<std::string>{"connected"});
  EXPECT_TRUE(client.isConnected());
  EXPECT_EQ(client.serverTime(), 1000.0);
  manual->advance(60.5);
  // 1000 + 60.5, read with no poll() in between.
  EXPECT_EQ(client.serverTime(), 1060.5);

  manual->simulateDisconnect("lost the booth's wifi");
  manual->simulateDisconnect("again");  // no change of state: not news
  // The drop is already pending in the source, but the client's state changes together with its
  // handlers, in the next poll().
  EXPECT_TRUE(client.isConnected());
  client.poll();
  EXPECT_FALSE(client.isConnected());
  manual->simulateConnect();
  client.poll();
  EXPECT_EQ(rec.events, (std::vector<std::string>{"connected", "disconnected: lost the booth's wifi", "connected"}));

  manual->setTime(0.0);
  EXPECT_EQ(client.serverTime(), 0.0) << "a test can make the time unavailable";
}

TEST(RealtimeClientTest, ManualClockCanFailToConnect) {
  auto manual = std::make_shared<ManualClock>();
  manual->setConnectOnStart(false);
  RealtimeClient client;
  Recorder rec;
  rec.attach(client);
  client.useSource(manual);
  ASSERT_TRUE(client.connect(ClockSettings{}));
  // Several polls, to show that a source still waiting to connect yields no event however often it
  // is polled.
  for (int i = 0; i < 3; ++i) client.poll();
  EXPECT_TRUE(rec.events.empty());
  manual->simulateDisconnect("no route");
  client.poll();
  EXPECT_EQ(rec.events, std::vector<std::string>{"disconnected: no route"})
      << "a failed first connection is reported as a disconnection";
}

TEST(RealtimeClientTest, DeviceClockConnectsAtOnceOnTheSystemClock) {
  LogCapture log;
  RealtimeClient client;
  Recorder rec;
  rec.attach(client);
  ClockSettings settings;
  settings.source = ClockSourceKind::Device;
  // The device clock needs no servers, so an empty list must not make connect() refuse.
  settings.servers.clear();
  ASSERT_TRUE(client.connect(settings));
  client.poll();
  EXPECT_EQ(rec.events, std::vector<std::string>{"connected"});
  EXPECT_NEAR(client.serverTime(), deviceServiceSeconds(), 0.5);
  EXPECT_EQ(log.countContaining("device clock"), 1);
}

TEST(RealtimeClientTest, RefusesUnusableSettingsAndReadsZeroUntilConnected) {
  LogCapture log;
  RealtimeClient client;
  EXPECT_EQ(client.serverTime(), 0.0);
  client.poll();  // harmless before connect()
  ClockSettings settings;
  settings.resyncSeconds = 5.0;
  EXPECT_FALSE(client.connect(settings));
  EXPECT_EQ(log.countContaining("resyncSeconds 5 must be at least 15"), 1);
  // Refused settings leave no source behind, so the client is as it was before connect().
  EXPECT_EQ(client.source(), nullptr);
}

TEST(RealtimeClientTest, CurrentInstanceIsClearedWhenItGoes) {
  {
    // The inner scope destroys the client while it is still the current one; current() must then
    // give null and not a dangling pointer.
    RealtimeClient client;
    RealtimeClient::setCurrent(&client);
    EXPECT_EQ(RealtimeClient::current(), &client);
  }
  EXPECT_EQ(RealtimeClient::current(), nullptr);
}

}  // namespace
}  // namespace shelf

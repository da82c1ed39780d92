#pragma once
// The realtime service client the game talks to: connect, hear about connection and
// disconnection, read the synchronised server time. Everything it reports is delivered on the
// main thread from poll(), which the app calls once per frame.
//
//   RealtimeClient* rt = RealtimeClient::current();
//   rt->setConnectedHandler([this] { onConnectedToMaster(); });
//   rt->setDisconnectedHandler([this](std::string cause) { onDisconnected(cause); });
//   rt->connectUsingSettings();
//   ... later: int32_t now = int32_t(rt->serverTime());  // 0 until synchronised
#include <functional>
#include <memory>
#include <string>

#include "engine/net/ClockAnchor.h"
#include "engine/net/ClockSettings.h"
#include "engine/net/ClockSource.h"

namespace shelf {

class RealtimeClient {
 public:
  RealtimeClient() = default;
  ~RealtimeClient();
  RealtimeClient(const RealtimeClient&) = delete;
  RealtimeClient& operator=(const RealtimeClient&) = delete;

  /// The process-wide client the app set, or nullptr.
  static RealtimeClient* current();
  /// Makes `client` the process-wide one (nullptr clears it).
  static void setCurrent(RealtimeClient* client);

  /// Stores the settings that connectUsingSettings() uses (the app reads them from settings.toml).
  void setSettings(const ClockSettings& settings) { m_settings = settings; }
  /// The stored settings.
  const ClockSettings& settings() const { return m_settings; }

  /// Connects with the stored settings; false (and an error in the log) if they are unusable.
  bool connectUsingSettings() { return connect(m_settings); }
  /// Starts keeping time from `settings` (restarting any earlier connection); the outcome
  /// arrives later through the handlers. False if the settings are unusable.
  bool connect(const ClockSettings& settings);
  /// Stops the clock without any notification; the time reads 0 afterwards.
  void disconnect();

  /// True between a connected notification and the next disconnected one.
  bool isConnected() const { return m_link == Link::Connected; }
  /// Server seconds since 2020-01-01T00:00:00Z; 0 until the clock has been synchronised.
  double serverTime() const;
  /// Advances the clock and delivers pending notifications; call once per frame, main thread.
  void poll();

  /// Called (from poll) when the client connects, and again when it reconnects after a drop.
  void setConnectedHandler(std::function<void()> handler) { m_onConnected = std::move(handler); }
  /// Called (from poll) when the client disconnects or fails to connect, with the cause.
  void setDisconnectedHandler(std::function<void(std::string cause)> handler) { m_onDisconnected = std::move(handler); }

  /// Where the SNTP clock keeps its offline anchor (the app passes one over the save).
  void setAnchorKeeper(std::shared_ptr<ClockAnchorKeeper> keeper) { m_anchorKeeper = std::move(keeper); }
  /// Makes connect() use `source` whatever the settings say (tests pass a ManualClock).
  void useSource(std::shared_ptr<ClockSource> source) { m_injected = std::move(source); }
  /// The running source, or nullptr before connect().
  ClockSource* source() const { return m_source.get(); }

 private:
  enum class Link { Idle, Connected, Disconnected };

  ClockSettings m_settings;
  std::shared_ptr<ClockSource> m_injected;
  std::shared_ptr<ClockAnchorKeeper> m_anchorKeeper;
  std::shared_ptr<ClockSource> m_source;
  Link m_link = Link::Idle;
  std::function<void()> m_onConnected;
  std::function<void(std::string)> m_onDisconnected;
};

}  // namespace shelf

/*
 * Chooses one clock source, runs it, and turns its queued events into handler calls from poll().
 * m_link remembers the last state told to the game, so a source may repeat itself without the
 * handlers hearing it twice. A source becomes m_source only after it has started, which leaves the
 * time at 0 when the settings are refused.
 */
#include "engine/net/RealtimeClient.h"

#include "engine/core/Log.h"
#include "engine/net/DeviceClock.h"
#include "engine/net/HttpDateClock.h"
#include "engine/net/SntpClock.h"

namespace shelf {
namespace {
RealtimeClient* g_current = nullptr;
}

RealtimeClient* RealtimeClient::current() { return g_current; }

void RealtimeClient::setCurrent(RealtimeClient* client) { g_current = client; }

RealtimeClient::~RealtimeClient() {
  if (m_source) m_source->stop();
  if (g_current == this) g_current = nullptr;
}

bool RealtimeClient::connect(const ClockSettings& settings) {
  disconnect();
  std::shared_ptr<ClockSource> source = m_injected;
  if (!source) {
    if (settings.source == ClockSourceKind::Device) {
      source = std::make_shared<DeviceClock>();
    } else if (settings.source == ClockSourceKind::Http) {
      source = std::make_shared<HttpDateClock>();
    } else {
      auto sntp = std::make_shared<SntpClock>();
      sntp->setAnchorKeeper(m_anchorKeeper);
      source = std::move(sntp);
    }
  }
  // This must precede start(), since a source such as the manual clock reports its connection
  // inside it.
  source->takeEvents();  // nothing from an earlier run may leak into this one
  if (!source->start(settings)) return false;
  m_source = std::move(source);
  return true;
}

void RealtimeClient::disconnect() {
  if (m_source) m_source->stop();
  m_source.reset();
  // Back to Idle, so the first event of the next connection counts as a change.
  m_link = Link::Idle;
}

double RealtimeClient::serverTime() const { return m_source ? m_source->serverTime() : 0.0; }

void RealtimeClient::poll() {
  if (!m_source) return;
  const std::shared_ptr<ClockSource> source = m_source;  // a handler may reconnect
  source->poll();
  for (ClockSource::Event& e : source->takeEvents()) {
    // A handler that disconnected or reconnected has replaced m_source; the old source's remaining
    // events are dropped.
    if (source != m_source) break;
    const Link link = e.connected ? Link::Connected : Link::Disconnected;
    if (link == m_link) continue;  // only changes are news
    m_link = link;
    if (e.connected) {
      // The copy keeps the function alive if the handler sets a new one while running.
      if (auto handler = m_onConnected) handler();
    } else {
      if (auto handler = m_onDisconnected) handler(e.cause);
    }
  }
}

}  // namespace shelf

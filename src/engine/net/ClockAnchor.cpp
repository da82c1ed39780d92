/*
 * Carries a synchronised server time into later runs as one line of text. Recording pairs the
 * server's whole second with the boot id and with boot and device clock readings moved back to
 * that second. Reading decodes the line and adds the boot clock's advance if the boot id matches.
 * Otherwise a reference falls back on the device clock's advance, which is only a rough guide. The
 * keeper holds no anchor in memory: each answer loads the text again.
 */
#include "engine/net/ClockAnchor.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/net/ServiceTime.h"

namespace shelf {

std::string ClockAnchor::encode() const {
  // NaN would not survive decode(), so an anchor without a device reading takes the shorter form
  // 1.
  if (!std::isfinite(deviceSeconds)) return fmt::format("1 {} {:.6f} {}", serverSecond, bootSeconds, bootId);
  return fmt::format("2 {} {:.6f} {} {:.3f}", serverSecond, bootSeconds, bootId, deviceSeconds);
}

std::optional<ClockAnchor> ClockAnchor::decode(std::string_view text) {
  std::istringstream in{std::string(text)};
  int version = 0;
  ClockAnchor a;
  std::string extra;
  if (!(in >> version >> a.serverSecond >> a.bootSeconds >> a.bootId) || (version != 1 && version != 2)) {
    return std::nullopt;
  }
  if (version == 2 && (!(in >> a.deviceSeconds) || !std::isfinite(a.deviceSeconds))) return std::nullopt;
  // Fields are split at whitespace, so a boot id containing a space would leave extra text and be
  // refused here.
  if (in >> extra) return std::nullopt;
  if (a.serverSecond <= 0 || !std::isfinite(a.bootSeconds) || a.bootSeconds < 0.0) return std::nullopt;
  return a;
}

ClockAnchorKeeper::ClockAnchorKeeper(std::shared_ptr<BootClock> boot, Load load, Save save)
    : m_boot(std::move(boot)), m_load(std::move(load)), m_save(std::move(save)) {}

void ClockAnchorKeeper::record(double serverTime) {
  // Read before the boot id, so that fetching the id adds no delay to the reading.
  const double boot = m_boot->seconds();
  ClockAnchor a;
  a.bootId = m_boot->bootId();
  // The negated comparison also turns away NaN.
  if (a.bootId.empty() || !(serverTime >= 1.0)) return;  // nothing that a later run could match
  a.serverSecond = static_cast<int64_t>(std::floor(serverTime));
  // With serverTime 1000.25 and the boot clock at 50.75, this stores second 1000 at boot second
  // 50.5. At boot second 60.5 anchoredTime() then gives 1010.
  a.bootSeconds = boot - (serverTime - double(a.serverSecond));
  a.deviceSeconds = deviceServiceSeconds() - (serverTime - double(a.serverSecond));
  if (m_save && !m_save(a.encode())) logWarn("realtime clock: could not keep the clock anchor in the save");
}

std::optional<double> ClockAnchorKeeper::anchoredTime(std::string& why) const {
  const std::optional<std::string> text = m_load ? m_load() : std::nullopt;
  if (!text) {
    why = "no clock anchor in the save";
    return std::nullopt;
  }
  const std::optional<ClockAnchor> a = ClockAnchor::decode(*text);
  if (!a) {
    why = fmt::format("the clock anchor in the save is unreadable (\"{}\")", *text);
    return std::nullopt;
  }
  const std::string boot = m_boot->bootId();
  if (boot.empty()) {
    why = "this boot's identifier cannot be read";
    return std::nullopt;
  }
  if (boot != a->bootId) {
    why = fmt::format("the clock anchor was taken in another boot ({}, this is {})", a->bootId, boot);
    return std::nullopt;
  }
  const double since = m_boot->seconds() - a->bootSeconds;
  if (since < 0.0) {
    why = fmt::format("the boot clock reads {:.3f} s, before the anchor's {:.3f} s", m_boot->seconds(), a->bootSeconds);
    return std::nullopt;
  }
  return double(a->serverSecond) + since;
}

std::optional<ClockReference> ClockAnchorKeeper::reference(std::string& why) const {
  if (const std::optional<double> t = anchoredTime(why)) {
    const std::optional<ClockAnchor> a = ClockAnchor::decode(*m_load());
    ClockReference r;
    r.serverTime = *t;
    r.elapsed = *t - double(a->serverSecond);
    r.sameBoot = true;
    r.basis = fmt::format("the synchronisation kept in this boot, {:.0f} s ago on the boot clock", r.elapsed);
    return r;
  }
  const std::optional<std::string> text = m_load ? m_load() : std::nullopt;
  const std::optional<ClockAnchor> a = text ? ClockAnchor::decode(*text) : std::nullopt;
  // A form 1 anchor has no device reading to carry it into another boot.
  if (!a || !std::isfinite(a->deviceSeconds)) return std::nullopt;  // `why` says so already
  // The device clock may have been set meanwhile; it only has to carry the time roughly, and
  // a clock set back carries nothing.
  ClockReference r;
  // An anchor of second 1000 at device second 990 gives 1060 when the device reads 1050, and stays
  // at 1000 when it reads 900.
  r.elapsed = std::max(0.0, deviceServiceSeconds() - a->deviceSeconds);
  r.serverTime = double(a->serverSecond) + r.elapsed;
  r.sameBoot = false;
  r.basis = fmt::format("the last synchronisation kept in the save, {:.0f} s ago by the device clock", r.elapsed);
  return r;
}

}  // namespace shelf

/*
 * Converts the 48-byte NTP header to and from bytes, judges a server's reply, and converts between
 * 32.32 timestamps and service seconds. The byte helpers fix the big-endian order that encode()
 * and decode() share, so those two must keep the same offsets. checkNtpReply() decodes first and
 * then runs a chain of tests in which the first failure decides the verdict, drawing on the
 * trailer, kiss code and root distance helpers. No state is kept between calls and no socket is
 * touched here.
 */
#include "engine/net/NtpPacket.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/net/ServiceTime.h"

namespace shelf {
namespace {

// Seconds from 1900-01-01 (the NTP epoch) to 2020-01-01 (the service epoch).
constexpr double kServiceEpochNtpSeconds = 2208988800.0 + double(kServiceEpochUnixSeconds);
// One NTP era, 2^32 seconds, after which the seconds field wraps. The same number is the divisor
// for the fraction field, whose unit is 2^-32 s.
constexpr double kEraSeconds = 4294967296.0;

void put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}
void put64(uint8_t* p, uint64_t v) {
  put32(p, uint32_t(v >> 32));
  put32(p + 4, uint32_t(v));
}
uint32_t get32(const uint8_t* p) {
  // Each byte is widened before the shift; left as a promoted int, a top byte of 0x80 or more
  // would shift into the sign bit.
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint64_t get64(const uint8_t* p) { return (uint64_t(get32(p)) << 32) | get32(p + 4); }

// The longest MAC a server may append (key id + SHA-1 digest); anything longer after the
// extension fields must itself be an extension field.
constexpr size_t kLongestMac = 24;
constexpr size_t kShortestExtensionField = 16;

}  // namespace

// Steps over extension fields while more than a MAC could fill is left, then judges the remainder
// by its length alone. With 48 bytes and a first field of 28, the loop stops at 20 left, which
// passes as a MAC.
std::string ntpTrailerProblem(const uint8_t* trailer, size_t size) {
  size_t at = 0;
  while (size - at > kLongestMac) {
    // The length is the second half of the field's 4-byte header and counts the whole field,
    // header included. The loop condition guarantees that these bytes exist.
    const size_t length = (size_t(trailer[at + 2]) << 8) | trailer[at + 3];
    // The lower bound keeps the loop moving, since a length of 0 would never advance. The upper
    // bound keeps the unsigned size - at from wrapping below zero.
    if (length < kShortestExtensionField || length % 4 != 0 || length > size - at) {
      return fmt::format(
          "extension field at byte {} claims {} bytes (expected a multiple of 4, at least {}, "
          "within the {} bytes left)",
          NtpPacket::kSize + at, length, kShortestExtensionField, size - at);
    }
    at += length;
  }
  const size_t mac = size - at;
  if (mac == 0 || mac == 4 || mac == 20 || mac == 24) return {};
  return fmt::format("{} bytes after the {} of header and extension fields (expected none, 4, 20 or 24)", mac,
                     NtpPacket::kSize + at);
}

std::array<uint8_t, NtpPacket::kSize> NtpPacket::encode() const {
  std::array<uint8_t, kSize> out{};
  // The masks stop an oversized value from spilling into its neighbour. Leap 0, version 4, mode 3
  // packs to 0x23.
  out[0] = uint8_t(((leap & 3) << 6) | ((version & 7) << 3) | (mode & 7));
  out[1] = stratum;
  out[2] = uint8_t(poll);
  out[3] = uint8_t(precision);
  put32(&out[4], rootDelay);
  put32(&out[8], rootDispersion);
  put32(&out[12], referenceId);
  put64(&out[16], referenceTime);
  put64(&out[24], originateTime);
  put64(&out[32], receiveTime);
  put64(&out[40], transmitTime);
  return out;
}

std::optional<NtpPacket> NtpPacket::decode(const uint8_t* data, size_t size) {
  // Longer input is accepted; the bytes past the header are left to ntpTrailerProblem().
  if (size < kSize) return std::nullopt;
  NtpPacket p;
  p.leap = data[0] >> 6;
  p.version = (data[0] >> 3) & 7;
  p.mode = data[0] & 7;
  p.stratum = data[1];
  p.poll = int8_t(data[2]);
  p.precision = int8_t(data[3]);
  p.rootDelay = get32(data + 4);
  p.rootDispersion = get32(data + 8);
  p.referenceId = get32(data + 12);
  p.referenceTime = get64(data + 16);
  p.originateTime = get64(data + 24);
  p.receiveTime = get64(data + 32);
  p.transmitTime = get64(data + 40);
  return p;
}

// The verdict starts as Ok, and the packet stays filled in for every refusal except Truncated.
NtpReplyVerdict checkNtpReply(const uint8_t* data, size_t size, uint64_t sentTransmit, size_t arrived) {
  NtpReplyVerdict v;
  v.packet = NtpPacket::decode(data, size);
  if (!v.packet) {
    v.check = NtpReplyCheck::Truncated;
    v.detail = fmt::format("truncated packet ({} bytes, expected at least {})", size, NtpPacket::kSize);
    return v;
  }
  const NtpPacket& p = *v.packet;
  // The originate check comes first: only a packet that echoes our request may end the exchange.
  if (p.originateTime != sentTransmit) {
    v.check = NtpReplyCheck::OriginateMismatch;
    v.detail = fmt::format("originate timestamp {:#018x} does not match our transmit timestamp {:#018x}",
                           p.originateTime, sentTransmit);
  } else if (arrived > size) {
    // With the default arrived of 0 this test cannot fire. A 1500-byte datagram read into 1024
    // bytes lands here.
    v.check = NtpReplyCheck::BadLength;
    v.detail = fmt::format("oversized packet ({} bytes, more than any SNTP reply)", arrived);
  } else if (const std::string trailer = ntpTrailerProblem(data + NtpPacket::kSize, size - NtpPacket::kSize);
             !trailer.empty()) {
    v.check = NtpReplyCheck::BadLength;
    v.detail = fmt::format("malformed {}-byte packet: {}", size, trailer);
  } else if (p.mode != 4) {
    v.check = NtpReplyCheck::WrongMode;
    v.detail = fmt::format("mode {} (expected 4, server)", p.mode);
  } else if (p.version != 3 && p.version != 4) {
    v.check = NtpReplyCheck::WrongVersion;
    v.detail = fmt::format("version {} (expected 3 or 4)", p.version);
  } else if (p.stratum == 0) {
    // Tested before the leap indicator, so a kiss packet that also carries leap 3 is still
    // reported as a kiss, which SntpClock answers by dropping the server.
    v.check = NtpReplyCheck::KissOfDeath;
    v.detail = fmt::format("kiss-o'-death (stratum 0, code {})", ntpKissCode(p.referenceId));
  } else if (p.stratum > 15) {
    v.check = NtpReplyCheck::BadStratum;
    v.detail = fmt::format("stratum {} (expected 1 to 15)", p.stratum);
  } else if (p.leap == 3) {
    v.check = NtpReplyCheck::Unsynchronised;
    v.detail = "leap indicator 3 (server clock not synchronised)";
  } else if (p.transmitTime == 0) {
    v.check = NtpReplyCheck::ZeroTransmit;
    v.detail = "zero transmit timestamp";
  } else if (const double distance = ntpRootDistance(p); !(distance <= kNtpMaxRootDistanceSeconds)) {
    // Exactly 1.5 s still passes: a root delay of 1 s and a dispersion of 1 s give 0.5 + 1.
    v.check = NtpReplyCheck::RootDistance;
    v.detail = fmt::format(
        "root distance {:.3f} s (root delay {:.3f} s / 2 + root dispersion {:.3f} s) is beyond {:.1f} s: the "
        "server cannot know the time that well",
        distance, ntpShortSeconds(p.rootDelay), ntpShortSeconds(p.rootDispersion), kNtpMaxRootDistanceSeconds);
  } else if (static_cast<int64_t>(p.transmitTime - p.receiveTime) < 0) {
    // The difference, not the values, so that the 2036 era change of the timestamps is no fault.
    v.check = NtpReplyCheck::TransmitBeforeReceive;
    v.detail = fmt::format("transmit timestamp {:#018x} is before the receive timestamp {:#018x}", p.transmitTime,
                           p.receiveTime);
  }
  return v;
}

// 0x00018000 reads as 1.5 s.
double ntpShortSeconds(uint32_t value) { return double(value) / 65536.0; }

double ntpRootDistance(const NtpPacket& p) {
  return ntpShortSeconds(p.rootDelay) / 2.0 + ntpShortSeconds(p.rootDispersion);
}

// The first character sits in the top byte, so 0x52415445 gives "RATE".
std::string ntpKissCode(uint32_t referenceId) {
  std::string code(4, '?');
  for (int i = 0; i < 4; ++i) {
    const char c = char((referenceId >> (24 - 8 * i)) & 0xff);
    if (c >= 0x20 && c < 0x7f) code[size_t(i)] = c;
  }
  return code;
}

double ntpToServiceSeconds(uint64_t timestamp) {
  const uint32_t secs = uint32_t(timestamp >> 32);
  const uint32_t frac = uint32_t(timestamp);
  // RFC 4330 section 3: with the top bit clear the time lies in era 1 (from 2036-02-07).
  double ntp = double(secs) + double(frac) / kEraSeconds;
  // Seconds field 0 becomes 4294967296, which is 508141696 in service seconds; 3786825600 has its
  // top bit set, stays in era 0 and gives 0.
  if ((secs & 0x80000000u) == 0) ntp += kEraSeconds;
  return ntp - kServiceEpochNtpSeconds;
}

uint64_t serviceSecondsToNtp(double seconds) {
  double ntp = seconds + kServiceEpochNtpSeconds;
  // Removes one era at most, so 508141696 service seconds wrap to a seconds field of 0. The sum
  // must not be negative, because it is converted to unsigned below.
  if (ntp >= kEraSeconds) ntp -= kEraSeconds;
  const double whole = std::floor(ntp);
  const uint64_t secs = uint64_t(whole);
  // The remainder is below 1, so the scaled value fits in 32 bits; 0.5 becomes 0x80000000.
  const uint64_t frac = uint64_t(std::ldexp(ntp - whole, 32));
  return (secs << 32) | (frac & 0xffffffffu);
}

}  // namespace shelf

#pragma once
// The 48-byte NTP header as SNTP uses it, the checks a client makes on a server's reply
// (RFC 4330 section 5), and conversions between NTP timestamps and service seconds.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace shelf {

struct NtpPacket {
  static constexpr size_t kSize = 48;

  uint8_t leap = 0;  ///< leap indicator, 3 = server clock not synchronised
  uint8_t version = 4;
  uint8_t mode = 3;     ///< 3 client, 4 server
  uint8_t stratum = 0;  ///< 0 = kiss-o'-death
  int8_t poll = 0;
  int8_t precision = 0;
  uint32_t rootDelay = 0;
  uint32_t rootDispersion = 0;
  uint32_t referenceId = 0;  ///< the kiss code when stratum is 0
  uint64_t referenceTime = 0;
  uint64_t originateTime = 0;
  uint64_t receiveTime = 0;
  uint64_t transmitTime = 0;

  /// The packet in network byte order.
  std::array<uint8_t, kSize> encode() const;
  /// Reads a packet; nullopt when fewer than 48 bytes arrived.
  static std::optional<NtpPacket> decode(const uint8_t* data, size_t size);
};

/// Why a reply was refused, in the order the checks run.
enum class NtpReplyCheck {
  Ok,
  Truncated,              ///< shorter than the 48-byte header
  OriginateMismatch,      ///< not an answer to our request (a stale or forged packet)
  BadLength,              ///< what follows the header is neither extension fields nor a MAC
  WrongMode,              ///< not mode 4 (server)
  WrongVersion,           ///< not version 3 or 4
  KissOfDeath,            ///< stratum 0: the server asks us to stop
  BadStratum,             ///< stratum above 15
  Unsynchronised,         ///< leap indicator 3
  ZeroTransmit,           ///< transmit timestamp 0
  RootDistance,           ///< root delay / 2 + root dispersion beyond kNtpMaxRootDistanceSeconds
  TransmitBeforeReceive,  ///< the server says it answered before the request arrived
};

/// RFC 5905's MAXDIST: a server whose root distance (root delay / 2 + root dispersion, how far
/// its clock may be from the primary reference) exceeds it does not know the time, seconds.
inline constexpr double kNtpMaxRootDistanceSeconds = 1.5;

/// An NTP short-format value (16.16 fixed point) in seconds.
double ntpShortSeconds(uint32_t value);
/// Root delay / 2 + root dispersion of a reply, seconds.
double ntpRootDistance(const NtpPacket& p);

struct NtpReplyVerdict {
  NtpReplyCheck check = NtpReplyCheck::Ok;
  std::string detail;  ///< names the check that failed, for the log
  std::optional<NtpPacket> packet;
};

/// Runs the client's checks on a reply to the request whose transmit timestamp was `sentTransmit`.
/// `size` bytes were read; `arrived` is the datagram's real size when it was longer than that.
NtpReplyVerdict checkNtpReply(const uint8_t* data, size_t size, uint64_t sentTransmit, size_t arrived = 0);

/// Empty when the `size` bytes after the 48-byte header are well formed: extension fields
/// (RFC 7822: at least 16 bytes each, a multiple of 4) followed by no MAC, a crypto-NAK (4
/// bytes) or a MAC (20 or 24 bytes, RFC 5905); otherwise what is wrong with them.
std::string ntpTrailerProblem(const uint8_t* trailer, size_t size);

/// The four ASCII characters of a kiss code ("RATE", "DENY"...), non-printables as '?'.
std::string ntpKissCode(uint32_t referenceId);

/// An NTP timestamp (32.32 fixed point since 1900, era chosen for 1968..2104) in service seconds.
double ntpToServiceSeconds(uint64_t timestamp);

/// Service seconds as an NTP timestamp.
uint64_t serviceSecondsToNtp(double seconds);

}  // namespace shelf

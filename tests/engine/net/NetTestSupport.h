#pragma once
// Loopback servers for the network tests: a real chronyd, a scripted fake NTP server, and a
// function that polls a client until something happens (bounded, never forever).
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/NtpPacket.h"

namespace shelf::test {

/// A UDP port that nothing on `address` listens on right now.
uint16_t freeUdpPort(const char* address = "127.0.0.1");

/// Calls `step` (which should poll the client) every few milliseconds until `done` holds or
/// `limitSeconds` have passed; returns whether `done` held.
bool pollUntil(const std::function<void()>& step, const std::function<bool()>& done, double limitSeconds);

/// chronyd serving NTP on loopback (127.0.0.1 and ::1) without touching the system clock.
class ChronyServer {
 public:
  ~ChronyServer() { stop(); }
  /// Path of chronyd, or empty when it is not installed.
  static std::string executable();
  /// Starts chronyd on `port` and waits until it answers; false with `why` set otherwise.
  bool start(uint16_t port, std::string& why);
  /// Stops it by its PID and removes its directory.
  void stop();
  uint16_t port() const { return m_port; }

 private:
  pid_t m_pid = -1;
  uint16_t m_port = 0;
  std::string m_dir;
};

/// What the fake server sends back for one request; tests change it in `shape`.
struct FakeReply {
  NtpPacket packet;                  ///< a correct server reply to the request
  size_t length = NtpPacket::kSize;  ///< bytes of the header sent (less than 48 = truncated)
  std::vector<uint8_t> trailer;      ///< bytes sent after a whole header (extension fields, MAC, junk)
  bool fromOtherPort = false;        ///< send from a second socket instead of the server's own
  bool silent = false;               ///< send nothing
  std::vector<NtpPacket> before;     ///< extra packets sent first, from the server's own port
};

/// An in-process NTP server on 127.0.0.1 whose replies the test shapes.
class FakeNtpServer {
 public:
  /// Answers with the server clock `offsetSeconds` ahead of the system clock, then `shape`s.
  explicit FakeNtpServer(std::function<void(FakeReply&)> shape = {}, double offsetSeconds = 0.0);
  ~FakeNtpServer();
  uint16_t port() const { return m_port; }
  /// Requests received so far.
  int requests() const { return m_requests.load(); }

 private:
  void run();
  int m_fd = -1;
  int m_otherFd = -1;
  uint16_t m_port = 0;
  double m_offset;
  std::function<void(FakeReply&)> m_shape;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_requests{0};
  std::thread m_thread;
};

/// A correct reply to `request`, with the server clock `offsetSeconds` ahead of the system's.
NtpPacket goodReply(const NtpPacket& request, double offsetSeconds);

}  // namespace shelf::test

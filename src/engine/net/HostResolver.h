#pragma once
// Name look-ups off the main thread: getaddrinfo can take seconds, a frame cannot. Requests go
// to one worker thread; results come back through a queue that the main thread drains.
#include <sys/socket.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace shelf {

namespace detail {
struct HostResolverQueue;  // shared with the worker thread
}

/// An IPv4 or IPv6 socket address.
struct SocketAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;

  /// "1.2.3.4:123" or "[::1]:123".
  std::string text() const;
  /// Same family, address and port.
  bool sameEndpoint(const sockaddr_storage& other, socklen_t otherLength) const;
};

class HostResolver {
 public:
  struct Result {
    int id = 0;
    std::vector<SocketAddress> addresses;  ///< UDP addresses, in getaddrinfo's order
    std::string error;                     ///< set when the look-up failed
  };

  HostResolver();
  /// Does not wait for a look-up in progress: the worker finishes it alone and exits.
  ~HostResolver();
  HostResolver(const HostResolver&) = delete;
  HostResolver& operator=(const HostResolver&) = delete;

  /// Queues a UDP look-up of host:port; its result carries `id`.
  void request(int id, const std::string& host, uint16_t port);
  /// The results that have arrived since the last call.
  std::vector<Result> takeResults();

 private:
  std::shared_ptr<detail::HostResolverQueue> m_shared;
  bool m_started = false;
};

}  // namespace shelf

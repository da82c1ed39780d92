/*
 * Runs getaddrinfo on one detached worker thread that shares a mutex-guarded queue with the
 * resolver. request() appends a job and wakes the worker; the worker takes jobs in order, looks
 * each one up with the lock released, and appends a result for takeResults() to collect. Both
 * sides hold the queue by shared_ptr, so it lives until the last of them lets go. SocketAddress
 * keeps the raw address for printing and comparing.
 */
#include "engine/net/HostResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <fmt/format.h>
#include <mutex>
#include <thread>

namespace shelf {

namespace detail {
// Each field is read and written with the mutex held; wake signals a new job or a stop.
struct HostResolverQueue {
  struct Job {
    int id;
    std::string host;
    uint16_t port;
  };
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Job> jobs;
  std::vector<HostResolver::Result> results;
  bool stop = false;
};
}  // namespace detail

namespace {

HostResolver::Result lookUp(int id, const std::string& host, uint16_t port) {
  HostResolver::Result result;
  result.id = id;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Naming one socket type matters: without it getaddrinfo may list the same address once per
  // type.
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_protocol = IPPROTO_UDP;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (rc != 0) {
    result.error = fmt::format("cannot resolve host \"{}\": {}", host, gai_strerror(rc));
    return result;
  }
  for (addrinfo* a = list; a; a = a->ai_next) {
    // The length check keeps the copy below inside addr.storage.
    if ((a->ai_family != AF_INET && a->ai_family != AF_INET6) || a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    SocketAddress addr;
    std::memcpy(&addr.storage, a->ai_addr, a->ai_addrlen);
    addr.length = socklen_t(a->ai_addrlen);
    result.addresses.push_back(addr);
  }
  freeaddrinfo(list);
  if (result.addresses.empty()) result.error = fmt::format("host \"{}\" has no IPv4 or IPv6 address", host);
  return result;
}

void work(std::shared_ptr<detail::HostResolverQueue> shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    // The predicate is tested before sleeping, so a job queued before the worker got here is not
    // missed, and a spurious wake-up goes back to sleep.
    shared->wake.wait(lock, [&] { return shared->stop || !shared->jobs.empty(); });
    if (shared->stop) return;
    // Copied, because the entry is popped before the look-up. Releasing the lock meanwhile lets
    // request() and takeResults() proceed during a slow look-up.
    const auto job = shared->jobs.front();
    shared->jobs.pop_front();
    lock.unlock();
    HostResolver::Result result = lookUp(job.id, job.host, job.port);
    lock.lock();
    shared->results.push_back(std::move(result));
  }
}

}  // namespace

std::string SocketAddress::text() const {
  // Sized for the longest IPv6 text, which leaves room for IPv4 too.
  char buf[INET6_ADDRSTRLEN] = {};
  if (storage.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&storage);
    inet_ntop(AF_INET, &in->sin_addr, buf, sizeof buf);
    return fmt::format("{}:{}", buf, ntohs(in->sin_port));
  }
  if (storage.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&storage);
    inet_ntop(AF_INET6, &in6->sin6_addr, buf, sizeof buf);
    return fmt::format("[{}]:{}", buf, ntohs(in6->sin6_port));
  }
  return "(no address)";
}

// Compares single fields rather than raw bytes, so padding, and for IPv6 the flow label and scope
// id, make no difference. A length too short for the family counts as no match.
bool SocketAddress::sameEndpoint(const sockaddr_storage& other, socklen_t otherLength) const {
  if (other.ss_family != storage.ss_family) return false;
  if (storage.ss_family == AF_INET && otherLength >= socklen_t(sizeof(sockaddr_in))) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&storage);
    const auto* b = reinterpret_cast<const sockaddr_in*>(&other);
    return a->sin_port == b->sin_port && a->sin_addr.s_addr == b->sin_addr.s_addr;
  }
  if (storage.ss_family == AF_INET6 && otherLength >= socklen_t(sizeof(sockaddr_in6))) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&storage);
    const auto* b = reinterpret_cast<const sockaddr_in6*>(&other);
    return a->sin6_port == b->sin6_port && std::memcmp(&a->sin6_addr, &b->sin6_addr, sizeof a->sin6_addr) == 0;
  }
  return false;
}

HostResolver::HostResolver() : m_shared(std::make_shared<detail::HostResolverQueue>()) {}

// Jobs still waiting are dropped. Setting stop under the lock keeps the worker from missing it
// between testing its predicate and falling asleep.
HostResolver::~HostResolver() {
  {
    std::lock_guard lock(m_shared->mutex);
    m_shared->stop = true;
    m_shared->jobs.clear();
  }
  m_shared->wake.notify_all();
}

void HostResolver::request(int id, const std::string& host, uint16_t port) {
  {
    std::lock_guard lock(m_shared->mutex);
    m_shared->jobs.push_back(detail::HostResolverQueue::Job{id, host, port});
  }
  // m_started is not covered by the mutex, so request() must be called from one thread at a time.
  if (!m_started) {
    // The worker owns a share of the queue, so it may outlive this resolver while a slow
    // look-up finishes; it is detached rather than joined so shutting down never waits on DNS.
    std::thread(work, m_shared).detach();
    m_started = true;
  }
  m_shared->wake.notify_one();
}

std::vector<HostResolver::Result> HostResolver::takeResults() {
  std::lock_guard lock(m_shared->mutex);
  std::vector<Result> out;
  out.swap(m_shared->results);
  return out;
}

}  // namespace shelf

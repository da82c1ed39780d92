#pragma once
// A tiny HTTP/1.1 server on a loopback port for tests: each request's path goes to `answer`,
// which returns the status line and body; an empty status holds the connection open until the
// server stops (a server that never answers).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace shelf::test {

class LoopbackHttpServer {
 public:
  struct Reply {
    std::string status;  ///< "200 OK"; empty: never answer
    std::string body;
    std::string headers = {};  ///< extra header lines, each ending in "\r\n"
  };
  using Answer = std::function<Reply(const std::string& path)>;

  explicit LoopbackHttpServer(Answer answer) : m_answer(std::move(answer)) {
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(m_listen, 8);
    socklen_t len = sizeof a;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { run(); });
  }
  ~LoopbackHttpServer() {
    m_stop = true;
    m_thread.join();
    close(m_listen);
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::string url(const std::string& path) const { return fmt::format("http://127.0.0.1:{}{}", m_port, path); }
  int requests() const { return m_requests.load(); }
  uint16_t port() const { return m_port; }

  /// A loopback URL nobody listens on (a port bound and closed again).
  static std::string refusedUrl(const std::string& path) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return fmt::format("http://127.0.0.1:{}{}", ntohs(a.sin_port), path);
  }

 private:
  void run() {
    std::vector<int> held;
    while (!m_stop) {
      pollfd p{m_listen, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = accept(m_listen, nullptr, nullptr);
      if (fd < 0) continue;
      std::string request;
      char buf[1024];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, size_t(n));
      }
      ++m_requests;
      const size_t start = request.find(' ') + 1;
      const Reply r = m_answer(request.substr(start, request.find(' ', start) - start));
      if (r.status.empty()) {
        held.push_back(fd);
        continue;
      }
      const std::string reply =
          fmt::format("HTTP/1.1 {}\r\nContent-Length: {}\r\nLocation: /ok\r\nConnection: close\r\n{}\r\n{}", r.status,
                      r.body.size(), r.headers, r.body);
      send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      close(fd);
    }
    for (int fd : held) close(fd);
  }

  Answer m_answer;
  int m_listen = -1;
  uint16_t m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_requests{0};
  std::thread m_thread;
};

}  // namespace shelf::test

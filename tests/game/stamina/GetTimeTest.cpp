#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Settings.h"
#include "engine/net/HttpClient.h"
#include "engine/routine/RoutineScheduler.h"
#include "game/stamina/GetTime.h"

namespace shelf {
namespace {

// A loopback HTTP server: /time answers 200 with a time text, anything else 404.
class TimeServer {
 public:
  TimeServer() {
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
  ~TimeServer() {
    m_stop = true;
    m_thread.join();
    close(m_listen);
  }
  std::string url(const std::string& path) const { return fmt::format("http://127.0.0.1:{}{}", m_port, path); }
  int requests() const { return m_requests.load(); }

 private:
  void run() {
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
      const bool time = request.rfind("GET /time ", 0) == 0;
      const std::string body = time ? "{\"unixtime\":1766432445}" : "not here";
      const std::string reply = fmt::format("HTTP/1.1 {}\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
                                            time ? "200 OK" : "404 Not Found", body.size(), body);
      send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      close(fd);
    }
  }

  int m_listen = -1;
  uint16_t m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_requests{0};
  std::thread m_thread;
};

// A loopback address nobody listens on: a port bound and closed again.
std::string refusedUrl() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return fmt::format("http://127.0.0.1:{}/time", ntohs(a.sin_port));
}

// Runs GetTimeFromServer against `url` in a headless scene until it ends; the callback's text.
std::optional<std::string> fetch(const std::string& url) {
  Settings settings;
  settings.addLayer(fmt::format("[http]\ntime_url = \"{}\"\ntimeout_seconds = 5.0\n", url), "test.toml");
  const Settings* previous = Settings::setCurrent(&settings);
  HttpClient http;
  HttpClient::setCurrent(&http);
  Scene scene;
  Component& caller = scene.createObject("caller").addComponent<Component>();
  scene.start();

  std::optional<std::string> got;
  int calls = 0;
  const RoutineId id = caller.startRoutine(GetTime::GetTimeFromServer([&](std::string body) {
    got = std::move(body);
    ++calls;
  }));
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  while (scene.routines().isRunning(id) && std::chrono::steady_clock::now() < limit) {
    http.poll();
    scene.frame(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(scene.routines().isRunning(id)) << "the routine ends";
  EXPECT_LE(calls, 1);
  HttpClient::setCurrent(nullptr);
  Settings::setCurrent(previous);
  return got;
}

TEST(GetTimeTest, PassesTheBodyOfA2xxReplyAndOnlyThat) {
  TimeServer server;
  struct Case {
    std::string url;
    std::optional<std::string> body;
  };
  const Case cases[] = {
      {server.url("/time"), std::string("{\"unixtime\":1766432445}")},
      {server.url("/missing"), std::nullopt},  // 404
      {refusedUrl(), std::nullopt},            // connection refused
      {"file:///etc/hostname", std::nullopt},  // the setting can only name a web address
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    LogCapture log;
    EXPECT_EQ(fetch(c.url), c.body);
    EXPECT_EQ(log.count("通信エラーです"), c.body ? 0 : 1);
  }
  EXPECT_EQ(server.requests(), 2);
}

}  // namespace
}  // namespace shelf

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "NetTestSupport.h"
#include "engine/core/Log.h"
#include "engine/net/HttpAwait.h"  // compiled here: routines wait with co_await untilDone(request)
#include "engine/net/HttpClient.h"

namespace shelf {
namespace {

// A loopback HTTP/1.1 server: /ok 200, /created 201, /moved 302, /missing 404, /hang never answers.
class TinyHttpServer {
 public:
  TinyHttpServer() {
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
  ~TinyHttpServer() {
    m_stop = true;
    m_thread.join();
    close(m_listen);
  }
  std::string url(const std::string& path) const { return fmt::format("http://127.0.0.1:{}{}", m_port, path); }
  int requests() const { return m_requests.load(); }
  uint16_t port() const { return m_port; }

 private:
  void run() {
    std::vector<int> held;  // /hang connections, open until the server stops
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
      const std::string path = request.substr(4, request.find(' ', 4) - 4);
      if (path == "/hang") {
        held.push_back(fd);
        continue;
      }
      std::string status = "404 Not Found", body = "not here";
      if (path == "/ok") status = "200 OK", body = "1766432445";
      if (path == "/created") status = "201 Created", body = "made";
      if (path == "/moved") status = "302 Found", body = "";
      const std::string reply = fmt::format("HTTP/1.1 {}\r\nContent-Length: {}\r\nLocation: /ok\r\nConnection: close\r\n\r\n{}",
                                            status, body.size(), body);
      send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      close(fd);
    }
    for (int fd : held) close(fd);
  }

  int m_listen = -1;
  uint16_t m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_requests{0};
  std::thread m_thread;
};

bool finish(HttpClient& http, const std::shared_ptr<HttpRequest>& r, double limit = 5.0) {
  return test::pollUntil([&] { http.poll(); }, [&] { return r->isDone(); }, limit);
}

TEST(HttpClientTest, SucceedsOnlyOn2xxAndKeepsStatusAndBody) {
  TinyHttpServer server;
  HttpClient http;
  struct Case {
    const char* path;
    bool succeeded;
    long status;
    const char* body;
  };
  for (const Case& c : {Case{"/ok", true, 200, "1766432445"}, Case{"/created", true, 201, "made"},
                        Case{"/moved", false, 302, ""}, Case{"/missing", false, 404, "not here"}}) {
    SCOPED_TRACE(c.path);
    const auto r = http.get(server.url(c.path), 5.0);
    EXPECT_FALSE(r->isDone()) << "get() only queues the transfer";
    ASSERT_TRUE(finish(http, r));
    EXPECT_EQ(r->succeeded(), c.succeeded);
    EXPECT_EQ(r->status(), c.status);
    EXPECT_EQ(r->body(), c.body);
    EXPECT_EQ(r->error().empty(), c.succeeded) << r->error();
    EXPECT_FALSE(r->timedOut());
  }
  EXPECT_EQ(http.activeCount(), 0u);
}

TEST(HttpClientTest, GivesUpAfterTheTimeOutWhenTheServerHangs) {
  TinyHttpServer server;
  LogCapture log;
  HttpClient http;
  const auto hanging = http.get(server.url("/hang"), 0.3);
  const auto ok = http.get(server.url("/ok"), 5.0);  // runs alongside, unaffected
  ASSERT_TRUE(finish(http, hanging));
  ASSERT_TRUE(finish(http, ok));
  EXPECT_TRUE(hanging->timedOut());
  EXPECT_FALSE(hanging->succeeded());
  EXPECT_EQ(hanging->status(), 0);
  EXPECT_NE(hanging->error().find("Timeout"), std::string::npos) << hanging->error();
  EXPECT_EQ(log.countContaining("http: GET " + server.url("/hang") + " failed"), 1);
  EXPECT_TRUE(ok->succeeded());
}

TEST(HttpClientTest, RefusesEveryOtherSchemeWithoutSendingAnything) {
  TinyHttpServer server;
  LogCapture log;
  HttpClient http;
  const std::string port = std::to_string(server.port());
  for (const std::string& url : {std::string("file:///etc/passwd"), "ftp://127.0.0.1:" + port + "/ok",
                                 "gopher://127.0.0.1:" + port + "/ok", "127.0.0.1:" + port + "/ok",
                                 std::string("javascript:alert(1)"), std::string("")}) {
    SCOPED_TRACE(url);
    const auto r = http.get(url, 5.0);
    ASSERT_TRUE(r->isDone()) << "refused at once";
    EXPECT_FALSE(r->succeeded());
    EXPECT_NE(r->error().find("scheme"), std::string::npos) << r->error();
  }
  EXPECT_EQ(log.countContaining("refused"), 6);
  for (int i = 0; i < 20; ++i) http.poll();
  EXPECT_EQ(server.requests(), 0);

  const auto upper = http.get("HTTP://127.0.0.1:" + port + "/ok", 5.0);  // schemes are case-blind
  ASSERT_TRUE(finish(http, upper));
  EXPECT_TRUE(upper->succeeded()) << upper->error();

  const auto zero = http.get(server.url("/ok"), 0.0);
  EXPECT_TRUE(zero->isDone());
  EXPECT_NE(zero->error().find("time-out"), std::string::npos) << zero->error();
}

TEST(HttpClientTest, UnfinishedRequestsEndWhenTheClientGoes) {
  TinyHttpServer server;
  std::shared_ptr<HttpRequest> r;
  {
    HttpClient http;
    r = http.get(server.url("/hang"), 30.0);
    for (int i = 0; i < 5; ++i) http.poll();
  }
  EXPECT_TRUE(r->isDone());
  EXPECT_FALSE(r->succeeded());
  EXPECT_NE(r->error().find("cancelled"), std::string::npos);
}

TEST(HttpClientTest, LogsNoQueryOrUserInfo) {
  EXPECT_EQ(httpUrlForLog("https://user:secret@time.example/now?token=abc#x"), "https://time.example/now");
  EXPECT_EQ(httpUrlForLog("http://time.example:8080/now"), "http://time.example:8080/now");
  EXPECT_EQ(httpUrlForLog("http://time.example/a@b"), "http://time.example/a@b");
}

}  // namespace
}  // namespace shelf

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
#include "support/LoopbackHttpServer.h"

namespace shelf {
namespace {

// /ok 200, /created 201, /moved 302, /missing 404, /hang never answers.
class TinyHttpServer : public test::LoopbackHttpServer {
 public:
  TinyHttpServer()
      : LoopbackHttpServer([](const std::string& path) -> Reply {
          if (path == "/hang") return {"", ""};
          if (path == "/ok") return {"200 OK", "1766432445"};
          if (path == "/created") return {"201 Created", "made"};
          if (path == "/moved") return {"302 Found", ""};
          return {"404 Not Found", "not here"};
        }) {}
};

bool finish(HttpClient& http, const std::shared_ptr<HttpRequest>& r, double limit = 30.0) {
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
  for (const std::string& url :
       {std::string("file:///etc/passwd"), "ftp://127.0.0.1:" + port + "/ok", "gopher://127.0.0.1:" + port + "/ok",
        "127.0.0.1:" + port + "/ok", std::string("javascript:alert(1)"), std::string("")}) {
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

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <mutex>

#include "NetTestSupport.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpDate.h"
#include "engine/net/HttpDateClock.h"
#include "engine/net/ServiceTime.h"
#include "support/LoopbackHttpServer.h"

namespace shelf {
namespace {

TEST(HttpDateTest, ReadsOnlyWellFormedImfFixdates) {
  struct Case {
    const char* text;
    int64_t unix;  // -1: refused
  };
  for (const Case& c : {
           Case{"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
           Case{"Thu, 29 Feb 2024 23:59:59 GMT", 1709251199},
           Case{"Wed, 01 Jan 2020 00:00:00 GMT", 1577836800},
           Case{"Mon, 06 Nov 1994 08:49:37 GMT", -1},  // wrong weekday
           Case{"Sat, 29 Feb 2025 12:00:00 GMT", -1},  // no such day
           Case{"Sun, 06 Nov 1994 24:00:00 GMT", -1},
           Case{"Sun, 06 Nov 1994 08:49:37 UTC", -1},
           Case{"Sunday, 06-Nov-94 08:49:37 GMT", -1},  // the obsolete forms are not read
           Case{"Sun Nov  6 08:49:37 1994", -1},
           Case{"Sun, 06 Nov 1994 08:4a:37 GMT", -1},
           Case{"", -1},
       }) {
    SCOPED_TRACE(c.text);
    const auto got = parseHttpDate(c.text);
    if (c.unix < 0) {
      EXPECT_FALSE(got.has_value());
    } else {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, c.unix);
    }
  }
}

std::string httpDate(double unixSeconds) {
  const std::time_t t = std::time_t(std::floor(unixSeconds));
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return buf;
}

double unixNow() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Answers every GET with `date(now)` as its Date header (none when it returns "").
class DateServer : public test::LoopbackHttpServer {
 public:
  explicit DateServer(std::function<Reply()> reply)
      : LoopbackHttpServer([this](const std::string& path) {
          std::lock_guard lock(m_mutex);
          m_paths.push_back(path);
          return m_reply();
        }),
        m_reply(std::move(reply)) {}
  std::vector<std::string> paths() {
    std::lock_guard lock(m_mutex);
    return m_paths;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_paths;
  std::function<Reply()> m_reply;
};

struct ClockRun {
  HttpClient http;
  HttpDateClock clock;
  std::vector<ClockSource::Event> events;

  explicit ClockRun(const std::string& url) {
    HttpClient::setCurrent(&http);
    ClockSettings s;
    s.source = ClockSourceKind::Http;
    s.timeUrl = url;
    s.timeoutSeconds = 2.0;
    s.retrySeconds = 0.0;
    EXPECT_TRUE(clock.start(s));
  }
  ~ClockRun() { HttpClient::setCurrent(nullptr); }
  bool waitForEvent() {
    return test::pollUntil(
        [&] {
          http.poll();
          clock.poll();
          for (auto& e : clock.takeEvents()) events.push_back(e);
        },
        [&] { return !events.empty(); }, 20.0);
  }
};

TEST(HttpDateClockTest, TakesTheServersDateAtTheMiddleOfTheRoundTrip) {
  const double ahead = 3600.0;  // the server's clock is an hour ahead of this machine's
  DateServer server([&] {
    return test::LoopbackHttpServer::Reply{"200 OK", "", "Date: " + httpDate(unixNow() + ahead) + "\r\n"};
  });
  ClockRun run(server.url("/"));
  ASSERT_TRUE(run.waitForEvent());
  EXPECT_TRUE(run.events.front().connected);
  // A whole-second header read as the middle of its second: within half a second, plus the trip.
  const double expected = unixNow() + ahead - double(kServiceEpochUnixSeconds);
  EXPECT_NEAR(run.clock.serverTime(), expected, 0.5 + run.clock.lastRoundTrip() + 0.05);
  const auto paths = server.paths();
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_NE(paths[0].find("shelfshot-time="), std::string::npos) << "a fresh query, never a cached reply";
}

TEST(HttpDateClockTest, AFailedFirstTryReportsTheDisconnectionAndKeepsNoTime) {
  struct Case {
    const char* what;
    test::LoopbackHttpServer::Reply reply;
    const char* cause;
  };
  const std::string goodDate = "Date: " + httpDate(unixNow()) + "\r\n";
  for (const Case& c : {
           Case{"no Date", {"200 OK", "", ""}, "no Date header"},
           Case{"garbage Date", {"200 OK", "", "Date: yesterday\r\n"}, "unreadable Date"},
           Case{"before 2020", {"200 OK", "", "Date: Sun, 06 Nov 1994 08:49:37 GMT\r\n"}, "before 2020"},
           Case{"not found", {"404 Not Found", "", goodDate}, "404"},
       }) {
    SCOPED_TRACE(c.what);
    DateServer server([&] { return c.reply; });
    ClockRun run(server.url("/time"));
    ASSERT_TRUE(run.waitForEvent());
    EXPECT_FALSE(run.events.front().connected);
    EXPECT_NE(run.events.front().cause.find(c.cause), std::string::npos) << run.events.front().cause;
    EXPECT_EQ(run.clock.serverTime(), 0.0);
    EXPECT_EQ(run.clock.consecutiveFailures(), 1);
  }
  ClockRun refused(test::LoopbackHttpServer::refusedUrl("/"));
  ASSERT_TRUE(refused.waitForEvent());
  EXPECT_FALSE(refused.events.front().connected);
}

TEST(HttpDateClockTest, RefusesATimeUrlThatIsNotHttp) {
  HttpClient http;
  HttpClient::setCurrent(&http);
  HttpDateClock clock;
  ClockSettings s;
  s.source = ClockSourceKind::Http;
  for (const char* url : {"", "file:///etc/passwd", "ftp://example.com/"}) {
    s.timeUrl = url;
    EXPECT_FALSE(clock.start(s)) << url;
  }
  HttpClient::setCurrent(nullptr);
}

}  // namespace
}  // namespace shelf

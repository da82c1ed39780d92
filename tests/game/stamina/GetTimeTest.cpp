/*
 * Drives the time-fetching routine over real HTTP on loopback and checks what its callback
 * receives. A helper builds fresh settings, an HTTP client and a scene for one URL, then
 * alternates network polling and scene frames until the routine ends. The test feeds it a good
 * reply and several kinds of failure, comparing the returned text and the number of error log
 * lines.
 */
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
#include "support/LoopbackHttpServer.h"

namespace shelf {
namespace {

// /time answers 200 with a time text, anything else 404.
class TimeServer : public test::LoopbackHttpServer {
 public:
  TimeServer()
      : LoopbackHttpServer([](const std::string& path) -> Reply {
          if (path == "/time") return {"200 OK", "{\"unixtime\":1766432445}"};
          return {"404 Not Found", "not here"};
        }) {}
};

std::string refusedUrl() { return test::LoopbackHttpServer::refusedUrl("/time"); }

// Runs GetTimeFromServer against `url` in a headless scene until it ends; the callback's text.
std::optional<std::string> fetch(const std::string& url) {
  Settings settings;
  settings.addLayer(fmt::format("[http]\ntime_url = \"{}\"\ntimeout_seconds = 20.0\n", url), "test.toml");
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
  // Real time bounds the loop: the reply comes over a real socket, while a pass steps 1/60 s of
  // game time and sleeps about 2 ms. The 30 s limit lies above the 20 s timeout in the settings,
  // so a stalled request can fail by itself first.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (scene.routines().isRunning(id) && std::chrono::steady_clock::now() < limit) {
    http.poll();
    scene.frame(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(scene.routines().isRunning(id)) << "the routine ends";
  EXPECT_LE(calls, 1);
  // Both globals point at locals of this function, so they are reset before the return destroys
  // those objects.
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
  // Four fetches but two requests: the refused URL names another port, and the file URL must not
  // reach this server.
  EXPECT_EQ(server.requests(), 2);
}

}  // namespace
}  // namespace shelf

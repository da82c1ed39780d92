#include "game/stamina/GetTime.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/data/Settings.h"
#include "engine/net/HttpAwait.h"
#include "engine/net/HttpClient.h"

namespace shelf {

Routine GetTime::GetTimeFromServer(std::function<void(std::string)> onCompleted) {
  const Settings& settings = Settings::current();
  const std::string url = settings.getString("http.time_url", "");
  const double timeout = settings.getFloat("http.timeout_seconds", 5.0);
  HttpClient* http = HttpClient::current();
  if (!http) {
    logError("time endpoint: no HTTP client in this run");
    debugLog("通信エラーです");
    co_return;
  }
  // An empty or non-http(s) address comes back already failed, without touching the network.
  const std::shared_ptr<HttpRequest> request = http->get(url, timeout);
  co_await untilDone(request);
  if (!request->succeeded()) {  // the HTTP client has already logged why
    debugLog("通信エラーです");
    co_return;
  }
  if (onCompleted) onCompleted(request->body());
}

}  // namespace shelf

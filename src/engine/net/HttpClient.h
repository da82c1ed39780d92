#pragma once
// HTTP GET that never blocks a frame: get() only queues the transfer, poll() (once per frame)
// moves every transfer on and finishes those that are complete. On the desktop libcurl's multi
// interface carries it (HttpClientNative.cpp), in the browser the fetch API (HttpClientWeb.cpp).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace shelf {

class HttpClient {
 public:
  HttpClient();
  /// Abandons unfinished transfers; their requests finish with an error.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// The process-wide client the app set, or nullptr.
  static HttpClient* current();
  /// Makes `client` the process-wide one (nullptr clears it).
  static void setCurrent(HttpClient* client);

  /// Starts a GET of an http:// or https:// URL that gives up after `timeoutSeconds`.
  /// Any other URL, or a time-out that is not positive, gives a request that is already done
  /// with an error.
  std::shared_ptr<HttpRequest> get(const std::string& url, double timeoutSeconds);
  /// Moves every transfer on and finishes those that are complete; call once per frame.
  void poll();
  /// Transfers not finished yet.
  size_t activeCount() const { return m_transfers.size(); }

 private:
  struct Transfer;
  // The platform's part: hands a checked request to the transport; false with `why` if refused.
  bool start(const std::shared_ptr<HttpRequest>& request, double timeoutSeconds, std::string& why);
  void finish(Transfer& transfer, int code);
  // Fills in a finished request (a non-2xx status becomes the error) and logs a failure.
  static void complete(HttpRequest& request, long status, std::string error, bool timedOut);

  [[maybe_unused]] void* m_multi = nullptr;  // CURLM* on the desktop (the browser has no use for it)
  std::vector<std::unique_ptr<Transfer>> m_transfers;
};

/// The URL without user info, query or fragment, for the log.
std::string httpUrlForLog(std::string_view url);

}  // namespace shelf

#pragma once
// HTTP GET through libcurl's multi interface: get() only queues the transfer, poll() (once per
// frame) moves every transfer on without blocking; name look-ups run on curl's resolver thread.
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
  void finish(Transfer& transfer, int curlCode);

  void* m_multi = nullptr;  // CURLM*
  std::vector<std::unique_ptr<Transfer>> m_transfers;
};

/// The URL without user info, query or fragment, for the log.
std::string httpUrlForLog(std::string_view url);

}  // namespace shelf

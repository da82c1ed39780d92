#pragma once
// One HTTP GET in flight or finished. HttpClient fills it in from poll(); the holder only
// reads it, on the main thread.
#include <string>

namespace shelf {

class HttpRequest {
 public:
  explicit HttpRequest(std::string url) : m_url(std::move(url)) {}

  /// The URL asked for.
  const std::string& url() const { return m_url; }
  /// True once the request has finished, well or badly.
  bool isDone() const { return m_done; }
  /// True when done with an HTTP 2xx reply.
  bool succeeded() const { return m_done && m_error.empty() && m_status >= 200 && m_status < 300; }
  /// The HTTP status code, or 0 when no reply came.
  long status() const { return m_status; }
  /// The reply body as received (also kept for non-2xx replies).
  const std::string& body() const { return m_body; }
  /// Why the request failed; empty on success.
  const std::string& error() const { return m_error; }
  /// True when the request gave up because its time-out ran out.
  bool timedOut() const { return m_timedOut; }

 private:
  friend class HttpClient;
  std::string m_url;
  bool m_done = false;
  long m_status = 0;
  std::string m_body;
  std::string m_error;
  bool m_timedOut = false;
};

}  // namespace shelf

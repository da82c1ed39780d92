#pragma once
// One HTTP GET in flight or finished. HttpClient fills it in from poll(); the holder only
// reads it, on the main thread.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  /// The value of the reply's header `name` (any case), or "" when it has none. With several
  /// replies (redirects) the last one's headers count.
  std::string header(std::string_view name) const;

  /// Takes one raw header line of the reply as received ("Name: value\r\n"); a status line
  /// starts a new reply. The transport calls it.
  void addHeaderLine(std::string_view line);

 private:
  friend class HttpClient;
  std::string m_url;
  bool m_done = false;
  long m_status = 0;
  std::string m_body;
  std::string m_error;
  bool m_timedOut = false;
  std::vector<std::pair<std::string, std::string>> m_headers;  // names in lower case
};

}  // namespace shelf

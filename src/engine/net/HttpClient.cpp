/*
 * Holds the transport-independent half of the HTTP client: checking a request, the process-wide
 * client pointer, the log form of a URL and recording the outcome. get() creates and checks the
 * request, then passes it to start(); the transport later reports through complete(). A refused
 * request comes back already done with an error, so callers treat it like any other failure.
 */
#include "engine/net/HttpClient.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>

#include "engine/core/Log.h"

namespace shelf {
namespace {

HttpClient* g_current = nullptr;

std::string lowerScheme(std::string_view url) {
  const size_t end = url.find("://");
  if (end == std::string_view::npos) return {};
  std::string scheme(url.substr(0, end));
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  return scheme;
}

}  // namespace

std::string httpUrlForLog(std::string_view url) {
  // Query strings and user info may carry tokens; the log keeps only where the request went.
  std::string out(url.substr(0, url.find_first_of("?#")));
  const size_t hostStart = out.find("://");
  if (hostStart != std::string::npos) {
    const size_t authorityEnd = out.find('/', hostStart + 3);
    const size_t at = out.rfind('@', authorityEnd == std::string::npos ? out.size() : authorityEnd);
    if (at != std::string::npos && at > hostStart) out.erase(hostStart + 3, at + 1 - (hostStart + 3));
  }
  return out;
}

HttpClient* HttpClient::current() { return g_current; }

void HttpClient::setCurrent(HttpClient* client) { g_current = client; }

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url, double timeoutSeconds) {
  auto request = std::make_shared<HttpRequest>(url);
  const std::string scheme = lowerScheme(url);
  auto refuse = [&](std::string why) {
    logError("http: GET {} refused: {}", httpUrlForLog(url), why);
    request->m_error = std::move(why);
    request->m_done = true;
    return request;
  };
  if (scheme != "http" && scheme != "https") {
    return refuse(scheme.empty() ? std::string("the URL has no scheme (expected http:// or https://)")
                                 : fmt::format("scheme \"{}\" is not allowed (only http and https)", scheme));
  }
  // Written as a negated comparison so that NaN is refused as well.
  if (!(timeoutSeconds > 0.0) || !std::isfinite(timeoutSeconds)) {
    return refuse(fmt::format("time-out {} s must be a positive number of seconds", timeoutSeconds));
  }
  std::string why;
  if (!start(request, timeoutSeconds, why)) return refuse(why);
  return request;
}

// A transport error takes precedence over the status. With no such error, a 404 gives "HTTP status
// 404", while 200 to 299 leave the error empty, which means success.
void HttpClient::complete(HttpRequest& r, long status, std::string error, bool timedOut) {
  r.m_status = status;
  r.m_timedOut = timedOut;
  if (error.empty() && (status < 200 || status >= 300)) error = fmt::format("HTTP status {}", status);
  r.m_error = std::move(error);
  r.m_done = true;
  if (!r.m_error.empty()) logWarn("http: GET {} failed: {}", httpUrlForLog(r.url()), r.m_error);
}

}  // namespace shelf

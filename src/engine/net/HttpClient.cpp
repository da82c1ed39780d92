#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

#include "engine/core/Log.h"

namespace shelf {

struct HttpClient::Transfer {
  CURL* easy = nullptr;
  std::shared_ptr<HttpRequest> request;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

HttpClient* g_current = nullptr;

size_t appendBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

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

HttpClient::HttpClient() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  m_multi = curl_multi_init();
}

HttpClient::~HttpClient() {
  for (auto& t : m_transfers) {
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), t->easy);
    curl_easy_cleanup(t->easy);
    t->request->m_error = "cancelled: the HTTP client shut down";
    t->request->m_done = true;
  }
  m_transfers.clear();
  curl_multi_cleanup(static_cast<CURLM*>(m_multi));
  if (g_current == this) g_current = nullptr;
}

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
  if (!(timeoutSeconds > 0.0) || !std::isfinite(timeoutSeconds)) {
    return refuse(fmt::format("time-out {} s must be a positive number of seconds", timeoutSeconds));
  }
  if (!m_multi) return refuse("libcurl could not be initialised");

  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  CURL* easy = curl_easy_init();
  if (!easy) return refuse("libcurl could not create a transfer");
  transfer->easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  // Checked above too; this also covers anything curl itself would otherwise follow.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(std::ceil(timeoutSeconds * 1000.0)));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Shelfshot");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request->m_body);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  const CURLMcode rc = curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy);
  if (rc != CURLM_OK) {
    curl_easy_cleanup(easy);
    return refuse(fmt::format("libcurl refused the transfer: {}", curl_multi_strerror(rc)));
  }
  m_transfers.push_back(std::move(transfer));
  return request;
}

void HttpClient::poll() {
  if (m_transfers.empty()) return;
  auto* multi = static_cast<CURLM*>(m_multi);
  int running = 0;
  curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &transfer);
    if (transfer) finish(*transfer, int(msg->data.result));
  }
}

void HttpClient::finish(Transfer& transfer, int curlCode) {
  HttpRequest& r = *transfer.request;
  const auto code = CURLcode(curlCode);
  long status = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  r.m_status = status;
  if (code != CURLE_OK) {
    r.m_timedOut = code == CURLE_OPERATION_TIMEDOUT;
    r.m_error = transfer.errorBuffer[0] ? fmt::format("{}: {}", curl_easy_strerror(code), transfer.errorBuffer)
                                        : std::string(curl_easy_strerror(code));
  } else if (status < 200 || status >= 300) {
    r.m_error = fmt::format("HTTP status {}", status);
  }
  r.m_done = true;
  if (!r.m_error.empty()) logWarn("http: GET {} failed: {}", httpUrlForLog(r.url()), r.m_error);

  curl_multi_remove_handle(static_cast<CURLM*>(m_multi), transfer.easy);
  curl_easy_cleanup(transfer.easy);
  auto it = std::find_if(m_transfers.begin(), m_transfers.end(),
                         [&](const std::unique_ptr<Transfer>& t) { return t.get() == &transfer; });
  if (it != m_transfers.end()) m_transfers.erase(it);
}

}  // namespace shelf

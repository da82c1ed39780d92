// HTTP on the desktop: libcurl's multi interface, moved on without blocking once per frame;
// name look-ups run on curl's resolver thread.
#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"

namespace shelf {

struct HttpClient::Transfer {
  CURL* easy = nullptr;
  std::shared_ptr<HttpRequest> request;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

size_t appendBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

size_t appendHeader(char* data, size_t size, size_t count, void* user) {
  auto* request = static_cast<HttpRequest*>(user);
  request->addHeaderLine(std::string_view(data, size * count));
  return size * count;
}

}  // namespace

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
  if (current() == this) setCurrent(nullptr);
}

bool HttpClient::start(const std::shared_ptr<HttpRequest>& request, double timeoutSeconds, std::string& why) {
  if (!m_multi) {
    why = "libcurl could not be initialised";
    return false;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  CURL* easy = curl_easy_init();
  if (!easy) {
    why = "libcurl could not create a transfer";
    return false;
  }
  transfer->easy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, request->url().c_str());
  // Checked already; this also covers anything curl itself would otherwise follow.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(std::ceil(timeoutSeconds * 1000.0)));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Shelfshot");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request->m_body);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, appendHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, request.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  const CURLMcode rc = curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy);
  if (rc != CURLM_OK) {
    curl_easy_cleanup(easy);
    why = fmt::format("libcurl refused the transfer: {}", curl_multi_strerror(rc));
    return false;
  }
  m_transfers.push_back(std::move(transfer));
  return true;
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
  const auto code = CURLcode(curlCode);
  long status = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  std::string error;
  if (code != CURLE_OK) {
    error = transfer.errorBuffer[0] ? fmt::format("{}: {}", curl_easy_strerror(code), transfer.errorBuffer)
                                    : std::string(curl_easy_strerror(code));
  }
  complete(*transfer.request, status, std::move(error), code == CURLE_OPERATION_TIMEDOUT);

  curl_multi_remove_handle(static_cast<CURLM*>(m_multi), transfer.easy);
  curl_easy_cleanup(transfer.easy);
  auto it = std::find_if(m_transfers.begin(), m_transfers.end(),
                         [&](const std::unique_ptr<Transfer>& t) { return t.get() == &transfer; });
  if (it != m_transfers.end()) m_transfers.erase(it);
}

}  // namespace shelf

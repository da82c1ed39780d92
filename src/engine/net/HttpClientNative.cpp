// HTTP on the desktop: libcurl's multi interface, moved on without blocking once per frame;
// name look-ups run on curl's resolver thread. libcurl is loaded with the first request.

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/net/CurlLibraryNative.h"
#include "engine/net/HttpClient.h"

namespace shelf {

// curl keeps raw pointers to this object and its error buffer, so it must stay at one address
// while the transfer runs; m_transfers therefore holds it by unique_ptr, which lets the vector
// grow without moving it.
struct HttpClient::Transfer {
  CURL* easy = nullptr;
  std::shared_ptr<HttpRequest> request;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

// curl delivers the body in pieces, so each is appended. Returning a number other than the bytes
// offered would make curl abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// curl calls this once per header line, the status line included. The data is not null-terminated,
// hence the explicit length.
size_t appendHeader(char* data, size_t size, size_t count, void* user) {
  auto* request = static_cast<HttpRequest*>(user);
  request->addHeaderLine(std::string_view(data, size * count));
  return size * count;
}

}  // namespace

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
  std::string why;
  // start() adds transfers only after m_multi is set, so curl is not null whenever the loop below
  // has something to do.
  const CurlLibrary* curl = m_multi ? CurlLibrary::get(why) : nullptr;
  for (auto& t : m_transfers) {
    curl->multiRemoveHandle(static_cast<CURLM*>(m_multi), t->easy);
    curl->easyCleanup(t->easy);
    t->request->m_error = "cancelled: the HTTP client shut down";
    t->request->m_done = true;
  }
  m_transfers.clear();
  // The multi handle goes last, after each easy handle was removed from it and cleaned up.
  if (curl) curl->multiCleanup(static_cast<CURLM*>(m_multi));
  if (current() == this) setCurrent(nullptr);
}

bool HttpClient::start(const std::shared_ptr<HttpRequest>& request, double timeoutSeconds, std::string& why) {
  const CurlLibrary* curl = CurlLibrary::get(why);
  if (!curl) return false;
  // Created with the first request and kept for later ones, which lets curl reuse open
  // connections.
  if (!m_multi) m_multi = curl->multiInit();
  if (!m_multi) {
    why = "libcurl could not be initialised";
    return false;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  CURL* easy = curl->easyInit();
  if (!easy) {
    why = "libcurl could not create a transfer";
    return false;
  }
  transfer->easy = easy;
  curl->easySetopt(easy, CURLOPT_URL, request->url().c_str());
  // Checked already; this also covers anything curl itself would otherwise follow.
  curl->easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl->easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl->easySetopt(easy, CURLOPT_HTTPGET, 1L);
  // Rounded up because curl takes 0 as no time limit: 0.0004 s becomes 1 ms, not 0.
  curl->easySetopt(easy, CURLOPT_TIMEOUT_MS, long(std::ceil(timeoutSeconds * 1000.0)));
  // Keeps curl from using signals for its time-outs, which does not go well with several threads.
  curl->easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl->easySetopt(easy, CURLOPT_USERAGENT, "Shelfshot");
  curl->easySetopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
  // Points into the request itself; the transfer's shared_ptr keeps that alive until the easy
  // handle is gone, even if the caller drops its own.
  curl->easySetopt(easy, CURLOPT_WRITEDATA, &request->m_body);
  curl->easySetopt(easy, CURLOPT_HEADERFUNCTION, appendHeader);
  curl->easySetopt(easy, CURLOPT_HEADERDATA, request.get());
  curl->easySetopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  // Lets poll() get from a finished easy handle back to its Transfer.
  curl->easySetopt(easy, CURLOPT_PRIVATE, transfer.get());
  const CURLMcode rc = curl->multiAddHandle(static_cast<CURLM*>(m_multi), easy);
  if (rc != CURLM_OK) {
    // The Transfer has no destructor that frees the handle, so it must be freed before this early
    // return.
    curl->easyCleanup(easy);
    why = fmt::format("libcurl refused the transfer: {}", curl->multiStrerror(rc));
    return false;
  }
  m_transfers.push_back(std::move(transfer));
  return true;
}

void HttpClient::poll() {
  if (m_transfers.empty()) return;
  std::string why;
  const CurlLibrary* curl = CurlLibrary::get(why);  // loaded: a transfer was started with it
  auto* multi = static_cast<CURLM*>(m_multi);
  int running = 0;
  curl->multiPerform(multi, &running);
  int queued = 0;
  while (CURLMsg* msg = curl->multiInfoRead(multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl->easyGetinfo(msg->easy_handle, CURLINFO_PRIVATE, &transfer);
    // finish() cleans up the easy handle, after which msg may no longer be read; the result code
    // is therefore passed by value.
    if (transfer) finish(*transfer, int(msg->data.result));
  }
}

void HttpClient::finish(Transfer& transfer, int curlCode) {
  std::string why;
  const CurlLibrary* curl = CurlLibrary::get(why);
  const auto code = CURLcode(curlCode);
  // Stays 0 when no response arrived, for instance after a failed connection.
  long status = 0;
  curl->easyGetinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  std::string error;
  if (code != CURLE_OK) {
    // The buffer usually says more than the generic text, but curl may leave it empty.
    error = transfer.errorBuffer[0] ? fmt::format("{}: {}", curl->easyStrerror(code), transfer.errorBuffer)
                                    : std::string(curl->easyStrerror(code));
  }
  complete(*transfer.request, status, std::move(error), code == CURLE_OPERATION_TIMEDOUT);

  curl->multiRemoveHandle(static_cast<CURLM*>(m_multi), transfer.easy);
  curl->easyCleanup(transfer.easy);
  auto it = std::find_if(m_transfers.begin(), m_transfers.end(),
                         [&](const std::unique_ptr<Transfer>& t) { return t.get() == &transfer; });
  // Erasing destroys the Transfer that the parameter refers to, so nothing may use it after this.
  if (it != m_transfers.end()) m_transfers.erase(it);
}

}  // namespace shelf

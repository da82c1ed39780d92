// HTTP in the browser: the fetch API through emscripten_fetch. Its callbacks come from the
// browser's event loop between frames and only record the reply; poll() hands finished requests
// to the game in frame order, as the desktop's transport does.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/ServiceTime.h"

namespace shelf {

namespace {

// What the fetch callbacks record; the transfer reads it in poll().
struct FetchReply {
  bool replied = false;
  bool ok = false;
  long status = 0;
  std::string statusText;
  std::string body;
  std::string headers;
};

void takeReply(emscripten_fetch_t* fetch, bool ok) {
  auto* r = static_cast<FetchReply*>(fetch->userData);
  if (!r || r->replied) return;
  r->replied = true;
  r->ok = ok;
  r->status = fetch->status;
  r->statusText = fetch->statusText;
  if (fetch->data && fetch->numBytes > 0) r->body.assign(fetch->data, size_t(fetch->numBytes));
  const size_t n = emscripten_fetch_get_response_headers_length(fetch);
  if (n > 0) {
    r->headers.assign(n + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, r->headers.data(), n + 1);
    r->headers.resize(n);
  }
}

void onSuccess(emscripten_fetch_t* fetch) { takeReply(fetch, true); }
void onError(emscripten_fetch_t* fetch) { takeReply(fetch, false); }

}  // namespace

struct HttpClient::Transfer {
  emscripten_fetch_t* fetch = nullptr;
  std::shared_ptr<HttpRequest> request;
  double startedAt = 0.0;  // monotonic
  double timeoutSeconds = 0.0;
  FetchReply reply;

  void close() {
    if (!fetch) return;
    fetch->userData = nullptr;  // closing an unfinished fetch calls its error handler
    emscripten_fetch_close(fetch);
    fetch = nullptr;
  }
};

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
  for (auto& t : m_transfers) {
    t->close();
    t->request->m_error = "cancelled: the HTTP client shut down";
    t->request->m_done = true;
  }
  m_transfers.clear();
  if (current() == this) setCurrent(nullptr);
}

bool HttpClient::start(const std::shared_ptr<HttpRequest>& request, double timeoutSeconds, std::string& why) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  transfer->startedAt = monotonicSeconds();
  transfer->timeoutSeconds = timeoutSeconds;
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(std::ceil(timeoutSeconds * 1000.0));
  attr.onsuccess = onSuccess;
  attr.onerror = onError;
  attr.userData = &transfer->reply;
  transfer->fetch = emscripten_fetch(&attr, request->url().c_str());
  if (!transfer->fetch) {
    why = "the browser refused the request";
    return false;
  }
  m_transfers.push_back(std::move(transfer));
  return true;
}

void HttpClient::poll() {
  const double now = monotonicSeconds();
  for (size_t i = 0; i < m_transfers.size();) {
    Transfer& t = *m_transfers[i];
    // The browser's own time-out normally answers first; this covers one that never does.
    if (!t.reply.replied && now - t.startedAt > t.timeoutSeconds + 1.0) {
      t.close();
      t.reply.replied = true;
      t.reply.statusText = "timeout";
    }
    if (!t.reply.replied) {
      ++i;
      continue;
    }
    finish(t, t.reply.ok ? 0 : 1);
  }
}

void HttpClient::finish(Transfer& transfer, int code) {
  transfer.close();
  FetchReply& reply = transfer.reply;
  HttpRequest& r = *transfer.request;
  r.m_body = std::move(reply.body);
  size_t at = 0;
  while (at < reply.headers.size()) {
    size_t end = reply.headers.find('\n', at);
    if (end == std::string::npos) end = reply.headers.size();
    r.addHeaderLine(std::string_view(reply.headers).substr(at, end - at));
    at = end + 1;
  }
  const double elapsed = monotonicSeconds() - transfer.startedAt;
  // The fetch API counts 4xx and 5xx replies as errors; they are replies all the same, and
  // complete() turns their status into the error.
  const bool noReply = code != 0 && reply.status < 100;
  const bool timedOut = noReply && elapsed >= transfer.timeoutSeconds * 0.95;
  std::string error;
  if (timedOut) {
    error = fmt::format("timed out after {:.1f} s", elapsed);
  } else if (noReply) {
    error = fmt::format("no reply ({})", reply.statusText.empty() ? "network error" : reply.statusText);
  }
  complete(r, noReply ? 0 : reply.status, std::move(error), timedOut);
  auto it = std::find_if(m_transfers.begin(), m_transfers.end(),
                         [&](const std::unique_ptr<Transfer>& t) { return t.get() == &transfer; });
  if (it != m_transfers.end()) m_transfers.erase(it);
}

}  // namespace shelf

#pragma once
// Lets a routine wait for an HTTP request:  auto req = http.get(url, 5.0);
//                                           co_await untilDone(req);
#include <memory>

#include "engine/net/HttpRequest.h"
#include "engine/routine/Routine.h"

namespace shelf {

/// co_await untilDone(request): resume in the first frame in which the request has finished.
inline UntilAwaiter untilDone(std::shared_ptr<HttpRequest> request) {
  return until([request = std::move(request)] { return request->isDone(); });
}

}  // namespace shelf

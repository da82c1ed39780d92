#include "game/services/InAppReviewManager.h"

#include <memory>

#include "sdk/review/ReviewService.h"

namespace shelf {

Routine InAppReviewManager::RequestReview() {
  std::unique_ptr<review::ReviewClient> client = review::ReviewService::createClient();
  if (!client) co_return;  // this platform has no review service
  review::ReviewOperationPtr<review::ReviewInfo> request = client->requestReviewFlow();
  // The waits look through plain pointers (the frame keeps the operations alive): with GCC 12 a
  // shared_ptr copied into a lambda inside co_await is released once too often, and the
  // operation is freed while still in use (the sanitizer build catches it).
  co_await until([op = request.get()] { return op->isDone(); });
  if (request->error() != review::ReviewErrorCode::NoError) co_return;
  review::ReviewOperationPtr<review::NoResult> launch = client->launchReviewFlow(request->result());
  co_await until([op = launch.get()] { return op->isDone(); });
}

}  // namespace shelf

/*
 * Runs the store review as two operations in sequence, request then launch, polling each until it
 * is done.
 */
#include "game/services/InAppReviewManager.h"

#include <memory>

#include "sdk/review/ReviewService.h"

namespace shelf {

Routine InAppReviewManager::RequestReview() {
  std::unique_ptr<review::ReviewClient> client = review::ReviewService::createClient();
  if (!client) co_return;  // this platform has no review service
  review::ReviewOperationPtr<review::ReviewInfo> request = client->requestReviewFlow();
  co_await until([request] { return request->isDone(); });
  // result() is read only past this check, so the launch gets the outcome of a successful request.
  if (request->error() != review::ReviewErrorCode::NoError) co_return;
  review::ReviewOperationPtr<review::NoResult> launch = client->launchReviewFlow(request->result());
  co_await until([launch] { return launch->isDone(); });
}

}  // namespace shelf

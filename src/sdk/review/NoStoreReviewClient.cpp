#include "sdk/review/NoStoreReviewClient.h"

#include "sdk/review/ReviewService.h"

namespace shelf::review {

ReviewOperationPtr<ReviewInfo> NoStoreReviewClient::requestReviewFlow() {
  auto op = std::make_shared<ReviewOperation<ReviewInfo>>();
  m_service.completeNextFrame([op] { op->complete(ReviewErrorCode::PlayStoreNotFound); });
  return op;
}

ReviewOperationPtr<NoResult> NoStoreReviewClient::launchReviewFlow(const ReviewInfo&) {
  // Never reached in play (the request fails first); a launch without a store fails the same way.
  auto op = std::make_shared<ReviewOperation<NoResult>>();
  m_service.completeNextFrame([op] { op->complete(ReviewErrorCode::PlayStoreNotFound); });
  return op;
}

}  // namespace shelf::review

#pragma once
// A client of the store's in-app review service: request the review flow, then launch it with
// what the request returned. A real store's client implements this and is installed with
// ReviewService::setClientFactory; the stand-in is NoStoreReviewClient.
#include "sdk/review/ReviewOperation.h"

namespace shelf::review {

class ReviewClient {
 public:
  virtual ~ReviewClient() = default;
  /// Asks the store whether and how the rating dialog can be shown.
  virtual ReviewOperationPtr<ReviewInfo> requestReviewFlow() = 0;
  /// Shows the rating dialog; completes when the store is done with it (rated or not).
  virtual ReviewOperationPtr<NoResult> launchReviewFlow(const ReviewInfo& info) = 0;
};

}  // namespace shelf::review

#pragma once
// The review client of a device without a store: every request ends, on the next frame, with
// PlayStoreNotFound, so nothing is ever shown.
#include "sdk/review/ReviewClient.h"

namespace shelf::review {

class ReviewService;

class NoStoreReviewClient : public ReviewClient {
 public:
  explicit NoStoreReviewClient(ReviewService& service) : m_service(service) {}
  ReviewOperationPtr<ReviewInfo> requestReviewFlow() override;
  ReviewOperationPtr<NoResult> launchReviewFlow(const ReviewInfo& info) override;

 private:
  ReviewService& m_service;
};

}  // namespace shelf::review

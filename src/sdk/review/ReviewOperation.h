#pragma once
// An asynchronous operation of the store's review service: it completes once, with an error
// code and, on success, a result. Completion only sets its state; routines poll isDone().
#include <memory>
#include <utility>

namespace shelf::review {

/// Outcome of a review operation, as the store reports it; the game only tells NoError apart.
enum class ReviewErrorCode {
  NoError,
  PlayStoreNotFound,  ///< no store on this device
  ErrorRequestingFlow,
  ErrorLaunchingFlow,
  InvalidReviewInfo,
};

/// What a successful request hands to the launch (opaque to the game).
struct ReviewInfo {
  unsigned long long token = 0;
};

/// No result, for operations that only report an error code.
struct NoResult {};

template <class T>
class ReviewOperation {
 public:
  bool isDone() const { return m_done; }
  /// Meaningful once done.
  ReviewErrorCode error() const { return m_error; }
  /// Meaningful once done with NoError.
  const T& result() const { return m_result; }

  /// Called by the service when the operation ends (once; later calls are ignored).
  void complete(ReviewErrorCode error, T result = T{}) {
    if (m_done) return;
    m_error = error;
    m_result = std::move(result);
    m_done = true;
  }

 private:
  bool m_done = false;
  ReviewErrorCode m_error = ReviewErrorCode::NoError;
  T m_result{};
};

template <class T>
using ReviewOperationPtr = std::shared_ptr<ReviewOperation<T>>;

}  // namespace shelf::review

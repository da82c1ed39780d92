#pragma once
// Asks the store to show its rating dialog inside the game. Every failure (no store, a failed
// request or launch) ends the routine silently; the caller never waits for it.
#include "engine/routine/Routine.h"

namespace shelf {

class InAppReviewManager {
 public:
  /// Requests the review flow and, when the store allows it, launches it. Start it on a
  /// component; each start uses a client of its own.
  static Routine RequestReview();
};

}  // namespace shelf

#pragma once
// The HTTP time endpoint. Nothing in the bullet logic uses it (the service clock is the only
// time source); it is kept for callers that want the endpoint's raw answer.
#include <functional>
#include <string>

#include "engine/routine/Routine.h"

namespace shelf {

class GetTime {
 public:
  /// GET of the endpoint in setting "http.time_url", giving up after "http.timeout_seconds"
  /// (5 s by default). A 2xx reply passes its body to `onCompleted`; anything else logs
  /// "通信エラーです" and never calls it. Start it with startRoutine on the caller.
  static Routine GetTimeFromServer(std::function<void(std::string)> onCompleted);
};

}  // namespace shelf

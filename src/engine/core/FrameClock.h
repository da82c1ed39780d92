#pragma once
// Game time: sampled once per frame, so every wait and every reader in a frame agrees.
#include <cstdint>

namespace shelf {

struct FrameClock {
  double time = 0.0;                    ///< seconds since the scene started, at this frame
  float deltaTime = 0.0f;               ///< seconds since the previous frame
  float fixedDeltaTime = 1.0f / 60.0f;  ///< physics step in seconds
  double fixedTime = 0.0;               ///< seconds of physics simulated
  double fixedAccumulator = 0.0;        ///< time not yet simulated, seconds
  uint64_t frameCount = 0;              ///< frames run so far
  int maxFixedStepsPerFrame = 8;        ///< a long frame never runs more steps than this
};

}  // namespace shelf

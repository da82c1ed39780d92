#pragma once
// Small clips with known samples, for checking what the mixer writes.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace shelf::test {

/// What a clip keeps of sample value `v` (16 bits).
inline float pcm(float v) { return sampleToFloat(sampleFromFloat(v)); }

/// A mono clip of `frames` samples, all `value`.
inline AudioClipPtr constantClip(std::string name, float value, int frames) {
  return AudioClip::fromSamples(std::move(name), std::vector<float>(static_cast<size_t>(frames), value), 1);
}

/// Frame i of a ramp clip of `frames` frames: every position is recognisable, and all of
/// them stay below the mixer's soft-clip knee.
inline float rampAt(int i, int frames) { return pcm(0.5f * static_cast<float>(i) / static_cast<float>(frames)); }

/// A mono clip whose frame i holds rampAt(i, frames).
inline AudioClipPtr rampClip(std::string name, int frames) {
  std::vector<float> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = rampAt(i, frames);
  return AudioClip::fromSamples(std::move(name), std::move(s), 1);
}

}  // namespace shelf::test

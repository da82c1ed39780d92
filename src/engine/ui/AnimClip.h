#pragma once
// Authored animation data: a clip is a set of tracks, each tweening one property of one
// object through keyframes. Positions of UI objects are their anchoredPosition (x, y);
// other objects move their local position. Rotation is local Euler degrees, colour is the
// colour of the object's Image or Label, and Active switches at its keys (value > 0.5 = on).
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace shelf {

class GameObject;

// GCC takes a scoped enumerator for a shadow of the type of the same name.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class AnimProperty { Position, Rotation, Scale, Color, Active };
#pragma GCC diagnostic pop
enum class Ease { Linear, EaseInOut, EaseIn, EaseOut, Step };

struct AnimKey {
  float time = 0.0f;         ///< seconds from the clip's start
  Vec4 value{0.0f};          ///< xyz for vectors, rgba for colours, x for Active
  Ease ease = Ease::Linear;  ///< easing of the segment that ends at this key
};

struct AnimTrack {
  GameObject* target = nullptr;  ///< null: the animator's own object
  AnimProperty property = AnimProperty::Position;
  std::vector<AnimKey> keys;  ///< ascending time

  /// Value at `time` (held before the first and after the last key).
  Vec4 sample(float time) const;
};

struct AnimClip {
  std::string name;
  std::vector<AnimTrack> tracks;
  bool loop = false;

  /// Time of the last key of any track, seconds.
  float length() const;
  /// Adds a two-key tween from `from` to `to` between `start` and `start + duration`.
  AnimClip& tween(GameObject* target, AnimProperty property, Vec4 from, Vec4 to, float duration,
                  Ease ease = Ease::EaseInOut, float start = 0.0f);
  /// Adds a track with the given keys.
  AnimClip& track(GameObject* target, AnimProperty property, std::vector<AnimKey> keys);
};

/// Applies one sampled value to the property of `target`.
void applyAnimValue(GameObject& target, AnimProperty property, const Vec4& value);

}  // namespace shelf

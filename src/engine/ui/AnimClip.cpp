/*
 * Builds keyframe clips, samples them and writes the samples to objects. tween and track append to
 * the clip and return it for chaining; sample turns a time into a Vec4, which applyAnimValue
 * interprets according to the property. Sampling relies on keys in ascending time: track sorts
 * them, while tween needs a duration that is not negative.
 */
#include "engine/ui/AnimClip.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace shelf {
namespace {

float eased(Ease e, float t) {
  switch (e) {
    case Ease::Linear: return t;
    case Ease::EaseIn: return t * t;
    case Ease::EaseOut: return 1.0f - (1.0f - t) * (1.0f - t);
    // Zero slope at both ends; t = 0.25 gives 0.0625 * 2.5 = 0.15625.
    case Ease::EaseInOut: return t * t * (3.0f - 2.0f * t);
    case Ease::Step: return t >= 1.0f ? 1.0f : 0.0f;
  }
  return t;
}

}  // namespace

Vec4 AnimTrack::sample(float time) const {
  if (keys.empty()) return Vec4(0.0f);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const AnimKey& b = keys[i];
    if (time > b.time) continue;
    const AnimKey& a = keys[i - 1];
    const float span = b.time - a.time;
    // Keys at 1 s and 3 s sampled at 1.5 s give t = 0.25.
    const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * eased(b.ease, t);
  }
  return keys.back().value;
}

float AnimClip::length() const {
  float len = 0.0f;
  for (const AnimTrack& t : tracks)
    if (!t.keys.empty()) len = std::max(len, t.keys.back().time);
  return len;
}

AnimClip& AnimClip::tween(GameObject* target, AnimProperty property, Vec4 from, Vec4 to, float duration, Ease ease,
                          float start) {
  AnimTrack t;
  t.target = target;
  t.property = property;
  // This ease is never read, because sample uses the one on the key that ends a segment.
  t.keys.push_back({start, from, Ease::Linear});
  t.keys.push_back({start + duration, to, ease});
  tracks.push_back(std::move(t));
  return *this;
}

AnimClip& AnimClip::track(GameObject* target, AnimProperty property, std::vector<AnimKey> keys) {
  AnimTrack t;
  t.target = target;
  t.property = property;
  t.keys = std::move(keys);
  // Stable, so keys sharing a time keep their given order and form a jump from the first to the
  // last of them.
  std::stable_sort(t.keys.begin(), t.keys.end(), [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
  tracks.push_back(std::move(t));
  return *this;
}

void applyAnimValue(GameObject& target, AnimProperty property, const Vec4& v) {
  Transform& tr = target.transform();
  switch (property) {
    case AnimProperty::Position:
      // RectTransform::layoutIn places the rectangle from anchoredPosition and does not read the
      // local position.
      if (auto* rt = target.getComponent<RectTransform>()) rt->anchoredPosition = Vec2(v.x, v.y);
      else tr.setLocalPosition(Vec3(v));
      break;
    case AnimProperty::Rotation: tr.setLocalEulerAngles(Vec3(v)); break;
    case AnimProperty::Scale: tr.setLocalScale(Vec3(v)); break;
    case AnimProperty::Color:
      for (Graphic* g : target.getComponents<Graphic>()) g->color = v;
      break;
    case AnimProperty::Active:
      // Samples arrive every frame, so setActive is called only when the state really changes.
      if (target.activeSelf() != (v.x > 0.5f)) target.setActive(v.x > 0.5f);
      break;
  }
}

}  // namespace shelf

#pragma once
// The draw items SceneRenderer's files share: an item for a renderer, and colour to linear light.
#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneRenderer.h"

namespace shelf::scene_items {

inline Vec3 toLinear(const Color& c) {
  return Vec3(std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f),
              std::pow(std::max(c.b, 0.0f), 2.2f));
}

inline DrawItem itemFor(const MeshRenderer& r, const Mat4& model) {
  DrawItem item;
  item.owner = &r;
  item.mesh = r.mesh().get();
  item.material = &r.material();
  item.model = model;
  item.bounds = r.mesh()->bounds().transformed(model);
  item.castShadows = r.castShadows();
  item.receiveShadows = r.receiveShadows();
  item.occluder = r.occluder();
  return item;
}

}  // namespace shelf::scene_items

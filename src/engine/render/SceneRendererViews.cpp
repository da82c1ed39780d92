// SceneRenderer's views: the lights of a view, the shadow map, a camera's draw and the sheets' occlusion.
#include "engine/render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneRendererItems.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/SheetOcclusion.h"

namespace shelf {
namespace {

using scene_items::itemFor;
using scene_items::toLinear;

float distanceTo(const Bounds& b, const Vec3& p) {
  const Vec3 nearest = glm::clamp(p, b.min, b.max);
  return glm::length(nearest - p);
}

}  // namespace

LightSetup SceneRenderer::collectLights(const std::vector<Light*>& lights, const Vec3& viewPos) {
  LightSetup s;
  bool any = false, haveSun = false;
  std::vector<const Light*> points;
  for (const Light* l : lights) {
    any = true;
    const Vec3 c = toLinear(l->color()) * l->intensity();
    switch (l->type()) {
      case Light::Type::Ambient: s.ambient += c; break;
      case Light::Type::Directional:
        if (haveSun) break;  // one sun: the first active one
        haveSun = true;
        s.sunDirection = -glm::normalize(l->transform().forward());
        s.sunColor = c;
        break;
      case Light::Type::Point: points.push_back(l); break;
    }
  }
  if (!any) {
    // Nothing authored: a soft light from above and in front, so objects read as solid.
    s.ambient = Vec3(0.25f);
    s.sunDirection = glm::normalize(Vec3(0.3f, 1.0f, -0.5f));
    s.sunColor = Vec3(0.75f);
  }
  // The lanterns nearest the viewer win when there are more than the shader takes.
  std::sort(points.begin(), points.end(), [&](const Light* a, const Light* b) {
    return glm::length(a->transform().position() - viewPos) - a->range() <
           glm::length(b->transform().position() - viewPos) - b->range();
  });
  for (const Light* l : points) {
    if (s.pointCount == shaders::kMaxPointLights) break;
    s.pointPosRange[s.pointCount] = Vec4(l->transform().position(), std::max(l->range(), 1e-3f));
    s.pointColor[s.pointCount] = toLinear(l->color()) * l->intensity();
    ++s.pointCount;
  }
  return s;
}

void SceneRenderer::renderShadows(const std::vector<MeshRenderer*>& renderers, const Light& sun,
                                  const Vec3& cameraPosition, int mapSize, FrameStats& stats) {
  m_shadowsOn = false;
  m_items.clear();
  std::vector<Bounds> casters, receivers;
  for (const MeshRenderer* r : renderers) {
    if (!r->mesh() || r->mesh()->indices().empty()) continue;
    DrawItem item = itemFor(*r, r->transform().localToWorld());
    if (distanceTo(item.bounds, cameraPosition) > sun.shadowDistance()) continue;
    if (item.receiveShadows) receivers.push_back(item.bounds);
    if (!item.castShadows || item.material->transparent) continue;
    casters.push_back(item.bounds);
    m_items.push_back(item);
  }
  if (m_items.empty()) return;
  const Mat4 fit = m_shadowFit.update(sun.transform().rotation(), casters, receivers);
  Bounds casterBox;
  for (const Bounds& c : casters) casterBox.add(c);
  m_lightView = glm::transpose(glm::mat4_cast(glm::normalize(sun.transform().rotation())));
  m_castersSeenFromLight = Bounds();
  for (const Bounds& c : casters) m_castersSeenFromLight.add(c.transformed(m_lightView));
  m_casters.clear();
  for (const DrawItem& item : m_items) m_casters.push_back({item.mesh, item.model, item.owner});
  Mat4 lightViewProj;
  const int drawsBefore = stats.drawCalls;
  if (!m_shadows.update(m_casters, fit, casterBox, mapSize, lightViewProj, stats)) return;
  // A software rasteriser makes the first draw that samples a map still being drawn wait for
  // everything queued until then: the frame's clear and first draws as well. Waiting here,
  // with nothing but the shadow map queued, costs less, and only when the map was drawn.
  if (stats.drawCalls != drawsBefore && gpu::softwareRasteriser()) glFinish();
  const Mat4 toTexture = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  m_shadowMatrix = toTexture * lightViewProj;
  m_shadowStrength = std::clamp(sun.shadowStrength(), 0.0f, 1.0f);
  m_shadowsOn = true;
}

void SceneRenderer::drawCamera(const Camera& camera, const std::vector<MeshRenderer*>& renderers,
                               const std::vector<Light*>& lights, bool occlusion, FrameStats& stats) {
  int vp[4];
  camera.pixelRect(sceneWidth(), sceneHeight(), vp);
  if (vp[2] <= 0 || vp[3] <= 0) return;
  bindTarget();
  glViewport(vp[0], vp[1], vp[2], vp[3]);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vp[0], vp[1], vp[2], vp[3]);
  const Color& bg = camera.backgroundColor();
  glClearColor(bg.r, bg.g, bg.b, bg.a);
  glDepthMask(GL_TRUE);
  glClear(camera.clearsColor() ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
  m_items.clear();
  const uint32_t mask = camera.cullingMask();
  for (const MeshRenderer* r : renderers)
    if (r->mesh() && !r->mesh()->indices().empty() && (mask >> r->layer() & 1u))
      m_items.push_back(itemFor(*r, r->transform().localToWorld()));
  const CameraPose pose = camera.pose();
  const float aspect = float(vp[2]) / float(vp[3]);
  chooseFarMeshes(m_items, pose, aspect, vp[3]);
  if (occlusion) hideBehindSheets(m_items, pose, aspect);
  drawItems(m_items, pose, aspect, collectLights(lights, pose.position), m_shadowsOn, stats);
  glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::chooseFarMeshes(std::vector<DrawItem>& items, const CameraPose& pose, float aspect,
                                    int viewportHeight) {
  // Pixels a metre spans one metre away (the projection's vertical scale over half the view).
  const float pixelsPerMetre = 0.5f * float(viewportHeight) * pose.projection(aspect)[1][1];
  for (DrawItem& item : items) {
    const MeshRenderer* r = item.owner;
    if (!r || !r->farMesh() || r->farMesh()->indices().empty()) continue;
    // The box's diagonal over its distance: never smaller than what the eye sees of it.
    const float across = glm::length(item.bounds.size());
    const float distance = glm::length(item.bounds.center() - pose.position);
    if (distance > across && across * pixelsPerMetre < r->farPixels() * distance) item.mesh = r->farMesh().get();
  }
}

void SceneRenderer::hideBehindSheets(std::vector<DrawItem>& items, const CameraPose& pose, float aspect) {
  SheetOcclusion sheets(pose, aspect);
  for (const DrawItem& item : items)
    if (item.occluder && !item.material->transparent) sheets.addSheet(item.mesh->bounds(), item.model);
  if (!sheets.any()) return;
  // A sheet is never hidden itself: only what is drawn covers anything.
  for (DrawItem& item : items) item.hidden = !item.occluder && sheets.hides(item.bounds);
}

bool SceneRenderer::mayBeShadowed(const Bounds& bounds) const {
  // Seen from the sun, a shadow falls only behind a caster: on what is beside every caster, or
  // nearer the sun than all of them, there is nothing for the shadow map to find.
  const Bounds b = bounds.transformed(m_lightView);
  const Bounds& c = m_castersSeenFromLight;
  if (b.empty() || c.empty()) return false;
  return b.max.x > c.min.x && b.min.x < c.max.x && b.max.y > c.min.y && b.min.y < c.max.y && b.max.z > c.min.z;
}

}  // namespace shelf

// SceneRenderer's drawing of a set of items from one point of view: culling, order, variants, draws.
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

using scene_items::toLinear;

// Frustum planes (a, b, c, d with inside >= 0) of a view-projection matrix.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    const Mat4 t = glm::transpose(m);
    planes[0] = t[3] + t[0];
    planes[1] = t[3] - t[0];
    planes[2] = t[3] + t[1];
    planes[3] = t[3] - t[1];
    planes[4] = t[3] + t[2];
    planes[5] = t[3] - t[2];
  }
  bool sees(const Bounds& b) const {
    if (b.empty()) return false;
    for (const Vec4& p : planes) {
      const Vec3 far(p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z);
      if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.0f) return false;
    }
    return true;
  }
};

// Objects whose radius is at most this share of the distance to each lantern are lit by the
// lanterns per vertex: within a few degrees of the per-pixel result, at a fraction of the cost.
constexpr float kVertexLightRatio = 0.25f;

}  // namespace

// Opaque near to far (cheap overdraw), then transparent far to near; what the frustum misses
// is left out.
void SceneRenderer::sortForDrawing(std::vector<DrawItem>& items, const Mat4& view, const Mat4& viewProj,
                                   std::vector<DrawItem*>& opaque, std::vector<DrawItem*>& blended) {
  const Frustum frustum(viewProj);
  for (DrawItem& item : items) {
    if (!frustum.sees(item.bounds)) continue;
    item.depth = (view * Vec4(item.bounds.center(), 1.0f)).z;
    (item.material->transparent ? blended : opaque).push_back(&item);
  }
  std::sort(opaque.begin(), opaque.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
  std::sort(blended.begin(), blended.end(), [](auto* a, auto* b) { return a->depth > b->depth; });
}

void SceneRenderer::beginLitView(const Mat4& viewProj, const LightSetup& lights, bool shadows,
                                 Vec4 (&pointLights)[shaders::kMaxPointLights]) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  LitView shared;
  shared.viewProj = viewProj;
  shared.ambient = lights.ambient;
  shared.sunDirection = lights.sunDirection;
  shared.sunColor = lights.sunColor;
  if (shadows) {
    shared.shadowMatrix = m_shadowMatrix;
    shared.shadowStrength = m_shadowStrength;
    shared.shadowTexel = 1.0f / float(std::max(1, m_shadows.size()));
  }
  m_lit.beginView(shared);
  // The shader takes 1 / range^2; a lantern whose range misses a draw's box adds nothing there.
  for (int i = 0; i < lights.pointCount; ++i)
    pointLights[i] =
        Vec4(Vec3(lights.pointPosRange[i]), 1.0f / (lights.pointPosRange[i].w * lights.pointPosRange[i].w));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? m_shadows.texture() : 0);
  glActiveTexture(GL_TEXTURE0);
}

LitVariant SceneRenderer::chooseVariant(const DrawItem& item, const LightSetup& lights, bool shadows,
                                        uint32_t& lightMask) const {
  const Material& m = *item.material;
  LitVariant variant;
  variant.unlit = m.unlit;
  variant.textured = m.texture && m.texture->glId() != 0;
  variant.shadowed = shadows && item.receiveShadows && !m.unlit && mayBeShadowed(item.bounds);
  lightMask = 0;
  if (!m.unlit)
    for (int i = 0; i < lights.pointCount; ++i) {
      const Vec3 at(lights.pointPosRange[i]);
      const float range = lights.pointPosRange[i].w;
      const Vec3 nearest = glm::clamp(at, item.bounds.min, item.bounds.max);
      const Vec3 d = nearest - at;
      if (glm::dot(d, d) < range * range) {
        lightMask |= 1u << i;
        ++variant.pointLights;
      }
    }
  // Small against its distance to every lantern reaching it, an object sees each lantern
  // from nearly one direction and distance: summed per vertex, it looks the same.
  // So does a big surface cut fine enough, when its material says so.
  if (variant.pointLights > 0 && !m.doubleSided) {
    const float radius = 0.5f * glm::length(item.bounds.size());
    const Vec3 centre = item.bounds.center();
    variant.vertexLights = true;
    for (int i = 0; i < lights.pointCount && !m.lightPerVertex; ++i)
      if ((lightMask >> i & 1u) && radius > kVertexLightRatio * glm::length(Vec3(lights.pointPosRange[i]) - centre))
        variant.vertexLights = false;
  }
  return variant;
}

void SceneRenderer::drawItem(const DrawItem& item, const LightSetup& lights, bool shadows,
                             const Vec4 (&pointLights)[shaders::kMaxPointLights], FrameStats& stats) {
  const Material& m = *item.material;
  const uint32_t tex = m.texture ? m.texture->glId() : 0;
  uint32_t lightMask = 0;
  LitVariant variant = chooseVariant(item, lights, shadows, lightMask);
  // What stands still keeps its lanterns' light from the last frames, summed once.
  uint32_t bakedVao = 0;
  const uint64_t sumsBefore = m_baked.sums();
  if (variant.vertexLights && item.owner)
    bakedVao = m_baked.vertexArray(*item.owner,
                                   item.mesh == item.owner->farMesh().get() ? item.owner->farMesh() : item.owner->mesh(),
                                   item.model, lightMask, pointLights, lights.pointColor);
  stats.lanternBakes += int(m_baked.sums() - sumsBefore);
  if (bakedVao) {
    variant.bakedLights = true;
    variant.pointLights = 0;
  }
  // Hidden, it still keeps its bake above: baked while out of sight, as when it was drawn,
  // rather than all at once when it shows again.
  if (item.hidden) {
    ++stats.hidden;
    return;
  }
  LitPrograms::Program* p = m_lit.use(variant);
  if (!p) return;
  m_lit.setPointLights(*p, lightMask, pointLights, lights.pointColor);
  const glm::mat3 linear(item.model);
  ShaderProgram::set(p->model, item.model);
  if (!m.unlit) {
    ShaderProgram::set(p->normalMatrix, glm::transpose(glm::inverse(linear)));
    ShaderProgram::set(p->doubleSided, m.doubleSided ? 1 : 0);
  }
  ShaderProgram::set(p->baseColor, Vec4(toLinear(m.baseColor), m.baseColor.a));
  ShaderProgram::set(p->emissive, toLinear(m.emissive));
  ShaderProgram::set(p->opaque, m.transparent ? 0 : 1);
  if (tex) glBindTexture(GL_TEXTURE_2D, tex);
  if (m.doubleSided) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
  // A mirroring scale turns the winding around.
  glFrontFace(glm::determinant(linear) < 0.0f ? GL_CCW : GL_CW);
  if (bakedVao) glBindVertexArray(bakedVao);
  else item.mesh->bind();
  glDrawElements(GL_TRIANGLES, GLsizei(item.mesh->indices().size()), GL_UNSIGNED_INT, nullptr);
  ++stats.drawCalls;
  stats.triangles += int(item.mesh->triangleCount());
}

void SceneRenderer::drawItems(std::vector<DrawItem>& items, const CameraPose& pose, float aspect,
                              const LightSetup& lights, bool shadows, FrameStats& stats) {
  const Mat4 view = pose.view();
  const Mat4 viewProj = pose.projection(aspect) * view;
  std::vector<DrawItem*> opaque, blended;
  sortForDrawing(items, view, viewProj, opaque, blended);
  Vec4 pointLights[shaders::kMaxPointLights];
  beginLitView(viewProj, lights, shadows, pointLights);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const DrawItem* item : opaque) drawItem(*item, lights, shadows, pointLights, stats);
  if (!blended.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const DrawItem* item : blended) drawItem(*item, lights, shadows, pointLights, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glFrontFace(GL_CW);
  glBindVertexArray(0);
}

}  // namespace shelf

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
#include "engine/render/ShaderProgram.h"
#include "engine/render/SheetOcclusion.h"

namespace shelf {
namespace {

// The fixed light of pictures: from above, a little to the left and in front of the camera.
LightSetup studioLight(const CameraPose& pose) {
  LightSetup studio;
  studio.ambient = Vec3(0.30f);
  studio.sunDirection = glm::normalize(pose.rotation * Vec3(-0.4f, 0.7f, -0.6f));
  studio.sunColor = Vec3(0.85f);
  return studio;
}

Vec3 toLinear(const Color& c) {
  return Vec3(std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f),
              std::pow(std::max(c.b, 0.0f), 2.2f));
}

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

float distanceTo(const Bounds& b, const Vec3& p) {
  const Vec3 nearest = glm::clamp(p, b.min, b.max);
  return glm::length(nearest - p);
}

DrawItem itemFor(const MeshRenderer& r, const Mat4& model) {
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

// Renderers below `obj` whose own flags (and their ancestors' up to the root) are on, with
// their model matrices relative to `parent`.
void collectSubtree(const GameObject& obj, const Mat4& parent, std::vector<DrawItem>& out) {
  if (!obj.activeSelf()) return;
  const Transform& t = obj.transform();
  const Mat4 model = parent * glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                     glm::scale(Mat4(1.0f), t.localScale());
  for (MeshRenderer* r : obj.getComponents<MeshRenderer>())
    if (r->enabled() && r->mesh() && !r->mesh()->indices().empty()) out.push_back(itemFor(*r, model));
  for (const GameObject* c : obj.children()) collectSubtree(*c, model, out);
}

}  // namespace

void SceneRenderer::collectObject(const GameObject& root, std::vector<DrawItem>& out) {
  // Drawn where its root's local transform puts it; the root's parent plays no part, so a
  // template's prototype and a live copy of it give the same picture.
  const Transform& t = root.transform();
  const Mat4 model = glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                     glm::scale(Mat4(1.0f), t.localScale());
  for (MeshRenderer* r : root.getComponents<MeshRenderer>())
    if (r->enabled() && r->mesh() && !r->mesh()->indices().empty()) out.push_back(itemFor(*r, model));
  for (const GameObject* c : root.children()) collectSubtree(*c, model, out);
}

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() {
  if (m_windowDrawn && m_windowFenceContext == gpu::contextGeneration() && gpu::contextAlive())
    glDeleteSync(static_cast<GLsync>(m_windowDrawn));
}

bool SceneRenderer::ready() {
  if (m_ready) return true;
  if (m_failed) return false;
  std::string error;
  // Four shadow taps per pixel cost a CPU rasteriser more than all the lanterns together.
  m_lit.setOneTapShadows(gpu::softwareRasteriser());
  if (!m_lit.ready(error) || !m_shadows.ready(error)) {
    logError("the 3D renderer is off: {}", error);
    m_failed = true;
    return false;
  }
  m_ready = true;
  return true;
}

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

bool SceneRenderer::beginFrame(int width, int height, int sceneWidth, int sceneHeight, int samples, bool clear,
                               bool intoWindow) {
  m_width = std::max(1, width);
  m_height = std::max(1, height);
  sceneWidth = std::clamp(sceneWidth, 1, m_width);
  sceneHeight = std::clamp(sceneHeight, 1, m_height);
  m_scaled = sceneWidth != m_width || sceneHeight != m_height;
  m_intoWindow = intoWindow && (m_scaled || samples <= 1);
  if ((!m_intoWindow || m_scaled) && !m_frame.ensure(sceneWidth, sceneHeight, samples)) {
    logError("cannot make a {}x{} frame with {} samples", sceneWidth, sceneHeight, samples);
    return false;
  }
  if (m_scaled && !m_intoWindow && !m_output.ensure(m_width, m_height, 1)) {
    logError("cannot make a {}x{} frame", m_width, m_height);
    return false;
  }
  bindTarget();
  glDisable(GL_SCISSOR_TEST);
  m_baked.beginFrame();
  if (!clear) return true;
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return true;
}

void SceneRenderer::bindTarget() const {
  if (!m_intoWindow || m_scaled) {
    m_frame.bindForDrawing();
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, m_width, m_height);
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
  if (occlusion) hideBehindSheets(m_items, pose, aspect);
  drawItems(m_items, pose, aspect, collectLights(lights, pose.position), m_shadowsOn, stats);
  glDisable(GL_SCISSOR_TEST);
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

void SceneRenderer::drawItems(std::vector<DrawItem>& items, const CameraPose& pose, float aspect,
                              const LightSetup& lights, bool shadows, FrameStats& stats) {
  const Mat4 view = pose.view();
  const Mat4 viewProj = pose.projection(aspect) * view;
  const Frustum frustum(viewProj);
  // Opaque near to far (cheap overdraw), then transparent far to near.
  std::vector<DrawItem*> opaque, blended;
  for (DrawItem& item : items) {
    if (!frustum.sees(item.bounds)) continue;
    item.depth = (view * Vec4(item.bounds.center(), 1.0f)).z;
    (item.material->transparent ? blended : opaque).push_back(&item);
  }
  std::sort(opaque.begin(), opaque.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
  std::sort(blended.begin(), blended.end(), [](auto* a, auto* b) { return a->depth > b->depth; });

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
  Vec4 pointLights[shaders::kMaxPointLights];
  for (int i = 0; i < lights.pointCount; ++i)
    pointLights[i] =
        Vec4(Vec3(lights.pointPosRange[i]), 1.0f / (lights.pointPosRange[i].w * lights.pointPosRange[i].w));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? m_shadows.texture() : 0);
  glActiveTexture(GL_TEXTURE0);

  auto draw = [&](const DrawItem& item) {
    const Material& m = *item.material;
    const uint32_t tex = m.texture ? m.texture->glId() : 0;
    LitVariant variant;
    variant.unlit = m.unlit;
    variant.textured = tex != 0;
    variant.shadowed = shadows && item.receiveShadows && !m.unlit && mayBeShadowed(item.bounds);
    uint32_t lightMask = 0;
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
    // What stands still keeps its lanterns' light from the last frames, summed once.
    uint32_t bakedVao = 0;
    if (variant.vertexLights && item.owner)
      bakedVao = m_baked.vertexArray(*item.owner, item.model, lightMask, pointLights, lights.pointColor);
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
  };
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const DrawItem* item : opaque) draw(*item);
  if (!blended.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const DrawItem* item : blended) draw(*item);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glFrontFace(GL_CW);
  glBindVertexArray(0);
}

void SceneRenderer::beginOverlays() {
  if (m_intoWindow) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m_width, m_height);
  } else {
    frame().bindResolvedForDrawing();
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::resolveScene() {
  if (m_intoWindow && !m_scaled) return;
  m_frame.resolve();
  // Scaled up (bilinear) over the whole frame: nothing of the frame needs clearing.
  if (m_scaled) m_frame.blitTo(m_intoWindow ? 0 : m_output.framebuffer(), m_width, m_height);
}

void SceneRenderer::endFrame() {
  glDisable(GL_BLEND);
  if (!m_intoWindow) {
    (m_scaled ? m_output : m_frame).fenceDrawn();
    return;
  }
  if (m_windowDrawn && m_windowFenceContext == gpu::contextGeneration()) glDeleteSync(static_cast<GLsync>(m_windowDrawn));
  m_windowDrawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  m_windowFenceContext = gpu::contextGeneration();
}

bool SceneRenderer::readWindow(std::vector<uint8_t>& rgba) const {
  if (!m_intoWindow || m_windowFenceContext != gpu::contextGeneration()) return false;
  // As for the offscreen target: wait for the frame's own fence, so no tile the threaded
  // software rasteriser has not finished yet is read.
  if (m_windowDrawn) glClientWaitSync(static_cast<GLsync>(m_windowDrawn), GL_SYNC_FLUSH_COMMANDS_BIT, 5'000'000'000ull);
  GLint oldRead = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &oldRead);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  rgba.resize(size_t(m_width) * size_t(m_height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(oldRead));
  return true;
}

uint64_t SceneRenderer::pictureKey(const GameObject& root, const CameraPose& pose, int width, int height,
                                   const Color& background, int samples) const {
  // Bump when what a picture looks like changes in a way the rest of the key does not see.
  constexpr uint32_t kPictureLook = 1;
  std::vector<DrawItem> items;
  collectObject(root, items);
  Hash64 h;
  h.value(kPictureLook).value(width).value(height).value(samples).value(background);
  h.value(pose.position).value(pose.rotation).value(pose.fieldOfView).value(pose.nearClip).value(pose.farClip);
  const LightSetup studio = studioLight(pose);
  h.value(studio.ambient).value(studio.sunDirection).value(studio.sunColor);
  h.text(shaders::kLitCommon).text(shaders::kLitVertex).text(shaders::kLitFragment).value(gpu::softwareRasteriser());
  h.text(gpu::rendererName());
  for (const DrawItem& item : items) {
    const Mesh& mesh = *item.mesh;
    const Material& m = *item.material;
    // A texture's pixels may live on the GPU alone by now: such a picture is drawn every run.
    if (m.texture) return 0;
    h.value(mesh.vertices().size()).bytes(mesh.vertices().data(), mesh.vertices().size() * sizeof(Vertex));
    h.value(mesh.indices().size()).bytes(mesh.indices().data(), mesh.indices().size() * sizeof(uint32_t));
    h.value(item.model).value(m.baseColor).value(m.emissive);
    h.value(m.unlit).value(m.transparent).value(m.doubleSided).value(m.lightPerVertex);
  }
  const uint64_t key = h.get();
  return key != 0 ? key : 1;
}

TexturePtr SceneRenderer::renderToTexture(const GameObject& root, const CameraPose& pose, int width, int height,
                                          const Color& background, int samples, FrameStats& stats) {
  FrameTarget target;
  if (!target.ensure(width, height, samples)) return Texture::fromRgba(width, height, nullptr);
  GLint oldFbo = 0, oldViewport[4];
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFbo);
  glGetIntegerv(GL_VIEWPORT, oldViewport);
  target.bindForDrawing();
  glDisable(GL_SCISSOR_TEST);
  glClearColor(background.r, background.g, background.b, background.a);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  std::vector<DrawItem> items;
  collectObject(root, items);
  for (DrawItem& item : items) item.owner = nullptr;  // drawn once: nothing to keep baked
  drawItems(items, pose, float(width) / float(height), studioLight(pose), false, stats);
  target.resolve();
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFbo));
  glViewport(oldViewport[0], oldViewport[1], oldViewport[2], oldViewport[3]);
  TexturePtr picture = Texture::adoptGl(target.takeTexture(), target.width(), target.height());
  target.freeNow();
  return picture;
}

}  // namespace shelf

// SceneRenderer's pictures: an object drawn alone under the studio light into a texture, and its key.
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

// The fixed light of pictures: from above, a little to the left and in front of the camera.
LightSetup studioLight(const CameraPose& pose) {
  LightSetup studio;
  studio.ambient = Vec3(0.30f);
  studio.sunDirection = glm::normalize(pose.rotation * Vec3(-0.4f, 0.7f, -0.6f));
  studio.sunColor = Vec3(0.85f);
  return studio;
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

// Without a GL context every render component still builds and runs; nothing is drawn.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace shelf {
namespace {

// Builds one scene with cameras, lights, a mesh and a template, runs it, and checks that the
// bookkeeping works while everything that needs GL reports nothing.
TEST(Headless, SceneWithEveryRenderComponentRunsAndDrawsNothing) {
  // The test means nothing if a context is alive, so it stops here in that case.
  ASSERT_FALSE(gpu::contextAlive());
  Scene scene(1);
  scene.createObject("Main Camera").addComponent<Camera>();
  scene.createObject("rig").addComponent<CameraRig>();
  scene.createObject("sun").addComponent<Light>(Light::Type::Directional);
  scene.createObject("lantern").addComponent<Light>(Light::Type::Point);
  GameObject& box = scene.createObject("box");
  const uint8_t px[4] = {10, 20, 30, 40};
  Material m = Material::color(Color(1, 0, 0, 1));
  m.texture = Texture::fromRgba(1, 1, px);
  box.addComponent<MeshRenderer>(meshes::roundedBox(Vec3(1), 0.2f), m);
  const ObjectTemplate& prize = scene.addTemplate(
      "prize", [](GameObject& root) { root.addComponent<MeshRenderer>(meshes::capsule(), Material()); });
  RenderSystem& rs = scene.system<RenderSystem>();
  // Stays false unless the overlay callback runs, which would mean that a draw pass took place.
  bool overlayRan = false;
  rs.addOverlay(0, [&](const RenderTargetInfo&) { overlayRan = true; });
  for (int i = 0; i < 3; ++i) scene.frame(1.0f / 60.0f);

  EXPECT_FALSE(overlayRan);
  EXPECT_EQ(rs.renderers().size(), 1u);  // the template's prototype is never live
  EXPECT_EQ(rs.cameras().size(), 1u);
  EXPECT_EQ(rs.lights().size(), 2u);
  EXPECT_EQ(rs.lastFrameStats().drawCalls, 0);
  std::vector<uint8_t> frame;
  int w = 0, h = 0;
  EXPECT_FALSE(rs.readFrame(frame, w, h));
  // The picture still has the requested size, so callers can lay it out, but its GL name is 0
  // because nothing was uploaded.
  TexturePtr picture = rs.renderToTexture(prize, CameraPose(), 32, 16);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 32);
  EXPECT_EQ(picture->height(), 16);
  EXPECT_EQ(picture->glId(), 0u);
  EXPECT_EQ(m.texture->glId(), 0u);
  // The pixels come back from memory, since the texture has no GL object to read from.
  EXPECT_EQ(m.texture->readRgba(), std::vector<uint8_t>(px, px + 4));

  // Switching off and destroying take the components out of the renderer's lists.
  box.setActive(false);
  // Deactivation takes effect without running a frame.
  EXPECT_TRUE(rs.renderers().empty());
  box.setActive(true);
  scene.destroy(box);
  // The list is checked only after a frame has followed the destroy call.
  scene.frame(1.0f / 60.0f);
  EXPECT_TRUE(rs.renderers().empty());
}

}  // namespace
}  // namespace shelf

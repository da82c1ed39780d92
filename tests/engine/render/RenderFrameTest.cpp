// What the renderer draws, checked by region statistics of real frames (never golden images).
#include <epoxy/gl.h>

#include "GlFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace shelf::test {
namespace {

const Color kSky(0.2f, 0.4f, 0.8f, 1.0f);

Camera& addCamera(Scene& s, const Vec3& at, const Vec3& target) {
  GameObject& o = s.createObject("Main Camera");
  const CameraPose p = CameraPose::lookAt(at, target);
  o.transform().setPositionAndRotation(p.position, p.rotation);
  Camera& c = o.addComponent<Camera>();
  c.setBackgroundColor(kSky);
  return c;
}

MeshRenderer& addMesh(Scene& s, const char* name, MeshPtr mesh, Material m, const Vec3& at) {
  GameObject& o = s.createObject(name);
  o.transform().setPosition(at);
  return o.addComponent<MeshRenderer>(std::move(mesh), std::move(m));
}

Light& addLight(Scene& s, Light::Type type, const Quat& rotation = Quat(1, 0, 0, 0)) {
  GameObject& o = s.createObject("Light");
  o.transform().setRotation(rotation);
  return o.addComponent<Light>(type);
}

bool near(const Vec4& c, const Color& expect, float tolerance = 3.0f) {
  for (int i = 0; i < 4; ++i)
    if (std::abs(c[i] - expect[i] * 255.0f) > tolerance) return false;
  return true;
}

// A red box straight ahead, lit from the front, from behind, or drawn unlit.
TEST_F(GlTest, BoxShowsItsLightingInTheMiddleAndTheClearColourAtTheCorners) {
  struct Case {
    const char* name;
    Quat sun;  // the sun shines along its forward
    bool unlit;
    float minRed, maxRed;
  };
  const Case cases[] = {
      {"lit from the camera's side", Quat(1, 0, 0, 0), false, 200.0f, 256.0f},
      {"lit from behind (ambient only)", angleAxis(180.0f, Vec3(0, 1, 0)), false, 30.0f, 110.0f},
      {"unlit ignores the sun", angleAxis(180.0f, Vec3(0, 1, 0)), true, 250.0f, 256.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene& s = newScene();
    addCamera(s, Vec3(0, 0, -5), Vec3(0));
    Material red = Material::color(Color(1, 0, 0, 1));
    red.unlit = c.unlit;
    addMesh(s, "box", meshes::box(Vec3(1.5f)), red, Vec3(0));
    addLight(s, Light::Type::Directional, c.sun).setShadows(false);
    addLight(s, Light::Type::Ambient).setColor(Color(0.35f, 0.35f, 0.35f, 1));
    const Picture p = draw();
    ASSERT_EQ(p.width, kWidth);
    const Vec4 middle = p.around(kWidth / 2.0f, kHeight / 2.0f, 4);
    EXPECT_GE(middle.r, c.minRed);
    EXPECT_LT(middle.r, c.maxRed);
    EXPECT_LT(middle.g, 10.0f);
    EXPECT_LT(middle.b, 10.0f);
    for (const Vec2 corner : {Vec2(2, 2), Vec2(kWidth - 3, 2), Vec2(2, kHeight - 3), Vec2(kWidth - 3, kHeight - 3)})
      EXPECT_TRUE(near(p.around(corner.x, corner.y), kSky)) << corner.x << "," << corner.y;
  }
}

// The same shaders build for GL ES 3.0, and the lit, shadowed frame comes out the same.
TEST_F(GlEsTest, SameSceneDrawsUnderGlEs) {
  ASSERT_FALSE(window->desktopGl()) << window->describe();
  Scene& s = newScene();
  addCamera(s, Vec3(0, 1, -5), Vec3(0));
  addMesh(s, "floor", meshes::plane(10, 10), Material::color(Color(1, 1, 1, 1)), Vec3(0, -0.75f, 0));
  addMesh(s, "box", meshes::box(Vec3(1.5f)), Material::color(Color(1, 0, 0, 1)), Vec3(0));
  addLight(s, Light::Type::Directional, angleAxis(30.0f, Vec3(1, 0, 0)));
  const Picture p = draw();
  const Vec4 middle = p.around(kWidth / 2.0f, kHeight / 2.0f, 4);
  EXPECT_GT(middle.r, 150.0f);
  EXPECT_LT(middle.g, 10.0f);
  EXPECT_TRUE(near(p.around(2, kHeight - 3), kSky));
  EXPECT_EQ(s.system<RenderSystem>().lastFrameStats().drawCalls, 4);  // 2 shadow + 2 lit
}

// Left-handed: looking along +Z, +X is on the right of the picture and +Y at the top.
TEST_F(GlTest, WorldAxesLandOnTheRightSidesOfThePicture) {
  Scene& s = newScene();
  Camera& cam = addCamera(s, Vec3(0, 0, -6), Vec3(0));
  Material m = Material::color(Color(1, 1, 1, 1));
  m.unlit = true;
  addMesh(s, "right", meshes::sphere(0.4f), m, Vec3(2, 0, 0));
  addMesh(s, "up", meshes::sphere(0.4f), m, Vec3(0, 1.5f, 0));
  const Picture p = draw();
  const Vec3 right = cam.worldToScreenPoint(Vec3(2, 0, 0));
  const Vec3 up = cam.worldToScreenPoint(Vec3(0, 1.5f, 0));
  EXPECT_GT(right.x, kWidth * 0.6f);
  EXPECT_GT(up.y, kHeight * 0.6f);
  EXPECT_GT(p.brightness(right.x, right.y), 240.0f);
  EXPECT_GT(p.brightness(up.x, up.y), 240.0f);
  // The mirror places stay sky.
  EXPECT_TRUE(near(p.around(kWidth - right.x, right.y), kSky));
  EXPECT_TRUE(near(p.around(up.x, kHeight - up.y), kSky));
}

// A renderer with a far mesh draws it where it is seen smaller than its far size, in its place,
// and its own mesh nearer; one without draws its own at any distance.
TEST_F(GlTest, ARendererSeenSmallDrawsItsFarMesh) {
  const MeshPtr full = meshes::sphere(0.5f, 24, 16);
  const MeshPtr far = meshes::box(Vec3(0.9f));
  // 160 x 120 at 60 degrees: a metre one metre away spans 104 pixels; the box round the sphere
  // has a diagonal of 1.73 m, so 60 pixels at 3 m and 22 at 8.
  struct Case {
    const char* what;
    float distance;
    bool withFar;
    const MeshPtr& drawn;
  };
  const Case cases[] = {
      {"near, larger than its far size", 3.0f, true, full},
      {"far, smaller than its far size", 8.0f, true, far},
      {"far, without a far mesh", 8.0f, false, full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene& s = newScene();
    addCamera(s, Vec3(0, 0, -c.distance), Vec3(0));
    Material white = Material::color(Color(1, 1, 1, 1));
    white.unlit = true;
    MeshRenderer& r = addMesh(s, "ball", full, white, Vec3(0));
    if (c.withFar) r.setFarMesh(far, 40.0f);
    const Picture p = draw();
    EXPECT_EQ(s.system<RenderSystem>().lastFrameStats().triangles, int(c.drawn->triangleCount()));
    EXPECT_GT(p.brightness(kWidth / 2.0f, kHeight / 2.0f), 240.0f);
    EXPECT_TRUE(near(p.around(2, 2), kSky));
  }
}

TEST_F(GlTest, CameraDrawsOnlyIntoItsViewportRectangle) {
  Scene& s = newScene();
  Camera& cam = addCamera(s, Vec3(0, 0, -5), Vec3(0));
  cam.setRect(ViewportRect{0.5f, 0.0f, 0.5f, 1.0f});  // right half: a bar on the left
  const Picture p = draw();
  EXPECT_TRUE(near(p.mean(0, 0, kWidth / 2 - 1, kHeight), Color(0, 0, 0, 1)));
  EXPECT_TRUE(near(p.mean(kWidth / 2 + 1, 0, kWidth, kHeight), kSky));
}

// A second camera of higher depth that clears only depth draws its own layer over the first.
TEST_F(GlTest, OverlayCameraDrawsItsLayerOverTheMainCamera) {
  Scene& s = newScene();
  Camera& main = addCamera(s, Vec3(0, 0, -5), Vec3(0));
  main.setCullingMask(~(1u << 3));
  Camera& gun = addCamera(s, Vec3(0, 0, -5), Vec3(0));
  gun.setDepth(1);
  gun.setClearsColor(false);
  gun.setCullingMask(1u << 3);
  Material white = Material::color(Color(1, 1, 1, 1));
  white.unlit = true;
  Material red = Material::color(Color(1, 0, 0, 1));
  red.unlit = true;
  addMesh(s, "wall", meshes::box(Vec3(1.0f, 1.0f, 0.1f)), red, Vec3(-1, 0, -2)).setLayer(0);
  // Behind the wall in space, yet drawn after it with a fresh depth buffer.
  addMesh(s, "gun", meshes::box(Vec3(3, 0.4f, 0.1f)), white, Vec3(0, 0, 2)).setLayer(3);
  const Picture p = draw();
  const Vec3 wall = main.worldToScreenPoint(Vec3(-1, 0.35f, -2));
  EXPECT_TRUE(near(p.around(wall.x, wall.y), Color(1, 0, 0, 1)));
  EXPECT_TRUE(near(p.around(kWidth / 2.0f - 20, kHeight / 2.0f), Color(1, 1, 1, 1)));
  EXPECT_TRUE(near(p.around(5, 5), kSky));  // the first camera's clear colour survives
}

TEST_F(GlTest, TransparentSurfaceBlendsOverWhatIsBehindIt) {
  Scene& s = newScene();
  addCamera(s, Vec3(0, 0, -5), Vec3(0));
  Material red = Material::color(Color(1, 0, 0, 1));
  red.unlit = true;
  Material glass = Material::color(Color(0, 0, 1, 0.5f));
  glass.unlit = true;
  ASSERT_TRUE(glass.transparent);
  addMesh(s, "back", meshes::box(Vec3(3, 3, 0.1f)), red, Vec3(0, 0, 1));
  // Authored first and nearer: drawn after the opaque box all the same.
  addMesh(s, "glass", meshes::box(Vec3(1, 1, 0.1f)), glass, Vec3(0, 0, 0));
  const Picture p = draw();
  const Vec4 mid = p.around(kWidth / 2.0f, kHeight / 2.0f, 2);
  EXPECT_NEAR(mid.r, 128.0f, 6.0f);
  EXPECT_LT(mid.g, 4.0f);
  EXPECT_NEAR(mid.b, 128.0f, 6.0f);
}

TEST_F(GlTest, PointLightBrightensWhatIsNearIt) {
  Scene& s = newScene();
  Camera& cam = addCamera(s, Vec3(0, 10, -0.01f), Vec3(0));
  addMesh(s, "floor", meshes::plane(12, 12), Material::color(Color(1, 1, 1, 1)), Vec3(0));
  Light& lantern = addLight(s, Light::Type::Point);
  lantern.transform().setPosition(Vec3(-3, 0.5f, 0));
  lantern.setColor(Color(1, 0.6f, 0.3f, 1));
  lantern.setIntensity(3.0f);
  lantern.setRange(3.0f);
  addLight(s, Light::Type::Ambient).setColor(Color(0.1f, 0.1f, 0.1f, 1));
  const Picture p = draw();
  const Vec3 under = cam.worldToScreenPoint(Vec3(-3, 0, 0));
  const Vec3 far = cam.worldToScreenPoint(Vec3(3, 0, 0));
  const Vec4 lit = p.around(under.x, under.y, 2);
  EXPECT_GT(lit.r, p.around(far.x, far.y, 2).r + 80.0f);
  EXPECT_GT(lit.r, lit.b);  // the lantern's own colour
}

TEST_F(GlTest, OverlaysDrawInOrderIntoTheFrameAfterTheScene) {
  Scene& s = newScene();
  addCamera(s, Vec3(0, 0, -5), Vec3(0));
  RenderSystem& rs = s.system<RenderSystem>();
  std::vector<int> calls;
  RenderTargetInfo seen;
  auto fill = [](int x, Color c) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, 0, 20, 20);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  };
  rs.addOverlay(5, [&](const RenderTargetInfo&) {
    calls.push_back(5);
    fill(10, Color(0, 1, 0, 1));  // overlaps the first overlay's square
  });
  rs.addOverlay(1, [&](const RenderTargetInfo& info) {
    calls.push_back(1);
    seen = info;
    fill(0, Color(1, 0, 0, 1));
    rs.addDrawCalls(2);
  });
  const int gone = rs.addOverlay(3, [&](const RenderTargetInfo&) { calls.push_back(3); });
  rs.removeOverlay(gone);
  const Picture p = draw();
  EXPECT_EQ(calls, (std::vector<int>{1, 5}));
  EXPECT_EQ(seen.width, kWidth);
  EXPECT_EQ(seen.height, kHeight);
  EXPECT_TRUE(near(p.around(4, 4), Color(1, 0, 0, 1)));
  EXPECT_TRUE(near(p.around(15, 4), Color(0, 1, 0, 1)));  // the later overlay is on top
  EXPECT_TRUE(near(p.around(60, 60), kSky));
  EXPECT_GE(rs.lastFrameStats().drawCalls, 2);
}

// A lit box on a floor before the camera, drawn without multisampling.
RenderSystem& boxOnAFloor(Scene& s) {
  addCamera(s, Vec3(0, 1, -5), Vec3(0));
  addMesh(s, "box", meshes::box(Vec3(1.5f)), Material::color(Color(0.9f, 0.3f, 0.1f, 1)), Vec3(0));
  addMesh(s, "floor", meshes::plane(8, 8), Material::color(Color(0.5f, 0.5f, 0.5f, 1)), Vec3(0, -0.75f, 0));
  addLight(s, Light::Type::Directional, angleAxis(50.0f, Vec3(1, 0, 0)));
  RenderSystem& rs = s.system<RenderSystem>();
  rs.setMsaaSamples(1);
  return rs;
}

// A player's window takes the frame straight into its framebuffer (no copy); what it shows is
// the frame the offscreen target would have held, overlays included, readable until it is shown.
TEST_F(GlTest, FrameDrawnIntoTheWindowMatchesTheOffscreenFrame) {
  RenderSystem& rs = boxOnAFloor(newScene());
  rs.addOverlay(1, [](const RenderTargetInfo&) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(4, 4, 12, 12);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  });
  const Picture offscreen = draw(0.0f);
  rs.setWindowOutput(window->drawableWidth(), window->drawableHeight());
  const Picture direct = draw(0.0f);
  ASSERT_EQ(direct.width, offscreen.width);
  ASSERT_EQ(direct.height, offscreen.height);
  // Read straight from the window's framebuffer, not through the renderer.
  std::vector<uint8_t> shown(direct.rgba.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadPixels(0, 0, direct.width, direct.height, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
  int differ = 0;
  for (size_t i = 0; i < shown.size(); i += 4)
    for (size_t c = 0; c < 3; ++c) differ += std::abs(int(shown[i + c]) - int(offscreen.rgba[i + c])) > 2 ? 1 : 0;
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(direct.rgba, shown);
  EXPECT_TRUE(near(direct.around(10, 10), Color(0, 1, 0, 1)));
  // Once shown, the window's back buffer holds nothing defined: there is no frame to read.
  EXPECT_TRUE(rs.blitToWindow(direct.width, direct.height));
  std::vector<uint8_t> after;
  int w = 0, h = 0;
  EXPECT_FALSE(rs.readFrame(after, w, h));
}

// At a lower render scale the 3D pass is drawn smaller and scaled up: the same picture, a
// little softer, over the whole frame, with the overlays still drawn at full size, pixel-sharp,
// whether the frame stays offscreen or goes into the window.
TEST_F(GlTest, LowerRenderScaleKeepsThePictureAndTheOverlaysSharp) {
  RenderSystem& rs = boxOnAFloor(newScene());
  RenderTargetInfo seen;
  rs.addOverlay(1, [&](const RenderTargetInfo& info) {
    seen = info;
    glEnable(GL_SCISSOR_TEST);
    glScissor(4, 4, 12, 12);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  });
  const Picture full = draw(0.0f);
  for (bool intoWindow : {false, true}) {
    SCOPED_TRACE(intoWindow ? "into the window" : "offscreen");
    rs.setWindowOutput(intoWindow ? window->drawableWidth() : 0, intoWindow ? window->drawableHeight() : 0);
    rs.setRenderScale(0.75f);
    const Picture scaled = draw(0.0f);
    rs.setRenderScale(1.0f);
    ASSERT_EQ(scaled.width, kWidth);
    ASSERT_EQ(scaled.height, kHeight);
    EXPECT_EQ(seen.width, kWidth);
    EXPECT_EQ(seen.height, kHeight);
    // The box's face, the floor, the sky in the corners: the same colours.
    for (const Vec2 at :
         {Vec2(kWidth / 2.0f, kHeight / 2.0f), Vec2(kWidth / 2.0f, 20), Vec2(kWidth - 10.0f, kHeight - 10.0f)})
      EXPECT_LT(glm::length(Vec3(scaled.around(at.x, at.y, 3)) - Vec3(full.around(at.x, at.y, 3))), 6.0f)
          << at.x << "," << at.y;
    // The overlay's square keeps its edges to the pixel.
    EXPECT_TRUE(near(scaled.around(15, 10, 0), Color(0, 1, 0, 1)));
    EXPECT_FALSE(near(scaled.around(16, 10, 0), Color(0, 1, 0, 1), 60.0f));
  }
}

}  // namespace
}  // namespace shelf::test

// The cheaper drawing paths give the same picture: colours through the fitted sRGB curves,
// lanterns picked per object, small objects lit per vertex (their lanterns' light kept while
// they stand still), and a shadow map that is redrawn only for what moves.
#include "GlFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace shelf::test {
namespace {

Camera& lookingDown(Scene& s, float height = 10.0f) {
  GameObject& o = s.createObject("Main Camera");
  const CameraPose p = CameraPose::lookAt(Vec3(0, height, -0.01f), Vec3(0));
  o.transform().setPositionAndRotation(p.position, p.rotation);
  Camera& c = o.addComponent<Camera>();
  c.setBackgroundColor(Color(0, 0, 0, 1));
  return c;
}

GameObject& addMesh(Scene& s, MeshPtr mesh, Material m, const Vec3& at) {
  GameObject& o = s.createObject("mesh");
  o.transform().setPosition(at);
  o.addComponent<MeshRenderer>(std::move(mesh), std::move(m));
  return o;
}

Light& addLight(Scene& s, Light::Type type, const Vec3& at = Vec3(0)) {
  GameObject& o = s.createObject("light");
  o.transform().setPosition(at);
  return o.addComponent<Light>(type);
}

// Authored colours come out as authored, whether from the material or from the vertices.
TEST_F(GlTest, UnlitColoursComeOutAsAuthoredFromMaterialOrVertices) {
  struct Case {
    const char* name;
    float grey;
    bool inVertices;
  };
  const Case cases[] = {{"mid grey material", 0.5f, false},
                        {"dark grey material", 0.2f, false},
                        {"light grey material", 0.8f, false},
                        {"mid grey vertices", 0.5f, true},
                        {"dark grey vertices", 0.2f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene& s = newScene();
    lookingDown(s);
    Material m = Material::color(c.inVertices ? Color(1) : Color(c.grey, c.grey, c.grey, 1));
    m.unlit = true;
    MeshPtr mesh = meshes::box(Vec3(4, 0.2f, 4));
    if (c.inVertices) mesh = meshes::merge({{mesh, Mat4(1.0f), Color(c.grey, c.grey, c.grey, 1)}});
    addMesh(s, mesh, m, Vec3(0));
    const Picture p = draw();
    const Vec4 mid = p.around(kWidth / 2.0f, kHeight / 2.0f, 3);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(mid[i], c.grey * 255.0f, 2.0f) << i;
  }
}

// A red lantern over the left box and a green one over the right, each out of the other's
// range: each box takes only its own lantern's colour, small ones (lit per vertex) and large
// ones (per pixel) alike.
TEST_F(GlTest, EachObjectTakesTheLanternsThatReachIt) {
  for (const float size : {0.3f, 1.2f}) {
    SCOPED_TRACE(size);
    Scene& s = newScene();
    Camera& cam = lookingDown(s);
    const Material white = Material::color(Color(1, 1, 1, 1));
    addMesh(s, meshes::box(Vec3(size)), white, Vec3(-3, 0, 0));
    addMesh(s, meshes::box(Vec3(size)), white, Vec3(3, 0, 0));
    addLight(s, Light::Type::Ambient).setColor(Color(0.1f, 0.1f, 0.1f, 1));
    for (const float x : {-3.0f, 3.0f}) {
      Light& l = addLight(s, Light::Type::Point, Vec3(x, size * 0.5f + 1.2f, 0));
      l.setColor(x < 0 ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1));
      l.setIntensity(3.0f);
      l.setRange(2.0f);
    }
    const Picture p = draw();
    const Vec3 left = cam.worldToScreenPoint(Vec3(-3, size * 0.5f, 0));
    const Vec3 right = cam.worldToScreenPoint(Vec3(3, size * 0.5f, 0));
    const Vec4 l = p.around(left.x, left.y, 1), r = p.around(right.x, right.y, 1);
    EXPECT_GT(l.r, 200.0f);
    EXPECT_LT(l.g, 120.0f);
    EXPECT_GT(r.g, 200.0f);
    EXPECT_LT(r.r, 120.0f);
  }
}

// A small box lit per vertex by the lantern over it keeps that light, summed once, while it
// stands still; moved under another lantern, or with its lantern changed, it shows the new
// light on that very frame and after it settles again.
TEST_F(GlTest, LanternLightOfWhatStandsStillIsKeptUntilItMovesOrTheLanternChanges) {
  Scene& s = newScene();
  Camera& cam = lookingDown(s);
  GameObject& box = addMesh(s, meshes::box(Vec3(0.3f)), Material::color(Color(1, 1, 1, 1)), Vec3(-3, 0, 0));
  addLight(s, Light::Type::Ambient).setColor(Color(0.1f, 0.1f, 0.1f, 1));
  Light* lanterns[2];
  for (int i = 0; i < 2; ++i) {
    Light& l = addLight(s, Light::Type::Point, Vec3(i == 0 ? -3.0f : 3.0f, 1.35f, 0));
    l.setColor(i == 0 ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1));
    l.setIntensity(3.0f);
    l.setRange(2.0f);
    lanterns[i] = &l;
  }
  auto top = [&](const Picture& p) {
    const Vec3 at = cam.worldToScreenPoint(box.transform().position() + Vec3(0, 0.15f, 0));
    return p.around(at.x, at.y, 1);
  };
  const Vec4 fresh = top(draw());
  EXPECT_GT(fresh.r, 200.0f);
  EXPECT_LT(fresh.g, 120.0f);
  for (int frame = 0; frame < 3; ++frame) {
    const Vec4 kept = top(draw());
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(kept[c], fresh[c], 2.0f) << frame << " " << c;
  }
  box.transform().setPosition(Vec3(3, 0, 0));
  for (int frame = 0; frame < 4; ++frame) {
    const Vec4 moved = top(draw());
    EXPECT_GT(moved.g, 200.0f) << frame;
    EXPECT_LT(moved.r, 120.0f) << frame;
  }
  lanterns[1]->setColor(Color(0, 0, 1, 1));
  for (int frame = 0; frame < 4; ++frame) {
    const Vec4 relit = top(draw());
    EXPECT_GT(relit.b, 200.0f) << frame;
    EXPECT_LT(relit.g, 120.0f) << frame;
  }
}

// A still renderer's bake outlives frames out of view: turned back to, it is drawn with the
// light it had, and nothing is summed again; moved while out of view, it is lit afresh.
TEST_F(GlTest, LanternLightIsKeptThroughFramesOutOfView) {
  Scene& s = newScene();
  Camera& cam = lookingDown(s);
  GameObject& box = addMesh(s, meshes::box(Vec3(0.3f)), Material::color(Color(1, 1, 1, 1)), Vec3(-3, 0, 0));
  Light& lantern = addLight(s, Light::Type::Point, Vec3(-3.0f, 1.35f, 0));
  lantern.setColor(Color(1, 0, 0, 1));
  lantern.setIntensity(3.0f);
  lantern.setRange(2.0f);
  RenderSystem& rs = s.system<RenderSystem>();
  const Quat looking = cam.transform().rotation();
  const auto awayFor = [&](int frames) {
    cam.transform().setRotation(glm::angleAxis(glm::radians(180.0f), Vec3(1, 0, 0)) * looking);
    for (int i = 0; i < frames; ++i) draw();
    cam.transform().setRotation(looking);
  };
  for (int i = 0; i < 3; ++i) draw();  // drawn, still, then baked
  const Vec3 at = cam.worldToScreenPoint(box.transform().position() + Vec3(0, 0.15f, 0));
  const Vec4 baked = draw().around(at.x, at.y, 1);
  EXPECT_GT(baked.r, 200.0f);
  awayFor(30);
  int summed = 0;
  for (int i = 0; i < 3; ++i) {
    const Vec4 back = draw().around(at.x, at.y, 1);
    summed += rs.lastFrameStats().lanternBakes;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[c], baked[c], 2.0f) << c;
  }
  EXPECT_EQ(summed, 0);
  box.transform().setPosition(Vec3(-2.9f, 0, 0));
  awayFor(30);
  draw();  // moved: lit by the shader
  draw();
  EXPECT_EQ(rs.lastFrameStats().lanternBakes, 1);
}

// The sun slants down towards +X and +Z; `strength` 1 makes shade read clearly.
Light& addSun(Scene& s) {
  GameObject& o = s.createObject("sun");
  o.transform().setRotation(glm::quatLookAtLH(glm::normalize(Vec3(0.5f, -1, 0.5f)), Vec3(0, 0, 1)));
  Light& sun = o.addComponent<Light>(Light::Type::Directional);
  sun.setShadowStrength(1.0f);
  return sun;
}

// Small balls, lit per vertex because the lantern is far from them, still take the sun's
// shadow: the one under a tile (up the sun's ray, off to the side in the picture) is darker
// than the one in the open.
TEST_F(GlTest, SmallObjectsLitPerVertexStillTakeTheShadow) {
  Scene& s = newScene();
  Camera& cam = lookingDown(s, 6.0f);
  addSun(s);
  addLight(s, Light::Type::Ambient).setColor(Color(0.2f, 0.2f, 0.2f, 1));
  Light& lantern = addLight(s, Light::Type::Point, Vec3(0, 0.2f, 2.0f));
  lantern.setIntensity(0.2f);
  lantern.setRange(4.0f);
  const Material white = Material::color(Color(1, 1, 1, 1));
  addMesh(s, meshes::sphere(0.15f), white, Vec3(-1, 0, 0));
  addMesh(s, meshes::sphere(0.15f), white, Vec3(1, 0, 0));
  addMesh(s, meshes::box(Vec3(0.6f)), white, Vec3(-1.75f, 1.65f, -0.75f));
  const Picture p = draw();
  const Vec3 shaded = cam.worldToScreenPoint(Vec3(-1, 0.15f, 0));
  const Vec3 open = cam.worldToScreenPoint(Vec3(1, 0.15f, 0));
  const float inOpen = p.brightness(open.x, open.y);
  EXPECT_GT(inOpen, 150.0f);
  EXPECT_LT(p.brightness(shaded.x, shaded.y), 0.6f * inOpen);
}

// A floor and a box under the sun. The map is drawn on the first frame, left alone while
// nothing moves (a creep of micrometres included), and while the box moves only the box is
// drawn again over the baked floor; its shadow follows it all the way and stays where it
// stopped once it is baked in too.
TEST_F(GlTest, ShadowMapRedrawsOnlyWhatMovesAndFollowsIt) {
  Scene& s = newScene();
  GameObject& camObj = s.createObject("Main Camera");
  const CameraPose pose = CameraPose::lookAt(Vec3(0, 8, -6), Vec3(0));
  camObj.transform().setPositionAndRotation(pose.position, pose.rotation);
  Camera& cam = camObj.addComponent<Camera>();
  addMesh(s, meshes::plane(14, 14), Material::color(Color(0.9f, 0.9f, 0.9f, 1)), Vec3(0));
  GameObject& box = addMesh(s, meshes::box(Vec3(1)), Material::color(Color(0.8f, 0.2f, 0.2f, 1)), Vec3(0, 1.5f, 0));
  addSun(s);
  addLight(s, Light::Type::Ambient).setColor(Color(0.3f, 0.3f, 0.3f, 1));
  const RenderSystem& rs = s.system<RenderSystem>();
  auto floorAt = [&](const Picture& p, float x, float z) {
    const Vec3 at = cam.worldToScreenPoint(Vec3(x, 0, z));
    return p.brightness(at.x, at.y);
  };
  // The box's centre throws its shadow 0.75 m along +X and +Z.
  const Picture first = draw();
  EXPECT_EQ(rs.lastFrameStats().drawCalls, 4);  // floor and box into the map, then the view
  const float lit = floorAt(first, -2.0f, 0.75f);
  EXPECT_LT(floorAt(first, 0.75f, 0.75f), 0.6f * lit);

  draw();
  EXPECT_EQ(rs.lastFrameStats().drawCalls, 2);  // the view only
  box.transform().setPosition(Vec3(1e-6f, 1.5f, 0));
  draw();
  EXPECT_EQ(rs.lastFrameStats().drawCalls, 2);

  // Sliding along +X, 0.1 m a frame, to x = 2.
  for (int i = 1; i <= 20; ++i) {
    box.transform().setPosition(Vec3(0.1f * float(i), 1.5f, 0));
    const Picture p = draw();
    if (i > 1) {
      EXPECT_EQ(rs.lastFrameStats().drawCalls, 3) << i;  // the box alone into the map
    }
    EXPECT_LT(floorAt(p, 0.1f * float(i) + 0.75f, 0.75f), 0.6f * lit) << i;
    // Where the shadow fell 1.4 m back is put back from the bake as the box goes.
    if (i > 14) {
      EXPECT_NEAR(floorAt(p, 0.1f * float(i - 14) + 0.75f, 0.75f), lit, 4.0f) << i;
    }
  }
  Picture p;
  for (int i = 0; i < 40; ++i) p = draw();  // long enough to be baked in again
  EXPECT_EQ(rs.lastFrameStats().drawCalls, 2);
  EXPECT_LT(floorAt(p, 2.75f, 0.75f), 0.6f * lit);
  EXPECT_NEAR(floorAt(p, 0.75f, 0.75f), lit, 4.0f);  // nothing left where it started
}

}  // namespace
}  // namespace shelf::test

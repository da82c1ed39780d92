// Shadows and pictures of single objects, through a real GL context.
#include <algorithm>
#include <functional>

#include "GlFixture.h"
#include "engine/data/TempDir.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PictureCache.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace shelf::test {
namespace {

// A box hovering over a floor, the sun slanting down towards +X and +Z: the box's centre
// throws its shadow 0.75 m along +X and +Z, onto floor the camera sees.
struct ShadowScene {
  Camera* camera;
  GameObject* box;
  Light* sun;
};

ShadowScene buildShadowScene(Scene& s) {
  GameObject& camObj = s.createObject("Main Camera");
  const CameraPose pose = CameraPose::lookAt(Vec3(0, 8, -6), Vec3(0));
  camObj.transform().setPositionAndRotation(pose.position, pose.rotation);
  ShadowScene out;
  out.camera = &camObj.addComponent<Camera>();
  s.createObject("floor").addComponent<MeshRenderer>(meshes::plane(14, 14),
                                                     Material::color(Color(0.9f, 0.9f, 0.9f, 1)));
  out.box = &s.createObject("box");
  out.box->transform().setPosition(Vec3(0, 1.5f, 0));
  out.box->addComponent<MeshRenderer>(meshes::box(Vec3(1)), Material::color(Color(0.8f, 0.2f, 0.2f, 1)));
  GameObject& sun = s.createObject("sun");
  sun.transform().setRotation(glm::quatLookAtLH(glm::normalize(Vec3(0.5f, -1, 0.5f)), Vec3(0, 0, 1)));
  out.sun = &sun.addComponent<Light>(Light::Type::Directional);
  out.sun->setShadowStrength(1.0f);
  s.createObject("ambient").addComponent<Light>(Light::Type::Ambient).setColor(Color(0.3f, 0.3f, 0.3f, 1));
  return out;
}

// A camera 5 m back looking at a 6 m square that shows `picture` unlit and fills the middle.
GameObject& showFacingTheCamera(Scene& s, const TexturePtr& picture) {
  GameObject& camObj = s.createObject("Main Camera");
  camObj.transform().setPosition(Vec3(0, 0, -5));
  camObj.addComponent<Camera>();
  GameObject& quad = s.createObject("quad");
  quad.transform().setRotation(angleAxis(-90.0f, Vec3(1, 0, 0)));  // face the camera
  Material m;
  m.texture = picture;
  m.unlit = true;
  quad.addComponent<MeshRenderer>(meshes::plane(6, 6), m);
  return quad;
}

float floorBrightness(const Picture& p, const Camera& cam, float x, float z) {
  const Vec3 s = cam.worldToScreenPoint(Vec3(x, 0, z));
  return p.brightness(s.x, s.y);
}

TEST_F(GlTest, BoxOverAPlaneDarkensThePlaneUnderItOnlyWithShadows) {
  struct Spot {
    const char* name;
    float x, z;
    bool shaded;
  };
  const Spot spots[] = {
      {"under the box, along the light", 0.75f, 0.75f, true},
      {"far off", -3.0f, 2.0f, false},
      {"next to the shadow (no acne)", -1.2f, 0.0f, false},
      {"the shadow's mirror image", 0.75f, -0.9f, false},
  };
  Scene& plain = newScene();
  buildShadowScene(plain).sun->setShadows(false);
  const Picture off = draw();
  const Camera& offCam = *plain.findSystem<RenderSystem>()->cameras().front();
  std::vector<float> without;
  for (const Spot& s : spots) without.push_back(floorBrightness(off, offCam, s.x, s.z));
  EXPECT_NEAR(without[0], without[1], 6.0f);  // without shadows the floor is even

  Scene& shaded = newScene();
  const ShadowScene shadow = buildShadowScene(shaded);
  const Picture on = draw();
  for (size_t i = 0; i < std::size(spots); ++i) {
    SCOPED_TRACE(spots[i].name);
    const float b = floorBrightness(on, *shadow.camera, spots[i].x, spots[i].z);
    if (spots[i].shaded) EXPECT_LT(b, 0.6f * without[i]);
    else EXPECT_NEAR(b, without[i], 4.0f);
  }
}

TEST_F(GlTest, ShadowFollowsACasterThatMoves) {
  Scene& s = newScene();
  const ShadowScene shadow = buildShadowScene(s);
  draw();
  const Picture still = draw();  // the second frame may reuse the map: nothing moved
  const float lit = floorBrightness(still, *shadow.camera, 2.75f, 0.75f);
  EXPECT_LT(floorBrightness(still, *shadow.camera, 0.75f, 0.75f), 0.6f * lit);
  shadow.box->transform().setPosition(Vec3(2, 1.5f, 0));
  const Picture moved = draw();
  EXPECT_LT(floorBrightness(moved, *shadow.camera, 2.75f, 0.75f), 0.6f * lit);
  EXPECT_NEAR(floorBrightness(moved, *shadow.camera, 0.75f, 0.75f), lit, 4.0f);
}

// The map is mended square by square as casters come, go, start moving and come to rest; the
// shadows of the casters that stand still throughout must survive every mend.
TEST_F(GlTest, ShadowsStayRightAsCastersComeGoMoveAndSettle) {
  Scene& s = newScene();
  const ShadowScene shadow = buildShadowScene(s);
  GameObject& other = s.createObject("other");
  other.transform().setPosition(Vec3(-3, 1.5f, -1));
  other.addComponent<MeshRenderer>(meshes::box(Vec3(1)), Material::color(Color(0.2f, 0.8f, 0.2f, 1)));
  auto settle = [&] {
    Picture p;
    for (int i = 0; i < 40; ++i) p = draw();
    return p;
  };
  const Picture start = settle();
  const Camera& cam = *shadow.camera;
  const float lit = floorBrightness(start, cam, 2.75f, -2.0f);
  auto shaded = [&](const Picture& p, float x, float z) { return floorBrightness(p, cam, x, z) < 0.6f * lit; };
  ASSERT_TRUE(shaded(start, 0.75f, 0.75f));
  ASSERT_TRUE(shaded(start, -2.25f, -0.25f));

  GameObject& added = s.createObject("added");
  added.transform().setPosition(Vec3(2, 1.5f, -3));
  added.addComponent<MeshRenderer>(meshes::box(Vec3(1)), Material::color(Color(0.2f, 0.2f, 0.8f, 1)));
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::pair<Vec2, bool>> spots;  // floor x, z and whether it lies in shadow
  };
  const Step steps[] = {
      {"a caster comes", [] {}, {{{2.75f, -2.25f}, true}, {{0.75f, 0.75f}, true}, {{-2.25f, -0.25f}, true}}},
      {"it settles into the bake", [] {}, {{{2.75f, -2.25f}, true}, {{0.75f, 0.75f}, true}}},
      {"a baked caster goes", [&] { shadow.box->setActive(false); },
       {{{0.75f, 0.75f}, false}, {{2.75f, -2.25f}, true}, {{-2.25f, -0.25f}, true}}},
      {"a baked caster moves away", [&] { other.transform().setPosition(Vec3(-3, 1.5f, 2)); },
       {{{-2.25f, -0.25f}, false}, {{-2.25f, 2.75f}, true}, {{2.75f, -2.25f}, true}}},
      {"and comes to rest there", [] {}, {{{-2.25f, -0.25f}, false}, {{-2.25f, 2.75f}, true}, {{2.75f, -2.25f}, true}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const Picture now = draw();
    const Picture later = settle();
    for (const auto& [at, inShadow] : step.spots) {
      EXPECT_EQ(shaded(now, at.x, at.y), inShadow) << "at " << at.x << ", " << at.y << " in the first frame";
      EXPECT_EQ(shaded(later, at.x, at.y), inShadow) << "at " << at.x << ", " << at.y << " once still";
    }
  }
}

// A prize-like template: a sphere with a child cone, never live.
void buildPrize(GameObject& root) {
  root.addComponent<MeshRenderer>(meshes::sphere(0.5f), Material::color(Color(1, 0.8f, 0.2f, 1)));
  GameObject& hat = root.scene().createObject("hat", &root);
  hat.transform().setLocalPosition(Vec3(0, 0.6f, 0));
  hat.addComponent<MeshRenderer>(meshes::cone(0.3f, 0.4f), Material::color(Color(0.2f, 0.2f, 1, 1)));
  GameObject& hidden = root.scene().createObject("hidden", &root);
  hidden.setActive(false);  // a part switched off in the template is not in the picture
  hidden.transform().setLocalPosition(Vec3(3, 0, 0));
  hidden.addComponent<MeshRenderer>(meshes::box(Vec3(1)), Material::color(Color(1, 1, 1, 1)));
}

TEST_F(GlTest, TemplatePictureHasTheObjectOnATransparentBackground) {
  Scene& s = newScene();
  const ObjectTemplate& prize = s.addTemplate("prize", buildPrize);
  const Bounds b = RenderSystem::objectBounds(prize.prototype());
  EXPECT_NEAR(b.max.y, 0.8f, 1e-4f);  // the hat's tip
  EXPECT_NEAR(b.max.x, 0.5f, 1e-4f);  // the switched-off part does not count
  const float radius = 0.5f * glm::length(b.size());
  const CameraPose pose = CameraPose::framing(b.center(), radius, Vec3(0, 0, 1));
  TexturePtr tex = s.system<RenderSystem>().renderToTexture(prize, pose, 64, 64);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 64);
  EXPECT_EQ(tex->height(), 64);
  EXPECT_NE(tex->glId(), 0u);
  Picture p;
  p.width = p.height = 64;
  p.rgba = tex->readRgba();
  ASSERT_EQ(p.rgba.size(), 64u * 64u * 4u);
  const Vec4 body = p.around(32, 28, 2);
  EXPECT_EQ(body.a, 255.0f);
  EXPECT_GT(body.r, 100.0f);
  EXPECT_GT(body.r, body.b);
  const Vec4 hat = p.around(32, 50, 1);  // above the body: the blue hat
  EXPECT_GT(hat.b, hat.r);
  for (const Vec2 corner : {Vec2(1, 1), Vec2(62, 1), Vec2(1, 62), Vec2(62, 62)})
    EXPECT_EQ(p.around(corner.x, corner.y).a, 0.0f);
  // Rendering a picture leaves the frame and its size alone.
  const Picture frame = draw();
  EXPECT_EQ(frame.width, kWidth);
}

TEST_F(GlTest, KeptPictureIsReadBackOnTheNextRunAndAChangedModelIsDrawnAfresh) {
  test::TempDir dir;
  const CameraPose pose = CameraPose::framing(Vec3(0, 0.2f, 0), 0.8f, Vec3(0, 0, 1));
  auto picture = [&](const Color& body) {
    Scene& s = newScene();  // a new run: nothing in memory from the last
    s.system<RenderSystem>().setPictureCache(std::make_unique<PictureCache>(dir / "pictures"));
    const ObjectTemplate& prize = s.addTemplate("prize", [&](GameObject& root) {
      buildPrize(root);
      root.getComponent<MeshRenderer>()->setMaterial(Material::color(body));
    });
    return s.system<RenderSystem>().renderToTexture(prize, pose, 64, 64)->readRgba();
  };
  auto files = [&] {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir / "pictures")) out.push_back(e.path());
    return out;
  };
  const std::vector<uint8_t> drawn = picture(Color(1, 0.8f, 0.2f, 1));
  ASSERT_EQ(drawn.size(), 64u * 64u * 4u);
  ASSERT_EQ(files().size(), 1u);
  const uint64_t key = std::stoull(files()[0].stem().string(), nullptr, 16);
  PictureCache cache(dir / "pictures");
  std::vector<uint8_t> kept;
  ASSERT_TRUE(cache.load(key, 64, 64, kept));
  EXPECT_EQ(kept, drawn) << "what is kept is the drawn picture, pixel for pixel";
  // Put a marker in its place: the next run must show the file's pixels, not draw its own.
  std::vector<uint8_t> marker(drawn.size(), 0);
  for (size_t i = 0; i < marker.size(); i += 4) marker[i + 1] = marker[i + 3] = 255;
  ASSERT_TRUE(cache.store(key, 64, 64, marker));
  EXPECT_EQ(picture(Color(1, 0.8f, 0.2f, 1)), marker);
  const std::vector<uint8_t> green = picture(Color(0.1f, 0.9f, 0.2f, 1));
  EXPECT_NE(green, marker) << "another colour is another picture, drawn";
  EXPECT_NE(green, drawn);
  EXPECT_EQ(files().size(), 2u);
}

// Kept ahead (in a spare frame), a picture lies in the cache and nowhere else; asked for
// afterwards, it is the file's pixels, not drawn again. A picture that is there already is not
// drawn to be kept, and without a cache nothing can be kept ahead.
TEST_F(GlTest, PictureKeptAheadIsOnDiskAndReadBackWhenAskedFor) {
  test::TempDir dir;
  const CameraPose pose = CameraPose::framing(Vec3(0, 0.2f, 0), 0.8f, Vec3(0, 0, 1));
  Scene& s = newScene();
  RenderSystem& render = s.system<RenderSystem>();
  const ObjectTemplate& prize = s.addTemplate("prize", [&](GameObject& root) { buildPrize(root); });
  EXPECT_FALSE(render.keepPictureAhead(prize.prototype(), pose, 64, 64)) << "no cache yet";
  render.setPictureCache(std::make_unique<PictureCache>(dir / "pictures"));
  ASSERT_TRUE(render.keepPictureAhead(prize.prototype(), pose, 64, 64));
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir / "pictures")) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  const uint64_t key = std::stoull(files[0].stem().string(), nullptr, 16);
  PictureCache cache(dir / "pictures");
  std::vector<uint8_t> kept;
  ASSERT_TRUE(cache.load(key, 64, 64, kept));
  EXPECT_EQ(render.renderToTexture(prize, pose, 64, 64)->readRgba(), kept);
  // A marker in the file's place: kept ahead again, it is left alone, and it is what shows.
  std::vector<uint8_t> marker(kept.size(), 0);
  for (size_t i = 0; i < marker.size(); i += 4) marker[i + 2] = marker[i + 3] = 255;
  ASSERT_TRUE(cache.store(key, 64, 64, marker));
  EXPECT_TRUE(render.keepPictureAhead(prize.prototype(), pose, 64, 64));
  EXPECT_EQ(render.renderToTexture(prize, pose, 64, 64)->readRgba(), marker);
}

TEST_F(GlTest, TextureMadeBeforeTheContextIsDrawnOnceOneExists) {
  window.reset();  // no context for a moment
  // Rows bottom first: red, green / blue, grey.
  const uint8_t px[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 90, 90, 90, 255};
  TexturePtr t = Texture::fromRgba(2, 2, px);
  EXPECT_EQ(t->glId(), 0u);
  EXPECT_EQ(t->width(), 2);
  SetUp();
  t->setSmooth(false);
  ASSERT_NE(t->glId(), 0u);
  const uint8_t white[4] = {255, 255, 255, 255};
  t->updateRegion(1, 1, 1, 1, white);  // after the upload: goes straight to the GPU

  Scene& s = newScene();
  showFacingTheCamera(s, t);
  const Picture p = draw();
  const float cx = kWidth / 2.0f, cy = kHeight / 2.0f;
  struct Spot {
    float x, y;
    Color expect;
  };
  for (const Spot& spot : {Spot{cx - 10, cy - 10, Color(1, 0, 0, 1)}, Spot{cx + 10, cy - 10, Color(0, 1, 0, 1)},
                           Spot{cx - 10, cy + 10, Color(0, 0, 1, 1)}, Spot{cx + 10, cy + 10, Color(1, 1, 1, 1)}}) {
    const Vec4 got = p.around(spot.x, spot.y);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], spot.expect[i] * 255.0f, 3.0f) << spot.x << "," << spot.y;
  }
}

// Once uploaded, a picture lives on the GPU alone (a software rasteriser already keeps it in
// main memory); changes go straight there, and closing the window reads it back, so the next
// context shows it whole.
TEST_F(GlTest, AnUploadedPictureLivesOnTheGpuAloneAndOutlivesItsWindow) {
  const uint8_t px[4 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 90, 90, 90, 255};
  TexturePtr t = Texture::fromRgba(2, 2, px);
  t->setSmooth(false);
  ASSERT_NE(t->glId(), 0u);
  EXPECT_EQ(t->cpuBytes(), 0u);
  const uint8_t white[4] = {255, 255, 255, 255};
  t->updateRegion(1, 1, 1, 1, white);
  // A block hanging off the left edge: only its second pixel lands, at (0, 0).
  const uint8_t offEdge[8] = {9, 9, 9, 9, 255, 255, 0, 255};
  t->updateRegion(-1, 0, 2, 1, offEdge);
  const std::vector<uint8_t> expect = {255, 255, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  EXPECT_EQ(t->readRgba(), expect) << "read back from the GPU";

  window.reset();
  EXPECT_EQ(t->cpuBytes(), expect.size()) << "saved when the context went";
  EXPECT_EQ(t->readRgba(), expect);

  SetUp();
  Scene& s = newScene();
  showFacingTheCamera(s, t);
  const Picture p = draw();
  const float cx = kWidth / 2.0f, cy = kHeight / 2.0f;
  const Vec4 yellow = p.around(cx - 10, cy - 10), corner = p.around(cx + 10, cy + 10);
  EXPECT_NEAR(yellow.r, 255.0f, 3.0f);
  EXPECT_NEAR(yellow.g, 255.0f, 3.0f);
  EXPECT_NEAR(yellow.b, 0.0f, 3.0f);
  EXPECT_NEAR(corner.b, 255.0f, 3.0f) << "the white written before the window closed";
  EXPECT_NEAR(p.around(cx + 10, cy - 10).g, 255.0f, 3.0f);
  EXPECT_EQ(t->cpuBytes(), 0u) << "on the GPU alone again";
}

// A picture from Texture::later() is made once: by the first frame that shows it (so that frame
// has it), or, unshown, by a frame after the first; one freed first is never made.
TEST_F(GlTest, PictureMadeLaterIsThereInTheFirstFrameThatShowsItAndMadeInSpareFramesOtherwise) {
  int shownMade = 0, spareMade = 0, freedMade = 0;
  const uint8_t red[4] = {255, 0, 0, 255};
  TexturePtr shown = Texture::later(1, 1, [&] {
    ++shownMade;
    return Texture::fromRgba(1, 1, red);
  });
  TexturePtr spare = Texture::later(4, 2, [&] {
    ++spareMade;
    return Texture::fromRgba(4, 2, nullptr);
  });
  TexturePtr freed = Texture::later(1, 1, [&] {
    ++freedMade;
    return Texture::fromRgba(1, 1, red);
  });
  freed.reset();
  EXPECT_FALSE(shown->made());
  EXPECT_EQ(spare->width(), 4);

  Scene& s = newScene();
  showFacingTheCamera(s, shown);
  const Picture first = draw();
  EXPECT_EQ(shownMade, 1);
  EXPECT_NEAR(first.around(kWidth / 2.0f, kHeight / 2.0f).r, 255.0f, 3.0f);
  EXPECT_NEAR(first.around(kWidth / 2.0f, kHeight / 2.0f).g, 0.0f, 3.0f);
  for (int i = 0; i < 4; ++i) draw();
  EXPECT_EQ(shownMade, 1);
  EXPECT_EQ(spareMade, 1);
  EXPECT_EQ(freedMade, 0);
  EXPECT_TRUE(spare->made());
  EXPECT_EQ(spare->readRgba().size(), 4u * 2u * 4u);
  EXPECT_EQ(Texture::pendingCount(), 0u);
}

// With an `ahead` step, a spare frame runs that once instead of making the picture, so a picture
// nobody shows holds nothing; the frame that first shows it makes it. An `ahead` that fails
// leaves the spare frame to make the picture after all.
TEST_F(GlTest, PictureReadiedAheadIsMadeOnlyByTheFrameThatShowsIt) {
  int shownMade = 0, shownAhead = 0, unshownMade = 0, failedMade = 0;
  const uint8_t blue[4] = {0, 0, 255, 255};
  TexturePtr shown = Texture::later(
      1, 1,
      [&] {
        ++shownMade;
        return Texture::fromRgba(1, 1, blue);
      },
      [&] { return ++shownAhead > 0; });
  TexturePtr unshown = Texture::later(
      2, 2,
      [&] {
        ++unshownMade;
        return Texture::fromRgba(2, 2, nullptr);
      },
      [] { return true; });
  TexturePtr failed = Texture::later(
      1, 1,
      [&] {
        ++failedMade;
        return Texture::fromRgba(1, 1, blue);
      },
      [] { return false; });

  Scene& s = newScene();
  GameObject& quad = showFacingTheCamera(s, shown);
  quad.setActive(false);
  for (int i = 0; i < 5; ++i) draw();
  EXPECT_EQ(shownAhead, 1);
  EXPECT_EQ(shownMade, 0) << "readied, not made: nothing showed it";
  EXPECT_EQ(unshownMade, 0);
  EXPECT_EQ(failedMade, 1) << "its ahead step failed: made in a spare frame";
  EXPECT_EQ(Texture::pendingCount(), 0u);
  EXPECT_FALSE(unshown->made());

  quad.setActive(true);
  const Picture p = draw();
  EXPECT_EQ(shownMade, 1);
  EXPECT_EQ(shownAhead, 1);
  EXPECT_NEAR(p.around(kWidth / 2.0f, kHeight / 2.0f).b, 255.0f, 3.0f);
  EXPECT_NEAR(p.around(kWidth / 2.0f, kHeight / 2.0f).r, 0.0f, 3.0f);
  EXPECT_EQ(unshownMade, 0);
}

// A whenShown() picture is made by the frame that shows it and never in a spare frame; released,
// it holds nothing until it is shown again, when it is made anew and shows whole.
TEST_F(GlTest, PictureMadeWhenShownIsLetGoOnReleaseAndMadeAgainWhenNextShown) {
  int made = 0, unshownMade = 0;
  const uint8_t green[4] = {0, 255, 0, 255};
  TexturePtr shown = Texture::whenShown(1, 1, [&] {
    ++made;
    return Texture::fromRgba(1, 1, green);
  });
  TexturePtr unshown = Texture::whenShown(1, 1, [&] {
    ++unshownMade;
    return Texture::fromRgba(1, 1, green);
  });
  unshown->release();  // not made yet: nothing to let go

  Scene& s = newScene();
  GameObject& quad = showFacingTheCamera(s, shown);
  for (int round = 1; round <= 2; ++round) {
    const Picture p = draw();
    for (int i = 0; i < 3; ++i) draw();
    EXPECT_EQ(made, round);
    EXPECT_NEAR(p.around(kWidth / 2.0f, kHeight / 2.0f).g, 255.0f, 3.0f) << "round " << round;
    EXPECT_NEAR(p.around(kWidth / 2.0f, kHeight / 2.0f).r, 0.0f, 3.0f) << "round " << round;
    shown->release();
    EXPECT_FALSE(shown->made());
    EXPECT_EQ(shown->cpuBytes(), 0u);
  }
  EXPECT_EQ(unshownMade, 0) << "spare frames leave it alone";
  EXPECT_FALSE(unshown->made());

  // Closing the window keeps no copy of it either: the next context makes it again.
  quad.setActive(false);
  draw();
  EXPECT_EQ(shown->readRgba(), std::vector<uint8_t>(green, green + 4));
  EXPECT_EQ(made, 3);
  window.reset();
  EXPECT_EQ(shown->cpuBytes(), 0u);
  EXPECT_FALSE(shown->made());
}

// A picture in nine slices draws exactly as the whole picture it stands for, stretched over the
// same rectangle: its border at the same size, its middle stretched, the fill cut at the same
// place. The whole picture is 60 x 40 pixels, each 24 canvas units; the sliced one keeps 5 pixels
// of border around one middle pixel. A middle of opaque white, marked plain, is drawn as the
// image's colour without its picture, and still looks the same under a see-through tint.
TEST_F(GlTest, ASlicedPictureDrawsAsTheWholePictureItStandsFor) {
  constexpr int kW = 60, kH = 40, kB = 5;
  for (const bool plainMiddle : {false, true}) {
    // Colour by how far into the border a pixel lies; the middle is one colour.
    auto pixel = [plainMiddle](int x, int y, int w, int h, uint8_t* p) {
      const int bx = std::min({x, w - 1 - x, kB}), by = std::min({y, h - 1 - y, kB});
      p[0] = uint8_t(40 + 40 * bx);
      p[1] = uint8_t(40 + 40 * by);
      p[2] = uint8_t(bx == kB ? 150 : x < w / 2 ? 200 : 90);  // left and right borders apart
      p[3] = 255;
      if (plainMiddle && bx == kB && by == kB) p[0] = p[1] = p[2] = 255;
    };
    std::vector<uint8_t> whole(size_t(kW) * kH * 4), small(size_t(2 * kB + 1) * (2 * kB + 1) * 4);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) pixel(x, y, kW, kH, &whole[(size_t(y) * kW + size_t(x)) * 4]);
    for (int y = 0; y <= 2 * kB; ++y)
      for (int x = 0; x <= 2 * kB; ++x) {
        // The far border stands for the whole picture's far border; the middle pixel for its middle.
        const int fx = x > kB ? kW - (2 * kB + 1 - x) : x, fy = y > kB ? kH - (2 * kB + 1 - y) : y;
        pixel(fx, fy, kW, kH, &small[(size_t(y) * (2 * kB + 1) + size_t(x)) * 4]);
      }
    TexturePtr wholePicture = Texture::fromRgba(kW, kH, whole.data());
    TexturePtr sliced = Texture::fromRgba(2 * kB + 1, 2 * kB + 1, small.data());
    sliced->setSlices({kB, kB, kB, kB, 24.0f, plainMiddle});

    Screen::setSize(kWidth, kHeight);
    Scene& s = newScene();
    s.createObject("Main Camera").addComponent<Camera>();
    GameObject& canvas = s.createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& o = s.createObject("card", &canvas);
    o.addComponent<RectTransform>().place(Vec2(0.5f), Vec2(0), Vec2(kW * 24, kH * 24));
    Image& img = o.addComponent<Image>();
    if (plainMiddle) img.color = Color(0.9f, 0.6f, 0.4f, 0.7f);
    for (const float fill : {1.0f, 0.6f}) {
      img.fillAmount = fill;
      img.texture = wholePicture;
      const Picture expect = draw();
      img.texture = sliced;
      const Picture got = draw();
      ASSERT_EQ(got.rgba.size(), expect.rgba.size());
      const Vec4 middle = expect.around(kWidth * (0.5f - 0.2f * (1.0f - fill)), kHeight / 2.0f);
      if (!plainMiddle) EXPECT_NEAR(middle.b, 150.0f, 3.0f) << "the picture is on the screen, fill " << fill;
      else EXPECT_GT(middle.r, middle.b + 40.0f) << "the tint is on the screen, fill " << fill;
      int off = 0;
      for (size_t i = 0; i < got.rgba.size(); ++i)
        if (std::abs(int(got.rgba[i]) - int(expect.rgba[i])) > 2) ++off;
      EXPECT_EQ(off, 0) << "fill " << fill << (plainMiddle ? ", plain middle" : "");
    }
  }
  Screen::resetToVirtual();
}

}  // namespace
}  // namespace shelf::test

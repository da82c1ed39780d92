/*
 * Builds a small lit room in front of a fixed camera: floor, wall, counter, and a shelf carrying
 * eight turning prizes under three lanterns. The solid() helper creates the visible pieces, and
 * the boards, posts and prizes are children of the shelf object, so moving that object moves them
 * together. The camera is created under a shared name because buildDemoCanvas() later looks it up
 * by that name.
 */
#include "content/demo/UiDemo.h"

#include "content/demo/DemoSpin.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace shelf {
namespace {

// The position is local, so with a parent it counts from the parent's origin. The mesh is taken by
// value, which lets callers pass one shared mesh to several objects.
GameObject& solid(Scene& scene, const char* name, MeshPtr mesh, const Material& m, Vec3 pos,
                  GameObject* parent = nullptr) {
  GameObject& o = scene.createObject(name, parent);
  o.transform().setLocalPosition(pos);
  o.addComponent<MeshRenderer>(std::move(mesh), m);
  return o;
}

// One brown scaled as a whole: 0.8 gives (0.44, 0.288, 0.16), darker but of the same hue.
Material wood(float shade) { return Material::color(Color(0.55f * shade, 0.36f * shade, 0.2f * shade, 1)); }

}  // namespace

void buildDemoBooth(Scene& scene) {
  GameObject& cam = scene.createObject(uidemo::kCamera);
  cam.transform().setLocalPosition(Vec3(0.0f, 1.7f, -4.6f));
  cam.transform().setLocalEulerAngles(Vec3(10.0f, 0.0f, 0.0f));
  auto& camera = cam.addComponent<Camera>();
  camera.setFieldOfView(50.0f);
  camera.setBackgroundColor(Color(0.05f, 0.06f, 0.16f, 1.0f));  // a festival night

  GameObject& sun = scene.createObject("Directional Light");
  sun.transform().setLocalEulerAngles(Vec3(50.0f, -35.0f, 0.0f));
  auto& light = sun.addComponent<Light>(Light::Type::Directional);
  light.setColor(Color(1.0f, 0.95f, 0.85f, 1.0f));
  light.setIntensity(1.1f);
  light.setShadowDistance(20.0f);
  scene.createObject("Ambient Light").addComponent<Light>(Light::Type::Ambient).setIntensity(0.35f);

  // Paper lanterns: warm point lights with glowing shades.
  const Vec3 lanterns[] = {{-2.2f, 2.6f, 0.4f}, {0.0f, 2.8f, 0.3f}, {2.2f, 2.6f, 0.4f}};
  auto shade = meshes::capsule(0.16f, 0.45f, 16, 6);
  for (const Vec3& p : lanterns) {
    GameObject& l =
        solid(scene, "lantern", shade, Material::glowing(Color(0.9f, 0.2f, 0.1f, 1), Color(0.8f, 0.25f, 0.05f, 1)), p);
    // The point light added next sits on this same object, at the centre of the mesh, so the shade
    // is kept from casting shadows.
    l.getComponent<MeshRenderer>()->setCastShadows(false);
    auto& pl = l.addComponent<Light>(Light::Type::Point);
    pl.setColor(Color(1.0f, 0.6f, 0.3f, 1));
    pl.setRange(4.0f);
    pl.setIntensity(0.8f);
  }

  solid(scene, "floor", meshes::plane(14.0f, 10.0f), Material::color(Color(0.42f, 0.34f, 0.28f, 1)), Vec3(0, 0, 1));
  solid(scene, "backWall", meshes::box(Vec3(8.0f, 3.6f, 0.2f)), Material::color(Color(0.75f, 0.12f, 0.12f, 1)),
        Vec3(0, 1.8f, 2.6f));
  solid(scene, "counter", meshes::roundedBox(Vec3(6.0f, 0.9f, 0.5f), 0.05f), wood(0.8f), Vec3(0, 0.45f, -1.2f));

  GameObject& shelf = scene.createObject(uidemo::kShelf);
  shelf.transform().setLocalPosition(Vec3(0, 0, 1.8f));
  // Boards are 0.08 thick and centred on y, so their tops lie at 0.79 and 1.49, the heights the
  // prizes must rest on.
  for (float y : {0.75f, 1.45f}) {
    GameObject& board =
        solid(scene, "shelfBoard", meshes::box(Vec3(5.0f, 0.08f, 0.6f)), wood(1.0f), Vec3(0, y, 0), &shelf);
    (void)board;
  }
  // Centred at 0.8 and 1.6 high, a post reaches from the floor to just above the upper board; its
  // outer side, 2.45 + 0.05, is flush with the 5.0 wide board.
  for (float x : {-2.45f, 2.45f})
    solid(scene, "shelfPost", meshes::box(Vec3(0.1f, 1.6f, 0.6f)), wood(0.7f), Vec3(x, 0.8f, 0), &shelf);

  // Prizes: one of each procedural shape.
  struct Prize {
    MeshPtr mesh;
    Color color;
    Vec3 pos;
  };
  // Each y is a board's top plus about half the shape's height: the 0.18 sphere sits at 0.79 +
  // 0.18 = 0.97. Changing a size or a board means changing these too.
  const Prize prizes[] = {
      {meshes::roundedBox(Vec3(0.35f, 0.45f, 0.25f), 0.05f), Color(0.95f, 0.8f, 0.2f, 1), {-1.8f, 1.02f, 0}},
      {meshes::sphere(0.18f), Color(0.2f, 0.6f, 0.95f, 1), {-0.9f, 0.97f, 0}},
      {meshes::cylinder(0.14f, 0.4f), Color(0.3f, 0.85f, 0.4f, 1), {0.0f, 0.99f, 0}},
      {meshes::cone(0.18f, 0.42f), Color(0.95f, 0.45f, 0.7f, 1), {0.9f, 1.0f, 0}},
      {meshes::torus(0.16f, 0.06f), Color(0.95f, 0.95f, 0.95f, 1), {1.8f, 0.96f, 0}},
      {meshes::capsule(0.12f, 0.45f), Color(0.6f, 0.35f, 0.9f, 1), {-1.2f, 1.72f, 0}},
      {meshes::box(Vec3(0.3f)), Color(0.95f, 0.55f, 0.15f, 1), {0.0f, 1.64f, 0}},
      {meshes::sphere(0.2f), Color(0.9f, 0.15f, 0.2f, 1), {1.2f, 1.69f, 0}},
  };
  int i = 0;
  for (const Prize& p : prizes) {
    GameObject& o = solid(scene, "prize", p.mesh, Material::color(p.color), p.pos, &shelf);
    o.setTag("Goods");
    auto& spin = o.addComponent<DemoSpin>();
    // Gives each prize its own speed, from 20 degrees per second for the first to 69 for the
    // eighth, before the shared speed factor applies.
    spin.degreesPerSecond = 20.0f + 7.0f * static_cast<float>(i++);
  }
}

}  // namespace shelf

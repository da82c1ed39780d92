// The two cork projectiles: a rifle cork and a smaller shotgun pellet. Both are bodies with
// continuous collision detection (they cross a prize's depth in less than one physics step).
// Each leaves a resting cork (no body) where it lay when its life is over.
#include "content/booth/BoothAssets.h"
#include "content/booth/BoothParts.h"
#include "content/booth/CorkFlight.h"
#include "content/booth/CorkImpact.h"
#include "content/booth/Kit3D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "game/shooting/BulletController.h"

namespace shelf::booth {

namespace {

// A cork: a short tapered plug along the flight (the clone's -Z is its flight direction),
// pale so that it reads against the dark red back of the stall.
MeshPtr corkMesh(float r) {
  std::vector<meshes::MeshPart> parts;
  parts.push_back({meshes::cylinder(r, r * 1.6f, 12), meshes::placement(Vec3(0), angleAxis(90, Vec3(1, 0, 0))),
                   hexColor(0xF6E3B8)});
  parts.push_back({meshes::cylinder(r * 0.8f, r * 0.3f, 12),
                   meshes::placement(Vec3(0, 0, r * 0.9f), angleAxis(90, Vec3(1, 0, 0))), hexColor(0xD9B27C)});
  return meshes::merge(parts);
}

// A short streak behind a flying cork (along +Z, away from the flight), fading out: the eye
// follows it from the muzzle to the shelves. It goes when the cork first hits something.
MeshPtr trailMesh(float r) {
  const float length = 0.3f;
  return meshes::merge(
      {{meshes::cone(r * 0.85f, length, 10),
        meshes::placement(Vec3(0, 0, r * 0.8f + length * 0.5f), angleAxis(90, Vec3(1, 0, 0))), Color(1.0f)}});
}

// A cork lying where it fell once its flight is over: the same look, no body.
// A glow keeps the cork light against the dark back wall, whatever the lanterns do.
Material corkLook() { return Material::glowing(Color(1.0f), Color(0.45f, 0.4f, 0.3f, 1.0f)); }

const ObjectTemplate& restingTemplate(Scene& scene, const char* name, float radius) {
  MeshPtr mesh = corkMesh(radius);
  return scene.addTemplate(name, [mesh](GameObject& root) {
    GameObject& look = root.scene().createObject("cork", &root);
    look.addComponent<MeshRenderer>(mesh, corkLook()).setCastShadows(false);
    look.setActive(false);  // shown when the cork it stands for is gone
    root.addComponent<RestingCork>();
  });
}

const ObjectTemplate& corkTemplate(Scene& scene, const char* name, float radius, const ObjectTemplate& resting) {
  MeshPtr mesh = corkMesh(radius);
  MeshPtr trail = trailMesh(radius);
  AudioClipPtr hit = BoothAssets::clip("SE_Hit");
  AudioClipPtr knock = BoothAssets::clip("SE_Impact");
  const ObjectTemplate* rest = &resting;
  return scene.addTemplate(name, [mesh, trail, hit, knock, rest, radius](GameObject& root) {
    auto& body = root.addComponent<RigidBody>(0.02f);  // FireBullet sets the weapon's mass
    body.setContinuousCollision(true);
    body.setDrag(0.05f);
    body.setUseGravity(false);  // until its first hit (CorkFlight)
    auto& c = root.addComponent<SphereCollider>(radius);
    c.setMaterial(PhysicsMaterial{0.4f, 0.35f});
    GameObject& look = root.scene().createObject("cork", &root);
    look.addComponent<MeshRenderer>(mesh, corkLook()).setCastShadows(false);
    Material streak = Material::glowing(Color(1.0f, 0.96f, 0.82f, 0.35f), Color(0.5f, 0.45f, 0.3f, 1.0f));
    streak.transparent = true;
    streak.unlit = true;
    GameObject& tail = root.scene().createObject("corkTrail", &root);
    tail.addComponent<MeshRenderer>(trail, streak).setCastShadows(false);
    root.addComponent<BulletController>().SE_Hit = hit;
    root.addComponent<CorkFlight>();
    auto& impact = root.addComponent<CorkImpact>();
    impact.SE_Impact = knock;
    impact.restingCork = rest;
  });
}

}  // namespace

void buildProjectiles(Scene& scene, BoothParts& parts) {
  parts.fireBullet->bullet = &corkTemplate(scene, "bullet", 0.014f, restingTemplate(scene, "restingCork", 0.014f));
  parts.fireBullet->shotGunBullet =
      &corkTemplate(scene, "shotGunBullet", 0.011f, restingTemplate(scene, "restingPellet", 0.011f));
}

}  // namespace shelf::booth

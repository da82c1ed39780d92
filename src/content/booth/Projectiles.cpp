// The two cork projectiles: a rifle cork and a smaller shotgun pellet. Both are bodies with
// continuous collision detection (they cross a prize's depth in less than one physics step).
#include "content/booth/BoothAssets.h"
#include "content/booth/BoothEffects.h"
#include "content/booth/BoothParts.h"
#include "content/booth/CorkFlight.h"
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

// A cork: a short tapered plug along the flight (the clone's -Z is its flight direction).
MeshPtr corkMesh(float r) {
  std::vector<meshes::MeshPart> parts;
  parts.push_back({meshes::cylinder(r, r * 1.6f, 12), meshes::placement(Vec3(0), angleAxis(90, Vec3(1, 0, 0))),
                   hexColor(0xE0B27A)});
  parts.push_back({meshes::cylinder(r * 0.8f, r * 0.3f, 12),
                   meshes::placement(Vec3(0, 0, r * 0.9f), angleAxis(90, Vec3(1, 0, 0))), hexColor(0xB8844E)});
  return meshes::merge(parts);
}

const ObjectTemplate& corkTemplate(Scene& scene, const char* name, float radius) {
  MeshPtr mesh = corkMesh(radius);
  AudioClipPtr hit = BoothAssets::clip("SE_Hit");
  return scene.addTemplate(name, [mesh, hit, radius](GameObject& root) {
    auto& body = root.addComponent<RigidBody>(0.02f);  // FireBullet sets the weapon's mass
    body.setContinuousCollision(true);
    body.setDrag(0.05f);
    body.setUseGravity(false);  // until its first hit (CorkFlight)
    auto& c = root.addComponent<SphereCollider>(radius);
    c.setMaterial(PhysicsMaterial{0.4f, 0.35f});
    // A faint glow keeps the cork visible against the dark back wall.
    Material m = Material::glowing(Color(1.0f), Color(0.22f, 0.16f, 0.1f, 1.0f));
    GameObject& look = root.scene().createObject("cork", &root);
    look.addComponent<MeshRenderer>(mesh, m).setCastShadows(false);
    root.addComponent<BulletController>().SE_Hit = hit;
    root.addComponent<CorkFlight>();
    root.addComponent<ImpactPuff>();
  });
}

}  // namespace

void buildProjectiles(Scene& scene, BoothParts& parts) {
  parts.fireBullet->bullet = &corkTemplate(scene, "bullet", 0.014f);
  parts.fireBullet->shotGunBullet = &corkTemplate(scene, "shotGunBullet", 0.011f);
}

}  // namespace shelf::booth

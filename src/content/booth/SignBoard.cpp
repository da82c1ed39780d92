#include "content/booth/SignBoard.h"

#include "content/booth/Kit3D.h"
#include "content/booth/PixelCanvas.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PictureWorker.h"

namespace shelf::booth {
namespace {

// Deep red lacquer in a double gold rim, the name of the game in white; drawn in the background
// while the rest of the booth is built.
TexturePtr signTexture() {
  return drawnInBackground(512, 160, [] {
    PixelCanvas c(512, 160, Color32(201, 162, 39));
    c.roundedRect(8, 8, 496, 144, 6, Color32(150, 14, 28));
    c.roundedRect(14, 14, 484, 2, 0, Color32(230, 196, 90));
    c.roundedRect(14, 144, 484, 2, 0, Color32(230, 196, 90));
    c.text("射的", 118.0f, 256.0f, 82.0f, Color32(250, 244, 230));
    return c.glRows();
  });
}

}  // namespace

void buildSignBoard(Scene& scene, GameObject& parent, const Vec3& pos, float width) {
  GameObject& sign = scene.createObject("signBoard", &parent);
  sign.transform().setLocalPosition(pos);
  const float height = width * 160.0f / 512.0f;
  // Under the lanterns: lit per vertex, on meshes cut fine enough for their light. Its edges
  // round off two centimetres, a pixel or two from wherever the sign is seen: two segments a
  // quarter round show that as well as more.
  solid(scene, "signBack",
        meshes::subdivided(meshes::roundedBox(Vec3(width + 0.08f, height + 0.08f, 0.05f), 0.02f, 2), kLightMeshStep),
        perVertex(paint(0x3A2414)), Vec3(0, 0, 0.03f), &sign);
  Material face = perVertex(Material::color(Color(1.0f)));
  face.texture = signTexture();
  face.emissive = Color(0.18f, 0.12f, 0.08f, 1.0f);  // lit from below by the lanterns
  // The plane faces +Y; stand it up facing the player (-Z).
  solid(scene, "signFace", meshes::subdivided(meshes::plane(width, height), kLightMeshStep), face, Vec3(0, 0, -0.001f),
        Vec3(-90, 0, 0), &sign);
}

}  // namespace shelf::booth

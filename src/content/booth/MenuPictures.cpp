#include "content/booth/MenuPictures.h"

#include <fmt/format.h>

#include <cmath>

#include "content/booth/GunModels.h"
#include "content/booth/PixelCanvas.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/CameraPose.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PictureWorker.h"
#include "engine/render/RenderSystem.h"

namespace shelf::booth {

// Each picture is drawn in the background and uploaded when it is first shown.
TexturePtr pointCoinPicture() {
  static TexturePtr made;
  if (made) return made;
  made = drawnInBackground(96, 96, [] {
    PixelCanvas c(96, 96);
    c.disc(48, 50, 46, Color32(150, 100, 10));  // rim shadow
    c.disc(48, 47, 44, Color32(232, 183, 48));
    c.disc(48, 47, 35, Color32(246, 210, 90));
    c.text("Pt", 44.0f, 48, 48, Color32(110, 70, 0));
    return c.glRows();
  });
  return made;
}

TexturePtr padlockPicture() {
  static TexturePtr made;
  if (made) return made;
  made = drawnInBackground(120, 160, [] {
    PixelCanvas c(120, 160);
    const Color32 steel(214, 220, 230), dark(40, 44, 60);
    // The shackle: a thick ring whose lower half the body hides.
    for (int i = 0; i < 720; ++i) {
      const float a = float(i) * 3.14159265f / 720.0f;
      c.disc(60 + 34 * std::cos(a), 70 - 34 * std::sin(a), 10, steel);
    }
    c.roundedRect(26, 56, 20, 30, 4, steel);
    c.roundedRect(74, 56, 20, 30, 4, steel);
    c.roundedRect(10, 70, 100, 84, 14, Color32(232, 183, 48));
    c.roundedRect(16, 76, 88, 72, 10, Color32(246, 205, 80));
    c.disc(60, 104, 11, dark);
    c.roundedRect(55, 106, 10, 28, 4, dark);
    return c.glRows();
  });
  return made;
}

TexturePtr questionMarkPicture() {
  static TexturePtr made;
  if (made) return made;
  made = drawnInBackground(160, 160, [] {
    PixelCanvas c(160, 160);
    c.roundedRect(8, 8, 144, 144, 28, Color32(80, 70, 96));
    c.roundedRect(16, 16, 128, 128, 22, Color32(110, 98, 130));
    c.text("?", 120.0f, 80, 82, Color32(255, 246, 229, 235));
    return c.glRows();
  });
  return made;
}

namespace {

// Without GL: the gun's colour card with a bar along it.
TexturePtr silhouette(int weapon) {
  static const Color32 kColour[4] = {{156, 91, 46}, {122, 59, 30}, {43, 89, 195}, {193, 18, 31}};
  PixelCanvas c(256, 128);
  c.roundedRect(20, 52, 216, 24, 10, kColour[weapon]);
  c.roundedRect(20, 66, 70, 40, 10, kColour[weapon]);
  return c.texture();
}

// Runs `draw` with the gun's picture framed: from the gun's right, a little above (the muzzle
// points right; a 2:1 picture, so the length is what has to fit), multisampled whatever the
// frames use, as the pictures are made once and shown large.
template <class Draw>
void withGunPicture(Scene& scene, const ObjectTemplate& tmpl, Draw&& draw) {
  const Bounds b = RenderSystem::objectBounds(tmpl.prototype());
  const float radius = 0.3f * b.size().z;
  const CameraPose pose = CameraPose::framing(b.center(), radius, glm::normalize(Vec3(-1.0f, -0.28f, 0.08f)), 26.0f);
  RenderSystem& render = scene.system<RenderSystem>();
  const int frameSamples = render.msaaSamples();
  render.setMsaaSamples(4);
  draw(render, pose);
  render.setMsaaSamples(frameSamples);
}

}  // namespace

std::vector<TexturePtr> gunPictures(Scene& scene) {
  std::vector<TexturePtr> out;
  for (int w = 0; w < 4; ++w) {
    const ObjectTemplate& tmpl = scene.addTemplate(fmt::format("gunPicture{}", w), [w](GameObject& root) {
      root.addComponent<MeshRenderer>(gunMesh(w), Material::color(Color(1.0f)));
    });
    if (!gpu::contextAlive()) {
      out.push_back(silhouette(w));
      continue;
    }
    // Made when the upgrade panel first shows it; a frame with time to spare draws it into the
    // picture cache before that, so showing it only reads it back.
    const ObjectTemplate* t = &tmpl;
    out.push_back(Texture::later(
        512, 256,
        [&scene, t, w] {
          TexturePtr picture;
          withGunPicture(scene, *t, [&](RenderSystem& render, const CameraPose& pose) {
            picture = render.renderToTexture(*t, pose, 512, 256);
          });
          return picture && picture->glId() != 0 ? picture : silhouette(w);
        },
        [&scene, t] {
          bool kept = false;
          withGunPicture(scene, *t, [&](RenderSystem& render, const CameraPose& pose) {
            kept = render.keepPictureAhead(t->prototype(), pose, 512, 256);
          });
          return kept;
        }));
  }
  return out;
}

}  // namespace shelf::booth

// The prize templates, in prize-number order, and the picture of each prize: rendered from the
// template when there is a GL context, a plain card in its colour when there is not.
#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "content/booth/BoothParts.h"
#include "content/booth/PrizeKit.h"
#include "content/booth/PrizeData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/render/CameraPose.h"
#include "engine/render/GpuResources.h"
#include "engine/render/RenderSystem.h"

namespace shelf::booth {
namespace {

constexpr int kPictureSize = 256;

// A card in the prize's colour with a light disc: what panels show in a run without GL.
TexturePtr placeholderPicture(uint32_t rgb) {
  const int n = 64;
  std::vector<uint8_t> rgba(size_t(n * n * 4));
  const Color c = hexColor(rgb);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float d = std::hypot(float(x) - 31.5f, float(y) - 31.5f);
      const float k = d < 18.0f ? 1.0f : 0.75f;
      uint8_t* p = &rgba[size_t((y * n + x) * 4)];
      p[0] = uint8_t(255.0f * std::min(1.0f, c.r * k + (1 - k) * 0.2f));
      p[1] = uint8_t(255.0f * std::min(1.0f, c.g * k + (1 - k) * 0.2f));
      p[2] = uint8_t(255.0f * std::min(1.0f, c.b * k + (1 - k) * 0.2f));
      p[3] = 255;
    }
  return Texture::fromRgba(n, n, rgba.data());
}

// From a little above and to the side of the prize's front, as it stands on the shelf.
CameraPose picturePose(const ObjectTemplate& tmpl) {
  const Bounds b = RenderSystem::objectBounds(tmpl.prototype());
  const float radius = 0.5f * glm::length(b.size());
  return CameraPose::framing(b.center(), radius, glm::normalize(Vec3(-0.35f, -0.3f, -1.0f)), 28.0f);
}

TexturePtr renderPicture(Scene& scene, const ObjectTemplate& tmpl, uint32_t rgb) {
  TexturePtr t = scene.system<RenderSystem>().renderToTexture(tmpl, picturePose(tmpl), kPictureSize, kPictureSize);
  if (t && t->glId() != 0) return t;
  return placeholderPicture(rgb);
}

}  // namespace

std::vector<PrizeSpec> prizeSpecs() {
  std::vector<PrizeSpec> specs;
  addLightPrizes(specs);
  addMiddlePrizes(specs);
  addHeavyPrizes(specs);
  return specs;
}

// The award shows each prize's name by its GOODSNAMEKEY.
SHELF_LOOKS_UP_EACH([] {
  std::vector<LookedUpText> keys;
  const std::vector<PrizeSpec> specs = prizeSpecs();
  for (size_t n = 0; n < specs.size(); ++n)
    keys.push_back({"GoodsNameStringTable", specs[n].key, fmt::format("the name of prize {}", n)});
  return keys;
});

void buildPrizeTemplates(Scene& scene, BoothParts& parts) {
  const std::vector<PrizeSpec> specs = prizeSpecs();
  for (size_t n = 0; n < specs.size(); ++n) {
    PrizeModel model;
    specs[n].model(model);
    std::shared_ptr<PrizeArt> art = makeArt(model);
    const PrizeSpec spec = specs[n];
    const int number = int(n);
    const ObjectTemplate& tmpl = scene.addTemplate(spec.key, [spec, art, number](GameObject& root) {
      buildPrizeBody(root, spec, *art);
      attachPrizeData(root, spec.key, number, art->picture);
    });
    // Made when first shown: the first frame shows none, and a prize nobody sees holds no
    // memory. A frame with time to spare draws it into the picture cache before that, so
    // showing it only reads it back.
    const ObjectTemplate* t = &tmpl;
    const uint32_t rgb = spec.mainRgb;
    art->picture =
        gpu::contextAlive()
            ? Texture::later(
                  kPictureSize, kPictureSize, [&scene, t, rgb] { return renderPicture(scene, *t, rgb); },
                  [&scene, t] {
                    return scene.system<RenderSystem>().keepPictureAhead(t->prototype(), picturePose(*t),
                                                                         kPictureSize, kPictureSize);
                  })
            : placeholderPicture(rgb);
    attachPrizeData(tmpl.prototype(), spec.key, number, art->picture);  // the kept copy gets its picture too
    parts.gameManager->goodsTemplates.push_back(&tmpl);
  }
}

}  // namespace shelf::booth

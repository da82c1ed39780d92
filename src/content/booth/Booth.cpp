#include "content/Booth.h"

#include "content/booth/BoothAssets.h"
#include "content/booth/BoothParts.h"
#include "content/booth/PrizeKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace shelf {

void buildBooth(Scene& scene) {
  booth::BoothRefs refs;
  // Tables and sounds first: a bad asset stops the build before anything is made of it.
  GameObject& data = scene.createObject("BoothAssets");
  refs.assets = &data.addComponent<booth::BoothAssets>();
  refs.assets->load(int(booth::prizeSpecs().size()));

  booth::buildStall(scene);
  booth::buildShelves(scene, refs);
  booth::buildShootingView(scene, refs);
  booth::buildPrizeTemplates(scene, refs);
  booth::buildProjectiles(scene, refs);
  booth::buildFireworks(scene);
  booth::buildHud(scene, refs);
  booth::buildPanels(scene, refs);
  booth::buildEffects(scene, refs);
  booth::wireComponents(scene, refs);
}

}  // namespace shelf

#include "content/Booth.h"

#include "content/booth/BoothAssets.h"
#include "content/booth/BoothParts.h"
#include "content/booth/PrizeKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "sdk/notifications/SystemOverlay.h"

namespace shelf {

void buildBooth(Scene& scene) {
  // The device's own dialog and settings screen, drawn over everything of the game's; there
  // before any component of the game asks the device for something.
  sdk::buildSystemOverlay(scene);
  booth::BoothParts parts;
  // Tables and sounds first: a bad asset stops the build before anything is made of it.
  GameObject& data = scene.createObject("BoothAssets");
  parts.assets = &data.addComponent<booth::BoothAssets>();
  parts.assets->load(int(booth::prizeSpecs().size()));

  booth::buildStall(scene);
  booth::buildShelves(scene, parts);
  booth::buildShootingView(scene, parts);
  booth::buildPrizeTemplates(scene, parts);
  booth::buildProjectiles(scene, parts);
  booth::buildFireworks(scene);
  booth::buildHud(scene, parts);
  booth::buildPanels(scene, parts);
  booth::buildEffects(scene, parts);
  booth::wireComponents(scene, parts);
}

}  // namespace shelf

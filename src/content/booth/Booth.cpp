#include "content/Booth.h"

#include <chrono>

#include "content/booth/BoothAssets.h"
#include "content/booth/BoothParts.h"
#include "content/booth/PrizeKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/StartupTimes.h"
#include "game/core/GameDump.h"
#include "sdk/notifications/SystemOverlay.h"

namespace shelf {

void buildBooth(Scene& scene) {
  using Clock = std::chrono::steady_clock;
  auto mark = Clock::now();
  std::string times;
  auto step = [&](const char* what) {
    const auto now = Clock::now();
    times += fmt::format(" {} {:.0f}", what, std::chrono::duration<double, std::milli>(now - mark).count());
    mark = now;
    startup::mark(what);
  };
  // The device's own dialog and settings screen, drawn over everything of the game's; there
  // before any component of the game asks the device for something.
  sdk::buildSystemOverlay(scene);
  registerGameDump();
  booth::BoothParts parts;
  // Tables and sounds first: a bad asset stops the build before anything is made of it.
  GameObject& data = scene.createObject("BoothAssets");
  parts.assets = &data.addComponent<booth::BoothAssets>();
  parts.assets->load(int(booth::prizeSpecs().size()));
  step("assets");
  booth::buildStall(scene);
  step("stall");
  booth::buildShelves(scene, parts);
  step("shelves");
  booth::buildShootingView(scene, parts);
  step("view");
  booth::buildPrizeTemplates(scene, parts);
  step("prizes");
  booth::buildProjectiles(scene, parts);
  step("projectiles");
  booth::buildFireworks(scene);
  step("fireworks");
  booth::buildHud(scene, parts);
  step("hud");
  booth::buildPanels(scene, parts);
  step("panels");
  booth::buildEffects(scene, parts);
  step("effects");
  booth::wireComponents(scene, parts);
  step("wiring");
  logDebug("booth built (ms):{}", times);
}

}  // namespace shelf

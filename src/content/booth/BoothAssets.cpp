#include "content/booth/BoothAssets.h"

#include "engine/audio/AudioClipCache.h"
#include "engine/data/Assets.h"
#include "engine/data/Settings.h"

namespace shelf::booth {

void BoothAssets::load(int prizeKinds) {
  // The music takes longest to decode and plays from the start: its decode goes first.
  clip("BGM");
  tables = BalanceTables::loadChecked(Assets::path("tables"), prizeKinds);
  masterData.SE_Open = clip("SE_Open");
  masterData.SE_Close = clip("SE_Close");
  masterData.SE_Unlocked = clip("SE_Unlocked");
  masterData.SE_EndBoost = clip("SE_EndBoost");
  // A test build grants advert rewards without showing an advert.
  masterData.isTestMode = Settings::current().getBool("ads.test_mode", false);
}

AudioClipPtr BoothAssets::clip(const std::string& name) {
  // Decoded on worker threads while the booth is built and its first frame drawn.
  return AudioClipCache::loadInBackground(Assets::path("audio/" + name + ".ogg").string());
}

}  // namespace shelf::booth

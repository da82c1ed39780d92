#pragma once
// The projectile: it sounds once, on its first contact with a prize, and only while it is
// fresh (the first 0.8 s after it was fired). Its push on the prize is the physics engine's.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "game/data/PlayerRecord.h"

namespace shelf {

class BulletController : public Component {
 public:
  /// Hit sound, set on the projectile template.
  AudioClipPtr SE_Hit;
  /// The effect-volume key, held here as its own copy of the text.
  std::string SE_VOLUME_KEY{PlayerRecord::kSEVolume};
  /// The hit sound may no longer play.
  bool isHit = false;

  void onCreate() override;
  void onCollisionEnter(const Collision& collision) override;

 private:
  // Closes the hit-sound window 0.8 s after the projectile appeared.
  Routine CloseHitWindow();
};

}  // namespace shelf

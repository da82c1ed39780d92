#pragma once
// What a cork's first strike gives the player besides its push on the prize: a puff where it
// strikes (sparks off a prize, a little dust off the booth) and, off anything but a prize
// (which has its own hit sound), a knock through the effects pool, once a volley, so that a
// spread's pellets on the back wall do not crowd the prizes' hits out of the pool. When the
// cork's life is over, a resting cork stays where it lay for a moment: a miss is seen, and
// where it went.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace shelf {
class ObjectTemplate;
}

namespace shelf::booth {

class CorkImpact : public Component {
 public:
  /// The knock's factor on the effect volume ("SEVolume"): under a prize's hit (0.4).
  static constexpr float kKnockVolume = 0.3f;

  /// The knock on the booth, set on the template.
  AudioClipPtr SE_Impact;
  /// The resting cork left where this one lay; null leaves none.
  const ObjectTemplate* restingCork = nullptr;

  /// It has struck something other than its own volley.
  bool struck() const { return m_struck; }
  /// It played the knock of its volley.
  bool knocked() const { return m_knocked; }

  void onCollisionEnter(const Collision& collision) override;
  void update(float dt) override;

 private:
  void knock();
  bool m_struck = false;
  bool m_knocked = false;
  bool m_marked = false;
};

/// A cork's stand-in: hidden while the cork lives (following it), shown where it lay once the
/// cork is gone, for `kSeconds`, then gone too.
class RestingCork : public Component {
 public:
  static constexpr float kSeconds = 4.0f;
  Handle<GameObject> cork;

  void update(float dt) override;

 private:
  bool m_shown = false;
};

}  // namespace shelf::booth

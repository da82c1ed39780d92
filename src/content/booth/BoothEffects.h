#pragma once
// The booth's own particles, so that a shot and a win are seen as well as heard: a puff of dust
// and sparks where a cork first strikes a prize, a little dust where it strikes anything else
// (CorkImpact), confetti where a won prize lands, and, when
// the new-prize panel opens for a first win, gold fountains at the counter with paper falling
// from the awning. Nothing of it runs without a picture.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace shelf {
class ParticleEmitter;
class Scene;
}  // namespace shelf

namespace shelf::booth {

class BoothEffects : public Component {
 public:
  /// A few of each, taken in turn, so effects in the same frame do not share an emitter.
  std::vector<GameObject*> puffs;
  std::vector<GameObject*> dusts;
  std::vector<GameObject*> confetti;
  std::vector<ParticleEmitter*> cheer;
  /// Its opening is a first win.
  GameObject* newPrizePanel = nullptr;

  /// Whether effects are drawn at all (false in headless runs and with reduced motion).
  bool shown() const;
  /// Dust and sparks at `point`, thrown out along `normal` (unit, towards the shooter).
  void puffAt(const Vec3& point, const Vec3& normal);
  /// A small puff of dust at `point` (a cork off the booth), thrown out along `normal`.
  void dustAt(const Vec3& point, const Vec3& normal);
  /// Paper confetti thrown up from `point`.
  void confettiAt(const Vec3& point);
  /// The first-win celebration.
  void celebrate();
  /// The effects of the scene, or null (always null without a picture).
  static BoothEffects* find(Scene& scene);

  void update(float dt) override;

 private:
  size_t m_nextPuff = 0, m_nextDust = 0, m_nextConfetti = 0;
  bool m_panelWasUp = false;
  float m_cheerLeft = 0.0f;
};

/// On the floor that catches prizes: confetti where each prize lands, once per prize.
class WinConfetti : public Component {
 public:
  BoothEffects* effects = nullptr;
  void onCollisionEnter(const Collision& collision) override;

 private:
  std::vector<Handle<GameObject>> m_seen;  // prizes already celebrated, while they live
};

}  // namespace shelf::booth

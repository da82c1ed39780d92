#pragma once
// The scene's particle emitters: steps them once a frame (late phase, with the frame's time)
// while a GL context exists to show them, and hands them to the renderer. Each emitter's
// random source is seeded from the scene's seed and the emitter's order of arrival, so a run
// with --seed and --fixed-dt gives the same particles, and the scene's own random draws (what
// the game decides) are the same with or without a picture.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/SceneSystem.h"

namespace shelf {

class ParticleEmitter;

class ParticleSystem : public SceneSystem {
 public:
  /// Whether emitters are stepped: by default only while a GL context is alive. Tests of the
  /// simulation through a scene can force it.
  enum class Mode { WithPicture, Always, Never };
  void setMode(Mode m) { m_mode = m; }
  bool simulating() const;

  /// Whether particles are drawn (on by default). Off with Mode::Never gives a picture
  /// without them that costs nothing, their state kept (a benchmark's reference frame).
  void setShown(bool on) { m_shown = on; }
  bool shown() const { return m_shown; }

  void add(ParticleEmitter& e);
  void remove(ParticleEmitter& e);
  const std::vector<ParticleEmitter*>& emitters() const { return m_emitters; }
  /// Every live particle of the scene.
  size_t liveParticles() const;

  void lateUpdate(Scene& scene, float dt) override;
  void componentDestroyed(Component& c) override;
  /// Before the renderer (1000), after the animators: particles follow where things ended up.
  int order() const override { return 900; }

 private:
  std::vector<ParticleEmitter*> m_emitters;
  uint64_t m_arrivals = 0;
  Mode m_mode = Mode::WithPicture;
  bool m_shown = true;
};

}  // namespace shelf

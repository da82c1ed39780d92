#pragma once
// How an emitter's particles look and move: what a designer tunes for a spark trail, a shell
// bursting, a puff of dust or a shower of confetti. Colours are authored sRGB.
#include <array>
#include <initializer_list>
#include <span>

#include "engine/render/Color.h"

namespace shelf {

/// How a particle's quad mixes with what lies behind it.
enum class ParticleBlend {
  Additive,  ///< adds its light (sparks, glow): order does not matter
  Alpha,     ///< covers by its alpha (smoke, confetti)
};

/// The picture on a particle's quad.
enum class ParticleShape {
  Glow,    ///< a soft round spot with a bright core
  Disc,    ///< a round spot with a crisp edge
  Square,  ///< the whole quad (paper confetti)
};

/// One key of a colour ramp over a particle's life.
struct ParticleColorKey {
  float t = 0.0f;  ///< share of the life, 0..1
  Color color{1.0f};
};

struct ParticleSettings {
  /// Most particles alive at once; emitting more while full drops the excess.
  int maxParticles = 256;
  /// Seconds each particle lives, drawn per particle from [min, max].
  float lifetimeMin = 1.0f, lifetimeMax = 1.0f;
  /// Launch speed in m/s, drawn per particle from [min, max].
  float speedMin = 1.0f, speedMax = 1.0f;
  /// Half-angle in degrees of the cone particles leave in, around the emitter's +Y
  /// (0: straight along it, 180: every direction).
  float spreadDegrees = 180.0f;
  /// Particles start anywhere within this radius of the emitter, in metres.
  float startRadius = 0.0f;
  /// Share of the emitter's own velocity a new particle keeps (a rocket's trail lags behind).
  float inheritVelocity = 0.0f;
  /// Constant acceleration in m/s² (gravity is (0, -9.81, 0)).
  Vec3 acceleration{0.0f};
  /// Air drag in 1/s: each second the velocity is divided by about (1 + drag).
  float drag = 0.0f;
  /// Quad edge in metres at birth and at death (linear in between), times a per-particle
  /// factor drawn from [sizeJitterMin, 1].
  float sizeStart = 0.1f, sizeEnd = 0.1f;
  float sizeJitterMin = 1.0f;
  /// Colour over life: up to four keys in order of t; the colour is held before the first and
  /// after the last. Alpha fades the particle.
  std::array<ParticleColorKey, 4> colorKeys{};
  int colorKeyCount = 1;
  /// Each particle's colour is picked from these tints (multiplied into the ramp), per
  /// particle, at random; one white tint by default.
  std::array<Color, 4> tints{Color(1.0f), Color(1.0f), Color(1.0f), Color(1.0f)};
  int tintCount = 1;
  /// Brightness flicker 0..1: each frame a particle's light is scaled by a random factor in
  /// [1 - flicker, 1] (the crackle of a firecracker).
  float flicker = 0.0f;
  /// Spin in degrees per second, drawn from [-spin, spin]; a spinning quad also flutters
  /// (its height follows the spin), like paper.
  float spin = 0.0f;
  /// Continuous emission in particles per second while playing (0: bursts only).
  float rate = 0.0f;
  /// Particles emitted at once each time the emitter is enabled.
  int burstOnEnable = 0;
  /// Whether emission starts when the emitter is enabled.
  bool playOnEnable = true;
  ParticleBlend blend = ParticleBlend::Additive;
  ParticleShape shape = ParticleShape::Glow;

  /// Sets a ramp of up to four keys.
  ParticleSettings& ramp(std::initializer_list<ParticleColorKey> keys) {
    colorKeyCount = 0;
    for (const ParticleColorKey& k : keys)
      if (colorKeyCount < int(colorKeys.size())) colorKeys[size_t(colorKeyCount++)] = k;
    return *this;
  }
  /// Sets up to four tints to pick from.
  ParticleSettings& tinted(std::span<const Color> colors) {
    tintCount = 0;
    for (const Color& c : colors)
      if (tintCount < int(tints.size())) tints[size_t(tintCount++)] = c;
    return *this;
  }
  ParticleSettings& tinted(std::initializer_list<Color> colors) {
    return tinted(std::span<const Color>(colors.begin(), colors.size()));
  }
};

}  // namespace shelf

#pragma once
// Draws the scene's particles over a camera's 3D picture: camera-facing squares (GL point
// sprites, turned and fluttered in the fragment stage), one draw per blend and shape in use
// (a sky of fireworks is two or three draws however many emitters fly), depth-tested against
// the scene without writing depth. Only made and used while a GL context exists.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/CameraPose.h"
#include "engine/render/ParticleSettings.h"

namespace shelf {

class ParticleEmitter;
class ShaderProgram;
struct FrameStats;

class ParticlePass {
 public:
  ParticlePass();
  ~ParticlePass();
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;

  /// Draws the particles of `emitters` on layers in `cullingMask` as seen from `pose` into
  /// the bound frame's viewport `viewport` (x, y, width, height in pixels).
  void draw(const CameraPose& pose, const int viewport[4], uint32_t cullingMask,
            const std::vector<ParticleEmitter*>& emitters, FrameStats& stats);

 private:
  bool ready();
  ShaderProgram* program(ParticleBlend blend, ParticleShape shape);
  void upload();

  std::unique_ptr<ShaderProgram> m_programs[6];  // by blend and shape, made when first used
  bool m_failed = false;
  uint64_t m_context = 0;
  uint32_t m_vao = 0, m_vertices = 0;
  std::vector<float> m_staging;  // reused between frames
};

}  // namespace shelf

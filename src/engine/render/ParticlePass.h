#pragma once
// Draws the scene's particles over a camera's 3D picture: camera-facing quads, one instanced
// draw per blend and shape in use (so a sky of fireworks is two or three draws however many
// emitters fly), depth-tested against the scene without writing depth. Only made and used
// while a GL context exists.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/CameraPose.h"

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
  void upload(size_t instances);

  std::unique_ptr<ShaderProgram> m_program;
  bool m_failed = false;
  uint64_t m_context = 0;
  uint32_t m_vao = 0, m_quad = 0, m_instances = 0;
  size_t m_capacity = 0;        // instances the GL buffer holds
  std::vector<float> m_staging;  // reused between frames
};

}  // namespace shelf

#include "engine/render/GpuResources.h"

#include <epoxy/gl.h>

#include <mutex>
#include <vector>

namespace shelf::gpu {
namespace {
struct Pending {
  Kind kind;
  uint32_t name;
};
std::vector<Pending>& queue() {
  static std::vector<Pending> q;
  return q;
}
bool g_alive = false;
}  // namespace

void release(Kind kind, uint32_t name) {
  if (name == 0 || !g_alive) return;
  queue().push_back({kind, name});
}

void collect() {
  for (const Pending& p : queue()) {
    GLuint n = p.name;
    switch (p.kind) {
      case Kind::Buffer: glDeleteBuffers(1, &n); break;
      case Kind::VertexArray: glDeleteVertexArrays(1, &n); break;
      case Kind::Texture: glDeleteTextures(1, &n); break;
      case Kind::Framebuffer: glDeleteFramebuffers(1, &n); break;
      case Kind::Renderbuffer: glDeleteRenderbuffers(1, &n); break;
    }
  }
  queue().clear();
}

void dropAll() { queue().clear(); }
bool contextAlive() { return g_alive; }
void setContextAlive(bool alive) {
  g_alive = alive;
  if (!alive) dropAll();
}

}  // namespace shelf::gpu

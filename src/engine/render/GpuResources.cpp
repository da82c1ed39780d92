/*
 * Owners may free GL names when no context is current, so release() only records them and
 * collect() makes the actual delete calls. Both lean on one alive flag, flipped by
 * setContextAlive(): while it is down, release() queues nothing. The generation counter lets
 * holders of GL names tell whether these still belong to the live context.
 */
#include "engine/render/GpuResources.h"

#include <epoxy/gl.h>

#include <string>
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
uint64_t g_generation = 0;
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
      case Kind::Program: glDeleteProgram(n); break;
    }
  }
  queue().clear();
}

void dropAll() { queue().clear(); }

// An empty string means no override; rendererName() then asks GL, which needs a current context.
std::string& rendererOverride() {
  static std::string name;
  return name;
}

void setRendererName(const std::string& name) { rendererOverride() = name; }

std::string rendererName() {
  if (!rendererOverride().empty()) return rendererOverride();
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return r ? r : "";
}

bool softwareRasteriser() {
  const std::string renderer = rendererName();
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
    if (renderer.find(name) != std::string::npos) return true;
  return false;
}

bool contextAlive() { return g_alive; }
uint64_t contextGeneration() { return g_generation; }
void setContextAlive(bool alive) {
  // Counts only the step from dead to alive, so a repeated true keeps the generation. The first
  // context gets 1, which leaves 0 as a value no live context has.
  if (alive && !g_alive) ++g_generation;
  g_alive = alive;
  if (!alive) dropAll();
}

}  // namespace shelf::gpu

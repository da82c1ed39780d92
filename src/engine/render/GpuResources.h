#pragma once
// GL object names freed by CPU-side owners (meshes, textures) are queued here and deleted by
// the renderer at the start of its next frame, when its context is current. Without a context
// (headless, or after the window closed) the queue is simply dropped.
#include <cstdint>
#include <string>

namespace shelf::gpu {

enum class Kind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Program };

/// Queues a GL name for deletion (0 is ignored).
void release(Kind kind, uint32_t name);
/// Deletes every queued name; needs a current context.
void collect();
/// Forgets every queued name without deleting (the context is gone).
void dropAll();
/// True while a GL context made by the window is alive.
bool contextAlive();
void setContextAlive(bool alive);
/// The current context draws on the CPU (Mesa's llvmpipe and the like: no graphics card).
bool softwareRasteriser();
/// The GPU behind the context: GL_RENDERER, unless the platform knows better (a browser
/// reports only "WebKit WebGL" there).
std::string rendererName();
/// Names the GPU where GL_RENDERER hides it; "" goes back to GL_RENDERER.
void setRendererName(const std::string& name);
/// Counts contexts made so far: GL names kept from an older generation are dead.
uint64_t contextGeneration();

}  // namespace shelf::gpu

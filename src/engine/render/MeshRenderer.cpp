/*
 * Registers the renderer with the scene's RenderSystem while it is enabled, and derives world
 * bounds from the mesh's own bounds and the object's current transform at each call.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace shelf {

Bounds MeshRenderer::worldBounds() const {
  if (!m_mesh) return Bounds();
  return m_mesh->bounds().transformed(transform().localToWorld());
}

void MeshRenderer::onEnable() { scene().system<RenderSystem>().addRenderer(*this); }

void MeshRenderer::onDisable() {
  if (RenderSystem* rs = scene().findSystem<RenderSystem>()) rs->removeRenderer(*this);
}

}  // namespace shelf

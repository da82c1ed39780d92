/*
 * Registers a light with the scene's render system while it is enabled; disabling copes with that
 * system being absent.
 */
#include "engine/render/Light.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace shelf {

void Light::onEnable() { scene().system<RenderSystem>().addLight(*this); }

void Light::onDisable() {
  if (RenderSystem* rs = scene().findSystem<RenderSystem>()) rs->removeLight(*this);
}

}  // namespace shelf

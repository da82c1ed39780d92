#pragma once
// Draws a mesh with a material at its object's transform while the object is active and the
// component enabled.
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace shelf {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh, Material material) : m_mesh(std::move(mesh)), m_material(std::move(material)) {}

  const MeshPtr& mesh() const { return m_mesh; }
  void setMesh(MeshPtr mesh) { m_mesh = std::move(mesh); }
  /// A plainer mesh of the same shape (fewer segments round), drawn instead where a camera sees
  /// the renderer's box less than `pixels` tall: on a software rasteriser every triangle costs
  /// its set-up and binning however few pixels it covers. Bounds, shadows and pictures keep
  /// the full mesh.
  void setFarMesh(MeshPtr mesh, float pixels) {
    m_farMesh = std::move(mesh);
    m_farPixels = pixels;
  }
  const MeshPtr& farMesh() const { return m_farMesh; }
  float farPixels() const { return m_farPixels; }
  /// The material, changeable in place (colours fade, textures swap).
  Material& material() { return m_material; }
  const Material& material() const { return m_material; }
  void setMaterial(Material m) { m_material = std::move(m); }
  /// Whether it darkens what lies behind it from the sun (opaque materials only).
  bool castShadows() const { return m_castShadows; }
  void setCastShadows(bool on) { m_castShadows = on; }
  /// Whether shadows fall on it.
  bool receiveShadows() const { return m_receiveShadows; }
  void setReceiveShadows(bool on) { m_receiveShadows = on; }

  /// Whether its mesh is an opaque sheet that faces -Z in its own space and blocks every line
  /// of sight reaching the back of its bounds within their x/y extent (a curtain drawn shut):
  /// cameras then skip what stands wholly behind it (see SheetOcclusion).
  bool occluder() const { return m_occluder; }
  void setOccluder(bool on) { m_occluder = on; }

  /// Layer 0..31, matched against each camera's culling mask.
  int layer() const { return m_layer; }
  void setLayer(int layer) { m_layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

  /// The mesh's bounds in world space (empty without a mesh).
  Bounds worldBounds() const;

  void onEnable() override;
  void onDisable() override;

 private:
  MeshPtr m_mesh;
  MeshPtr m_farMesh;
  float m_farPixels = 0.0f;
  Material m_material;
  bool m_castShadows = true;
  bool m_receiveShadows = true;
  bool m_occluder = false;
  int m_layer = 0;
};

}  // namespace shelf

#pragma once
// The GL side of RenderSystem: programs, the frame target, the shadow map, and the drawing of
// a set of meshes from a point of view under a set of lights. Only made and used while a GL
// context exists.
#include <memory>
#include <vector>

#include "engine/render/CameraPose.h"
#include "engine/render/Color.h"
#include "engine/render/FrameTarget.h"
#include "engine/render/Mesh.h"
#include "engine/render/SceneShaders.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/Texture.h"

namespace shelf {

class Camera;
class GameObject;
class Light;
class MeshRenderer;
class ShaderProgram;
struct FrameStats;
struct Material;

/// One mesh to draw this frame, where and how.
struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Mat4 model{1.0f};
  Bounds bounds;  ///< world space
  bool castShadows = true;
  bool receiveShadows = true;
  float depth = 0.0f;  ///< along the view, for sorting
};

/// The lights of one view, in linear colour.
struct LightSetup {
  Vec3 ambient{0.0f};
  Vec3 sunDirection{0.0f, 1.0f, 0.0f};  ///< towards the sun
  Vec3 sunColor{0.0f};
  int pointCount = 0;
  Vec4 pointPosRange[shaders::kMaxPointLights];
  Vec3 pointColor[shaders::kMaxPointLights];
};

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();

  /// Builds the programs once; false (logged once) if the GL refuses them.
  bool ready();

  /// Binds the frame target at the screen's size and clears it to black.
  bool beginFrame(int width, int height, int samples);
  /// Draws the sun's depth map from the casters among `renderers` near `cameraPosition`.
  void renderShadows(const std::vector<MeshRenderer*>& renderers, const Light& sun,
                     const Vec3& cameraPosition, int mapSize, FrameStats& stats);
  /// No shadows this frame.
  void clearShadows() { m_shadowsOn = false; }
  /// Draws `camera`'s view of `renderers` into its viewport of the frame.
  void drawCamera(const Camera& camera, const std::vector<MeshRenderer*>& renderers,
                  const std::vector<Light*>& lights, FrameStats& stats);
  /// Resolves the multisampled 3D picture; overlays then draw over the resolved frame.
  void resolveScene();
  /// Leaves the resolved frame bound with the state RenderSystem promises its overlays.
  void beginOverlays();
  /// Ends the frame.
  void endFrame();
  const FrameTarget& frame() const { return m_frame; }

  /// Draws the renderers below `root` from `pose` into a new texture (studio light, no shadows).
  TexturePtr renderToTexture(const GameObject& root, const CameraPose& pose, int width,
                             int height, const Color& background, int samples,
                             FrameStats& stats);

  /// The drawable parts below `root` (its own flag ignored, its descendants' honoured), in
  /// the space of the root's parent. Works without a context.
  static void collectObject(const GameObject& root, std::vector<DrawItem>& out);
  /// The lights of a view from the active Light components (a default light if none).
  static LightSetup collectLights(const std::vector<Light*>& lights, const Vec3& viewPosition);

 private:
  void drawItems(std::vector<DrawItem>& items, const CameraPose& pose, float aspect,
                 const LightSetup& lights, bool shadows, FrameStats& stats);

  struct PerDraw {
    int model = -1, normalMatrix = -1, baseColor = -1, emissive = -1, unlit = -1, opaque = -1,
        doubleSided = -1, receiveShadows = -1, useTexture = -1;
  };
  std::unique_ptr<ShaderProgram> m_lit;
  PerDraw m_perDraw;
  int m_depthModel = -1;
  std::unique_ptr<ShaderProgram> m_depth;
  bool m_failed = false;
  FrameTarget m_frame;
  ShadowMap m_shadowMap;
  bool m_shadowsOn = false;
  float m_shadowStrength = 0.8f;
  Mat4 m_shadowMatrix{1.0f};
  std::vector<DrawItem> m_items;  // reused between views
  // What the shadow map holds, to skip redrawing it while nothing moves.
  struct ShadowCaster {
    const Mesh* mesh;
    size_t indexCount;
    Mat4 model;
    bool operator==(const ShadowCaster&) const = default;
  };
  std::vector<ShadowCaster> m_casters;
  Mat4 m_lightViewProj{0.0f};
  uint32_t m_shadowTexture = 0;
};

}  // namespace shelf

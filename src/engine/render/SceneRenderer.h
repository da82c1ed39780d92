#pragma once
// The GL side of RenderSystem: programs, the frame target, the shadow map, and the drawing of
// a set of meshes from a point of view under a set of lights. Only made and used while a GL
// context exists.
#include <memory>
#include <vector>

#include "engine/render/BakedLanterns.h"
#include "engine/render/CameraPose.h"
#include "engine/render/Color.h"
#include "engine/render/FrameTarget.h"
#include "engine/render/LitPrograms.h"
#include "engine/render/Mesh.h"
#include "engine/render/SceneShaders.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/ShadowPass.h"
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
  const MeshRenderer* owner = nullptr;  ///< null when drawn once (pictures): never baked
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Mat4 model{1.0f};
  Bounds bounds;  ///< world space
  bool castShadows = true;
  bool receiveShadows = true;
  bool occluder = false;  ///< a sheet that hides what stands behind it
  bool hidden = false;    ///< wholly behind such sheets in this view: not drawn
  float depth = 0.0f;     ///< along the view, for sorting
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

  /// Starts a `width` x `height` frame (the screen's size) whose 3D pass is `sceneWidth` x
  /// `sceneHeight` (smaller when the renderer draws the 3D pass at a lower scale), binds the
  /// 3D pass's target and clears it to black (unless `clear` is false: the first camera clears
  /// all of it anyway). With `intoWindow` the frame ends up in the window's framebuffer (which
  /// must be `width` x `height`): a full-size 3D pass without multisampling is drawn straight
  /// there, with nothing to resolve or copy. Otherwise the frame is kept in an offscreen target.
  bool beginFrame(int width, int height, int sceneWidth, int sceneHeight, int samples, bool clear, bool intoWindow);
  /// Draws the sun's depth map from the casters among `renderers` near `cameraPosition`.
  void renderShadows(const std::vector<MeshRenderer*>& renderers, const Light& sun, const Vec3& cameraPosition,
                     int mapSize, FrameStats& stats);
  /// No shadows this frame.
  void clearShadows() { m_shadowsOn = false; }
  /// Draws `camera`'s view of `renderers` into its viewport of the frame; with `occlusion`,
  /// what stands wholly behind sheets (MeshRenderer::occluder) is skipped.
  void drawCamera(const Camera& camera, const std::vector<MeshRenderer*>& renderers, const std::vector<Light*>& lights,
                  bool occlusion, FrameStats& stats);
  /// Resolves the multisampled 3D picture and scales it up to the frame's size; overlays then
  /// draw over the resolved frame.
  void resolveScene();
  /// Leaves the resolved frame bound with the state RenderSystem promises its overlays.
  void beginOverlays();
  /// Ends the frame.
  void endFrame();
  /// The offscreen target holding the whole frame (stale while frames go into the window).
  const FrameTarget& frame() const { return m_scaled ? m_output : m_frame; }
  /// Whether the last frame went into the window, and its size.
  bool drawnIntoWindow() const { return m_intoWindow; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  /// The size of the last frame's 3D pass.
  int sceneWidth() const { return m_scaled ? m_frame.width() : m_width; }
  int sceneHeight() const { return m_scaled ? m_frame.height() : m_height; }
  /// Reads the last frame drawn into the window (before it was shown): RGBA8, bottom row
  /// first; waits until the GL has finished drawing it.
  bool readWindow(std::vector<uint8_t>& rgba) const;

  /// Draws the renderers below `root` from `pose` into a new texture (studio light, no shadows).
  TexturePtr renderToTexture(const GameObject& root, const CameraPose& pose, int width, int height,
                             const Color& background, int samples, FrameStats& stats);

  /// The key under which a picture renderToTexture would draw is kept between runs: the
  /// parts below `root` (meshes, materials, placement), the pose, size, background and
  /// samples, the studio light, the lit shaders and the GPU. 0 when the picture is not to be
  /// kept: a part is textured (its pixels may be on the GPU alone, out of the key's reach).
  uint64_t pictureKey(const GameObject& root, const CameraPose& pose, int width, int height, const Color& background,
                      int samples) const;

  /// The drawable parts below `root` (its own flag ignored, its descendants' honoured), in
  /// the space of the root's parent. Works without a context.
  static void collectObject(const GameObject& root, std::vector<DrawItem>& out);
  /// The lights of a view from the active Light components (a default light if none).
  static LightSetup collectLights(const std::vector<Light*>& lights, const Vec3& viewPosition);

 private:
  void bindTarget() const;
  /// Whether a shadow can fall anywhere on `bounds` (world space) this frame.
  bool mayBeShadowed(const Bounds& bounds) const;
  void drawItems(std::vector<DrawItem>& items, const CameraPose& pose, float aspect, const LightSetup& lights,
                 bool shadows, FrameStats& stats);
  // drawItems' steps, in order: the items in view sorted for drawing, the view's shared
  // uniforms (and the lanterns as the shader takes them), then each item's variant and draw.
  static void sortForDrawing(std::vector<DrawItem>& items, const Mat4& view, const Mat4& viewProj,
                             std::vector<DrawItem*>& opaque, std::vector<DrawItem*>& blended);
  void beginLitView(const Mat4& viewProj, const LightSetup& lights, bool shadows,
                    Vec4 (&pointLights)[shaders::kMaxPointLights]);
  LitVariant chooseVariant(const DrawItem& item, const LightSetup& lights, bool shadows, uint32_t& lightMask) const;
  void drawItem(const DrawItem& item, const LightSetup& lights, bool shadows,
                const Vec4 (&pointLights)[shaders::kMaxPointLights], FrameStats& stats);
  /// Gives the items seen smaller than their renderer's far size (in a view `viewportHeight`
  /// pixels tall) their far mesh.
  static void chooseFarMeshes(std::vector<DrawItem>& items, const CameraPose& pose, float aspect, int viewportHeight);
  /// Marks the items the sheets among them hide from `pose`.
  static void hideBehindSheets(std::vector<DrawItem>& items, const CameraPose& pose, float aspect);

  LitPrograms m_lit;
  ShadowPass m_shadows;
  BakedLanterns m_baked;
  ShadowFit m_shadowFit;
  bool m_ready = false, m_failed = false;
  FrameTarget m_frame;   // the 3D pass, unless it goes straight into the window
  FrameTarget m_output;  // the whole frame when the 3D pass is scaled and no window takes it
  bool m_intoWindow = false;
  bool m_scaled = false;  // the 3D pass is smaller than the frame
  int m_width = 0, m_height = 0;
  void* m_windowDrawn = nullptr;  // GLsync at the end of the last frame drawn into the window
  uint64_t m_windowFenceContext = 0;
  bool m_shadowsOn = false;
  float m_shadowStrength = 0.8f;
  Mat4 m_shadowMatrix{1.0f};
  Mat4 m_lightView{1.0f};          // world to the sun's view (z away from the sun)
  Bounds m_castersSeenFromLight;  // the shadow casters' box in that view
  std::vector<DrawItem> m_items;              // reused between views
  std::vector<ShadowPass::Caster> m_casters;  // reused between frames
};

}  // namespace shelf

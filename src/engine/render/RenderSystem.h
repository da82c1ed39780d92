#pragma once
// The scene's renderer (render phase) and camera-rig driver (late phase). Each frame with a GL
// context it draws every active Camera's view of the active MeshRenderers into an offscreen
// multisampled frame the size of the Screen, resolves it, then runs the overlays (the UI) over
// the resolved frame; the window blits that frame and screenshots read it back. A player's
// window without multisampling takes the frame straight into its own framebuffer instead: on a
// software rasteriser the copy would stall the frame (it waits for the rasteriser's threads).
// Without a context (headless) it still picks and blends camera rigs but draws nothing and
// never calls the overlays.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/render/CameraPose.h"
#include "engine/render/Color.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTargetInfo.h"
#include "engine/render/Texture.h"

namespace shelf {

class Camera;
class CameraRig;
class GameObject;
class Light;
class MeshRenderer;
class ObjectTemplate;
class ParticlePass;
class PictureCache;
class SceneRenderer;

/// What the last frame cost.
struct FrameStats {
  int drawCalls = 0;  ///< 3D draws, shadow draws and whatever overlays reported
  int triangles = 0;  ///< 3D triangles submitted (shadow pass included)
  int hidden = 0;     ///< 3D draws skipped: wholly behind a sheet (MeshRenderer::occluder)
  int lanternBakes = 0;  ///< renderers whose lanterns' light was summed on the CPU this frame
};

class RenderSystem : public SceneSystem {
 public:
  using Overlay = std::function<void(const RenderTargetInfo&)>;

  RenderSystem();
  ~RenderSystem() override;

  /// Adds a drawing step after the 3D pass; lower `order` draws first. It is called with the
  /// GL context current, the frame bound as framebuffer, the viewport set to the whole frame,
  /// depth test off and blending on (straight alpha). Returns an id for removeOverlay.
  int addOverlay(int order, Overlay draw);
  /// Removes an overlay; unknown ids are ignored.
  void removeOverlay(int id);
  /// Overlays report their draw calls here so the frame statistics include them.
  void addDrawCalls(int count) { m_stats.drawCalls += count; }
  /// Statistics of the last frame drawn.
  const FrameStats& lastFrameStats() const { return m_lastStats; }

  /// Samples per pixel of the frame; clamped to what the GL offers (1: no multisampling).
  void setMsaaSamples(int samples) { m_msaaSamples = samples; }
  int msaaSamples() const { return m_msaaSamples; }
  /// The 3D pass's size as a share of the screen's along each axis (0.5 .. 1): drawn smaller,
  /// then scaled up to the whole frame before the overlays (the UI) draw at full size.
  void setRenderScale(float scale);
  float renderScale() const { return m_renderScale; }
  /// Whether cameras skip what stands wholly behind sheets (MeshRenderer::occluder): on by
  /// default; off, the same picture at the cost of drawing what the depth test then hides.
  void setOcclusion(bool on) { m_occlusion = on; }
  /// Shadow map edge length in texels.
  void setShadowMapSize(int texels) { m_shadowMapSize = texels; }
  int shadowMapSize() const { return m_shadowMapSize; }

  /// The window's framebuffer is `width` x `height` and nothing needs the frames after they
  /// are shown: frames of that size without multisampling are drawn straight into it. 0 x 0
  /// (the default) keeps every frame in the offscreen target, readable at any time.
  void setWindowOutput(int width, int height) {
    m_windowWidth = width;
    m_windowHeight = height;
  }

  /// Reads the last frame: RGBA8, bottom row first. False if nothing was drawn yet, or if it
  /// went into the window and has been shown since.
  bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height) const;
  /// Shows the last frame in the window's framebuffer of `width` x `height` pixels: copied
  /// there, scaled, unless it was drawn there. False if there is no frame to show.
  bool blitToWindow(int width, int height);

  /// Draws the object below `root` (a live object or a template's prototype; parts whose own
  /// flag is off are skipped) as seen from `pose` into a new `width` x `height` texture, on
  /// `background` (transparent by default), under a fixed studio light. Headless: a texture
  /// of that size with glId 0.
  TexturePtr renderToTexture(const GameObject& root, const CameraPose& pose, int width, int height,
                             const Color& background = Color(0.0f));
  TexturePtr renderToTexture(const ObjectTemplate& tmpl, const CameraPose& pose, int width, int height,
                             const Color& background = Color(0.0f));
  /// What a frame with time to spare does for a picture renderToTexture will be asked for with
  /// these arguments (see Texture::later's `ahead`): draws it into the picture cache unless it is
  /// there already, and lets the drawing go, so that renderToTexture only reads it back when it
  /// is first shown. False when it cannot be kept there (no context, no cache, a picture drawn
  /// every run, a failed write).
  bool keepPictureAhead(const GameObject& root, const CameraPose& pose, int width, int height,
                        const Color& background = Color(0.0f));
  /// Keeps the pictures renderToTexture draws in `cache` and takes them from there when asked
  /// again (in a later run): a returning player's pictures are read, not drawn. Null: none.
  void setPictureCache(std::unique_ptr<PictureCache> cache);
  /// The box around what renderToTexture draws of `root`, in the space it draws in (the
  /// root's local transform applied, its parent ignored): frame a picture with it.
  static Bounds objectBounds(const GameObject& root);

  // Registration by the components themselves (onEnable / onDisable).
  void addCamera(Camera& c);
  void removeCamera(Camera& c);
  void addRig(CameraRig& r);
  void removeRig(CameraRig& r);
  void addRenderer(MeshRenderer& r);
  void removeRenderer(MeshRenderer& r);
  void addLight(Light& l);
  void removeLight(Light& l);

  /// The highest-priority active rig (latest activated among equals), or null.
  CameraRig* liveRig() const;
  const std::vector<Camera*>& cameras() const { return m_cameras; }
  const std::vector<MeshRenderer*>& renderers() const { return m_renderers; }
  const std::vector<Light*>& lights() const { return m_lights; }

  void lateUpdate(Scene& scene, float dt) override;
  void render(Scene& scene) override;
  void componentDestroyed(Component& c) override;
  /// After every other system: the animators and the UI have settled this frame.
  int order() const override { return 1000; }

 private:
  struct OverlayEntry {
    int id;
    int order;
    Overlay draw;
  };
  SceneRenderer& gpu();

  std::vector<Camera*> m_cameras;
  std::vector<CameraRig*> m_rigs;
  std::vector<MeshRenderer*> m_renderers;
  std::vector<Light*> m_lights;
  std::vector<OverlayEntry> m_overlays;
  int m_nextOverlayId = 1;
  uint64_t m_rigActivations = 0;
  int m_msaaSamples = 4;
  float m_renderScale = 1.0f;
  int m_windowWidth = 0, m_windowHeight = 0;
  bool m_shownSinceDrawn = false;  // the frame drawn into the window has been shown
  int m_shadowMapSize = 1024;
  bool m_occlusion = true;
  int64_t m_framesDrawn = 0;
  FrameStats m_stats;
  FrameStats m_lastStats;
  std::unique_ptr<PictureCache> m_pictures;
  std::unique_ptr<SceneRenderer> m_gpu;       // GL side, made on the first frame with a context
  std::unique_ptr<ParticlePass> m_particles;  // made on the first frame with particles
};

}  // namespace shelf

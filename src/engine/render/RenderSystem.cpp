/*
 * Draws a scene's frame from the cameras, rigs, renderers and lights registered here, which are
 * held as plain pointers and must be taken out before they die. The lateUpdate step moves the
 * cameras after the winning rig; render then draws shadows, each camera with its particles, and
 * the overlays on top. The finished frame is fetched with readFrame or shown with blitToWindow,
 * which share a flag telling whether the window's buffer still holds it. Single objects are drawn
 * to textures outside that path, through the picture cache if one is set.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticlePass.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PictureCache.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Texture.h"

namespace shelf {
namespace {
// Adding an item twice has no effect, so nothing is drawn twice. Items keep their order of
// arrival, which decides the sun in render.
template <typename T>
void addOnce(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
// Keeps the order of the rest; an item that is not in the list is no error.
template <typename T>
void removeFrom(std::vector<T*>& list, const T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

// Defaulted here, where the types held by unique_ptr are complete, as their destruction requires.
RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() = default;

// Makes the renderer on first use without checking for a context, so callers test
// gpu::contextAlive() first.
SceneRenderer& RenderSystem::gpu() {
  if (!m_gpu) m_gpu = std::make_unique<SceneRenderer>();
  return *m_gpu;
}

int RenderSystem::addOverlay(int order, Overlay draw) {
  const int id = m_nextOverlayId++;
  // Stable among equal orders: first added draws first.
  auto at = std::find_if(m_overlays.begin(), m_overlays.end(), [&](const OverlayEntry& e) { return e.order > order; });
  // Inserted before the first entry of a higher order: with orders 0, 10, 10 in the list, a new 10
  // goes last and a new 5 goes second.
  m_overlays.insert(at, OverlayEntry{id, order, std::move(draw)});
  return id;
}

void RenderSystem::removeOverlay(int id) {
  m_overlays.erase(
      std::remove_if(m_overlays.begin(), m_overlays.end(), [&](const OverlayEntry& e) { return e.id == id; }),
      m_overlays.end());
}

void RenderSystem::setRenderScale(float scale) { m_renderScale = std::clamp(scale, 0.5f, 1.0f); }

void RenderSystem::addCamera(Camera& c) { addOnce(m_cameras, c); }
void RenderSystem::removeCamera(Camera& c) { removeFrom(m_cameras, &c); }
void RenderSystem::addRig(CameraRig& r) {
  addOnce(m_rigs, r);
  // A rig added again gets a new number too, which makes it the latest among rigs of equal
  // priority.
  r.setActivation(++m_rigActivations);
}
void RenderSystem::removeRig(CameraRig& r) {
  removeFrom(m_rigs, &r);
  // Cameras were handed the rig's pointer by followRig, so they must let go of it as well.
  for (Camera* c : m_cameras) c->dropRig(r);
}
void RenderSystem::addRenderer(MeshRenderer& r) { addOnce(m_renderers, r); }
void RenderSystem::removeRenderer(MeshRenderer& r) { removeFrom(m_renderers, &r); }
void RenderSystem::addLight(Light& l) { addOnce(m_lights, l); }
void RenderSystem::removeLight(Light& l) { removeFrom(m_lights, &l); }

// The casts find the concrete type only while the derived object still exists, so this must be
// called before its destructor has run.
void RenderSystem::componentDestroyed(Component& c) {
  // onDisable has normally taken them out already; this covers components freed unstarted.
  if (auto* cam = dynamic_cast<Camera*>(&c)) removeFrom(m_cameras, cam);
  // Goes through removeRig, not removeFrom, so that the cameras drop the rig too.
  if (auto* rig = dynamic_cast<CameraRig*>(&c)) removeRig(*rig);
  if (auto* r = dynamic_cast<MeshRenderer*>(&c)) removeFrom(m_renderers, r);
  if (auto* l = dynamic_cast<Light*>(&c)) removeFrom(m_lights, l);
}

// The highest priority wins, and among equals the latest activation: of priority 10 activated 1st,
// priority 10 activated 3rd and priority 5 activated 4th, the second is live. Null when there are
// no rigs.
CameraRig* RenderSystem::liveRig() const {
  CameraRig* best = nullptr;
  for (CameraRig* r : m_rigs) {
    if (!best || r->priority() > best->priority() ||
        (r->priority() == best->priority() && r->activation() > best->activation()))
      best = r;
  }
  return best;
}

void RenderSystem::lateUpdate(Scene&, float dt) {
  // Chosen once, so all following cameras get the same rig in a frame, or null if there is none.
  CameraRig* rig = liveRig();
  for (Camera* c : m_cameras)
    if (c->followRigs()) c->followRig(rig, dt);
}

void RenderSystem::render(Scene& scene) {
  if (!gpu::contextAlive()) return;
  gpu::collect();
  SceneRenderer& g = gpu();
  m_stats = FrameStats();
  // A copy is sorted, which leaves the registration order alone; cameras of equal depth draw in
  // that order.
  std::vector<Camera*> cameras = m_cameras;
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  // The first camera usually clears the whole frame itself: clearing it twice costs a
  // software rasteriser a full-screen pass.
  bool covered = false;
  if (!cameras.empty() && cameras.front()->clearsColor()) {
    int vp[4];
    cameras.front()->pixelRect(Screen::width(), Screen::height(), vp);
    // In a 1280 x 720 window, a first camera covering only the left 640 pixels fails the width
    // test, so beginFrame is asked to clear.
    covered = vp[0] <= 0 && vp[1] <= 0 && vp[0] + vp[2] >= Screen::width() && vp[1] + vp[3] >= Screen::height();
  }
  const int width = Screen::width(), height = Screen::height();
  const bool intoWindow = m_windowWidth == width && m_windowHeight == height;
  // Only the 3D scene is scaled: a width of 1366 at 0.75 is 1024.5 and rounds to 1025. The minimum
  // of 1 keeps a zero-sized screen from asking for an empty target.
  const int sceneWidth = std::max(1, int(std::lround(float(width) * m_renderScale)));
  const int sceneHeight = std::max(1, int(std::lround(float(height) * m_renderScale)));
  // Leaving here keeps m_lastStats, the frame count and the shown flag as the last finished frame
  // set them.
  if (!g.ready() || !g.beginFrame(width, height, sceneWidth, sceneHeight, m_msaaSamples, !covered, intoWindow)) return;
  m_shownSinceDrawn = false;

  // The first directional light registered is the only one considered for shadows; if its shadows
  // are off, no other is tried.
  const Light* sun = nullptr;
  for (const Light* l : m_lights)
    if (l->type() == Light::Type::Directional) {
      sun = l;
      break;
    }
  if (sun && sun->shadows() && !cameras.empty())
    g.renderShadows(m_renderers, *sun, cameras.front()->transform().position(), m_shadowMapSize, m_stats);
  else g.clearShadows();
  const ParticleSystem* particles = scene.findSystem<ParticleSystem>();
  for (const Camera* c : cameras) {
    g.drawCamera(*c, m_renderers, m_lights, m_occlusion, m_stats);
    if (particles && particles->shown() && !particles->emitters().empty()) {
      if (!m_particles) m_particles = std::make_unique<ParticlePass>();
      int vp[4];
      // Measured in scaled scene pixels, unlike the clearing test above, because particles are
      // drawn before the scene is resolved.
      c->pixelRect(g.sceneWidth(), g.sceneHeight(), vp);
      m_particles->draw(c->pose(), vp, c->cullingMask(), particles->emitters(), m_stats);
    }
  }

  g.resolveScene();
  g.beginOverlays();
  const RenderTargetInfo info{g.width(), g.height()};
  // An overlay may add or remove overlays while it runs: walk a copy.
  const std::vector<OverlayEntry> overlays = m_overlays;
  // With the copy, an overlay removed during the walk still draws this frame, and one added first
  // draws in the next.
  for (const OverlayEntry& o : overlays) {
    o.draw(info);
    // Called again after each overlay, so the next one does not depend on the state its
    // predecessor left.
    g.beginOverlays();
  }
  g.endFrame();
  m_lastStats = m_stats;
  // Pictures made on first need (panels, prize and help pictures) are made one a frame after
  // the first, so opening a panel later finds them ready.
  if (m_framesDrawn++ > 0) Texture::makeNextPending();
}

// On failure, width and height are left untouched.
bool RenderSystem::readFrame(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (!m_gpu || !gpu::contextAlive()) return false;
  if (m_gpu->drawnIntoWindow()) {
    // Once shown, the window's back buffer holds nothing defined.
    if (m_shownSinceDrawn || !m_gpu->readWindow(rgba)) return false;
  } else if (!m_gpu->frame().read(rgba)) {
    return false;
  }
  width = m_gpu->width();
  height = m_gpu->height();
  return true;
}

// A frame drawn straight into the window needs no copy; it is only marked as shown, after which
// readFrame refuses it until render draws another.
bool RenderSystem::blitToWindow(int width, int height) {
  if (!m_gpu || !gpu::contextAlive()) return false;
  if (m_gpu->drawnIntoWindow()) {
    m_shownSinceDrawn = true;
    return m_framesDrawn > 0;
  }
  if (!m_gpu->frame().valid()) return false;
  m_gpu->frame().blitTo(0, width, height);
  return true;
}

TexturePtr RenderSystem::renderToTexture(const GameObject& root, const CameraPose& pose, int width, int height,
                                         const Color& background) {
  if (!gpu::contextAlive()) return Texture::fromRgba(width, height, nullptr);
  // Key 0 means the picture is neither looked up nor kept, as when no cache is set.
  const uint64_t key = m_pictures ? gpu().pictureKey(root, pose, width, height, background, m_msaaSamples) : 0;
  if (key != 0) {
    std::vector<uint8_t> rgba;
    // Tried before ready(), so a kept picture is returned without needing the renderer to be
    // ready.
    if (m_pictures->load(key, width, height, rgba)) return Texture::fromRgba(width, height, rgba.data());
  }
  if (!gpu().ready()) return Texture::fromRgba(width, height, nullptr);
  // Separate counters keep this drawing out of the frame's statistics.
  FrameStats ignored;
  TexturePtr picture = gpu().renderToTexture(root, pose, width, height, background, m_msaaSamples, ignored);
  // Read back at once (the picture is drawn in a frame with time to spare, and only on the
  // first run that needs it); the texture itself stays on the GPU alone.
  if (key != 0 && picture && picture->glId() != 0) {
    const std::vector<uint8_t> rgba = picture->readRgba();
    if (!rgba.empty()) m_pictures->store(key, width, height, rgba);
  }
  return picture;
}

// True means a file for this picture is in place, either found or just written. The texture drawn
// to make it is not handed out.
bool RenderSystem::keepPictureAhead(const GameObject& root, const CameraPose& pose, int width, int height,
                                    const Color& background) {
  if (!gpu::contextAlive() || !m_pictures) return false;
  const uint64_t key = gpu().pictureKey(root, pose, width, height, background, m_msaaSamples);
  if (key == 0) return false;
  std::error_code ec;
  // Only the file's existence is tested; damage comes to light when load reads it.
  if (std::filesystem::is_regular_file(m_pictures->fileFor(key), ec)) return true;
  if (!gpu().ready()) return false;
  FrameStats ignored;
  const TexturePtr picture = gpu().renderToTexture(root, pose, width, height, background, m_msaaSamples, ignored);
  if (!picture || picture->glId() == 0) return false;
  const std::vector<uint8_t> rgba = picture->readRgba();
  return !rgba.empty() && m_pictures->store(key, width, height, rgba);
}

// Passing null turns off keeping pictures, and renderToTexture then draws each time.
void RenderSystem::setPictureCache(std::unique_ptr<PictureCache> cache) { m_pictures = std::move(cache); }

TexturePtr RenderSystem::renderToTexture(const ObjectTemplate& tmpl, const CameraPose& pose, int width, int height,
                                         const Color& background) {
  return renderToTexture(tmpl.prototype(), pose, width, height, background);
}

// Joins the bounds of the items the object would draw; with none, the result is a default Bounds.
Bounds RenderSystem::objectBounds(const GameObject& root) {
  std::vector<DrawItem> items;
  SceneRenderer::collectObject(root, items);
  Bounds b;
  for (const DrawItem& i : items) b.add(i.bounds);
  return b;
}

}  // namespace shelf

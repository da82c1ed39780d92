/*
 * One recursive walk lays out a canvas tree and hands its active objects to a callback in draw
 * order; layout, hit lists and drawing differ in that callback. Pointer events go through
 * raycastAll to the topmost graphic, then up to a Selectable, which m_pressed holds from press to
 * release. Drawing runs from an overlay callback, hooked up once a RenderSystem is found. Canvases
 * and selectables are kept as raw pointers, so the removal, deactivation and destruction hooks
 * have to drop them.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ErrorHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/UiRenderer.h"

namespace shelf {
namespace {

// Handlers run inside these calls; what they throw goes to the engine's error handler.
template <typename F>
void guarded(F&& call) {
  try {
    call();
  } catch (...) {
    reportUnhandledException("a UI event handler", std::current_exception());
  }
}

bool nestedCanvas(const Canvas& c) {
  for (GameObject* p = c.gameObject().parent(); p; p = p->parent())
    if (p->getComponent<Canvas>()) return true;
  return false;
}

// Lays out `obj` and everything active below it, then hands each object to `visit` in
// draw order (parents before children, earlier siblings first).
template <typename F>
void walk(GameObject& obj, const RectTransform* parentRect, Vec2 canvasSize, F& visit) {
  if (!obj.activeSelf()) return;
  RectTransform* rt = obj.getComponent<RectTransform>();
  if (rt) {
    // The slider goes first, so any change it makes to its parts is in place before this walk
    // reaches their rectangles.
    if (auto* s = obj.getComponent<Slider>()) s->updateVisuals();
    rt->layoutIn(parentRect, canvasSize);
  }
  visit(obj);
  // An object without a RectTransform is transparent to layout: its children are placed in the
  // nearest rectangle above it.
  const RectTransform* next = rt ? rt : parentRect;
  for (GameObject* child : obj.children()) walk(*child, next, canvasSize, visit);
}

template <typename F>
void walkCanvas(Canvas& canvas, F& visit) {
  GameObject& root = canvas.gameObject();
  const Vec2 size = canvas.size();
  if (auto* rt = root.getComponent<RectTransform>()) rt->stretch();
  walk(root, nullptr, size, visit);
}

}  // namespace

UiSystem::UiSystem() : m_alive(std::make_shared<bool>(true)) {}

UiSystem::~UiSystem() { *m_alive = false; }

void UiSystem::addCanvas(Canvas& canvas) {
  if (std::find(m_canvases.begin(), m_canvases.end(), &canvas) == m_canvases.end()) m_canvases.push_back(&canvas);
}

void UiSystem::removeCanvas(Canvas& canvas) {
  m_canvases.erase(std::remove(m_canvases.begin(), m_canvases.end(), &canvas), m_canvases.end());
  if (m_pressed && m_pressed->gameObject().isChildOf(canvas.gameObject())) m_pressed = nullptr;
}

// Nested canvases are left out because the walk from the outer canvas already visits their
// objects, which would otherwise be drawn twice. The sort is stable, so equal sortingOrder values
// keep the order of registration: 5, 0, 0 gives the two zeros as added, then 5.
std::vector<Canvas*> UiSystem::sortedCanvases() const {
  std::vector<Canvas*> out;
  for (Canvas* c : m_canvases)
    if (c->isActiveAndEnabled() && !nestedCanvas(*c)) out.push_back(c);
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void UiSystem::layout() {
  auto none = [](GameObject&) {};
  for (Canvas* c : sortedCanvases()) walkCanvas(*c, none);
}

std::vector<GameObject*> UiSystem::activeElements() {
  std::vector<GameObject*> out;
  auto collect = [&](GameObject& o) { out.push_back(&o); };
  for (Canvas* c : sortedCanvases()) walkCanvas(*c, collect);
  return out;
}

std::vector<Graphic*> UiSystem::raycastTargets() {
  std::vector<Graphic*> out;
  const auto canvases = sortedCanvases();
  // A walk yields back to front, so both the canvases and the graphics of each are reversed: with
  // A (a1, a2) below B (b1), the result is b1, a2, a1.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    std::vector<Graphic*> graphics;
    auto collect = [&](GameObject& o) {
      for (Graphic* g : o.getComponents<Graphic>()) graphics.push_back(g);
    };
    walkCanvas(**it, collect);
    for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
      if ((*g)->raycastTarget && (*g)->enabled()) out.push_back(*g);
  }
  return out;
}

std::vector<UiHit> UiSystem::raycastAll(Vec2 screenPixels) {
  std::vector<UiHit> hits;
  // Hit tests use canvas units, so the pixel position is divided by the scale: at scale 2, pixel
  // (400, 300) becomes (200, 150).
  const Vec2 p = screenPixels / Canvas::scaleFor(Screen::size());
  for (Graphic* g : raycastTargets()) {
    const RectTransform* rt = g->rectTransform();
    if (rt && rt->containsCanvasPoint(p)) hits.push_back({&g->gameObject(), g});
  }
  return hits;
}

Selectable* UiSystem::selectableOf(GameObject* hit) const {
  // The press goes to the nearest selectable at or above the topmost element hit.
  for (GameObject* o = hit; o; o = o->parent()) {
    // A disabled selectable is passed over and the climb goes on. An enabled one that is not
    // interactable is still returned, so the press ends there instead of reaching a selectable
    // above it.
    for (Selectable* s : o->getComponents<Selectable>())
      if (s->enabled()) return s;
    if (o->getComponent<Canvas>()) break;
  }
  return nullptr;
}

void UiSystem::uiEvents(Scene& scene) {
  hookRenderer(scene);
  navigate();
  const auto& events = Input::instance().frameEvents();
  if (events.empty()) return;
  // The pointer is back: the focus ring steps aside until the next key.
  m_focusShown = false;
  for (const PointerEvent& e : events) {
    switch (e.kind) {
      case PointerEvent::Kind::Press: {
        const auto hits = raycastAll(e.position);
        Selectable* s = selectableOf(hits.empty() ? nullptr : hits.front().object);
        m_pressed = nullptr;
        if (s && s->isActiveAndEnabled() && s->interactable()) {
          // Set before the handler runs, so that a handler that deactivates or destroys the
          // selectable gets m_pressed cleared by the hooks below.
          m_pressed = s;
          guarded([&] { s->pointerDown(e.position); });
        }
        break;
      }
      case PointerEvent::Kind::Move:
        if (m_pressed) {
          layout();
          guarded([&] { m_pressed->pointerDrag(e.position); });
        }
        break;
      case PointerEvent::Kind::Release: {
        if (!m_pressed) break;
        const auto hits = raycastAll(e.position);
        Selectable* s = m_pressed;
        // Cleared before the handler, so pressed() already reads null inside it. The release
        // counts as over when the climb from the topmost hit ends at the same selectable, for
        // example from a label inside the button.
        m_pressed = nullptr;
        const bool over = selectableOf(hits.empty() ? nullptr : hits.front().object) == s;
        guarded([&] { s->pointerUp(e.position, over); });
        break;
      }
    }
  }
}

void UiSystem::lateUpdate(Scene& scene, float) { hookRenderer(scene); }

void UiSystem::hookRenderer(Scene& scene) {
  // Both per-frame hooks call this, so the search repeats until a RenderSystem turns up; after
  // that the flag prevents a second overlay.
  if (m_hooked) return;
  RenderSystem* rs = scene.findSystem<RenderSystem>();
  if (!rs) return;
  m_hooked = true;
  std::weak_ptr<bool> alive = m_alive;
  rs->addOverlay(100, [this, alive, rs, &scene](const RenderTargetInfo& target) {
    // The overlay can outlive this object, so the alive flag is tested before m_drawn, which is
    // read through this.
    if (alive.expired() || !*alive.lock() || !m_drawn) return;
    draw(scene, target);
    rs->addDrawCalls(m_lastDrawCalls);
  });
}

void UiSystem::objectDeactivated(GameObject& obj) {
  if (m_pressed && m_pressed->gameObject().isChildOf(obj)) m_pressed = nullptr;
}

void UiSystem::componentDestroyed(Component& c) {
  if (&c == m_pressed) m_pressed = nullptr;
  if (&c == m_focused) m_focused = nullptr;
  if (auto* canvas = dynamic_cast<Canvas*>(&c)) removeCanvas(*canvas);
}

void UiSystem::draw(Scene&, const RenderTargetInfo& target) {
  m_lastDrawCalls = 0;
  m_lastQuads = 0;
  if (target.width <= 0 || target.height <= 0) return;
  if (!m_renderer) m_renderer = std::make_unique<UiRenderer>();
  // The target may differ in size from the screen: a target 960 pixels wide for a 1920 pixel
  // screen halves the canvas scale.
  const float scale =
      Canvas::scaleFor(Screen::size()) * (static_cast<float>(target.width) / static_cast<float>(Screen::width()));
  // Glyphs are packed as they are met; if the atlas had to start over while this frame was
  // being built, the earlier quads point at wiped texels and the frame is built again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    m_renderer->begin(target.width, target.height);
    const uint64_t generation = uiAtlasGeneration();
    auto emit = [&](GameObject& o) {
      for (Graphic* g : o.getComponents<Graphic>())
        if (g->enabled()) drawGraphic(*m_renderer, *g, scale);
      drawDisabledHatch(o, scale);
    };
    for (Canvas* c : sortedCanvases()) walkCanvas(*c, emit);
    drawFocusRing(scale);
    if (uiAtlasGeneration() == generation) break;
    m_renderer->discard();
  }
  m_lastQuads = m_renderer->quadCount();
  m_lastDrawCalls = m_renderer->end();
}

}  // namespace shelf

// Moving through the UI without a pointer: which buttons the focus may rest on, how the keys move
// it, and the ring that shows it. What the focus may reach is exactly what a pointer could press:
// a button hidden behind a panel's dimmer is not reachable, so the topmost panel (or the HUD when
// no panel is open) holds the focus without the panels having to say so.
#include <algorithm>
#include <cmath>

#include "engine/core/ErrorHandler.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"

namespace shelf {
namespace {

// Two buttons whose centres differ by less than this (reference pixels) sit on one row.
constexpr float kNavRowTolerance = 40.0f;
// A slider moves by this fraction of its range per key.
constexpr float kNavSliderStep = 0.1f;

Vec2 navCentre(const Selectable& s) {
  const RectTransform* rt = s.gameObject().getComponent<RectTransform>();
  return rt ? rt->canvasCenter() : Vec2(0.0f);
}

// The canvas-space bounding box of a rectangle (rotated or scaled by an animator).
void navBounds(const RectTransform& rt, Vec2& lo, Vec2& hi) {
  const Vec2 a = rt.localMin(), b = a + rt.size();
  const Vec2 corners[4] = {a, Vec2(b.x, a.y), b, Vec2(a.x, b.y)};
  lo = Vec2(1e9f), hi = Vec2(-1e9f);
  for (const Vec2& c : corners) {
    const Vec2 p = Vec2(rt.localToCanvas() * glm::vec3(c, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
}

// The nearest candidate from `from` in direction `dir`: the distance along counts once, the
// distance across twice, so the button straight below wins over a nearer one off to the side.
Selectable* navNearest(const std::vector<Selectable*>& all, const Selectable* from, Vec2 dir) {
  const Vec2 c = navCentre(*from);
  Selectable* best = nullptr;
  float bestScore = 0.0f;
  for (Selectable* s : all) {
    if (s == from) continue;
    const Vec2 d = navCentre(*s) - c;
    const float along = glm::dot(d, dir);
    if (along <= 1.0f) continue;
    const float across = std::abs(d.x * dir.y - d.y * dir.x);
    const float score = along + 2.0f * across;
    if (!best || score < bestScore) best = s, bestScore = score;
  }
  return best;
}

template <typename F>
void navGuarded(F&& call) {
  try {
    call();
  } catch (...) {
    reportUnhandledException("a UI event handler", std::current_exception());
  }
}

}  // namespace

void UiSystem::setKeyNavigation(bool on) { m_navigation = on; }

std::vector<Selectable*> UiSystem::reachableSelectables() {
  std::vector<Selectable*> found;
  // One walk for the targets, then each candidate's centre against them, front first.
  const std::vector<Graphic*> targets = raycastTargets();
  for (GameObject* o : activeElements()) {
    for (Selectable* s : o->getComponents<Selectable>()) {
      if (!s->isActiveAndEnabled() || !s->interactable() || !o->getComponent<RectTransform>()) continue;
      const Vec2 c = navCentre(*s);
      for (Graphic* g : targets) {
        const RectTransform* rt = g->rectTransform();
        if (!rt || !rt->containsCanvasPoint(c)) continue;
        if (selectableOf(&g->gameObject()) == s) found.push_back(s);
        break;
      }
    }
  }
  // Reading order: rows from the top, each row from the left.
  std::stable_sort(found.begin(), found.end(),
                   [](const Selectable* a, const Selectable* b) { return navCentre(*a).y > navCentre(*b).y; });
  for (size_t start = 0; start < found.size();) {
    size_t end = start + 1;
    const float rowY = navCentre(*found[start]).y;
    while (end < found.size() && rowY - navCentre(*found[end]).y < kNavRowTolerance) ++end;
    std::stable_sort(found.begin() + long(start), found.begin() + long(end),
                     [](const Selectable* a, const Selectable* b) { return navCentre(*a).x < navCentre(*b).x; });
    start = end;
  }
  return found;
}

void UiSystem::navigate() {
  const Input& in = Input::instance();
  const bool keyUsed = in.anyNavPressed();
  if (!m_navigation || (!keyUsed && !m_focusShown)) return;
  const std::vector<Selectable*> all = reachableSelectables();
  // A panel opened or closed, or the focused button went away: the focus starts again from the
  // first button in reading order, so the ring follows the player into each panel.
  if (std::find(all.begin(), all.end(), m_focused) == all.end()) m_focused = all.empty() ? nullptr : all.front();
  if (!keyUsed) return;
  if (in.navPressed(NavKey::Back)) {
    m_focusShown = true;
    for (Selectable* s : all) {
      if (auto* b = dynamic_cast<Button*>(s); b && b->cancel) {
        navGuarded([&] { b->click(); });
        return;
      }
    }
    return;
  }
  // While the ring is hidden the first key only shows where the focus is.
  if (!m_focusShown) {
    m_focusShown = true;
    return;
  }
  if (!m_focused) return;
  auto* slider = dynamic_cast<Slider*>(m_focused);
  if (in.navPressed(NavKey::Accept)) {
    if (auto* b = dynamic_cast<Button*>(m_focused)) navGuarded([&] { b->click(); });
    return;
  }
  if (slider && (in.navPressed(NavKey::Left) || in.navPressed(NavKey::Right))) {
    const float span = slider->maxValue() - slider->minValue();
    const float t = span != 0.0f ? (slider->value() - slider->minValue()) / span : 0.0f;
    const float step = in.navPressed(NavKey::Right) ? kNavSliderStep : -kNavSliderStep;
    navGuarded([&] { slider->setNormalizedValue(std::clamp(t + step, 0.0f, 1.0f)); });
    return;
  }
  const auto at = std::find(all.begin(), all.end(), m_focused);
  if (in.navPressed(NavKey::Next)) {
    m_focused = (at + 1 == all.end()) ? all.front() : *(at + 1);
    return;
  }
  if (in.navPressed(NavKey::Previous)) {
    m_focused = (at == all.begin()) ? all.back() : *(at - 1);
    return;
  }
  const struct {
    NavKey key;
    Vec2 dir;
  } moves[] = {{NavKey::Left, {-1, 0}}, {NavKey::Right, {1, 0}}, {NavKey::Up, {0, 1}}, {NavKey::Down, {0, -1}}};
  for (const auto& m : moves) {
    if (!in.navPressed(m.key)) continue;
    if (Selectable* next = navNearest(all, m_focused, m.dir)) m_focused = next;
    return;
  }
}

void UiSystem::drawFocusRing(float scale) {
  if (!focusShown() || !m_renderer || !m_focused->isActiveAndEnabled()) return;
  const RectTransform* rt = m_focused->gameObject().getComponent<RectTransform>();
  if (!rt) return;
  Vec2 lo, hi;
  navBounds(*rt, lo, hi);
  // Two rings, light outside dark, so the focus reads on the paper cards and on the night sky
  // alike, and by its shape, not by a colour change of the button.
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  auto frame = [&](float gap, float width, const Color& color) {
    const Vec2 a = (lo - Vec2(gap + width)) * scale, b = (hi + Vec2(gap + width)) * scale;
    const float w = width * scale;
    const Vec2 bars[4][2] = {{a, Vec2(b.x, a.y + w)},
                             {Vec2(a.x, b.y - w), b},
                             {Vec2(a.x, a.y + w), Vec2(a.x + w, b.y - w)},
                             {Vec2(b.x - w, a.y + w), Vec2(b.x, b.y - w)}};
    for (const auto& bar : bars) {
      const Vec2 corners[4] = {bar[0], Vec2(bar[1].x, bar[0].y), bar[1], Vec2(bar[0].x, bar[1].y)};
      m_renderer->quad(corners, uv, color, UiRenderer::Mode::Solid);
    }
  };
  frame(4.0f, 5.0f, Color(0.1f, 0.08f, 0.05f, 1.0f));
  frame(9.0f, 6.0f, Color(1.0f, 0.85f, 0.1f, 1.0f));
}

void UiSystem::drawDisabledHatch(GameObject& obj, float scale) {
  // A button that cannot be pressed is striped across, over its face and under its caption, so
  // it reads as unavailable by its pattern as well as by its paler tint.
  const Button* b = obj.getComponent<Button>();
  if (!b || b->interactable() || !b->enabled() || !b->targetGraphic || !b->targetGraphic->enabled()) return;
  const RectTransform* rt = obj.getComponent<RectTransform>();
  if (!rt) return;
  Vec2 lo, hi;
  navBounds(*rt, lo, hi);
  constexpr float kInset = 10.0f, kSpacing = 24.0f, kWidth = 7.0f;
  lo += Vec2(kInset), hi -= Vec2(kInset);
  if (hi.x - lo.x < 2.0f * kWidth || hi.y - lo.y < 2.0f * kWidth) return;
  const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Color ink(0.0f, 0.0f, 0.0f, 0.22f);
  // Square cells over the rectangle, centred; a diagonal bar across each one joins its
  // neighbours' into stripes rising to the right, and nothing leaves the rectangle.
  const int nx = int((hi.x - lo.x) / kSpacing), ny = int((hi.y - lo.y) / kSpacing);
  const Vec2 origin = (lo + hi) * 0.5f - Vec2(float(nx), float(ny)) * (kSpacing * 0.5f);
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const Vec2 p = origin + Vec2(float(i), float(j)) * kSpacing;
      const Vec2 corners[4] = {p * scale, (p + Vec2(kWidth, 0.0f)) * scale, (p + Vec2(kSpacing)) * scale,
                               (p + Vec2(kSpacing - kWidth, kSpacing)) * scale};
      m_renderer->quad(corners, uv, ink, UiRenderer::Mode::Solid);
    }
  }
}

}  // namespace shelf

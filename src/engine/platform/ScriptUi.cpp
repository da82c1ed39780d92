/*
 * Turns script commands into pointer, gyro, stick and navigation input, and describes the UI and
 * the tagged objects for dumps. registerUiScript() connects both halves to the script runner and
 * must run before a script uses them. Script positions are in the canvas's reference pixels:
 * scriptToScreen() converts them on the way in and screenToScript() converts dumped ones back, so
 * a dumped point on the canvas can be given to `press`. Commands that take time change Input at
 * once, then finish in a function the runner calls each frame, with their progress in a
 * shared_ptr.
 */
#include "engine/platform/ScriptUi.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

namespace shelf {
namespace {

using Args = std::vector<std::string>;

bool parseFloat(const std::string& s, float& out) {
  if (!isScriptDecimal(s)) return false;
  out = std::strtof(s.c_str(), nullptr);
  // A plain decimal can still overflow: a 1 followed by 39 zeros passes the syntax check but
  // becomes infinity as a float.
  return std::isfinite(out);
}

bool parseFloats(const Args& a, size_t count, std::vector<float>& out) {
  // The count must match exactly, so extra arguments are refused rather than ignored.
  if (a.size() != count) return false;
  out.resize(count);
  for (size_t i = 0; i < count; ++i)
    if (!parseFloat(a[i], out[i])) return false;
  return true;
}

// Empty when (x, y) lies on the canvas; otherwise what is wrong.
std::string offCanvas(float x, float y) {
  // The edges themselves count as on the canvas.
  if (x >= 0.0f && x <= Canvas::kReferenceWidth && y >= 0.0f && y <= Canvas::kReferenceHeight) return {};
  return fmt::format("({:g}, {:g}) lies outside the canvas (0..{:g} x 0..{:g})", x, y, Canvas::kReferenceWidth,
                     Canvas::kReferenceHeight);
}

// Parses "X Y" on the canvas; false with `why` set otherwise.
bool parsePoint(const Args& a, Vec2& out, const char* usage, std::string& why) {
  std::vector<float> v;
  if (!parseFloats(a, 2, v)) {
    why = usage;
    return false;
  }
  why = offCanvas(v[0], v[1]);
  if (!why.empty()) {
    // The first word of `usage` is the command's name, so "press takes X Y" gives a message
    // starting "press: (".
    why = std::string(usage).substr(0, std::string(usage).find(' ')) + ": " + why;
    return false;
  }
  out = scriptToScreen(Vec2(v[0], v[1]));
  return true;
}

// The active UI object of that name, its rectangle laid out as of now.
RectTransform* findUiObject(Scene& scene, const std::string& name) {
  UiSystem* ui = scene.findSystem<UiSystem>();
  if (!ui) return nullptr;
  // The first match in the UI system's order wins where names repeat. An object of that name
  // without a RectTransform is passed over and the search goes on.
  for (GameObject* o : ui->activeElements())
    if (o->name() == name)
      if (auto* rt = o->getComponent<RectTransform>()) return rt;
  return nullptr;
}

ScriptStep tap(ScriptContext& c, const Args& a) {
  if (a.size() != 1) return ScriptStep::fail("tap takes the name of a UI object");
  RectTransform* rt = findUiObject(*c.scene, a[0]);
  if (!rt) return ScriptStep::fail("no active UI object named \"" + a[0] + "\"");
  // The element's centre is in canvas units, so it takes the canvas scale to reach screen pixels,
  // not scriptToScreen(). It is captured once: the release lands where the press did even if the
  // element moves in between.
  const Vec2 at = rt->canvasCenter() * Canvas::scaleFor(Screen::size());
  Input& in = Input::instance();
  // A pointer still held from an earlier `press` or `drag` is let go, so that the next call starts
  // a new press.
  if (in.pointerDownNow()) in.pointerUp();
  in.pointerDown(at);
  // Released on the next frame, as a finger would: the press frame sees the button held.
  auto calls = std::make_shared<int>(0);
  // The runner makes the first call at once, with a time of zero, in the frame of the press; that
  // call only counts. The second, a frame later, releases and lets the script go on.
  return ScriptStep::until([calls, at](float) {
    if ((*calls)++ == 0) return false;
    Input::instance().pointerUp(at);
    return true;
  });
}

ScriptStep drag(ScriptContext&, const Args& a) {
  std::vector<float> v;
  if (!parseFloats(a, 5, v) || v[4] < 0.0f || v[4] > kScriptMaxSeconds)
    return ScriptStep::fail(fmt::format("drag takes X1 Y1 X2 Y2 SECONDS (from 0 to {:g})", kScriptMaxSeconds));
  // 0 and 2 are the indices of the two X values; each Y follows its X.
  for (int i : {0, 2}) {
    const std::string why = offCanvas(v[size_t(i)], v[size_t(i) + 1]);
    if (!why.empty()) return ScriptStep::fail("drag: " + why);
  }
  const Vec2 from = scriptToScreen(Vec2(v[0], v[1]));
  const Vec2 to = scriptToScreen(Vec2(v[2], v[3]));
  const float seconds = v[4];
  Input& in = Input::instance();
  // A pointer already down continues its press from the new start, so drags can be chained.
  // Nothing here lifts it at the end: the script needs a `release`.
  if (in.pointerDownNow()) in.pointerMove(from);
  else in.pointerDown(from);
  auto elapsed = std::make_shared<float>(0.0f);
  return ScriptStep::until([elapsed, from, to, seconds](float dt) {
    *elapsed += dt;
    // Progress is linear in time: from x 100 to 300 in 0.5 s, two frames of 0.1 s give t = 0.4 and
    // x = 180. With zero seconds t is 1 in the runner's immediate first call, so the pointer jumps
    // to the end without waiting a frame.
    const float t = seconds > 0.0f ? std::min(1.0f, *elapsed / seconds) : 1.0f;
    if (t > 0.0f) Input::instance().pointerMove(from + (to - from) * t);
    return t >= 1.0f;
  });
}

// Screen pixels (origin bottom left) to the script's reference pixels.
Vec2 screenToScript(Vec2 screen) {
  // The inverse of scriptToScreen(), with each axis scaled on its own.
  return Vec2(screen.x * Canvas::kReferenceWidth / static_cast<float>(Screen::width()),
              screen.y * Canvas::kReferenceHeight / static_cast<float>(Screen::height()));
}

// Where an element lies on the screen: the box round its (rotated, scaled) rectangle.
nlohmann::json screenRect(const RectTransform& rt) {
  const float scale = Canvas::scaleFor(Screen::size());
  const Vec2 lo = rt.localMin(), hi = lo + rt.size();
  // The bounds start inside out, so the first corner sets both. All four corners are needed
  // because rotation can make any of them the extreme: a 100 by 100 square turned by 45 degrees
  // needs a box about 141 wide.
  Vec2 min(1e30f), max(-1e30f);
  for (const Vec2 corner : {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)}) {
    const Vec2 p = screenToScript(Vec2(rt.localToCanvas() * Vec3(corner, 1.0f)) * scale);
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  // The order is x, y, width, height, with x and y the lower left corner.
  return {min.x, min.y, max.x - min.x, max.y - min.y};
}

// The camera whose picture is underneath all others: the one a player sees the booth through.
const Camera* frameCamera(Scene& scene) {
  const RenderSystem* rs = scene.findSystem<RenderSystem>();
  if (!rs) return nullptr;
  const Camera* best = nullptr;
  // The strict comparison keeps the first camera listed when depths are equal.
  for (const Camera* c : rs->cameras())
    if (!best || c->depth() < best->depth()) best = c;
  return best;
}

// The middle of what is drawn of `o` and its children (its position if nothing is drawn).
Vec3 visibleCentre(const GameObject& o) {
  Bounds b;
  // Renderers without a mesh are skipped, so they do not pull the centre towards a place where
  // nothing is drawn.
  for (const MeshRenderer* r : o.getComponentsInChildren<MeshRenderer>(false))
    if (r->mesh()) b.add(r->worldBounds());
  return b.empty() ? o.transform().position() : b.center();
}

}  // namespace

nlohmann::json dumpUi(Scene& scene) {
  nlohmann::json list = nlohmann::json::array();
  UiSystem* ui = scene.findSystem<UiSystem>();
  if (!ui) return list;
  // "text", "interactable", "focused", "value" and "rect" appear only on elements they apply to,
  // so a reader must treat them as optional. In particular, "focused" is missing rather than
  // false.
  for (GameObject* o : ui->activeElements()) {
    nlohmann::json e;
    e["path"] = o->path();
    e["name"] = o->name();
    if (auto* label = o->getComponent<Label>()) e["text"] = label->text;
    if (auto* sel = o->getComponent<Selectable>()) {
      e["interactable"] = sel->interactable();
      if (ui->focusShown() && ui->focused() == sel) e["focused"] = true;
    }
    if (auto* slider = o->getComponent<Slider>()) e["value"] = slider->value();
    if (auto* rt = o->getComponent<RectTransform>()) e["rect"] = screenRect(*rt);
    list.push_back(std::move(e));
  }
  return list;
}

namespace {

void collectTagged(const GameObject& o, const Camera* camera, nlohmann::json& out) {
  // An inactive object hides its whole subtree. An untagged one is left out itself, but its
  // children are still visited; the result is one flat list with parents before children.
  if (!o.activeSelf()) return;
  if (!o.tag().empty()) {
    const Vec3 p = o.transform().position();
    nlohmann::json e = {{"name", o.name()}, {"tag", o.tag()}, {"position", {p.x, p.y, p.z}}};
    e["screen"] = nullptr;
    if (camera) {
      const Vec3 s = camera->worldToScreenPoint(visibleCentre(o));
      // Depth of zero or less means the point is not in front of the camera, where its projection
      // means nothing, so "screen" stays null.
      if (s.z > 0.0f) {
        const Vec2 at = screenToScript(Vec2(s));
        e["screen"] = {at.x, at.y};
      }
    }
    // Called after the standard fields are set, so a registered callback can see and replace them.
    addObjectDumpFields(o, e);
    out.push_back(std::move(e));
  }
  for (const GameObject* child : o.children()) collectTagged(*child, camera, out);
}

}  // namespace

nlohmann::json dumpObjects(Scene& scene) {
  nlohmann::json list = nlohmann::json::array();
  const Camera* camera = frameCamera(scene);
  for (const GameObject* root : scene.roots()) collectTagged(*root, camera, list);
  return list;
}

namespace {

struct NamedNavKey {
  const char* name;
  NavKey key;
};
// What each keyboard key and controller button means; the window maps SDL's the same way.
constexpr NamedNavKey kScriptKeys[] = {
    {"left", NavKey::Left},         {"right", NavKey::Right},   {"up", NavKey::Up},
    {"down", NavKey::Down},         {"tab", NavKey::Next},      {"shift+tab", NavKey::Previous},
    {"enter", NavKey::Accept},      {"space", NavKey::Accept},  {"escape", NavKey::Back}};
// `trigger` is the one name in the two tables that gives NavKey::Fire; `key` has no counterpart.
constexpr NamedNavKey kScriptPadButtons[] = {
    {"dpleft", NavKey::Left}, {"dpright", NavKey::Right}, {"dpup", NavKey::Up},         {"dpdown", NavKey::Down},
    {"a", NavKey::Accept},    {"b", NavKey::Back},        {"rb", NavKey::Next},         {"lb", NavKey::Previous},
    {"trigger", NavKey::Fire}};

// `key NAME [SECONDS]` and `pad BUTTON [SECONDS]`: down now, up after SECONDS (by default on
// the next frame, a tap); the script goes on once it is up.
template <size_t N>
ScriptStep holdNavKey(const char* verb, const NamedNavKey (&names)[N], const Args& a) {
  // The names are joined as they are searched, so that the error can list the valid ones straight
  // from the table.
  std::string known;
  const NamedNavKey* found = nullptr;
  for (const NamedNavKey& k : names) {
    known += known.empty() ? k.name : std::string(", ") + k.name;
    if (!a.empty() && a[0] == k.name) found = &k;
  }
  float seconds = 0.0f;
  // `seconds` stays 0 when the argument is absent, which makes the hold a tap. The checks come
  // before navDown(), so a refused command leaves no key held.
  if (a.empty() || a.size() > 2 || !found || (a.size() == 2 && (!parseFloat(a[1], seconds) || seconds < 0.0f ||
                                                                 seconds > float(kScriptMaxSeconds))))
    return ScriptStep::fail(fmt::format("{} takes one of {} and optionally seconds to hold it (0 to {:g}){}", verb,
                                        known, kScriptMaxSeconds,
                                        a.empty() ? std::string() : fmt::format(", not \"{}\"", fmt::join(a, " "))));
  const NavKey key = found->key;
  Input::instance().navDown(key);
  auto held = std::make_shared<float>(-1.0f);  // -1: the press frame has not run yet
  // The runner's immediate call turns -1 into 0, and counting starts a frame later. `key space
  // 0.05` at 0.02 s a frame reaches 0.02, 0.04 and 0.06, and releases on the third of those
  // frames.
  return ScriptStep::until([held, key, seconds](float dt) {
    if (*held < 0.0f) {
      *held = 0.0f;
      return false;
    }
    *held += dt;
    if (*held + 1e-6f < seconds) return false;
    Input::instance().navUp(key);
    return true;
  });
}

}  // namespace

Vec2 scriptToScreen(Vec2 ref) {
  // The axes scale separately, so the middle of the reference canvas falls in the middle of the
  // screen at any aspect ratio.
  return Vec2(ref.x / Canvas::kReferenceWidth * static_cast<float>(Screen::width()),
              ref.y / Canvas::kReferenceHeight * static_cast<float>(Screen::height()));
}

void registerUiScript() {
  registerScriptCommand("tap", tap);
  registerScriptCommand("press", [](ScriptContext&, const Args& a) {
    Vec2 p;
    std::string why;
    if (!parsePoint(a, p, "press takes X Y", why)) return ScriptStep::fail(why);
    Input& in = Input::instance();
    // Unlike `tap`, which lets go of a held pointer, and `drag`, which carries on with it, `press`
    // counts one as a script mistake.
    if (in.pointerDownNow()) return ScriptStep::fail("press: the pointer is already down");
    in.pointerDown(p);
    return ScriptStep::done();
  });
  registerScriptCommand("move", [](ScriptContext&, const Args& a) {
    Vec2 p;
    std::string why;
    if (!parsePoint(a, p, "move takes X Y", why)) return ScriptStep::fail(why);
    Input::instance().pointerMove(p);
    return ScriptStep::done();
  });
  registerScriptCommand("release", [](ScriptContext&, const Args& a) {
    if (!a.empty()) return ScriptStep::fail("release takes no arguments");
    Input& in = Input::instance();
    if (!in.pointerDownNow()) return ScriptStep::fail("release: the pointer is not down");
    in.pointerUp();
    return ScriptStep::done();
  });
  registerScriptCommand("drag", drag);
  registerScriptCommand("gyro", [](ScriptContext&, const Args& a) {
    std::vector<float> v;
    if (!parseFloats(a, 4, v)) return ScriptStep::fail("gyro takes X Y Z W");
    // A quaternion of zero length describes no rotation and cannot be normalized. Other lengths
    // are passed on as given.
    if (v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0)
      return ScriptStep::fail("gyro: the attitude must not be all zero");
    Input::instance().setGyroAttitude(quatXYZW(v[0], v[1], v[2], v[3]));
    return ScriptStep::done();
  });
  registerScriptCommand("key", [](ScriptContext&, const Args& a) { return holdNavKey("key", kScriptKeys, a); });
  registerScriptCommand("pad", [](ScriptContext&, const Args& a) { return holdNavKey("pad", kScriptPadButtons, a); });
  registerScriptCommand("stick", [](ScriptContext&, const Args& a) {
    std::vector<float> v;
    // The limit holds for each axis alone, so `stick 1 1` is accepted although its length is about
    // 1.41.
    if (!parseFloats(a, 2, v) || std::abs(v[0]) > 1.0f || std::abs(v[1]) > 1.0f)
      return ScriptStep::fail("stick takes X Y, each from -1 to 1 (+x right, +y up)");
    // No release is scheduled, unlike for `key` and `pad`; a script centres the stick with `stick
    // 0 0`.
    Input::instance().setStick(Vec2(v[0], v[1]));
    return ScriptStep::done();
  });
  // These names become top-level keys of the dump, beside "time".
  registerDumpSection("ui", dumpUi);
  registerDumpSection("objects", dumpObjects);
}

}  // namespace shelf

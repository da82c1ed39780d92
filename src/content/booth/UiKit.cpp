#include "content/booth/UiKit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/Localization.h"
#include "engine/render/PictureWorker.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace shelf::booth::ui {

std::string sys(std::string_view key) { return Localization::current().get("SystemStringTable", key); }

GameObject& node(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot) {
  GameObject& o = scene.createObject(std::move(name), &parent);
  o.addComponent<RectTransform>().place(anchor, pos, size, pivot);
  return o;
}

GameObject& fill(Scene& scene, GameObject& parent, std::string name, float margin) {
  GameObject& o = scene.createObject(std::move(name), &parent);
  o.addComponent<RectTransform>().stretch(margin, margin, margin, margin);
  return o;
}

namespace {

// A rounded rectangle of `width` x `height` canvas units drawn into a `w` x `h` picture, a pixel
// `step` units. Sliced, the picture holds only the rectangle's corners and one column (or row)
// of its middle, which is all that differs: the middle of a rounded rectangle is the same all
// along, and the bevel's shading runs from bottom to top, so only a bevelled card keeps its
// whole height.
TexturePtr drawRounded(int width, int height, int radius, bool bevel, bool sliced) {
  // Pictures are shared by every panel that shows the same one while any of them lives.
  static std::map<std::tuple<int, int, int, int, bool, bool>, std::weak_ptr<Texture>> cache;
  // Big panels are drawn at half resolution: stretched back, their corners stay smooth.
  const int step = std::max(width, height) > 600 ? 2 : 1;
  const int fullW = std::max(1, width / step), fullH = std::max(1, height / step);
  const float r = float(std::min(radius / step, std::min(fullW, fullH) / 2));
  // Pixels in from each edge that the corners touch; the next one in is all middle.
  const int border = int(std::ceil(r)) + 1;
  const bool acrossSliced = sliced && fullW > 2 * border + 1;
  const bool upSliced = sliced && !bevel && fullH > 2 * border + 1;
  const int w = acrossSliced ? 2 * border + 1 : fullW, h = upSliced ? 2 * border + 1 : fullH;
  const auto key = std::make_tuple(w, h, int(r * 16.0f), step, bevel, acrossSliced || upSliced);
  if (auto it = cache.find(key); it != cache.end())
    if (TexturePtr shared = it->second.lock()) return shared;
  // Drawn in the background; uploaded when a panel showing it is first shown.
  auto tex = drawnInBackground(w, h, [=] {
    const int lip = 7 / step;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Where this pixel lies in the whole picture: the far border counts from the far edge.
        const int fx = acrossSliced && x > border ? fullW - (w - x) : x;
        const int fy = upSliced && y > border ? fullH - (h - y) : y;
        // Distance outside the rounded rectangle, for a soft one-pixel edge.
        const float cx = std::clamp(float(fx) + 0.5f, r, float(fullW) - r);
        const float cy = std::clamp(float(fy) + 0.5f, r, float(fullH) - r);
        const float d = std::hypot(float(fx) + 0.5f - cx, float(fy) + 0.5f - cy) - r;
        const float a = std::clamp(0.5f - d, 0.0f, 1.0f);
        float shade = 1.0f;
        if (bevel) {
          // Lighter towards the top, a darker lip along the bottom: a pressable look.
          shade = 0.86f + 0.14f * float(fy) / float(fullH);
          if (fy < lip) shade *= 0.72f;
          else if (d > -3.0f / float(step)) shade *= 0.9f;
        }
        uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
        const auto v = uint8_t(std::lround(255.0f * shade));
        p[0] = p[1] = p[2] = v;
        p[3] = uint8_t(std::lround(255.0f * a));
      }
    return rgba;
  });
  if (acrossSliced || upSliced)
    tex->setSlices({acrossSliced ? border : 0, upSliced ? border : 0, acrossSliced ? border : 0, upSliced ? border : 0,
                    float(step), acrossSliced && upSliced && r >= 0.5f});
  cache[key] = tex;
  return tex;
}

}  // namespace

TexturePtr roundedTexture(int width, int height, int radius, bool bevel) {
  return drawRounded(width, height, radius, bevel, true);
}

Image& panel(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, const Color& color,
             int radius, bool bevel) {
  GameObject& o = node(scene, parent, std::move(name), anchor, pos, size);
  auto& img = o.addComponent<Image>();
  img.color = color;
  // Radius 0 must skip the rounded picture: with r = 0 the edge formula gives d = 0, and so half
  // alpha, over the whole rectangle.
  if (radius > 0) img.texture = roundedTexture(int(size.x), int(size.y), radius, bevel);
  return img;
}

Image& dimmer(Scene& scene, GameObject& parent, std::string name, const Color& color) {
  GameObject& o = fill(scene, parent, std::move(name));
  auto& img = o.addComponent<Image>();
  img.color = color;
  o.setTag(kButtonTag);
  return img;
}

Label& text(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, std::string value,
            float fontSize, const Color& color, TextAlignH align) {
  GameObject& o = node(scene, parent, std::move(name), anchor, pos, size);
  auto& l = o.addComponent<Label>();
  l.text = std::move(value);
  l.fontSize = fontSize;
  l.color = color;
  l.alignH = align;
  return l;
}

Button& button(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size,
               std::string captionText, const Color& color, float fontSize, const Color& captionColor) {
  // The corner radius is 0.3 of the height up to 36: a button 100 high gets 30, one 150 high gets
  // 36 instead of 45.
  Image& img =
      panel(scene, parent, std::move(name), anchor, pos, size, color, int(std::min(size.y * 0.3f, 36.0f)), true);
  GameObject& o = img.gameObject();
  auto& b = o.addComponent<Button>();
  b.targetGraphic = &img;
  // caption() finds this child by its name, so the two must change together.
  text(scene, o, "caption", kCentre, Vec2(0, 3), size - Vec2(24, 8), std::move(captionText), fontSize, captionColor);
  // Comes after the caption so that the walk can reach it. Children that a caller adds later get
  // no tag from this call.
  tagHittable(o);
  return b;
}

Slider& slider(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, float minValue,
               float maxValue, float value, const Color& fillColor, bool handle) {
  const int radius = int(size.y * 0.5f);
  Image& track = panel(scene, parent, std::move(name), anchor, pos, size, hexColor(0x3A2A20, 0.85f), radius);
  GameObject& o = track.gameObject();
  GameObject& area = fill(scene, o, "fillArea", 4.0f);
  GameObject& fillObj = fill(scene, area, "fill");
  auto& fillImg = fillObj.addComponent<Image>();
  fillImg.color = fillColor;
  // Whole, not sliced: the fill squeezes it to the slider's value, rounded ends and all.
  fillImg.texture = drawRounded(int(size.x), int(size.y) - 8, radius - 4, false, false);
  fillImg.raycastTarget = false;
  auto& s = o.addComponent<Slider>();
  s.fillRect = fillObj.getComponent<RectTransform>();
  s.targetGraphic = &track;
  if (handle) {
    GameObject& handleArea = fill(scene, o, "handleArea");
    GameObject& knob = scene.createObject("handle", &handleArea);
    auto& rt = knob.addComponent<RectTransform>();
    rt.sizeDelta = Vec2(size.y * 1.5f, size.y * 0.5f);  // anchors span the height: 1.5 x tall
    auto& img = knob.addComponent<Image>();
    img.color = palette::kPaper;
    img.texture = roundedTexture(int(size.y * 1.5f), int(size.y * 1.5f), int(size.y * 0.75f), true);
    s.handleRect = &rt;
  }
  s.setRange(minValue, maxValue);
  s.setValueWithoutNotify(value);
  return s;
}

// Null when the button has no child of that name or the child has no Label.
Label* caption(Button& b) {
  GameObject* c = b.gameObject().findChild("caption");
  return c ? c->getComponent<Label>() : nullptr;
}

namespace {
void tagHittableBelow(GameObject& obj) {
  for (GameObject* child : obj.children()) {
    if (auto* g = child->getComponent<Graphic>(); g && g->raycastTarget) child->setTag(kButtonTag);
    // Goes below children that take no hits as well, since something under them may.
    tagHittableBelow(*child);
  }
}
}  // namespace

void tagHittable(GameObject& obj) {
  obj.setTag(kButtonTag);
  tagHittableBelow(obj);
}

GameObject& modal(Scene& scene, GameObject& canvas, const char* name, Vec2 size, const char* titleKey,
                  GameObject** field) {
  Image& dim = dimmer(scene, canvas, name);
  GameObject& root = dim.gameObject();
  // Raised by half the strip, 70: the centre is at 540 + 70 = 610, so a card 940 high spans 140 to
  // 1080 and just clears the banner.
  Image& card = panel(scene, root, "card", kCentre, Vec2(0, kBannerStrip / 2), size, palette::kPaper, 40);
  card.gameObject().setTag(kButtonTag);
  Image& head =
      panel(scene, card.gameObject(), "titleBand", kTop, Vec2(0, -70), Vec2(size.x - 60, 100), palette::kRed, 36, true);
  head.gameObject().setTag(kButtonTag);
  text(scene, head.gameObject(), "title", kCentre, Vec2(0, 3), Vec2(size.x - 100, 90), sys(titleKey), 56.0f,
       palette::kWhite);
  *field = &root;
  return card.gameObject();
}

Button& closeButton(Scene& scene, GameObject& card, const char* handler) {
  Button& b = button(scene, card, handler, kBottom, Vec2(0, 80), Vec2(320, 100), sys("Common-Close"), palette::kIndigo,
                     40.0f);
  b.cancel = true;  // Escape and a controller's B close the card
  return b;
}

}  // namespace shelf::booth::ui

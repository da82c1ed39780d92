/*
 * Builds the visible side of the adverts: banner, full-screen advert and consent form, each hung
 * on one shared overlay canvas. Small helpers stack up the pieces, from a placed rectangle to a
 * coloured box, a label and a button. The house pictures are computed pixel by pixel on first use
 * and then kept, while their copy comes from the localised string table. The full-screen and
 * consent builders return pointers to their controls and attach no handlers, so the caller
 * connects them.
 */
#include "sdk/ads_common/AdViews.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/Localization.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "sdk/notifications/DeviceShapes.h"

namespace shelf::sdk {

// houseAdCopy puts its keys together at run time, so the numbered ones are spelled out here. Keep
// this list in step with the adText calls below.
SHELF_LOOKS_UP("SystemStringTable", "Ad-Badge", "Ad-HouseCopy0", "Ad-HouseCopy1", "Ad-HouseCopy2", "Ad-RewardIn",
               "Ad-RewardEarned", "Ad-Skip", "Ad-ConsentTitle", "Ad-ConsentMessage", "Ad-ConsentAgree",
               "Ad-ConsentDecline");
namespace {

constexpr const char* kButtonTag = "Button";
// Above every canvas of the game, below the device's own dialogs and screens (1000).
constexpr int kOverlayOrder = 900;

const Color kNight = hexColor(0x0E1433);
const Color kPaper = hexColor(0xFFF6E5);
const Color kInk = hexColor(0x2B1A10);
const Color kRed = hexColor(0xC8102E);
const Color kGold = hexColor(0xE8B730);
const Color kGrey = hexColor(0x4A4E69);

// The anchor is a fraction of the parent, y upwards, and pos an offset from it. Negative offsets
// from a top or right anchor therefore point inwards.
GameObject& rect(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size,
                 Vec2 pivot = Vec2(0.5f)) {
  GameObject& o = scene.createObject(std::move(name), &parent);
  o.addComponent<RectTransform>().place(anchor, pos, size, pivot);
  return o;
}

Image& box(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, const Color& c,
           int radius, Vec2 pivot = Vec2(0.5f)) {
  GameObject& o = rect(scene, parent, std::move(name), anchor, pos, size, pivot);
  Image& img = o.addComponent<Image>();
  img.color = c;
  // Radius 0 leaves the texture unset; the picture boxes rely on this and put their own texture in
  // afterwards.
  if (radius > 0) img.texture = roundedShape(int(size.x), int(size.y), radius);
  // Every box gets the tag, plain panels and pictures included, not only those that become
  // buttons.
  o.setTag(kButtonTag);
  return img;
}

Label& label(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, std::string text,
             float fontSize, const Color& c, TextAlignH align = TextAlignH::Center) {
  GameObject& o = rect(scene, parent, std::move(name), anchor, pos, size);
  Label& l = o.addComponent<Label>();
  l.text = std::move(text);
  l.fontSize = fontSize;
  l.color = c;
  l.alignH = align;
  return l;
}

Button& button(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, std::string text,
               const Color& c, float fontSize) {
  // The corner radius is 30% of the height, at most 30: a height of 80 gives 24, a height of 120
  // would give 36 and is held at 30.
  Image& img = box(scene, parent, std::move(name), anchor, pos, size, c, int(std::min(size.y * 0.3f, 30.0f)));
  Button& b = img.gameObject().addComponent<Button>();
  b.targetGraphic = &img;
  // The caption is a child of the button's image, 8 units in from the sides and 4 from top and
  // bottom, and raised by 2.
  label(scene, img.gameObject(), "caption", Vec2(0.5f), Vec2(0, 2), size - Vec2(16, 8), std::move(text), fontSize,
        hexColor(0xFFFFFF));
  return b;
}

// The "Ad" mark every advert carries.
void badge(Scene& scene, GameObject& parent, Vec2 anchor, Vec2 pos, float height) {
  // All proportions follow from the height: 30 gives a badge 48 wide with corner radius 7 and text
  // of size 18.6.
  Image& b = box(scene, parent, "adBadge", anchor, pos, Vec2(height * 1.6f, height), kGold, int(height * 0.25f));
  label(scene, b.gameObject(), "caption", Vec2(0.5f), Vec2(0, 1), Vec2(height * 1.6f, height), adText("Ad-Badge"),
        height * 0.62f, kInk);
}

struct Rgba {
  float r, g, b, a;
};
// Linear blend, a at t = 0 and b at t = 1. t is not clamped, so callers keep it in 0..1.
Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Splits 0xRRGGBB into fractions, always opaque: 0xC8102E gives red 200/255, green 16/255 and blue
// 46/255.
Rgba rgb(uint32_t hex) {
  return {float((hex >> 16) & 255) / 255.0f, float((hex >> 8) & 255) / 255.0f, float(hex & 255) / 255.0f, 1.0f};
}

// The three pictures: a shooting target, a paper lantern, a firework over the booth's roof.
Rgba pixel(int creative, float x, float y) {
  // x and y run from 0 to 1, with y upwards, so the sky darkens towards the top.
  const Rgba sky = mix(rgb(0x1F2A5A), rgb(0x0E1433), y);
  const float cx = x - 0.5f, cy = y - 0.5f;
  const float r = std::hypot(cx, cy);
  // Coverage near an outline, where d is the signed distance and negative means inside. The factor
  // 256 is the picture's width in pixels: d = 0 gives 0.5, and half a pixel inside gives 1.
  const auto edge = [](float d) { return std::clamp(0.5f - d * 256.0f, 0.0f, 1.0f); };
  switch (creative % kHouseAdverts) {
    case 0: {  // red and white rings, a gold bull's eye, a cork flying in
      Rgba c = sky;
      if (r < 0.42f) {
        // Rings are 0.07 wide, numbered 0 to 5 from the centre, even ones red and odd ones cream.
        // At r = 0.25 the ring is 3, so cream.
        const int ring = int(r / 0.07f);
        c = mix(c, ring % 2 ? rgb(0xFFF6E5) : rgb(0xC8102E), edge(r - 0.42f));
      }
      // Painted over ring 0, so the gold centre is followed by a cream ring.
      if (r < 0.07f) c = rgb(0xE8B730);
      // Stretching x by 1.6 turns the circle into an upright ellipse, 0.0375 by 0.06 in half-axes,
      // in the upper right.
      const float cork = std::hypot((x - 0.8f) * 1.6f, y - 0.8f);
      if (cork < 0.06f) c = rgb(0xC98B4B);
      return c;
    }
    case 1: {  // a paper lantern with ribs and dark caps, glowing
      // The glow is strongest at the centre, 35% gold, and fades to nothing at a radius of 0.35.
      Rgba c = mix(sky, rgb(0xE8B730), std::clamp(0.35f - r, 0.0f, 0.35f));
      // e is 0 at the centre and 1 on the lantern's rim, so it serves both as the inside test and
      // as the blend from bright to dark red.
      const float e = std::hypot(cx / 0.32f, cy / 0.38f);
      if (e < 1.0f) {
        c = mix(rgb(0xFF5A3C), rgb(0xB00D22), e);
        // A rib every 1/40 of the height, about 6.4 pixels apart. Taking the absolute value of cy
        // mirrors them about the middle.
        if (std::fmod(std::fabs(cy) * 40.0f, 1.0f) < 0.12f) c = mix(c, rgb(0x2B1A10), 0.35f);
      }
      // The caps span 0.36 to 0.44 from the centre, overlapping the body's ends at 0.38. They are
      // drawn last so that they cover them.
      if (std::fabs(cx) < 0.16f && (std::fabs(cy - 0.4f) < 0.04f || std::fabs(cy + 0.4f) < 0.04f)) c = rgb(0x2B1A10);
      return c;
    }
    default: {  // a firework: rays of sparks, and the booth's roof below
      Rgba c = sky;
      const float fx = x - 0.5f, fy = y - 0.62f;
      const float fr = std::hypot(fx, fy);
      const float angle = std::atan2(fy, fx);
      // The absolute sine of eight times the angle peaks 16 times per turn, giving 16 rays. The
      // 0.92 threshold below leaves each about 0.1 radians wide.
      const float ray = std::fabs(std::sin(angle * 8.0f));
      if (fr < 0.34f && ray > 0.92f) c = mix(rgb(0xFFF1A8), rgb(0xFF6FA3), fr / 0.34f);
      if (fr < 0.035f) c = rgb(0xFFFFFF);
      if (y < 0.22f && std::fabs(x - 0.5f) < 0.45f - (0.22f - y)) c = rgb(0xC8102E);
      // Painted after the roof, so this strip covers the picture's full width at the bottom.
      if (y < 0.08f) c = rgb(0x3A2A20);
      return c;
    }
  }
}

}  // namespace

// Looked up in the localisation current at the time of the call. The views store the resulting
// text, so a view already built keeps it until something sets it again.
std::string adText(std::string_view key) { return Localization::current().get("SystemStringTable", key); }

// Wraps the number as the picture does, so copy and picture belong together: with three adverts, 4
// gives entry 1 for both.
std::string houseAdCopy(int creative) { return adText(fmt::format("Ad-HouseCopy{}", creative % kHouseAdverts)); }

// Each picture is computed once and held by the static array for the rest of the run; later
// adverts share the same texture.
TexturePtr houseAdPicture(int creative) {
  static std::array<TexturePtr, kHouseAdverts> made;
  // The remainder of a negative number is negative in C++. Adding the count and taking the
  // remainder again keeps the array index in range, so -1 becomes the last picture.
  const int i = ((creative % kHouseAdverts) + kHouseAdverts) % kHouseAdverts;
  if (made[size_t(i)]) return made[size_t(i)];
  constexpr int n = 256;
  std::vector<uint8_t> rgba(size_t(n) * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Samples at pixel centres, from 0.5/256 to 255.5/256, which keeps the picture symmetrical
      // about 0.5.
      const Rgba c = pixel(i, (float(x) + 0.5f) / n, (float(y) + 0.5f) / n);
      uint8_t* p = &rgba[(size_t(y) * n + size_t(x)) * 4];
      // Clamped before the narrowing to a byte, where a value above 255 would wrap round to a dark
      // one.
      p[0] = uint8_t(std::lround(255.0f * std::clamp(c.r, 0.0f, 1.0f)));
      p[1] = uint8_t(std::lround(255.0f * std::clamp(c.g, 0.0f, 1.0f)));
      p[2] = uint8_t(std::lround(255.0f * std::clamp(c.b, 0.0f, 1.0f)));
      p[3] = 255;
    }
  made[size_t(i)] = Texture::fromRgba(n, n, rgba.data());
  return made[size_t(i)];
}

GameObject& adCanvas(Scene& scene) {
  // The search includes inactive objects, so a switched-off overlay is found again instead of a
  // second one being made. It is returned as it is, not switched on.
  if (GameObject* o = scene.findIncludingInactive("AdOverlay")) return *o;
  GameObject& o = scene.createObject("AdOverlay");
  o.addComponent<Canvas>().sortingOrder = kOverlayOrder;
  return o;
}

// The anchor is also the pivot, so the banner lies inside the screen at any edge or corner.
GameObject& makeBanner(Scene& scene, std::string name, Vec2 anchor, Vec2 size, int creative) {
  GameObject& root =
      box(scene, adCanvas(scene), std::move(name), anchor, Vec2(0), size, kPaper, 10, anchor).gameObject();
  // The picture is a square 12 shorter than the banner: at 900 by 140 it is 128 wide and spans 12
  // to 140 from the left.
  Image& pic =
      box(scene, root, "adPicture", Vec2(0, 0.5f), Vec2(size.y * 0.5f + 6, 0), Vec2(size.y - 12), Color(1.0f), 0);
  pic.texture = houseAdPicture(creative);
  // Width and offset leave room for the picture on the left and the badge on the right. At 900 by
  // 140 the text is 650 wide and spans 155 to 805, while the badge starts at 840.
  label(scene, root, "adCopy", Vec2(0.5f), Vec2(size.y * 0.5f - 40, 0), Vec2(size.x - size.y - 110, size.y - 10),
        houseAdCopy(creative), size.y * 0.3f, kInk);
  badge(scene, root, Vec2(1, 1), Vec2(-36, -20), 30);
  return root;
}

// The root fills the canvas and everything else hangs below it, so destroying the root takes the
// whole advert away.
FullScreenAdView makeFullScreenAd(Scene& scene, std::string name, int creative, bool skippable) {
  FullScreenAdView v;
  GameObject& canvas = adCanvas(scene);
  GameObject& root = scene.createObject(std::move(name), &canvas);
  root.addComponent<RectTransform>().stretch();
  Image& back = root.addComponent<Image>();  // covers the game and takes every tap
  back.color = kNight;
  root.setTag(kButtonTag);
  v.root = &root;

  Image& card = box(scene, root, "adCard", Vec2(0.5f), Vec2(0, 40), Vec2(1500, 760), kPaper, 40);
  // Card layout, 1500 wide: the picture spans 50 to 670 from the left, the title and copy 700 to
  // 1460.
  Image& pic = box(scene, card.gameObject(), "adPicture", Vec2(0, 0.5f), Vec2(360, 0), Vec2(620), Color(1.0f), 0);
  pic.texture = houseAdPicture(creative);
  label(scene, card.gameObject(), "adTitle", Vec2(0.5f), Vec2(330, 180), Vec2(760, 110), "Shelfshot", 96.0f, kRed);
  Label& copy = label(scene, card.gameObject(), "adCopy", Vec2(0.5f), Vec2(330, -20), Vec2(760, 260),
                      houseAdCopy(creative), 52.0f, kInk);
  copy.lineSpacing = 1.25f;
  badge(scene, card.gameObject(), Vec2(0, 1), Vec2(70, -44), 44);

  Image& strip =
      box(scene, root, "adCountDown", Vec2(0.5f, 0), Vec2(0, 80), Vec2(760, 100), hexColor(0x000000, 0.6f), 40);
  // Right-aligned so that the words end where the number's box begins, 240 right of the strip's
  // middle, whatever their length in the current language.
  v.caption = &label(scene, strip.gameObject(), "adCountDownCaption", Vec2(0.5f), Vec2(-60, 0), Vec2(600, 90),
                     adText("Ad-RewardIn"), 40.0f, kPaper, TextAlignH::Right);
  v.caption->shows = {"SystemStringTable:Ad-RewardIn", "SystemStringTable:Ad-RewardEarned"};
  v.caption->wrap = false;  // one line in its pill, smaller where it is long
  // Starts empty; the code that runs the countdown fills it in.
  v.countDown =
      &label(scene, strip.gameObject(), "adCountDownText", Vec2(0.5f), Vec2(300, 0), Vec2(120, 90), "", 60.0f, kGold);
  v.close = &button(scene, root, "adCloseButton", Vec2(1, 1), Vec2(-90, -90), Vec2(120, 120), "×", kGrey, 72.0f);
  v.close->cancel = true;
  // Without skippable no skip button is made and v.skip is not assigned, so test it before use.
  if (skippable)
    v.skip = &button(scene, root, "adSkipButton", Vec2(1, 0), Vec2(-200, 130), Vec2(300, 100), adText("Ad-Skip"), kGrey,
                     42.0f);
  return v;
}

ConsentFormView makeConsentForm(Scene& scene) {
  ConsentFormView v;
  GameObject& canvas = adCanvas(scene);
  GameObject& root = scene.createObject("consentForm", &canvas);
  root.addComponent<RectTransform>().stretch();
  Image& dim = root.addComponent<Image>();
  // Partly transparent, so the game stays visible but dimmed behind the form.
  dim.color = hexColor(0x000000, 0.7f);
  root.setTag(kButtonTag);
  v.root = &root;
  Image& card = box(scene, root, "consentCard", Vec2(0.5f), Vec2(0), Vec2(1300, 800), kPaper, 40);
  GameObject& c = card.gameObject();
  label(scene, c, "consentTitle", Vec2(0.5f, 1), Vec2(0, -90), Vec2(1200, 90), adText("Ad-ConsentTitle"), 60.0f, kInk);
  Label& body = label(scene, c, "consentMessage", Vec2(0.5f), Vec2(0, 50), Vec2(1160, 360), adText("Ad-ConsentMessage"),
                      38.0f, kInk, TextAlignH::Left);
  body.lineSpacing = 1.3f;
  // Both buttons have the same size and lie evenly about the middle: decline from -550 to -50,
  // agree from 50 to 550, inside the card's 650 either side.
  v.decline = &button(scene, c, "consentDeclineButton", Vec2(0.5f, 0), Vec2(-300, 110), Vec2(500, 120),
                      adText("Ad-ConsentDecline"), kGrey, 38.0f);
  v.agree = &button(scene, c, "consentAgreeButton", Vec2(0.5f, 0), Vec2(300, 110), Vec2(500, 120),
                    adText("Ad-ConsentAgree"), hexColor(0x1A73E8), 38.0f);
  return v;
}

}  // namespace shelf::sdk

/*
 * Assembles the demo's canvas from a few helpers that create an object, place its rectangle and
 * add a widget. buildDemoCanvas() then wires the widgets with listeners: the slider sets
 * DemoSpin's shared speed factor, one button flips the curtain's animator parameter and another
 * toggles the ButtonEx. Those listeners hold references to components built in the same function,
 * so those components must live as long as the widgets that call them. buildUiDemo() builds the
 * booth first, because the canvas code looks up its camera by name.
 */
#include <fmt/format.h>

#include <cmath>

#include "content/demo/DemoSpin.h"
#include "content/demo/UiDemo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/menus/ViewportRatioKeeper.h"
#include "game/menus/ButtonEx.h"
#include "game/menus/TextFlicker.h"

namespace shelf {
namespace {

const Color kPanel(0.06f, 0.06f, 0.1f, 0.8f);
const Color kWhite(1, 1, 1, 1);
const Color kGold(1.0f, 0.84f, 0.3f, 1);

// The anchor is a fraction of the parent, with (0, 1) its top left corner, and y grows upwards.
// Under a top anchor, a negative y therefore moves the object down into its parent.
GameObject& node(Scene& s, const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                 Vec2 pivot = Vec2(0.5f)) {
  GameObject& o = s.createObject(name, parent);
  o.addComponent<RectTransform>().place(anchor, pos, size, pivot);
  return o;
}

// Returns the Image, not its object, so callers can go on to set a texture; those that need a
// parent for further children take gameObject().
Image& image(Scene& s, const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size, Color color,
             Vec2 pivot = Vec2(0.5f)) {
  auto& img = node(s, name, parent, anchor, pos, size, pivot).addComponent<Image>();
  img.color = color;
  return img;
}

// A label filling its parent (with a margin), the usual caption of a button or panel.
Label& caption(Scene& s, const char* name, GameObject* parent, std::string text, float size,
               TextAlignH align = TextAlignH::Center, float margin = 0.0f) {
  GameObject& o = s.createObject(name, parent);
  o.addComponent<RectTransform>().stretch(margin, margin, margin, margin);
  auto& l = o.addComponent<Label>();
  l.text = std::move(text);
  l.fontSize = size;
  l.alignH = align;
  l.color = kWhite;
  return l;
}

// Anchor and pivot are both the top left corner, so pos is where the button's own top left corner
// goes. At 320 wide, x values of 30 and 410 make two columns ending at 350 and 730. B is the
// component to add, and the reference returned has that type.
template <typename B>
B& button(Scene& s, const char* name, GameObject* parent, Vec2 pos, const char* text, Color color) {
  GameObject& o = node(s, name, parent, Vec2(0, 1), pos, Vec2(320, 96), Vec2(0, 1));
  o.setTag("Button");
  o.addComponent<Image>().color = color;
  auto& b = o.template addComponent<B>();
  caption(s, "Text", &o, text, 36);
  return b;
}

Slider& slider(Scene& s, const char* name, GameObject* parent, Vec2 pos, float width) {
  GameObject& o = node(s, name, parent, Vec2(0, 1), pos, Vec2(width, 36), Vec2(0, 1));
  o.setTag("Button");
  o.addComponent<Image>().color = Color(0.2f, 0.2f, 0.28f, 1);
  auto& sl = o.addComponent<Slider>();
  GameObject& area = s.createObject("Fill Area", &o);
  area.addComponent<RectTransform>().stretch(4, 4, 4, 4);
  GameObject& fill = s.createObject("Fill", &area);
  auto& fr = fill.addComponent<RectTransform>();
  // No size of its own: the fill is as large as the span its anchors give it inside the padded
  // area.
  fr.sizeDelta = Vec2(0);
  fill.addComponent<Image>().color = kGold;
  GameObject& handleArea = s.createObject("Handle Slide Area", &o);
  handleArea.addComponent<RectTransform>().stretch(4, 0, 4, 0);
  GameObject& handle = s.createObject("Handle", &handleArea);
  auto& hr = handle.addComponent<RectTransform>();
  hr.sizeDelta = Vec2(28, 20);
  handle.addComponent<Image>().color = kWhite;
  handle.setTag("Button");
  // The slider keeps plain pointers to these two rectangles, so Fill and Handle must not be
  // destroyed while the slider is in use.
  sl.fillRect = &fr;
  sl.handleRect = &hr;
  return sl;
}

// Stripes and a ring: a stand-in for a prize picture.
std::shared_ptr<Texture> pictureTexture() {
  const int w = 96, h = 64;
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Measured from the centre of the picture. The ring lies between radii 18 and 26, so its 52
      // pixel width fits into the height of 64.
      const float dx = x - w / 2.0f, dy = y - h / 2.0f;
      const float r = std::sqrt(dx * dx + dy * dy);
      const bool ring = r > 18 && r < 26;
      // Diagonal bands 8 pixels wide, since x + y is constant along a diagonal: (0, 0) gives 0, an
      // even band and the dark colour, while (10, 5) gives 15 / 8 = 1, the light one.
      const bool stripe = ((x + y) / 8) % 2 == 0;
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      // The ring is tested first and so covers the stripes.
      p[0] = ring ? 255 : stripe ? 60 : 240;
      p[1] = ring ? 200 : stripe ? 90 : 240;
      p[2] = ring ? 40 : stripe ? 160 : 250;
      p[3] = 255;
    }
  return Texture::fromRgba(w, h, px.data());
}

}  // namespace

void buildDemoCanvas(Scene& s) {
  const std::shared_ptr<Texture> prizePicture = pictureTexture();
  GameObject& canvas = s.createObject("Canvas");
  canvas.addComponent<Canvas>();
  canvas.addComponent<RectTransform>();

  // Title bar across the top.
  GameObject& bar =
      image(s, "titleBar", &canvas, Vec2(0.5f, 1), Vec2(0, 0), Vec2(1920, 120), kPanel, Vec2(0.5f, 1)).gameObject();
  // Spreads the bar over the full width of the canvas, which image() cannot do because it places
  // by a single anchor point.
  bar.getComponent<RectTransform>()->anchorMin = Vec2(0, 1);
  bar.getComponent<RectTransform>()->anchorMax = Vec2(1, 1);
  // Between spread anchors the x here is added to the anchored width, so it must go back to 0; the
  // 1920 given above would make the bar far too wide.
  bar.getComponent<RectTransform>()->sizeDelta = Vec2(0, 120);
  caption(s, uidemo::kTitle, &bar, "射的屋シェルフショット  UI demo", 64, TextAlignH::Left, 36);
  // Shares the bar with the title: both captions fill it with a margin of 36, and their opposite
  // alignments keep the texts apart.
  auto& level = caption(s, "levelLabel", &bar, "Lv. 12   12,345 Pt", 44, TextAlignH::Right, 36);
  level.color = kGold;

  // The information panel on the left.
  GameObject& panel =
      image(s, "infoPanel", &canvas, Vec2(0, 1), Vec2(40, -150), Vec2(760, 880), kPanel, Vec2(0, 1)).gameObject();
  GameObject& ja = node(s, "jaText", &panel, Vec2(0, 1), Vec2(30, -24), Vec2(700, 200), Vec2(0, 1));
  auto& jaLabel = ja.addComponent<Label>();
  jaLabel.text =
      "棚の景品を撃ち落とそう！指でドラッグして狙いをつけ、離すと発射。床に落ちた景品はポイントと経験値になります。";
  jaLabel.fontSize = 38;
  jaLabel.alignV = TextAlignV::Top;
  GameObject& en = node(s, "enText", &panel, Vec2(0, 1), Vec2(30, -200), Vec2(700, 170), Vec2(0, 1));
  auto& enLabel = en.addComponent<Label>();
  enLabel.text =
      "Knock the prizes off the shelves! Drag to aim, lift your finger to fire. "
      "Every prize that hits the floor pays points and EXP.";
  enLabel.fontSize = 34;
  enLabel.alignV = TextAlignV::Top;
  enLabel.color = Color(0.85f, 0.9f, 1.0f, 1);

  // Spin speed slider with its caption and value.
  GameObject& spinCaption = node(s, "spinCaption", &panel, Vec2(0, 1), Vec2(30, -430), Vec2(420, 50), Vec2(0, 1));
  auto& sc = spinCaption.addComponent<Label>();
  sc.text = "回転速度 Spin speed";
  sc.fontSize = 34;
  // With its pivot at the top right, x is the right edge: 730, the same as the end of the slider
  // below at 30 + 700.
  GameObject& spinValue = node(s, "spinValue", &panel, Vec2(0, 1), Vec2(730, -430), Vec2(200, 50), Vec2(1, 1));
  auto& sv = spinValue.addComponent<Label>();
  sv.alignH = TextAlignH::Right;
  sv.fontSize = 34;
  sv.color = kGold;
  Slider& spin = slider(s, "spinSlider", &panel, Vec2(30, -490), 700);
  spin.setRange(0.0f, 3.0f);
  // The value label gets its text nowhere else, so the listener is in place before the first
  // setValue(). At 1.5 the label reads "1.5x" and a prize of 20 degrees per second turns at 30.
  spin.onValueChanged.addListener([&sv](float v) {
    DemoSpin::speedFactor = v;
    sv.text = fmt::format("{:.1f}x", v);
  });
  spin.setValue(1.0f);

  // Buttons: the curtain, a toggle for the ButtonEx, the ButtonEx and a disabled button.
  auto& curtainButton =
      button<Button>(s, uidemo::kButton, &panel, Vec2(30, -560), "幕 Curtain", Color(0.85f, 0.25f, 0.2f, 1));
  auto& toggle =
      button<Button>(s, "PushToggleButton", &panel, Vec2(410, -560), "切替 Toggle", Color(0.2f, 0.45f, 0.85f, 1));
  // The ButtonEx dims its icon and caption together, so both sit on a frame of their own.
  GameObject& gunFrame = image(s, "bulletButtonFrame", &panel, Vec2(0, 1), Vec2(30, -680), Vec2(320, 96),
                               Color(0.15f, 0.3f, 0.2f, 1), Vec2(0, 1))
                             .gameObject();
  GameObject& gunObj = s.createObject("bulletButton", &gunFrame);
  gunObj.addComponent<RectTransform>().stretch();
  gunObj.setTag("Button");
  // Unlike the objects made by button(), this one has no Image of its own; its icon and caption
  // are what the finger meets, so they carry the "Button" tag as well.
  auto& gun = gunObj.addComponent<ButtonEx>();
  Image& icon = image(s, "icon", &gunObj, Vec2(0, 0.5f), Vec2(14, 0), Vec2(72, 56), kWhite, Vec2(0, 0.5f));
  icon.texture = prizePicture;
  icon.preserveAspect = true;
  icon.gameObject().setTag("Button");
  Label& gunText = caption(s, "Text", &gunObj, "構える Ready", 34, TextAlignH::Right, 18);
  gunText.raycastTarget = true;  // the whole face takes the tap
  gunText.gameObject().setTag("Button");
  auto& disabled =
      button<Button>(s, "disabledButton", &panel, Vec2(410, -680), "無効 Disabled", Color(0.5f, 0.5f, 0.5f, 1));
  disabled.setInteractable(false);
  // Reads the current state at each click, so the button keeps no flag that could drift from the
  // ButtonEx.
  toggle.onClick.addListener([&gun] { gun.setInteractable(!gun.interactable()); });

  // EXP bar: a display-only slider.
  Slider& exp = slider(s, "expSlider", &panel, Vec2(30, -810), 700);
  exp.setInteractable(false);
  exp.setValue(0.62f);

  // The curtain slides down over the booth and back up, driven by a bool parameter.
  GameObject& cloth = image(s, "clothObject", &canvas, Vec2(0.5f, 0.5f), Vec2(420, 1200), Vec2(1000, 760),
                            Color(0.65f, 0.08f, 0.12f, 0.94f))
                          .gameObject();
  caption(s, "clothText", &cloth, "準備中… Setting up the shelves", 52);
  auto& anim = cloth.addComponent<Animator>();
  // Has no clip, so the cloth stays where it was placed. That position, y = 1200, is also where
  // Close starts and Open ends, so changing state causes no jump; keep the three values equal.
  const int idle = anim.addState("Idle");
  const int down = anim.addState(
      "Close", AnimClip().tween(nullptr, AnimProperty::Position, Vec4(420, 1200, 0, 0), Vec4(420, 0, 0, 0), 0.9f));
  const int up = anim.addState(
      "Open", AnimClip().tween(nullptr, AnimProperty::Position, Vec4(420, 0, 0, 0), Vec4(420, 1200, 0, 0), 0.9f));
  // Close can be entered from both resting states, before the first use and after an opening.
  // Nothing leads back to Idle: after the first closing the cloth alternates between Close and
  // Open.
  anim.addBoolTransition(idle, down, "IsCloseCloth", true);
  anim.addBoolTransition(up, down, "IsCloseCloth", true);
  anim.addBoolTransition(down, up, "IsCloseCloth", false);
  // The parameter itself is the memory of whether the curtain is closed; the listener just inverts
  // it, and the transitions choose the slide.
  curtainButton.onClick.addListener([&anim] { anim.setBool("IsCloseCloth", !anim.getBool("IsCloseCloth")); });

  // A prize picture (textured image, aspect kept) with a pulsing "NEW" badge.
  GameObject& frame =
      image(s, "pictureFrame", &canvas, Vec2(1, 1), Vec2(-40, -150), Vec2(320, 260), kPanel, Vec2(1, 1)).gameObject();
  Image& picture = image(s, "pictureImage", &frame, Vec2(0.5f), Vec2(0, 0), Vec2(290, 230), kWhite);
  picture.texture = prizePicture;
  picture.preserveAspect = true;
  GameObject& badge =
      image(s, "newBadge", &frame, Vec2(0, 1), Vec2(10, -10), Vec2(120, 56), kGold, Vec2(0, 1)).gameObject();
  caption(s, "badgeText", &badge, "NEW!", 40).color = Color(0.3f, 0.05f, 0.05f, 1);
  auto& pulse = badge.addComponent<Animator>();
  AnimClip beat;
  beat.loop = true;
  // The first and last keys hold the same scale, so the loop closes without a jump. One beat lasts
  // 0.8 s and peaks at 1.15 halfway.
  beat.track(nullptr, AnimProperty::Scale,
             {{0.0f, Vec4(1, 1, 1, 0)},
              {0.4f, Vec4(1.15f, 1.15f, 1, 0), Ease::EaseInOut},
              {0.8f, Vec4(1, 1, 1, 0), Ease::EaseInOut}});
  pulse.addState("Pulse", beat, 1.0f, "Speed");
  // The Pulse state takes its speed from this parameter, and 1 plays the beat at the timing of its
  // keys.
  pulse.setFloat("Speed", 1.0f);

  // A flickering prompt at the bottom right.
  GameObject& prompt = node(s, "flickerLabel", &canvas, Vec2(1, 0), Vec2(-40, 40), Vec2(900, 80), Vec2(1, 0));
  auto& promptLabel = prompt.addComponent<Label>();
  promptLabel.text = "タップして撃て！ Tap to shoot!";
  promptLabel.fontSize = 56;
  promptLabel.alignH = TextAlignH::Right;
  prompt.addComponent<TextFlicker>();

  // The booth's camera keeps 16:9 whatever the window.
  if (GameObject* cam = s.find(uidemo::kCamera)) {
    auto& keeper = cam->addComponent<AspectKeeper>();
    keeper.targetCamera = cam->getComponent<Camera>();
  }
}

void buildUiDemo(Scene& scene) {
  buildDemoBooth(scene);
  buildDemoCanvas(scene);
}

}  // namespace shelf

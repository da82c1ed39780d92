#pragma once
// Helpers for authoring the booth's UI in reference pixels (1920 x 1080, origin bottom left):
// rectangles, pictures, texts from the string tables, and buttons that carry the "Button" tag
// so that tapping them never fires the gun.
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/render/Texture.h"
#include "engine/text/TextLayout.h"

namespace shelf {
class Button;
class GameObject;
class Image;
class Label;
class Scene;
class Slider;
}  // namespace shelf

namespace shelf::booth::ui {

/// Anchor points of the parent rectangle.
inline const Vec2 kCentre{0.5f, 0.5f};
inline const Vec2 kTopLeft{0.0f, 1.0f};
inline const Vec2 kTopRight{1.0f, 1.0f};
inline const Vec2 kBottomLeft{0.0f, 0.0f};
inline const Vec2 kBottomRight{1.0f, 0.0f};
inline const Vec2 kTop{0.5f, 1.0f};
inline const Vec2 kBottom{0.5f, 0.0f};

/// Height of the strip at the bottom of the canvas that the advert banner takes between shots;
/// menu cards stand above it so the banner never covers their buttons.
inline constexpr float kBannerStrip = 140.0f;

/// The tag of everything a release over which must not fire.
inline constexpr const char* kButtonTag = "Button";

/// Colours of the booth's UI.
namespace palette {
inline const Color kInk = hexColor(0x2B1A10);
inline const Color kPaper = hexColor(0xFFF6E5);
inline const Color kCream = hexColor(0xFBE8C8);
inline const Color kRed = hexColor(0xC8102E);
inline const Color kGold = hexColor(0xE8B730);
inline const Color kIndigo = hexColor(0x1F2A5A);
inline const Color kGreen = hexColor(0x2A9D5F);
inline const Color kDim = hexColor(0x000000, 0.55f);
inline const Color kWhite = hexColor(0xFFFFFF);
}  // namespace palette

/// A text of the system string table in the current locale.
std::string sys(std::string_view key);

/// An empty rectangle of `size` with its pivot at `pos` from `anchor` of the parent.
GameObject& node(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size,
                 Vec2 pivot = kCentre);
/// A rectangle stretched over its parent, with margins.
GameObject& fill(Scene& scene, GameObject& parent, std::string name, float margin = 0.0f);

/// A rounded rectangle picture (white, multiplied by the image's colour) for a rectangle of
/// `width` x `height`, drawn in nine slices (see Texture::Slices): one small picture serves every
/// card with the same corners.
TexturePtr roundedTexture(int width, int height, int radius, bool bevel);
/// A plain or rounded panel. Rounded ones show a picture of their size.
Image& panel(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, const Color& color,
             int radius = 24, bool bevel = false);
/// A full-screen dimmer that swallows taps (a panel's background).
Image& dimmer(Scene& scene, GameObject& parent, std::string name, const Color& color = palette::kDim);

/// A text; `size` is the box, `fontSize` the line height, both reference pixels.
Label& text(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, std::string value,
            float fontSize, const Color& color = palette::kInk, TextAlignH align = TextAlignH::Center);

/// A rounded button with a caption; the button and its picture carry the "Button" tag.
Button& button(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size,
               std::string caption, const Color& color, float fontSize = 40.0f,
               const Color& captionColor = palette::kWhite);
/// The caption label of a button made by button().
Label* caption(Button& b);

/// A horizontal slider: a track, a fill up to the value and (when `handle`) a round knob.
Slider& slider(Scene& scene, GameObject& parent, std::string name, Vec2 anchor, Vec2 pos, Vec2 size, float minValue,
               float maxValue, float value, const Color& fillColor, bool handle = true);

/// A menu panel: a full-screen dimmer named `name` (stored in `*field`) with a card of `size`
/// (at most 940 high) centred above the banner strip, and a title band from the system table;
/// returns the card.
GameObject& modal(Scene& scene, GameObject& canvas, const char* name, Vec2 size, const char* titleKey,
                  GameObject** field);
/// The "Close" button at the bottom of a card, named after its handler; Escape presses it.
Button& closeButton(Scene& scene, GameObject& card, const char* handler);

/// Tags `obj` and everything below it that takes pointer hits with "Button".
void tagHittable(GameObject& obj);

}  // namespace shelf::booth::ui

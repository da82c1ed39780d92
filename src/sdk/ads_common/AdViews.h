#pragma once
// What the advert networks draw over the game: house adverts of our own festival (a picture
// and a line of copy), as a banner strip or a full-screen advert with its countdown and close
// control, and network A's consent form. Everything sits on one overlay canvas above every
// canvas of the game, so it covers the game and takes its taps. Texts come from the system
// string table (the "Ad-" keys); controls carry the "Button" tag like the game's own.
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace shelf {
class Button;
class GameObject;
class Label;
class Scene;
}  // namespace shelf

namespace shelf::sdk {

/// Number of house adverts; a load picks one of them.
inline constexpr int kHouseAdverts = 3;

/// The overlay canvas ("AdOverlay"), made on first use.
GameObject& adCanvas(Scene& scene);

/// A banner of `size` reference pixels placed at `anchor` of the screen (its pivot there too,
/// so it sits inside the edge), showing house advert `creative`.
GameObject& makeBanner(Scene& scene, std::string name, Vec2 anchor, Vec2 size, int creative);

struct FullScreenAdView {
  GameObject* root = nullptr;
  Label* countDown = nullptr;  ///< seconds left ("adCountDownText")
  Label* caption = nullptr;    ///< what the countdown is counting to, or that the reward is earned
  Button* close = nullptr;     ///< "adCloseButton"
  Button* skip = nullptr;      ///< "adSkipButton" (network B only)
};
/// A full-screen advert showing house advert `creative`, with a skip control when `skippable`.
FullScreenAdView makeFullScreenAd(Scene& scene, std::string name, int creative, bool skippable);

struct ConsentFormView {
  GameObject* root = nullptr;
  Button* agree = nullptr;    ///< "consentAgreeButton"
  Button* decline = nullptr;  ///< "consentDeclineButton"
};
/// The consent form of network A.
ConsentFormView makeConsentForm(Scene& scene);

/// The picture of house advert `creative` (drawn once, kept for the run).
TexturePtr houseAdPicture(int creative);
/// The copy line of house advert `creative` in the current language.
std::string houseAdCopy(int creative);
/// A text of the system string table in the current language.
std::string adText(std::string_view key);

}  // namespace shelf::sdk

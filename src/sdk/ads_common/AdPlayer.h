#pragma once
// A full-screen advert while it shows: counts its length down on the screen, says when the
// reward is earned, and reports the player's close (early or at the end) and skip. It lives on
// the advert's root object and goes with it.
#include <functional>

#include "engine/core/Component.h"
#include "sdk/ads_common/AdViews.h"

namespace shelf::sdk {

class AdPlayer : public Component {
 public:
  /// The controls and labels it drives, made by makeFullScreenAd.
  FullScreenAdView view;
  /// Seconds until the reward is earned.
  double remaining = 0.0;
  /// When true the close control appears only once the advert has run to its end (the skip
  /// control stands in for it until then).
  bool closeOnlyAtEnd = false;

  std::function<void()> onEarned;   ///< the advert ran to its end
  std::function<void()> onClosed;   ///< the player closed it; `earned()` says whether it had ended
  std::function<void()> onSkipped;  ///< the player skipped it before its end

  bool earned() const { return m_earned; }
  /// Closes or skips as the player would (the controls call these).
  void close();
  void skip();

  void onStart() override;
  void update(float dt) override;

 private:
  void showState();
  bool m_earned = false;
  bool m_done = false;
};

}  // namespace shelf::sdk

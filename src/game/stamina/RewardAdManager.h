#pragma once
// Rewards earned by watching adverts: the bullet refill (half the capacity) and the ten-minute
// EXP/point boost. It offers them, asks for confirmation, has the advert shown, grants the
// reward when the advert is over and runs the boost timer. The boost's end is a server-clock
// second in the save, so a boost goes on across restarts; the boost button shows what is left.
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/StaticState.h"
#include "engine/routine/Routine.h"
#include "game/data/PlayerRecord.h"
#include "game/services/RewardReceiver.h"

namespace shelf {

class AdmobRewardedAd;
class Button;
class GameObject;
class Label;
class MasterData;
class StaminaManager;

class RewardAdManager : public Component, public RewardReceiver {
 public:
  const MasterData* masterData = nullptr;
  /// The rewarded advert that the yes answer shows.
  AdmobRewardedAd* rewardedAds = nullptr;
  StaminaManager* staminaManager = nullptr;
  /// The reward on offer: 0 = bullet refill, 1 = boost; any other value grants nothing.
  int32_t rewardNumber = 0;
  GameObject* confirmAdShowPanel = nullptr;
  Label* confirmAdShowText = nullptr;
  GameObject* getRewardPanel = nullptr;
  Label* getRewardText = nullptr;
  /// Bullets the refill gives: half the capacity (truncated) when it was offered.
  int32_t amountOfRecovery = 0;
  /// Interactable only while no boost runs and the boost state is known.
  Button* adBoostButton = nullptr;
  /// Boost length, seconds.
  const int32_t boostingTime = 600;
  /// A boost runs: awards pay twice the EXP and four times the base points.
  static inline bool isBoosting = false;
  /// Server-clock second at which the boost ends.
  static inline const std::string BOOST_END_TIME_KEY{PlayerRecord::kBoostEndTime};
  /// Back to the state of a fresh program (whenever a scene is built).
  static void resetClassState() { isBoosting = false; }
  /// Boost end as last read from the save.
  int32_t timeToEndBoosting = 0;
  /// Seconds of boost left, counted down each frame.
  float boostingRemainingTime = 0.0f;
  /// The boost button's label: idle text, "Loading", or what is left.
  Label* adBoostButtonText = nullptr;

  /// Offers the bullet refill.
  void PushRecoveryAdButton();
  /// Offers the boost.
  void PushBoostAdButton();
  /// The offer's answer: 0 yes, 1 no; anything else leaves the offer open.
  void PushConfirmAdYesOrNoButton(int buttonNumber);
  /// Closes the reward notice.
  void PushOKButton();
  /// Grants the reward on offer (the advert is over, or test mode).
  void GetReward() override;
  /// Starts a boost of boostingTime from the server clock (waits for the clock).
  Routine SetBoostTimer();
  /// Reads the stored boost end against the server clock: resumes a running boost, or idles.
  Routine CheckIsBoosting();

  void onStart() override;
  void update(float dt) override;
  void onAppPause(bool paused) override;

  /// The boost button's text while `remaining` seconds are left: "<Boosting>\nm:ss".
  static std::string boostLabel(const std::string& boosting, float remaining);

 private:
  void playSE(const AudioClipPtr& clip) const;
  std::string text(const char* key) const;

  // In the header, so that every program touching the class-wide state also resets it.
  static inline const bool classStateResets = registerStaticReset(resetClassState);
};

}  // namespace shelf

#pragma once
// The bullet counter. Bullets refill one per interval of the realtime service's clock; the only
// stored value is the server-clock second at which they are full again, and the count is
// always recomputed from it, the clock and the capacity of the player's level.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/StaticState.h"
#include "engine/routine/Routine.h"
#include "game/data/PlayerRecord.h"

namespace shelf {

class Button;
class BulletButtonGate;
class GameObject;
class Label;
class Entity_PlayerStatus;
class LocalPushNotificationManager;
class MasterData;

class StaminaManager : public Component {
 public:
  /// Last server time read, whole service seconds; 0 while the clock is not available.
  static inline int32_t currentServerTime = 0;
  /// Bullets as last computed (for an instant above the capacity inside IncreaseStamina).
  static inline int32_t amountOfCurrentStamina = 0;
  /// Bullet capacity of the current player level.
  static inline int32_t amountOfMaxStamina = 0;
  /// Back to the state of a fresh program (whenever a scene is built).
  static void resetClassState();
  /// Preference key of the full-recovery time (the counter keeps its own copy of the text).
  static constexpr const char* FULL_RECOVERY_TIME_KEY = PlayerRecord::kFullRecoveryTime.data();

  const MasterData* masterData = nullptr;
  /// Full-recovery time as last read from the store, server-clock seconds.
  int32_t timeToFullRecovery = 0;
  /// Seconds per bullet.
  const int32_t recoveryInterval = 60;
  const Entity_PlayerStatus* entity_PlayerStatus = nullptr;
  std::string PLAYER_LEVEL_KEY{PlayerRecord::kPlayerLevel};
  /// "current / max".
  Label* bulletCountText = nullptr;
  bool isStartCountDown = false;
  /// Seconds left in the running countdown.
  float countDownTime = 0.0f;
  Label* countDownTimerText = nullptr;
  /// Container of the countdown, shown only while counting down.
  GameObject* countDownText = nullptr;
  /// Connection-error message, shown while the server time is unavailable.
  GameObject* errorMessage = nullptr;
  Button* bulletButton = nullptr;
  /// The game controller (it re-checks the gun button when the count changes).
  BulletButtonGate* gameManager = nullptr;
  LocalPushNotificationManager* localPushNotificationManager = nullptr;

  /// Spends `decreaseStamina` bullets (one trigger release) by moving the full-recovery time later.
  void DecreaseStamina(int decreaseStamina);
  /// Gives `amountOfRecovery` bullets back by moving the full-recovery time earlier.
  void IncreaseStamina(int amountOfRecovery);
  /// Starts the per-bullet countdown from timeToFullRecovery and currentServerTime.
  void StartCountDown();
  /// Asks for the bullets-full and one-day notifications (the app goes to the background).
  void SetPushNotification();
  /// Refreshes currentServerTime for other components, retrying each second while it reads 0.
  static Routine GetServerTime();

  /// The service connected to its master server.
  void OnConnectedToMaster();
  /// The service dropped or could not connect; `cause` is only for the log.
  void OnDisconnectedFromServer(std::string cause);

  void onStart() override;
  void update(float dt) override;
  void onAppPause(bool paused) override;
  void onDestroy() override;

  /// The countdown text: whole seconds, halves away from zero, from the value's first seven
  /// significant digits (what the phone's "{0:0}" shows for a float).
  static std::string formatCountDown(float seconds);

  /// How long the counter waits for a first synchronisation (or a new one after a drop) before
  /// it shows the error message, whatever the client has reported by then: a time server that
  /// never answers or a name that takes long to fail must not leave the player on "Loading".
  static constexpr float kClockGraceSeconds = 3.0f;

 private:
  // In the header, so that every program touching the class-wide state also resets it.
  static inline const bool classStateResets = registerStaticReset(resetClassState);
  Routine GetCurrentStamina();
  int32_t maxBulletCountForStoredLevel() const;
  void hideCountDown();
  void showCountText();
  /// True while the client holds a synchronised clock (connected, or serving its anchor).
  static bool synchronised();

  float m_unsyncedFor = 0.0f;  // seconds since the clock was last known to be synchronised
  int32_t m_loggedCount = -1, m_loggedMax = -1;  // the count the progress log last wrote
};

}  // namespace shelf

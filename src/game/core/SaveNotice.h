#pragma once
// The save's two notices at the top of the HUD. One says progress is not being kept: shown
// while the preference store cannot save (a read-only folder, a full disk, odd files beside the
// save), hidden again once it can. The other says the save found at start was damaged and has
// been put aside: shown from the start until the player closes it, readies the gun or a while
// has passed. They share the place, so the lasting one waits while the other is up.
#include "engine/core/Component.h"

namespace shelf {

class GameObject;

class SaveNotice : public Component {
 public:
  /// The notice panel (the booth sets it); its text is the system-table entry "Error-SaveNotKept".
  GameObject* notice = nullptr;
  /// The damaged-save notice with its OK button; its text is the entry "Error-SaveDamaged".
  GameObject* damagedNotice = nullptr;
  /// The HUD group, hidden while aiming: readying the gun closes the damaged-save notice.
  GameObject* hud = nullptr;
  /// How long the damaged-save notice stays up unless closed, in seconds.
  static constexpr float kDamagedShownFor = 30.0f;

  void onStart() override;
  void update(float dt) override;

  /// The damaged-save notice's OK button.
  void PushDamagedNoticeOkButton();

 private:
  void show();
  void closeDamaged(const char* why);
  bool m_shown = false;
  float m_damagedLeft = 0.0f;  // > 0 while the damaged-save notice is up
};

}  // namespace shelf

#pragma once
// The notice that progress is not being kept: shown while the preference store cannot save (a
// read-only folder, a full disk, odd files beside the save), hidden again once it can.
#include "engine/core/Component.h"

namespace shelf {

class GameObject;

class SaveNotice : public Component {
 public:
  /// The notice panel (the booth sets it); its text is the system-table entry "Error-SaveNotKept".
  GameObject* notice = nullptr;

  void onStart() override;
  void update(float dt) override;

 private:
  void show();
  bool m_shown = false;
};

}  // namespace shelf

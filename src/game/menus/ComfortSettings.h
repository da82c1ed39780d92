#pragma once
// The settings panel's two comfort rows: reduced motion (on / off) and the text size (100 %,
// 125 %, 150 %). Each press stores its key at once and applies it to the engine
// (Accessibility); at creation the stored values are applied, an absent ReducedMotion following
// the system's own preference.
#include "engine/core/Component.h"

namespace shelf {

class Label;

class ComfortSettings : public Component {
 public:
  /// The captions of the two buttons, showing the current choice.
  Label* reducedMotionText = nullptr;
  Label* textSizeText = nullptr;

  /// Handler of the reduced-motion button: on becomes off and off on.
  void PushReducedMotionButton();
  /// Handler of the text-size button: the next size, after the largest the smallest.
  void PushTextSizeButton();

  /// Reads the stored settings into the engine (also done at creation).
  void Load();

  void onCreate() override;

 private:
  void Show();
};

}  // namespace shelf

#pragma once
// The real booth with a save prepared before it starts (terms already agreed), and the panels
// driven the way a player's taps drive them: Button::click, which ignores a button that is
// hidden or not interactable.
#include <functional>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/scene/BoothFixture.h"

namespace shelf::test {

class MenuTest : public BoothTest {
 protected:
  /// Stores `ints` (key, value) as a player's save, then builds and starts the booth.
  void start(std::initializer_list<std::pair<const char*, int>> ints = {}) {
    prefs->setInt("IsCheckTerms", 1);
    for (const auto& [key, value] : ints) prefs->setInt(key, value);
    prefs->save();
    build();
    frame();
  }
  Button& buttonOf(const std::string& name) const {
    Button* b = object(name).getComponent<Button>();
    if (!b) ADD_FAILURE() << name << " has no button";
    return *b;
  }
  /// A tap on `name`; false (and nothing happens) if it is hidden or not interactable.
  bool tap(const std::string& name) {
    Button& b = buttonOf(name);
    const bool pressable = b.gameObject().activeInHierarchy() && b.interactable();
    b.click();
    frame();
    return pressable;
  }
  std::string textOf(const std::string& name) const {
    Label* l = object(name).getComponent<Label>();
    return l ? l->text : "(no label)";
  }
  /// The text of the first label below `name` (a button's caption).
  std::string captionOf(const std::string& name) const {
    Label* l = object(name).getComponentInChildren<Label>(true);
    return l ? l->text : "(no label)";
  }
  bool shown(const std::string& name) const { return object(name).activeInHierarchy(); }
  bool pressable(const std::string& name) const { return shown(name) && buttonOf(name).interactable(); }
  AudioProbe& probe() { return scene->system<AudioSystem>().probe(); }
};

}  // namespace shelf::test

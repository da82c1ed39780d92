/*
 * Keeps two comfort settings in step across the preferences store, the engine's Accessibility
 * state and the button captions. Load carries stored values into the engine, while each push
 * handler starts from the engine's current value, applies the new one and saves it. Both routes
 * end in Show, which reads Accessibility rather than the store, so a value has to be applied
 * before the captions are refreshed.
 */
#include "game/menus/ComfortSettings.h"

#include <cmath>
#include <string>

#include "engine/core/Accessibility.h"
#include "engine/core/Log.h"
#include "engine/data/Localization.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Label.h"
#include "game/data/PlayerRecord.h"

namespace shelf {
namespace {

// The offered size nearest a stored one: a hand-edited 1.3 reads as 1.25.
size_t nearestTextScale(float stored) {
  // The comparison is strict, so a value halfway between two sizes keeps the earlier entry, and a
  // NaN keeps the first.
  size_t best = 0;
  for (size_t i = 1; i < std::size(Accessibility::kTextScales); ++i)
    if (std::abs(Accessibility::kTextScales[i] - stored) < std::abs(Accessibility::kTextScales[best] - stored))
      best = i;
  return best;
}

}  // namespace

SHELF_LOOKS_UP("SystemStringTable", "Setting-On", "Setting-Off");

void ComfortSettings::onCreate() { Load(); }

void ComfortSettings::Load() {
  PrefsStore& prefs = PrefsStore::current();
  // -1 marks an absent key; any negative value therefore follows the system preference.
  const int motion = prefs.getInt(PlayerRecord::kReducedMotion, -1);
  Accessibility::setReducedMotion(motion < 0 ? Accessibility::systemReducedMotion() : motion != 0);
  const float stored = prefs.getFloat(PlayerRecord::kTextScale, 1.0f);
  Accessibility::setTextScale(Accessibility::kTextScales[nearestTextScale(stored)]);
  Show();
}

void ComfortSettings::PushReducedMotionButton() {
  const bool on = !Accessibility::reducedMotion();
  Accessibility::setReducedMotion(on);
  PrefsStore& prefs = PrefsStore::current();
  prefs.setInt(PlayerRecord::kReducedMotion, on ? 1 : 0);
  prefs.save();
  logInfo("reduced motion {}", on ? "on" : "off");
  Show();
}

void ComfortSettings::PushTextSizeButton() {
  // The remainder wraps the index: with three sizes, index 2 gives (2 + 1) % 3 = 0.
  const size_t next = (nearestTextScale(Accessibility::textScale()) + 1) % std::size(Accessibility::kTextScales);
  const float scale = Accessibility::kTextScales[next];
  Accessibility::setTextScale(scale);
  PrefsStore& prefs = PrefsStore::current();
  prefs.setFloat(PlayerRecord::kTextScale, scale);
  prefs.save();
  logInfo("text size {}%", int(std::lround(scale * 100.0f)));
  Show();
}

void ComfortSettings::Show() {
  // Words and a mark, not a colour, say which way the switch stands.
  if (reducedMotionText)
    reducedMotionText->text = Localization::current().get("SystemStringTable", Accessibility::reducedMotion() ? "Setting-On" : "Setting-Off");
  if (textSizeText) textSizeText->text = std::to_string(int(std::lround(Accessibility::textScale() * 100.0f))) + " %";
}

}  // namespace shelf

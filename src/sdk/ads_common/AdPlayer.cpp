/*
 * Runs a showing as a small state machine: update counts the time down until the reward is earned,
 * showState redraws the controls from the two flags, and close or skip ends the showing. Once it
 * has ended, the clock and both controls do nothing.
 */
#include "sdk/ads_common/AdPlayer.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace shelf::sdk {

void AdPlayer::onStart() {
  if (view.close) view.close->onClick.addListener([this] { close(); });
  if (view.skip) view.skip->onClick.addListener([this] { skip(); });
  showState();
}

void AdPlayer::update(float dt) {
  if (m_done || m_earned) return;
  remaining -= dt;
  if (remaining <= 0.0) {
    remaining = 0.0;
    // Set before onEarned runs, so a handler that asks earned() gets true, and later frames return
    // early instead of earning again.
    m_earned = true;
    if (onEarned) onEarned();
  }
  showState();
}

void AdPlayer::showState() {
  // Rounded up, so 9.2 seconds show as 10; the small subtraction keeps a rounding residue such as
  // 3.0000001 from showing as 4.
  if (view.countDown) view.countDown->text = m_earned ? "" : fmt::format("{}", int(std::ceil(remaining - 1e-6)));
  if (view.caption) {
    view.caption->text = adText(m_earned ? "Ad-RewardEarned" : "Ad-RewardIn");
    // Counting: the caption stands before the seconds; earned: it has the strip to itself.
    view.caption->alignH = m_earned ? TextAlignH::Center : TextAlignH::Right;
    if (auto* rt = view.caption->rectTransform()) {
      rt->anchoredPosition = m_earned ? Vec2(0) : Vec2(-60, 0);
      rt->sizeDelta = m_earned ? Vec2(720, 90) : Vec2(600, 90);
    }
  }
  if (view.close) view.close->gameObject().setActive(!closeOnlyAtEnd || m_earned);
  if (view.skip) view.skip->gameObject().setActive(!m_earned);
}

void AdPlayer::close() {
  if (m_done) return;
  // Set before the callback, so a second tap cannot report the close twice.
  m_done = true;
  scene().destroy(gameObject());
  if (onClosed) onClosed();
}

void AdPlayer::skip() {
  if (m_done || m_earned) return;
  m_done = true;
  scene().destroy(gameObject());
  if (onSkipped) onSkipped();
}

}  // namespace shelf::sdk

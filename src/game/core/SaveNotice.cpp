/*
 * Keeps two panels in step with the preference store by asking it again on each update. onStart
 * may raise the damaged-save panel and start its countdown; the timeout, aiming and the OK button
 * all end it through closeDamaged. show alone raises the lasting panel and holds it back while
 * m_damagedLeft is above zero, so that timer must be changed before show is called.
 */
#include "game/core/SaveNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Host.h"
#include "engine/prefs/PrefsStore.h"

namespace shelf {

void SaveNotice::onStart() {
  if (notice) notice->setActive(false);
  if (damagedNotice) damagedNotice->setActive(false);
  // The browser's page says it already, over the game.
  const std::string& damage = PrefsStore::current().damage();
  if (damagedNotice && !damage.empty() && !host::tellsOfDamagedSave()) {
    damagedNotice->setActive(true);
    m_damagedLeft = kDamagedShownFor;
    logWarn("save notice shown: the save was damaged and put aside ({})", damage);
  }
  show();
}

void SaveNotice::update(float dt) {
  if (m_damagedLeft > 0.0f) {
    m_damagedLeft -= dt;
    if (hud && !hud->activeSelf()) closeDamaged("the gun was readied");
    else if (m_damagedLeft <= 0.0f) closeDamaged("its time is up");
  }
  show();
}

void SaveNotice::PushDamagedNoticeOkButton() { closeDamaged("closed by the player"); }

void SaveNotice::closeDamaged(const char* why) {
  // On a timeout the countdown is already at or below zero, so the panel's active state is what
  // lets the close go through.
  if (m_damagedLeft <= 0.0f && !(damagedNotice && damagedNotice->activeSelf())) return;
  m_damagedLeft = 0.0f;
  if (damagedNotice) damagedNotice->setActive(false);
  logInfo("damaged-save notice hidden: {}", why);
  show();
}

void SaveNotice::show() {
  const std::string& problem = PrefsStore::current().saveProblem();
  const bool failing = !problem.empty();
  const bool visible = failing && m_damagedLeft <= 0.0f;
  if (visible == m_shown) return;
  m_shown = visible;
  if (notice) notice->setActive(visible);
  if (visible) logWarn("save notice shown: progress is not being kept ({})", problem);
  else if (!failing) logInfo("save notice hidden: saving works again");
}

}  // namespace shelf

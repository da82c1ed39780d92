#include "game/core/SaveNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace shelf {

void SaveNotice::onStart() {
  if (notice) notice->setActive(false);
  show();
}

void SaveNotice::update(float /*dt*/) { show(); }

void SaveNotice::show() {
  const std::string& problem = PrefsStore::current().saveProblem();
  const bool failing = !problem.empty();
  if (failing == m_shown) return;
  m_shown = failing;
  if (notice) notice->setActive(failing);
  if (failing) logWarn("save notice shown: progress is not being kept ({})", problem);
  else logInfo("save notice hidden: saving works again");
}

}  // namespace shelf

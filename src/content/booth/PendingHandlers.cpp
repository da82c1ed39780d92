#include "content/booth/PendingHandlers.h"

#include "game/core/GameManager.h"
#include "game/stamina/RewardAdManager.h"

namespace shelf::booth {

// Whether Class has a member named Handler, asked so that a missing one is false, not an error.
#define SHELF_PENDING(object, Class, Handler) \
  PendingHandler{object, #Class "::" #Handler, []<typename C = Class>() { return requires { &C::Handler; }; }()}

const std::vector<PendingHandler>& pendingHandlers() {
  static const std::vector<PendingHandler> list = {
      SHELF_PENDING("showAdButton", RewardAdManager, PushRecoveryAdButton),
      SHELF_PENDING("adBoostButton", RewardAdManager, PushBoostAdButton),
  };
  return list;
}

#undef SHELF_PENDING

}  // namespace shelf::booth

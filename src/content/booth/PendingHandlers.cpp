#include "content/booth/PendingHandlers.h"

#include "game/core/GameManager.h"

namespace shelf::booth {

// Whether Class has a member named Handler, asked so that a missing one is false, not an error.
#define SHELF_PENDING(object, Class, Handler) \
  PendingHandler{object, #Class "::" #Handler, []<typename C = Class>() { return requires { &C::Handler; }; }()}

const std::vector<PendingHandler>& pendingHandlers() {
  // Every control of the booth has its handler now; a control made before its handler is
  // listed here with SHELF_PENDING(object, Class, Handler).
  static const std::vector<PendingHandler> list = {};
  return list;
}

#undef SHELF_PENDING

}  // namespace shelf::booth

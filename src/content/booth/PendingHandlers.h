#pragma once
// The booth's buttons and sliders whose handlers the game does not have yet. They are made
// and shown but do nothing when pressed. Each entry goes when its handler lands: bind the
// button where it is made (onClick<&Class::Handler>) and delete its line in
// PendingHandlers.cpp; a test fails while a listed handler exists.
#include <string_view>
#include <vector>

namespace shelf::booth {

struct PendingHandler {
  std::string_view object;   ///< the button's (or slider's) object name in the booth
  std::string_view handler;  ///< "Class::Handler"
  bool exists;               ///< the class has the handler already (the entry is stale)
};

const std::vector<PendingHandler>& pendingHandlers();

}  // namespace shelf::booth

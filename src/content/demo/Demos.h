#pragma once
// Demo scenes opened with `shelfshot --demo NAME` instead of the booth.
#include <string>
#include <vector>

namespace shelf {

class Scene;

/// Names that --demo accepts.
std::vector<std::string> demoNames();
/// Builds the named demo into `scene`; false if there is no demo of that name.
bool buildDemo(const std::string& name, Scene& scene);

}  // namespace shelf

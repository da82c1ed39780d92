#pragma once
// A script (see README) that plays the booth from the command line: a turn every 3 s, ready the
// gun, drag to aim along the middle shelf and release to fire, the respawn every fourth turn.
#include <filesystem>
#include <fstream>

namespace shelf::bench {

inline void writeShotScript(const std::filesystem::path& file, int turns) {
  std::ofstream out(file);
  out << "# a turn every 3 s: ready, aim, fire; the respawn every fourth\nwait 0.5\n";
  for (int t = 0; t < turns; ++t) {
    if (t % 4 == 3) {
      out << "tap respawnButton\nwait 2.9\n";
      continue;
    }
    // Canvas pixels: a drag sideways that walks the aim along the shelf, turn by turn.
    const int x = 760 + 80 * (t % 6);
    out << "tap bulletButton\nwait 1.1\ndrag 960 540 " << x << " 470 0.3\nrelease\nwait 1.5\n";
  }
}

}  // namespace shelf::bench

#pragma once
// Where the assets are: by default the "assets" directory beside the executable (so the game
// starts from any working directory); --assets DIR points at another copy.
#include <filesystem>
#include <string>
#include <string_view>

namespace shelf {

class Assets {
 public:
  /// The current assets directory (absolute).
  static const std::filesystem::path& root();
  /// Uses `dir` from now on (made absolute against the working directory).
  static void setRoot(const std::filesystem::path& dir);
  /// "<directory of the running executable>/assets", found through /proc/self/exe.
  static std::filesystem::path defaultRoot();
  /// root() / relative.
  static std::filesystem::path path(std::string_view relative);
  /// A web address for a setting: http(s) and file URLs stay as they are; anything else is a
  /// path under the assets directory and becomes a file:// URL.
  static std::string resolveUrl(std::string_view urlOrPath);
};

}  // namespace shelf

/*
 * Locates the asset directory and turns asset names into URLs. The root starts as a platform
 * default and can be replaced; later lookups use the new one. Relative names are joined to it,
 * normalised and percent-encoded, while complete URLs pass through unchanged.
 */
#include "engine/data/Assets.h"

#include <unistd.h>

#include <climits>

#include "engine/core/Log.h"

namespace shelf {
namespace {

std::filesystem::path& rootSlot() {
  static std::filesystem::path root = Assets::defaultRoot();
  return root;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Percent-encodes what a file URL cannot carry literally; keeps '/', unreserved bytes and UTF-8.
std::string encodePath(const std::string& path) {
  std::string out;
  // Unsigned, so UTF-8 bytes compare as 0x80 and above instead of negative.
  for (const unsigned char c : path) {
    const bool plain = c >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      // A space becomes %20, and a literal % becomes %25, so the input must be a raw path, not an
      // encoded one.
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

}  // namespace

std::filesystem::path Assets::defaultRoot() {
#ifdef __EMSCRIPTEN__
  return "/assets";  // the page's packed assets
#else
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) {
    logError("Assets: cannot read /proc/self/exe; looking for assets in the working directory");
    return std::filesystem::absolute("assets");
  }
  // readlink adds no terminator, so n sets the length. An executable at /opt/game/app gives
  // /opt/game/assets.
  return std::filesystem::path(std::string(buf, static_cast<size_t>(n))).parent_path() / "assets";
#endif
}

const std::filesystem::path& Assets::root() { return rootSlot(); }

void Assets::setRoot(const std::filesystem::path& dir) {
  rootSlot() = std::filesystem::absolute(dir).lexically_normal();
}

// An absolute argument replaces the root instead of being appended.
std::filesystem::path Assets::path(std::string_view relative) { return root() / std::filesystem::path(relative); }

std::string Assets::resolveUrl(std::string_view urlOrPath) {
  if (startsWith(urlOrPath, "http://") || startsWith(urlOrPath, "https://") || startsWith(urlOrPath, "file://")) {
    return std::string(urlOrPath);
  }
  return "file://" + encodePath(path(urlOrPath).lexically_normal().string());
}

}  // namespace shelf

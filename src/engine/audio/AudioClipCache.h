#pragma once
// Decoded clips by file, shared for the whole run. Object templates are rebuilt for every
// clone (a firework each second), so their builders ask here instead of decoding again.
#include <string>

#include "engine/audio/AudioClip.h"

namespace shelf {

class AudioClipCache {
 public:
  /// The clip in `path`, decoded on the first request. Throws AudioLoadError naming the file;
  /// a failed load is not remembered, so a fixed file loads on the next request.
  static AudioClipPtr load(const std::string& path);
  /// Like load(), but a clip not held yet is decoded in the background (see
  /// AudioClip::loadInBackground): what the booth plays, so start-up does not wait for it.
  static AudioClipPtr loadInBackground(const std::string& path);
  /// Forgets every clip (sources that hold one keep it alive).
  static void clear();
  /// Clips held.
  static size_t size();
};

}  // namespace shelf

/*
 * Looks paths up in one mutex-guarded map, so callers asking for the same path string share one
 * clip. load() decodes a miss without the lock, while loadInBackground() keeps it held. A clip
 * that throws leaves the map unchanged.
 */
#include "engine/audio/AudioClipCache.h"

#include <map>
#include <mutex>

namespace shelf {
namespace {
struct Cache {
  std::mutex mutex;
  std::map<std::string, AudioClipPtr, std::less<>> clips;
};
Cache& cache() {
  static Cache c;
  return c;
}
}  // namespace

AudioClipPtr AudioClipCache::load(const std::string& path) {
  Cache& c = cache();
  {
    std::lock_guard lock(c.mutex);
    if (auto it = c.clips.find(path); it != c.clips.end()) return it->second;
  }
  // Decoded outside the lock: the music takes a while and other clips need not wait for it.
  AudioClipPtr clip = AudioClip::load(path);
  std::lock_guard lock(c.mutex);
  // Another thread may have stored this path meanwhile; emplace then keeps its clip and ours is
  // dropped, so both callers get the same one.
  return c.clips.emplace(path, std::move(clip)).first->second;
}

AudioClipPtr AudioClipCache::loadInBackground(const std::string& path) {
  Cache& c = cache();
  std::lock_guard lock(c.mutex);
  if (auto it = c.clips.find(path); it != c.clips.end()) return it->second;
  return c.clips.emplace(path, AudioClip::loadInBackground(path)).first->second;
}

void AudioClipCache::clear() {
  std::lock_guard lock(cache().mutex);
  cache().clips.clear();
}

size_t AudioClipCache::size() {
  std::lock_guard lock(cache().mutex);
  return cache().clips.size();
}

}  // namespace shelf

#pragma once
// Pictures the renderer drew, kept in a folder between runs, so that a returning player's prize
// and weapon pictures come from disk instead of being drawn again (drawing one costs a software
// rasteriser several milliseconds, and the shader variants it needs stay in memory for good).
// Each file holds one picture under the key of everything that went into it (see
// SceneRenderer::pictureKey): a change to a model, a colour, the light, the shaders or the GPU
// misses and the picture is drawn afresh. A file is the RGBA8 pixels, bottom row first, behind a
// small header with the key, the size and a checksum; one that is damaged or cut short is
// reported, removed and drawn again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace shelf {

/// 64-bit FNV-1a over bytes: the same key for the same input on every run and machine.
class Hash64 {
 public:
  Hash64& bytes(const void* data, size_t size);
  template <class T>
  Hash64& value(const T& v) {
    return bytes(&v, sizeof v);
  }
  Hash64& text(std::string_view s) {
    value(s.size());
    return bytes(s.data(), s.size());
  }
  uint64_t get() const { return m_h; }

 private:
  uint64_t m_h = 0xcbf29ce484222325ull;
};

class PictureCache {
 public:
  /// Files this many or more: the oldest go as a new one is kept.
  static constexpr size_t kMaxFiles = 64;

  explicit PictureCache(std::filesystem::path dir);

  /// The pixels kept under `key` at `width` x `height`, into `rgba`. False if there are none;
  /// also (logged, the file removed) if the file is damaged or holds another size or key.
  bool load(uint64_t key, int width, int height, std::vector<uint8_t>& rgba) const;
  /// Keeps `width` x `height` RGBA8 pixels under `key`. False if they cannot be written (the
  /// first failure is logged); a picture that cannot be kept is simply drawn again next time.
  bool store(uint64_t key, int width, int height, const std::vector<uint8_t>& rgba);

  /// The file of `key` (whether or not it exists).
  std::filesystem::path fileFor(uint64_t key) const;

 private:
  void keepNewest() const;

  std::filesystem::path m_dir;
  bool m_reportedWriteFailure = false;
};

}  // namespace shelf

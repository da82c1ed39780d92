// WAV through SDL's reader, which already knows the odd encodings (ADPCM, 24-bit, extensible).
#include <SDL.h>
#include <fmt/format.h>

#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDecode.h"

namespace shelf::audio_detail {
namespace {

// One sample of SDL format `fmt` at `p`, scaled into [-1, 1].
float readSample(const Uint8* p, SDL_AudioFormat fmt) {
  const int bytes = SDL_AUDIO_BITSIZE(fmt) / 8;
  const bool big = SDL_AUDIO_ISBIGENDIAN(fmt);
  uint32_t raw = 0;
  for (int i = 0; i < bytes; ++i) {
    const int shift = big ? (bytes - 1 - i) * 8 : i * 8;
    raw |= static_cast<uint32_t>(p[i]) << shift;
  }
  if (SDL_AUDIO_ISFLOAT(fmt)) {
    float f;
    std::memcpy(&f, &raw, sizeof f);
    return f;
  }
  const int bits = bytes * 8;
  if (!SDL_AUDIO_ISSIGNED(fmt)) raw ^= 1u << (bits - 1);  // unsigned: move zero to the middle
  // Sign-extend to 32 bits, then scale by the full range of that width.
  const int32_t value = static_cast<int32_t>(raw << (32 - bits)) >> (32 - bits);
  return static_cast<float>(value) / static_cast<float>(1u << (bits - 1));
}

}  // namespace

Decoded decodeWav(const std::string& what, const std::vector<unsigned char>& bytes) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length))
    throw AudioLoadError(fmt::format("{}: not a readable WAV file ({})", what, SDL_GetError()));
  Decoded out;
  out.channels = spec.channels;
  out.sampleRate = spec.freq;
  if (out.channels < 1 || out.channels > 2) {
    SDL_FreeWAV(buffer);
    throw AudioLoadError(fmt::format("{}: has {} channels; only mono and stereo are played", what, out.channels));
  }
  const int step = SDL_AUDIO_BITSIZE(spec.format) / 8;
  const size_t count = length / step;
  out.samples.resize(count);
  for (size_t i = 0; i < count; ++i) out.samples[i] = readSample(buffer + i * step, spec.format);
  SDL_FreeWAV(buffer);
  return out;
}

}  // namespace shelf::audio_detail

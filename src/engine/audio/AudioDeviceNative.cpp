#include "engine/audio/AudioDevice.h"

#include <atomic>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/StaticState.h"

namespace shelf {
namespace {
// A machine without sound says so once per run (one scene), not at every attempt to open it.
std::atomic<bool> g_reportedSilent{false};
[[maybe_unused]] const bool kResetReport = registerStaticReset([] { g_reportedSilent = false; });

void reportOnce(const std::string& text) {
  if (!g_reportedSilent.exchange(true)) logWarn("{}", text);
}
}  // namespace

AudioDevice::AudioDevice(AudioMixer& mixer) : m_mixer(mixer) {
  std::string error;
  if (tryOpen(error)) return;
  // No sound card (CI, a server): SDL's dummy driver is never picked on its own, so ask for it,
  // unless the user chose a driver explicitly.
  if (!SDL_getenv("SDL_AUDIODRIVER")) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    std::string dummyError;
    if (tryOpen(dummyError)) {
      reportOnce(fmt::format("audio: no sound device ({}); playing silently", error));
      return;
    }
    error += "; dummy driver: " + dummyError;
  }
  reportOnce(fmt::format("audio: no sound output at all ({}); playing silently", error));
}

AudioDevice::~AudioDevice() {
  if (m_device) SDL_CloseAudioDevice(m_device);  // waits for a running callback
  if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::tryOpen(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kAudioSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioMixer::kOutputChannels;
  want.samples = 512;  // about 11 ms: short enough for a shot to feel instant
  want.callback = &AudioDevice::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No format changes allowed: SDL converts to whatever the hardware wants.
  m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (m_device == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  m_subsystem = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  m_driver = driver ? driver : "";
  logInfo("audio: output on SDL driver \"{}\" at {} Hz", m_driver, have.freq);
  SDL_PauseAudioDevice(m_device, 0);
  return true;
}

void SDLCALL AudioDevice::callback(void* user, Uint8* stream, int bytes) {
  auto* self = static_cast<AudioDevice*>(user);
  const int frames = bytes / static_cast<int>(sizeof(float) * AudioMixer::kOutputChannels);
  self->m_mixer.render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace shelf

// The browser's sound output: an AudioWorklet of the page (web/shell.js) that asks for samples
// as it plays them, about 85 ms ahead; the page answers each ask from the main thread by
// rendering the mixer here. SDL's own browser output is the deprecated ScriptProcessorNode.
// Without AudioWorklet (an old browser, a page not served securely) the game plays silently.
// The JavaScript inside EM_ASM is not C++: the formatter would break it.
// clang-format off
#include <emscripten.h>

#include <atomic>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace shelf {
namespace {
std::atomic<bool> g_reportedSilentWeb{false};
// The samples of the last ask, read by the page straight from the heap.
std::vector<float> g_workletBlock;
}  // namespace

// The page's worklet asks for `frames` more: they are rendered and handed back by address.
extern "C" EMSCRIPTEN_KEEPALIVE float* shelfshot_audio_render(AudioMixer* mixer, int frames) {
  g_workletBlock.resize(size_t(frames) * AudioMixer::kOutputChannels);
  mixer->render(g_workletBlock.data(), frames);
  return g_workletBlock.data();
}

AudioDevice::AudioDevice(AudioMixer& mixer) : m_mixer(mixer) {
  std::string error;
  if (!tryOpen(error) && !g_reportedSilentWeb.exchange(true))
    logWarn("audio: no sound output ({}); playing silently", error);
}

AudioDevice::~AudioDevice() {
  if (m_device) EM_ASM({ if (Module.shelfshotAudioClose) Module.shelfshotAudioClose(); });
}

bool AudioDevice::tryOpen(std::string& error) {
  const int opened = EM_ASM_INT({
    return Module.shelfshotAudioOpen ? Module.shelfshotAudioOpen($0, $1) : 0;
  }, &m_mixer, kAudioSampleRate);
  if (!opened) {
    error = "this browser has no AudioWorklet";
    return false;
  }
  m_device = 1;  // the page's output, not an SDL device
  m_driver = "audioworklet";
  logInfo("audio: output on the page's AudioWorklet at {} Hz", kAudioSampleRate);
  return true;
}

}  // namespace shelf
// clang-format on

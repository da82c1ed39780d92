#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"

namespace shelf {
namespace {
constexpr int kScratchFrames = 4096;
}

AudioSystem::AudioSystem(Output output) {
  if (output == Output::Device) {
    m_device = std::make_unique<AudioDevice>(m_mixer);
    if (!m_device->isOpen()) m_device.reset();
  }
}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::deviceDriven() const { return m_device != nullptr; }

void AudioSystem::input(Scene&) { m_mixer.collect(); }

void AudioSystem::lateUpdate(Scene&, float dt) {
  if (!m_device) advance(dt);
  m_mixer.collect();
}

void AudioSystem::advance(double seconds) {
  if (m_device || !(seconds > 0.0)) return;
  m_pendingFrames += seconds * kAudioSampleRate;
  auto frames = static_cast<long long>(std::floor(m_pendingFrames));
  m_pendingFrames -= static_cast<double>(frames);
  if (m_mixer.activeVoices() == 0) {
    m_mixer.render(nullptr, 0);  // nothing sounds: only take the commands in
    return;
  }
  m_scratch.resize(static_cast<size_t>(kScratchFrames) * AudioMixer::kOutputChannels);
  while (frames > 0) {
    const int n = static_cast<int>(std::min<long long>(frames, kScratchFrames));
    m_mixer.render(m_scratch.data(), n);
    frames -= n;
  }
  m_mixer.collect();
}

}  // namespace shelf

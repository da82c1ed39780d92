/*
 * Drives the scene's mixer from one of two clocks: the device's audio thread once openDevice()
 * succeeds, otherwise lateUpdate(), whose frame time advance() turns into whole audio frames.
 * Those frames are skipped, or rendered in chunks and kept while capture is on. The mixer's
 * collect() runs in both modes, in input() and again in lateUpdate().
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Scene.h"

namespace shelf {
namespace {
constexpr int kScratchFrames = 4096;
}

AudioSystem::AudioSystem(Output output) {
  if (output == Output::Device) openDevice();
}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::openDevice() {
  if (m_device) return true;
  // The audio thread must never wait for a decoder: streams are decoded ahead from now on.
  m_mixer.setDecodeAhead(true);
  auto device = std::make_unique<AudioDevice>(m_mixer);
  if (device->isOpen()) m_device = std::move(device);
  else m_mixer.setDecodeAhead(false);
  return deviceDriven();
}

bool AudioSystem::deviceDriven() const { return m_device != nullptr; }

void AudioSystem::input(Scene&) { m_mixer.collect(); }

void AudioSystem::lateUpdate(Scene&, float dt) {
  if (!m_device) advance(dt);
  m_mixer.collect();
}

void AudioSystem::setCapture(bool on) {
  m_capture = on;
  if (!on) m_captured = {};
}

void AudioSystem::advance(double seconds) {
  // Written as a negation so that NaN is turned away too.
  if (m_device || !(seconds > 0.0)) return;
  // The fraction left by rounding down waits for the next call, so voices do not fall behind game
  // time: 1/144 s at 48 kHz is 333.33 frames, of which 333 run now and 0.33 is kept.
  m_pendingFrames += seconds * kAudioSampleRate;
  auto frames = static_cast<long long>(std::floor(m_pendingFrames));
  m_pendingFrames -= static_cast<double>(frames);
  if (!m_capture) {
    m_mixer.skip(frames);  // nobody hears it: the voices only move on
    m_mixer.collect();
    return;
  }
  m_scratch.resize(static_cast<size_t>(kScratchFrames) * AudioMixer::kOutputChannels);
  while (frames > 0) {
    const int n = static_cast<int>(std::min<long long>(frames, kScratchFrames));
    m_mixer.render(m_scratch.data(), n);
    if (m_capture)
      m_captured.insert(m_captured.end(), m_scratch.begin(),
                        m_scratch.begin() + static_cast<long>(n) * AudioMixer::kOutputChannels);
    frames -= n;
  }
  m_mixer.collect();
}

AudioSystem& startAudioDevice(Scene& scene) {
  AudioSystem& audio = scene.system<AudioSystem>();
  audio.openDevice();
  return audio;
}

}  // namespace shelf

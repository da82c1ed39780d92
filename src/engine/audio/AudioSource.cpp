/*
 * Turns play requests on a scene object into voices on the scene's mixer, all through one bus that
 * carries the source's volume, and notes each accepted play in the probe. The bus is made by the
 * first play that gets past canPlay() and lasts until onDestroy(). Just the set clip's voice is
 * remembered, so setLoop(), stop() and isPlaying() leave one-shots alone, while onDisable()
 * silences both by stopping the whole bus.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace shelf {
namespace {
// std::clamp would let a NaN through, so non-finite input becomes 0; even +infinity gives silence,
// not `hi`.
float sanitise(float v, float hi) { return std::isfinite(v) ? std::clamp(v, 0.0f, hi) : 0.0f; }
}  // namespace

AudioSystem& AudioSource::system() const { return scene().system<AudioSystem>(); }

uint32_t AudioSource::bus() {
  if (m_bus == AudioMixer::kNoBus) m_bus = system().mixer().createBus(m_volume);
  return m_bus;
}

void AudioSource::setVolume(float volume) {
  m_volume = sanitise(volume, 1.0f);
  if (m_bus != AudioMixer::kNoBus) system().mixer().setBusVolume(m_bus, m_volume);
}

void AudioSource::setLoop(bool loop) {
  m_loop = loop;
  if (m_voice) system().mixer().setLoop(m_voice, loop);
}

bool AudioSource::canPlay(const AudioClipPtr& clip) const {
  if (!clip) return false;
  if (!isActiveAndEnabled()) {
    logWarn("audio: \"{}\" not played: the audio source on \"{}\" is inactive", clip->name(), gameObject().name());
    return false;
  }
  return true;
}

void AudioSource::record(const AudioClip& clip, float volume, bool oneShot) const {
  system().probe().record(AudioPlay{gameObject().name(), clip.name(), volume, scene().time(), oneShot});
}

void AudioSource::play() {
  if (!canPlay(m_clip)) return;
  AudioMixer& mixer = system().mixer();
  mixer.stop(m_voice);
  // The scale stays 1.0 because the bus already carries m_volume.
  m_voice = mixer.play(bus(), m_clip, 1.0f, m_loop);
  record(*m_clip, m_volume, false);
}

void AudioSource::stop() {
  if (!m_voice) return;
  system().mixer().stop(m_voice);
  m_voice = {};
}

bool AudioSource::isPlaying() const { return m_voice && system().mixer().isActive(m_voice); }

void AudioSource::playOneShot(const AudioClipPtr& clip, float volumeScale) {
  if (!canPlay(clip)) return;
  const float scale = sanitise(volumeScale, 1e6f);
  system().mixer().play(bus(), clip, scale, false);
  // The mixer gets the scale alone, the probe the product: volume 0.5 at scale 3 is logged as 1.5.
  record(*clip, m_volume * scale, true);
}

void AudioSource::onEnable() {
  if (m_playOnCreate && m_clip) play();
}

void AudioSource::onDisable() {
  // Like a muted speaker being unplugged: nothing of an inactive source keeps sounding.
  if (m_bus != AudioMixer::kNoBus) system().mixer().stopBus(m_bus);
  m_voice = {};
}

void AudioSource::onDestroy() {
  if (m_bus != AudioMixer::kNoBus) system().mixer().destroyBus(m_bus);
  m_bus = AudioMixer::kNoBus;
  m_voice = {};
}

}  // namespace shelf

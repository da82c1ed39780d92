#pragma once
// The scene's audio: the mixer, what drives it, and the probe. With a device, SDL's audio
// thread pulls from the mixer in real time; without one (tests, --headless, no sound card at
// all) the frame loop advances it by each frame's game time, so voices still run out when
// they should and AudioSource::isPlaying stays true to the clip's length.
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioProbe.h"
#include "engine/core/SceneSystem.h"

namespace shelf {

class AudioDevice;

class AudioSystem : public SceneSystem {
 public:
  enum class Output {
    Silent,  ///< no device: the frame loop advances the mixer in game time (the default)
    Device,  ///< the system's sound output; falls back to silent if there is none
  };

  /// Scenes get a silent system on first use; the app adds one with Output::Device.
  explicit AudioSystem(Output output = Output::Silent);
  ~AudioSystem() override;

  AudioMixer& mixer() { return m_mixer; }
  AudioProbe& probe() { return m_probe; }
  /// True when a device's audio thread runs the mixer (the frame loop does not).
  bool deviceDriven() const;

  void input(Scene& scene) override;
  void lateUpdate(Scene& scene, float dt) override;

  /// Advances a frame-driven mixer by `seconds` of audio, rendered and discarded.
  void advance(double seconds);

 private:
  AudioMixer m_mixer;
  AudioProbe m_probe;
  std::unique_ptr<AudioDevice> m_device;  // after the mixer: closed before it goes away
  double m_pendingFrames = 0.0;
  std::vector<float> m_scratch;
};

}  // namespace shelf

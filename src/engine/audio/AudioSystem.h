#pragma once
// The scene's audio: the mixer, what drives it, and the probe. With a device, SDL's audio
// thread pulls from the mixer in real time; without one (tests, no sound card at all) the
// frame loop advances it by each frame's game time, so voices still run out when they should
// and AudioSource::isPlaying stays true to the clip's length.
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioProbe.h"
#include "engine/core/SceneSystem.h"

namespace shelf {

class AudioDevice;
class Scene;

class AudioSystem : public SceneSystem {
 public:
  enum class Output {
    Silent,  ///< no device: the frame loop advances the mixer in game time (the default)
    Device,  ///< the system's sound output; falls back to silent if there is none
  };

  /// Scenes get a silent system on first use; the app switches it to the device.
  explicit AudioSystem(Output output = Output::Silent);
  ~AudioSystem() override;

  /// Hands the mixer to the system's sound output (SDL_AUDIODRIVER picks the driver; with
  /// no device at all it says so once and stays frame-driven). Returns deviceDriven().
  bool openDevice();
  AudioMixer& mixer() { return m_mixer; }
  AudioProbe& probe() { return m_probe; }
  /// True when a device's audio thread runs the mixer (the frame loop does not).
  bool deviceDriven() const;

  void input(Scene& scene) override;
  void lateUpdate(Scene& scene, float dt) override;

  /// Advances a frame-driven mixer by `seconds` of audio: its voices move on (nothing is mixed),
  /// or, captured (see setCapture), it is rendered.
  void advance(double seconds);
  /// Keeps what a frame-driven mixer renders from now on (interleaved stereo, 48 kHz), so
  /// tests can check what was actually heard. Turning it off drops the kept audio.
  void setCapture(bool on);
  const std::vector<float>& captured() const { return m_captured; }

 private:
  AudioMixer m_mixer;
  AudioProbe m_probe;
  std::unique_ptr<AudioDevice> m_device;  // after the mixer: closed before it goes away
  double m_pendingFrames = 0.0;
  std::vector<float> m_scratch;
  bool m_capture = false;
  std::vector<float> m_captured;
};

/// The scene's audio system, switched to the system's sound output: what the app calls once
/// after building the scene. A machine without sound plays silently (logged once).
AudioSystem& startAudioDevice(Scene& scene);

}  // namespace shelf

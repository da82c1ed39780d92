#pragma once
// A sound outlet on a scene object: one set clip that play() starts (optionally looping, and
// optionally when the object becomes active), plus any number of one-shots on top. The
// source's volume scales everything it plays, including what is already sounding.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace shelf {

class AudioSystem;

class AudioSource : public Component {
 public:
  AudioSource() = default;

  void setClip(AudioClipPtr clip) { m_clip = std::move(clip); }
  const AudioClipPtr& clip() const { return m_clip; }
  /// Linear volume, clamped to [0, 1]; applies at once to what the source is playing.
  void setVolume(float volume);
  float volume() const { return m_volume; }
  /// Whether play() repeats the clip; applies at once to a clip already playing.
  void setLoop(bool loop);
  bool loop() const { return m_loop; }
  /// Whether the set clip starts by itself each time the source becomes active.
  void setPlayOnCreate(bool on) { m_playOnCreate = on; }
  bool playOnCreate() const { return m_playOnCreate; }

  /// Starts the set clip from its beginning (restarting it if it plays); no clip, no sound.
  void play();
  /// Stops the set clip; one-shots already sounding play out.
  void stop();
  /// True while the set clip sounds (one-shots do not count).
  bool isPlaying() const;
  /// Plays `clip` once on top of whatever the source plays, at volume() × `volumeScale`.
  void playOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  AudioSystem& system() const;
  uint32_t bus();
  bool canPlay(const AudioClipPtr& clip) const;
  void record(const AudioClip& clip, float volume, bool oneShot) const;

  AudioClipPtr m_clip;
  float m_volume = 1.0f;
  bool m_loop = false;
  bool m_playOnCreate = false;
  uint32_t m_bus = AudioMixer::kNoBus;
  VoiceId m_voice;
};

}  // namespace shelf

#pragma once
// The system's sound output, fed by an AudioMixer from SDL's audio thread (in the browser, from
// the page's AudioWorklet as it asks: AudioDeviceWeb.cpp). Opening never
// fails the game: without a usable device it falls back to SDL's dummy driver (which still
// runs the mixer in real time), and failing that reports itself closed so the caller drives
// the mixer from the frame loop.
#include <SDL.h>

#include <string>

namespace shelf {

class AudioMixer;

class AudioDevice {
 public:
  /// Opens 48 kHz stereo float output that pulls from `mixer`; see isOpen().
  explicit AudioDevice(AudioMixer& mixer);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// True when SDL's audio thread is running the mixer.
  bool isOpen() const { return m_device != 0; }
  /// The SDL driver in use ("pulseaudio", "alsa", "dummy", "disk"...), empty when closed.
  const std::string& driver() const { return m_driver; }

 private:
  bool tryOpen(std::string& error);
  static void SDLCALL callback(void* user, Uint8* stream, int bytes);

  AudioMixer& m_mixer;
  SDL_AudioDeviceID m_device = 0;
  bool m_subsystem = false;
  std::string m_driver;
};

}  // namespace shelf

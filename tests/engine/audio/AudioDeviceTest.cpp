#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTestClips.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/TempDir.h"
#include "support/WaitFor.h"

namespace shelf {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_old) setenv(m_name, m_old->c_str(), 1);
    else unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// SDL's disk driver is a real output device that writes what it is fed to a file, so this is
// the whole path the game's sound takes: mixer, SDL's audio thread, the device.
TEST(AudioDevice, TheDiskDriverReceivesWhatTheSceneIsPlaying) {
  test::TempDir dir;
  const std::string file = (dir / "out.raw").string();
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv out("SDL_DISKAUDIOFILE", file);
  {
    Scene scene;
    AudioSource& src = scene.createObject("speaker").addComponent<AudioSource>();
    scene.start();
    AudioSystem& audio = startAudioDevice(scene);
    ASSERT_TRUE(audio.deviceDriven());
    src.setVolume(0.5f);
    src.playOneShot(test::constantClip("tone", 0.5f, 4800));  // 0.1 s at 0.25
    // The device's thread plays it whenever the machine lets it: wait for the voice to end
    // there (the device has taken every frame of it), not for a stretch of time.
    AudioMixer& mixer = audio.mixer();
    ASSERT_TRUE(test::waitFor([&] { return mixer.activeVoices() == 0; }, [&] { mixer.collect(); }))
        << "the device never played the tone through";
    scene.frame(0.4f);
  }  // closes the device, flushing the file
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples;
  float f;
  while (in.read(reinterpret_cast<char*>(&f), sizeof f)) samples.push_back(f);
  ASSERT_GT(samples.size(), 4800u * 2) << "the device ran";
  size_t loud = 0;
  for (float s : samples) loud += std::abs(s - 0.25f) < 1e-4f ? 1 : 0;
  EXPECT_GE(loud, 4800u * 2 - 2 * AudioMixer::kRampFrames) << "the tone reached the file in both channels";
}

TEST(AudioDevice, NoSoundOutputIsReportedOnceAndTheGameRunsSilently) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  LogCapture log;
  Scene scene;
  AudioSource& src = scene.createObject("speaker").addComponent<AudioSource>();
  scene.start();
  AudioSystem& audio = startAudioDevice(scene);
  EXPECT_FALSE(audio.deviceDriven());
  EXPECT_FALSE(audio.openDevice()) << "asking again changes nothing";
  AudioSystem other(AudioSystem::Output::Device);
  EXPECT_EQ(log.countContaining("playing silently"), 1);

  // Frame-driven: the clip still runs out after its length in game time.
  src.setClip(test::constantClip("tone", 0.5f, 4800));
  src.play();
  EXPECT_TRUE(src.isPlaying());
  for (int i = 0; i < 12; ++i) scene.frame(0.01f);
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(audio.probe().count("tone"), 1);
}

}  // namespace
}  // namespace shelf

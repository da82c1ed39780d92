/*
 * Checks AudioSource inside a small scene, with no device opened: the scene's frames drive the
 * sound, so clips run out in game time and results do not depend on the machine's speed. Calls on
 * the source are observed in two places, the AudioSystem's probe, which records each play with its
 * volume and time, and its capture, which keeps the mixed samples once switched on. Captured
 * positions follow from 48000 frames a second, so 0.1 s is 4800.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTestClips.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace shelf {
namespace {

using test::constantClip;

constexpr float kDt = 0.01f;

// A started scene with one source on an object called "speaker". The scene owns the component, so
// the pointer is good only as long as this struct lives.
struct SourceScene {
  Scene scene;
  AudioSource* source = nullptr;
  SourceScene() {
    source = &scene.createObject("speaker").addComponent<AudioSource>();
    scene.start();
  }
  AudioSystem& audio() { return scene.system<AudioSystem>(); }
  void run(double seconds) {
    // Rounds to the nearest whole step, so run(0.45) is 45 frames even when the division lands a
    // hair off.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) scene.frame(kDt);
  }
};

// Peak of the left channel over captured frames [from, to).
float peak(const std::vector<float>& c, size_t from, size_t to) {
  float p = 0.0f;
  // The end is cut to what was captured; a range that starts beyond it gives 0, the same as
  // silence.
  for (size_t f = from; f < std::min(to, c.size() / 2); ++f) p = std::max(p, std::abs(c[2 * f]));
  return p;
}

TEST(AudioSource, PlaysItsClipForTheClipsLengthInGameTimeAndRecordsThePlay) {
  SourceScene s;
  // Moves the clock off zero, so that the recorded time of 0.5 shows when play() was called.
  s.run(0.5);
  s.source->setClip(constantClip("chime", 0.5f, 24000));  // 0.5 s
  s.source->setVolume(0.4f);
  s.source->play();
  ASSERT_EQ(s.audio().probe().plays().size(), 1u);
  const AudioPlay& p = s.audio().probe().plays()[0];
  EXPECT_EQ(p.source, "speaker");
  EXPECT_EQ(p.clip, "chime");
  EXPECT_FLOAT_EQ(p.volume, 0.4f);
  EXPECT_NEAR(p.time, 0.5, 1e-6);
  EXPECT_FALSE(p.oneShot);

  s.run(0.45);
  EXPECT_TRUE(s.source->isPlaying());
  s.run(0.1);
  EXPECT_FALSE(s.source->isPlaying()) << "0.5 s clip, 0.55 s later";

  s.source->setLoop(true);
  s.source->play();
  s.run(2.0);
  EXPECT_TRUE(s.source->isPlaying()) << "a looping clip plays on";
  s.source->stop();
  EXPECT_FALSE(s.source->isPlaying());
}

TEST(AudioSource, OneShotsPlayOnTopAtSourceVolumeTimesScale) {
  SourceScene s;
  s.audio().setCapture(true);
  s.source->setVolume(0.5f);
  AudioClipPtr pop = constantClip("pop", 0.2f, 4800);  // 0.1 s
  s.source->playOneShot(pop, 0.8f);
  s.source->playOneShot(pop, 0.8f);
  s.source->playOneShot(pop, 2.0f);  // scales above 1 are allowed: "twice as loud"
  EXPECT_FALSE(s.source->isPlaying()) << "one-shots are not the source's clip";
  s.run(0.2);
  const auto plays = s.audio().probe().playsOf("pop");
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_FLOAT_EQ(plays[0].volume, 0.4f);
  EXPECT_FLOAT_EQ(plays[2].volume, 1.0f);
  EXPECT_TRUE(plays[0].oneShot);
  // 0.2 × 0.5 × (0.8 + 0.8 + 2.0) = 0.36 while all three sound, silence after.
  const auto& c = s.audio().captured();
  EXPECT_NEAR(peak(c, 0, 4800), 0.36f, 1e-4);  // the clip's 16-bit step, scaled
  // Skips kRampFrames after the clips' end before asking for exact silence; 9600 is the end of the
  // 0.2 s run.
  EXPECT_EQ(peak(c, 4800 + AudioMixer::kRampFrames, 9600), 0.0f);
}

TEST(AudioSource, AMutedSourceRecordsSilentPlaysAndItsVolumeActsOnWhatIsSounding) {
  SourceScene s;
  s.audio().setCapture(true);
  s.source->setVolume(0.0f);
  s.source->playOneShot(constantClip("boom", 0.5f, 48000), 0.6f);
  s.run(0.2);
  ASSERT_EQ(s.audio().probe().count("boom"), 1);
  EXPECT_EQ(s.audio().probe().plays()[0].volume, 0.0f) << "a silent play is still a play";
  EXPECT_EQ(peak(s.audio().captured(), 0, 9600), 0.0f);
  s.source->setVolume(1.0f);  // the advert closed: the burst still sounding becomes audible
  s.run(0.2);
  // The voice kept its one-shot scale while muted: 0.5 × 0.6 × 1.0 = 0.3. The window opens a ramp
  // after frame 9600, where the volume changed, and the 1 s clip is still running throughout.
  EXPECT_NEAR(peak(s.audio().captured(), 9600 + AudioMixer::kRampFrames, 19200), 0.3f, 1e-5);
}

TEST(AudioSource, PlayOnCreateStartsWithTheObjectAndDeactivationSilencesEverything) {
  Scene scene;
  GameObject& obj = scene.createObject("music");
  AudioSource& src = obj.addComponent<AudioSource>();
  src.setClip(constantClip("loop", 0.1f, 4800));
  src.setLoop(true);
  src.setPlayOnCreate(true);
  scene.start();
  AudioSystem& audio = scene.system<AudioSystem>();
  audio.setCapture(true);
  EXPECT_TRUE(src.isPlaying());
  // Lasts 2 s, far beyond the frames run here, so the later silence can only come from the
  // deactivation.
  src.playOneShot(constantClip("long", 0.1f, 96000));
  scene.frame(0.1f);
  obj.setActive(false);
  EXPECT_FALSE(src.isPlaying());
  scene.frame(0.1f);
  scene.frame(0.1f);
  const auto& c = audio.captured();
  EXPECT_NEAR(peak(c, 0, 4800), 0.2f, 1e-4) << "loop and one-shot together";
  // Deactivation came at frame 4800, and two ramps are allowed for the fades. Both the loop and
  // the one-shot must be gone after that.
  EXPECT_EQ(peak(c, 4800 + 2 * AudioMixer::kRampFrames, c.size() / 2), 0.0f);

  LogCapture log;
  src.playOneShot(constantClip("ignored", 0.1f, 100));
  EXPECT_EQ(audio.probe().count("ignored"), 0) << "an inactive source plays nothing";
  EXPECT_EQ(log.countContaining("inactive"), 1);

  obj.setActive(true);  // like a speaker switched back on: the set clip starts again
  EXPECT_TRUE(src.isPlaying());
  // One play came from scene.start() and one from the reactivation; the refused one-shot added
  // none.
  EXPECT_EQ(audio.probe().count("loop"), 2);
}

}  // namespace
}  // namespace shelf

/*
 * Plays effects, music and firework sounds through a real Scene and checks them in two ways: the
 * audio probe lists plays with clip name, source and volume, and the capture holds the mixed
 * samples, whose peak shows what is really heard. Tests mostly call build() to create both
 * managers and start the scene, then advance time by whole frames. Volumes come from the current
 * PrefsStore, so a value that is read at creation has to be stored beforehand. Random draws can be
 * queued to fix a pause or a clip choice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/PrefsStore.h"
#include "game/audio/BGMManager.h"
#include "game/audio/PlayFireWorkSound.h"
#include "game/audio/SEManager.h"

namespace shelf {
namespace {

constexpr float kDt = 0.01f;

// All samples have the same value, so the peak in a capture is just that value times the volume:
// 0.5 played at 0.2 gives 0.1.
AudioClipPtr clip(std::string name, float seconds, float value = 0.5f) {
  return AudioClip::fromSamples(std::move(name),
                                std::vector<float>(static_cast<size_t>(seconds * kAudioSampleRate), value), 1);
}

// The two managers as the booth authors them, on a fresh save.
class SoundScene : public ::testing::Test {
 protected:
  void SetUp() override { PrefsStore::setCurrent(m_store.get()); }
  // The current store is a plain pointer into m_store, so it is reset here, before the fixture's
  // members are destroyed.
  void TearDown() override { PrefsStore::setCurrent(nullptr); }

  // The looping music starts with the scene and stays in the mix: samples of 0.1 at the default
  // volume of 0.3 add 0.03 to the peaks measured below. Each AudioSource is added before the
  // manager that is expected to pick it up.
  void build() {
    GameObject& se = scene.createObject("SEManager");
    se.addComponent<AudioSource>();
    seManager = &se.addComponent<SEManager>();
    GameObject& bgm = scene.createObject("BGMManager");
    AudioSource& music = bgm.addComponent<AudioSource>();
    music.setClip(clip("BGM", 2.0f, 0.1f));
    music.setLoop(true);
    music.setPlayOnCreate(true);
    bgmManager = &bgm.addComponent<BGMManager>();
    scene.start();
  }
  PrefsStore& store() { return *m_store; }
  AudioSystem& audio() { return scene.system<AudioSystem>(); }
  AudioProbe& probe() { return audio().probe(); }
  void run(double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) scene.frame(kDt);
  }

  std::unique_ptr<PrefsStore> m_store = PrefsStore::inMemory();
  Scene scene;
  SEManager* seManager = nullptr;
  BGMManager* bgmManager = nullptr;
};

TEST_F(SoundScene, TheEffectManagerRegistersAndBuildsAPoolOfThreeFreshSources) {
  build();
  ASSERT_EQ(SEManager::instance, seManager);
  EXPECT_EQ(seManager->audioSourceSE, seManager->gameObject().getComponent<AudioSource>());
  const auto& children = seManager->gameObject().children();
  ASSERT_EQ(children.size(), 3u);
  ASSERT_EQ(seManager->availableSESources.size(), 3u);
  EXPECT_TRUE(seManager->playingSESources.empty());
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(children[i]->name(), "SESource");
    AudioSource* src = children[i]->getComponent<AudioSource>();
    EXPECT_EQ(seManager->availableSESources[i], src) << "pool in creation order";
    EXPECT_FALSE(src->clip());
    EXPECT_EQ(src->volume(), 1.0f);
    EXPECT_FALSE(src->loop());
    EXPECT_FALSE(src->playOnCreate());
  }
}

TEST_F(SoundScene, FourLimitedEffectsInOneFrameThreePlayAndTheFourthIsNeverHeard) {
  build();
  LogCapture log;
  AudioClipPtr hit = clip("SE_Hit", 0.3f);
  for (int i = 0; i < 4; ++i) seManager->PlaySEWithDuplicationLimit(hit, 0.4f);
  EXPECT_EQ(probe().count("SE_Hit"), 3);
  EXPECT_EQ(log.count("Play Limit SE"), 3) << "only successful plays are logged";
  EXPECT_TRUE(seManager->availableSESources.empty());
  EXPECT_EQ(seManager->playingSESources.size(), 3u);
  // The 0.3 s clip and a pause of at most 0.3 s free a source after about 0.6 s, so two seconds
  // leave ample time for a postponed fourth play to show up.
  run(2.0);
  EXPECT_EQ(probe().count("SE_Hit"), 3) << "the dropped request is not kept for later";
  EXPECT_EQ(seManager->availableSESources.size(), 3u);
  EXPECT_TRUE(seManager->playingSESources.empty());

  // Without a clip nothing is taken from the pool and nothing is logged.
  log.clear();
  seManager->PlaySEWithDuplicationLimit(nullptr, 1.0f);
  EXPECT_EQ(seManager->availableSESources.size(), 3u);
  EXPECT_EQ(log.count("Play Limit SE"), 0);
}

TEST_F(SoundScene, APoolSourceIsFreeAgainAfterItsClipAndARandomPauseOfUpTo300ms) {
  build();
  struct Case {
    std::optional<float> pause;  // the random draw; none: whatever the seeded source gives
    double earliest, latest;
  };
  // The expected time is clip length plus pause, for instance 0.5 + 0.15 = 0.65 s; the cases
  // without a queued draw can land anywhere from 0.5 to 0.8 s.
  std::vector<Case> cases = {{0.0f, 0.5, 0.5}, {0.15f, 0.65, 0.65}, {0.3f, 0.8, 0.8}};
  for (int i = 0; i < 20; ++i) cases.push_back({std::nullopt, 0.5, 0.8});
  AudioClipPtr half = clip("half", 0.5f);
  double shortest = 1.0, longest = 0.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pause ? *c.pause : -1.0f);
    const std::deque<AudioSource*> before = seManager->availableSESources;
    if (c.pause) scene.random().queueFloat(*c.pause);
    const double start = scene.time();
    seManager->PlaySEWithDuplicationLimit(half, 1.0f);
    ASSERT_EQ(seManager->playingSESources.front(), before.front());
    double freedAt = -1.0;
    // Gives up after 1.5 s with freedAt still at -1, which then fails the lower bound. The pool is
    // full at the start of each case, so a size of 3 means that the one source in use has come
    // back.
    while (scene.time() - start < 1.5 && freedAt < 0.0) {
      scene.frame(kDt);
      if (seManager->availableSESources.size() == 3) freedAt = scene.time() - start;
    }
    EXPECT_GE(freedAt, c.earliest - 1e-6);
    // The wait for the clip and the wait for the pause can each overrun by up to one frame, hence
    // two frames of slack: 0.82 s for the longest case.
    EXPECT_LE(freedAt, c.latest + 2 * kDt + 1e-6) << "to the frame of each wait";
    if (!c.pause) {
      shortest = std::min(shortest, freedAt);
      longest = std::max(longest, freedAt);
    }
    // Freed sources queue up behind the others: the one used longest ago plays next.
    EXPECT_EQ(seManager->availableSESources.back(), before.front());
    EXPECT_EQ(seManager->availableSESources.front(), before[1]);
  }
  EXPECT_GT(longest - shortest, 0.1) << "the pause is drawn anew each time";
}

TEST_F(SoundScene, EffectsOnTheSharedSourceOverlapFreelyAndFollowItsVolume) {
  build();
  audio().setCapture(true);
  AudioClipPtr unlocked = clip("SE_Unlocked", 0.2f, 0.25f);
  for (int i = 0; i < 6; ++i) seManager->PlaySE(unlocked, 2.0f);  // the locked-weapon sound, doubled
  EXPECT_EQ(probe().count("SE_Unlocked"), 6);
  EXPECT_EQ(seManager->availableSESources.size(), 3u) << "no cap, no pool";
  for (const AudioPlay& p : probe().playsOf("SE_Unlocked")) {
    EXPECT_EQ(p.source, "SEManager");
    EXPECT_FLOAT_EQ(p.volume, 2.0f);
    EXPECT_TRUE(p.oneShot);
  }

  // An advert mutes the shared source: its effects are silent, pooled ones still sound.
  run(0.3);
  // Switching the capture off and on starts it afresh, since the doubled 0.25 samples from before
  // would hide the 0.03 peak expected next.
  audio().setCapture(false);
  audio().setCapture(true);
  seManager->audioSourceSE->setVolume(0.0f);
  seManager->PlaySE(clip("SE_Open", 0.2f, 0.5f), 0.8f);
  run(0.3);
  EXPECT_EQ(probe().playsOf("SE_Open").at(0).volume, 0.0f);
  float heard = 0.0f;
  for (float s : audio().captured()) heard = std::max(heard, std::abs(s));
  EXPECT_NEAR(heard, 0.1f * 0.3f, 1e-5) << "only the music, at its 0.3";
  seManager->PlaySEWithDuplicationLimit(clip("SE_Hit", 0.2f, 0.5f), 0.2f);
  run(0.1);
  EXPECT_FLOAT_EQ(probe().playsOf("SE_Hit").at(0).volume, 0.2f);
  heard = 0.0f;
  for (float s : audio().captured()) heard = std::max(heard, std::abs(s));
  // 0.1 from the hit plus 0.03 from the music make 0.13; the earlier music-only stretch cannot
  // raise that maximum.
  EXPECT_NEAR(heard, 0.5f * 0.2f + 0.1f * 0.3f, 1e-5) << "the hit over the music";
}

TEST_F(SoundScene, MusicVolumeIsTheStoredVolumeTimesPointThreeAtCreation) {
  struct Case {
    std::optional<float> stored;
    float expected;
  };
  for (const Case& c : {Case{std::nullopt, 0.3f}, Case{1.0f, 0.3f}, Case{0.5f, 0.15f}, Case{0.0f, 0.0f}}) {
    SCOPED_TRACE(c.stored ? *c.stored : -1.0f);
    // Each case has its own store, filled before the component is added because the volume is read
    // at creation. It is declared ahead of the scene so that it outlives it.
    auto fresh = PrefsStore::inMemory();
    PrefsStore::setCurrent(fresh.get());
    if (c.stored) fresh->setFloat("BGMVolume", *c.stored);
    Scene s;
    GameObject& obj = s.createObject("BGMManager");
    AudioSource& music = obj.addComponent<AudioSource>();
    music.setClip(clip("BGM", 1.0f));
    BGMManager& m = obj.addComponent<BGMManager>();
    s.start();
    EXPECT_EQ(BGMManager::instance, &m);
    EXPECT_EQ(m.audioSourceBGM, &music);
    EXPECT_FLOAT_EQ(music.volume(), c.expected);
    EXPECT_FALSE(music.isPlaying()) << "the manager never starts the music itself";
  }
}

TEST_F(SoundScene, FireworkSoundsReadTheEffectVolumeWhenTheyPlay) {
  build();
  std::vector<AudioClipPtr> bursts = {clip("FireWork1", 0.1f), clip("FireWork2", 0.1f), clip("FireWork3", 0.1f),
                                      clip("FireWork4", 0.1f)};
  const ObjectTemplate& firework =
      scene.addTemplate("Rocket", [&](GameObject& o) { o.addComponent<PlayFireWorkSound>().fireWorkSounds = bursts; });
  struct Case {
    std::optional<float> stored;
    int index;
    float expected;
  };
  // The result is the stored volume times 0.6, so 0.5 gives 0.3. The case without a stored value
  // must come first, as later ones leave theirs in the shared store.
  const Case cases[] = {{std::nullopt, 0, 0.6f}, {0.5f, 3, 0.3f}, {1.0f, 1, 0.6f}, {0.0f, 2, 0.0f}};
  for (const Case& c : cases) {
    if (c.stored) store().setFloat("SEVolume", *c.stored);
    // Queued before instantiate, because the sound is chosen and played within that call; the
    // newest probe entry is therefore this clone's.
    scene.random().queueInt(c.index);
    GameObject& clone = scene.instantiate(firework);
    EXPECT_EQ(clone.getComponent<PlayFireWorkSound>()->audioSource, seManager->audioSourceSE);
    const AudioPlay& p = probe().plays().back();
    EXPECT_EQ(p.clip, bursts[static_cast<size_t>(c.index)]->name());
    EXPECT_EQ(p.source, "SEManager");
    EXPECT_FLOAT_EQ(p.volume, c.expected);
    scene.destroy(clone);
    scene.frame(kDt);
  }

  // Every candidate comes up, the last one included.
  store().setFloat("SEVolume", 1.0f);
  probe().clear();
  // 400 draws over four clips average 100 each, and the limits of 60 and 140 leave room for
  // chance. With frames of 0.05 s a 0.1 s burst ends after about two rounds, so plays do not pile
  // up.
  for (int i = 0; i < 400; ++i) {
    scene.destroy(scene.instantiate(firework));
    scene.frame(0.05f);
  }
  for (const AudioClipPtr& b : bursts) {
    EXPECT_GT(probe().count(b->name()), 60) << b->name();
    EXPECT_LT(probe().count(b->name()), 140) << b->name();
  }
}

TEST_F(SoundScene, ASecondEffectManagerIsDestroyedAndASecondMusicManagerIgnored) {
  store().setFloat("BGMVolume", 0.5f);
  build();
  GameObject& se2 = scene.createObject("SEManager2");
  se2.addComponent<AudioSource>();
  SEManager& second = se2.addComponent<SEManager>();
  GameObject& bgm2 = scene.createObject("BGMManager2");
  AudioSource& music2 = bgm2.addComponent<AudioSource>();
  bgm2.addComponent<BGMManager>();

  EXPECT_EQ(SEManager::instance, seManager);
  EXPECT_TRUE(second.availableSESources.empty()) << "no pool for the copy";
  EXPECT_TRUE(se2.children().empty());
  EXPECT_EQ(BGMManager::instance, bgmManager);
  // Destruction waits for the next frame: up to here the copy can still be read through its
  // reference, afterwards only the handles tell whether the objects exist.
  const auto se2Handle = Handle<GameObject>::of(se2, &se2);
  const auto bgm2Handle = Handle<GameObject>::of(bgm2, &bgm2);
  scene.frame(kDt);
  EXPECT_FALSE(se2Handle.get()) << "the copy's whole object is gone";
  ASSERT_TRUE(bgm2Handle.get()) << "the second music holder stays";
  EXPECT_EQ(music2.volume(), 1.0f) << "and does not touch its source";
  EXPECT_FLOAT_EQ(bgmManager->audioSourceBGM->volume(), 0.15f);
  EXPECT_EQ(SEManager::instance, seManager);
}

// Uses its own scene and does not call build(), so that no effect manager exists when the first
// rocket appears.
TEST_F(SoundScene, FireworksWithoutAnEffectManagerStayQuiet) {
  Scene s;
  s.start();
  const ObjectTemplate& lonely = s.addTemplate(
      "Rocket", [](GameObject& o) { o.addComponent<PlayFireWorkSound>().fireWorkSounds = {clip("FireWork1", 0.1f)}; });
  const ObjectTemplate& mute = s.addTemplate("Dud", [](GameObject& o) { o.addComponent<PlayFireWorkSound>(); });
  LogCapture log;
  s.instantiate(lonely);
  EXPECT_EQ(log.countContaining("no SEManager"), 1);
  // With a manager present, the silence of the dud can come only from its empty clip list.
  GameObject& se = s.createObject("SEManager");
  se.addComponent<AudioSource>();
  se.addComponent<SEManager>();
  s.instantiate(mute);  // no candidate clips: nothing to draw from
  EXPECT_TRUE(s.system<AudioSystem>().probe().plays().empty());
}

}  // namespace
}  // namespace shelf

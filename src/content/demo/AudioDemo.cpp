/*
 * Builds a scene that plays the booth's sounds without the game around them. buildAudioDemo()
 * first sets up the effect and music objects, then registers the firework template and the player
 * that uses it, and starts the device last. From then on two independent routines drive the demo:
 * one loops over the effect table, the other launches fireworks at random intervals.
 */
#include "content/demo/AudioDemo.h"

#include <string>
#include <vector>

#include "engine/audio/AudioClipCache.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/routine/Routine.h"
#include "game/audio/BGMManager.h"
#include "game/audio/PlayFireWorkSound.h"
#include "game/audio/SEManager.h"

namespace shelf {
namespace {

// A clip that fails to load is logged and comes back null, so one bad file does not stop the demo.
AudioClipPtr loadClip(const std::string& name) {
  try {
    return AudioClipCache::load(Assets::path("audio/" + name + ".ogg").string());
  } catch (const AudioLoadError& e) {
    logError("{}", e.what());
    return nullptr;
  }
}

// One effect of the booth with the factor the game plays it at; `burst` plays it that many
// times in one frame through the capped pool, like a volley of projectiles hitting prizes.
struct DemoEffect {
  // A burst of 0 means one plain PlaySE() call.
  const char* clip;
  float factor;
  int burst;
};

const DemoEffect kEffects[] = {
    {"SE_ReadyGun", 0.6f, 0},     {"SE_Shot", 1.0f, 0},
    {"SE_Hit", 0.4f, 5},          {"SE_Impact", 0.3f, 0},
    {"SE_GetGoods", 0.8f, 0},     {"SE_GetPoint", 0.5f, 0},
    {"SE_DoubleChance", 0.9f, 0}, {"SE_TripleChance", 0.6f, 0},
    {"SE_PlayerLvUp", 0.8f, 0},   {"SE_OpenUpgradePanel", 0.8f, 0},
    {"SE_ChangeGun", 1.1f, 0},    {"SE_Upgrade", 0.8f, 0},
    {"SE_Unlocked", 2.0f, 0},     {"SE_CloseUpgradePanel", 0.6f, 0},
    {"SE_CurtainClose", 0.8f, 0}, {"SE_CurtainOpen", 0.8f, 0},
    {"SE_Open", 0.8f, 0},         {"SE_Close", 0.8f, 0},
    {"SE_EndBoost", 0.8f, 0},
};

// Walks through the effects, one every 1.6 s, and launches a firework now and then.
class AudioDemoPlayer : public Component {
 public:
  // Must be set before the first wait in fireworks() ends, because it is dereferenced there.
  const ObjectTemplate* firework = nullptr;

  void onStart() override {
    // Failed loads are kept as null entries, so m_clips[i] still belongs to kEffects[i].
    for (const DemoEffect& e : kEffects) m_clips.push_back(loadClip(e.clip));
    startRoutine(effects());
    startRoutine(fireworks());
  }

 private:
  Routine effects() {
    co_await seconds(2.0);  // a moment of music alone first
    for (;;) {
      for (size_t i = 0; i < m_clips.size(); ++i) {
        const DemoEffect& e = kEffects[i];
        // Read again for each effect, so a changed setting is heard from the next one on: a
        // setting of 0.5 with factor 0.8 plays at 0.4.
        const float volume = PrefsStore::current().getFloat(PlayerRecord::kSEVolume, 1.0f) * e.factor;
        logInfo("audio demo: {} at {:.2f}", e.clip, volume);
        if (e.burst > 0) {
          for (int k = 0; k < e.burst; ++k) SEManager::instance->PlaySEWithDuplicationLimit(m_clips[i], volume);
        } else {
          SEManager::instance->PlaySE(m_clips[i], volume);
        }
        co_await seconds(1.6);
      }
    }
  }

  Routine fireworks() {
    for (;;) {
      co_await seconds(scene().random().range(1.5f, 4.0f));
      scene().destroy(scene().instantiate(*firework), 6.0f);
    }
  }

  std::vector<AudioClipPtr> m_clips;
};

}  // namespace

void buildAudioDemo(Scene& scene) {
  GameObject& se = scene.createObject("SEManager");
  se.addComponent<AudioSource>();
  se.addComponent<SEManager>();

  GameObject& bgm = scene.createObject("BGMManager");
  AudioSource& music = bgm.addComponent<AudioSource>();
  music.setClip(loadClip("BGM"));
  music.setLoop(true);
  music.setPlayOnCreate(true);
  bgm.addComponent<BGMManager>();

  // Unlike the effects, failed clips are left out here, as nothing refers to these by index.
  std::vector<AudioClipPtr> bursts;
  for (const char* n : {"FireWork1", "FireWork2", "FireWork3", "FireWork4"})
    if (AudioClipPtr c = loadClip(n)) bursts.push_back(c);
  // The list is captured by value because the builder runs for later clones, after this function
  // has returned.
  const ObjectTemplate& firework = scene.addTemplate(
      "FireWork", [bursts](GameObject& o) { o.addComponent<PlayFireWorkSound>().fireWorkSounds = bursts; });
  scene.createObject("AudioDemo").addComponent<AudioDemoPlayer>().firework = &firework;

  startAudioDevice(scene);
}

}  // namespace shelf

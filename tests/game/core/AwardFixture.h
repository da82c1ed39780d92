/*
 * Wires a GameManager into a bare scene and lets a test drive it by hand. SetUp makes the save and
 * the texts current, then a test stores its save values, calls build(), queues chance rolls, lands
 * prizes and moves time on with step() or run(). Save values have to be stored before build(), and
 * rolls queued before the prize that uses them. The queue of won prizes is a static member of
 * GameManager, so it belongs to no single fixture.
 */
#pragma once
// A controller with every award display, small hand-made tables and a save on a real file: enough
// to run the award pipeline and the HUD frame by frame without the booth.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"
#include "engine/data/Localization.h"
#include "engine/prefs/PrefsStore.h"
#include "support/SaveFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/core/GameManager.h"
#include "game/data/BalanceTables.h"
#include "game/data/GoodsData.h"
#include "game/data/MasterData.h"

namespace shelf::test {

// A constant, non-silent mono signal is enough here, because tests find a played clip by its name
// in the audio probe.
inline AudioClipPtr testClip(const std::string& name) {
  return AudioClip::fromSamples(name, std::vector<float>(4800, 0.1f), 1);
}

class AwardFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  // A real save file; saveFile.committed() reads what it holds as the next start would.
  SaveFile saveFile;
  // Opened from saveFile, so it must stay declared after it: members are initialised in order of
  // declaration and destroyed in reverse.
  std::unique_ptr<PrefsStore> prefs = saveFile.open();
  Localization loc = Localization::loadDirectory(SHELF_SOURCE_DIR "/assets/strings");
  std::unique_ptr<Scene> scene;
  MasterData masterData;
  Entity_PlayerStatus playerStatus;
  Entity_GoodsExpAndPointData goods;
  Entity_DoubleChanceLevel doubleChance;
  Entity_TripleChanceLevel tripleChance;
  // Null until build() has run.
  GameManager* gm = nullptr;
  std::vector<Label*> pointLabels, bonusLabels;

  void SetUp() override {
    PrefsStore::setCurrent(prefs.get());
    Localization::setCurrent(&loc);
    loc.setLocale("en");
    scene = std::make_unique<Scene>(7);
    // Levels 1..4; level 4 is the highest. Row i: EXP from level i to i+1, prizes and bullets of level i+1.
    playerStatus.sheets = {{"", {{1, 0, 3, 10}, {1, 100, 3, 10}, {2, 200, 5, 12}, {3, 300, 5, 14}, {4, 0, 6, 16}}}};
    // Prize number and its EXP. Tests expect twice the EXP as points, so prizes 0 and 2 together
    // pay 20 + 14 = 34. Prize 1 is large enough for its repeat bonus to reach the caps.
    goods.sheets = {{"", {{0, 10}, {1, 100000}, {2, 7}}}};
    // Level, price of the next level and chance in percent; the price 0 marks the highest level.
    // Level 0 thus costs 100 points to leave and gives 5 %.
    doubleChance.sheets = {{"", {{0, 100, 5.0f}, {1, 0, 10.0f}}}};
    tripleChance.sheets = {{"", {{0, 100, 1.0f}, {1, 0, 2.0f}}}};
  }
  void TearDown() override {
    // The scene goes first, while the tables its controller points at and the current save and
    // texts still exist.
    scene.reset();
    Localization::setCurrent(nullptr);
    PrefsStore::setCurrent(nullptr);
  }

  GameObject& child(GameObject& parent, const std::string& name) { return scene->createObject(name, &parent); }
  Label& labelled(GameObject& parent, const std::string& name) { return child(parent, name).addComponent<Label>(); }

  /// Builds the controller; call after setting up the save. `configure` sets more fields
  /// before the scene starts.
  void build(int slots = 5, const std::function<void()>& configure = {}) {
    GameObject& o = scene->createObject("GameManager");
    o.addComponent<AudioSource>();
    gm = &o.addComponent<GameManager>();
    gm->masterData = &masterData;
    gm->entity_PlayerStatus = &playerStatus;
    gm->entity_GoodsExpAndPointData = &goods;
    gm->entity_DoubleChanceLevel = &doubleChance;
    gm->entity_TripleChanceLevel = &tripleChance;
    gm->expText = &labelled(o, "expText");
    gm->levelText = &labelled(o, "levelText");
    gm->pointText = &labelled(o, "pointText");
    gm->expSlider = &child(o, "expSlider").addComponent<Slider>();
    // One slot is a point message, a bonus message and a chance badge. Groups and labels are
    // filled in step, because activeText() uses one index for both.
    for (int i = 0; i < slots; ++i) {
      GameObject& p = child(o, "getPointMessage" + std::to_string(i));
      pointLabels.push_back(&labelled(p, "text"));
      gm->getPointMessageGroup.push_back(&p);
      GameObject& b = child(o, "getBonusPointMessage" + std::to_string(i));
      bonusLabels.push_back(&labelled(b, "text"));
      gm->getBonusPointMessageGroup.push_back(&b);
      GameObject& c = child(o, "chanceText" + std::to_string(i));
      gm->chanceTextGroups.push_back(&c);
      gm->chanceRateTexts.push_back(&labelled(c, "rate"));
    }
    gm->getItemPanel = &child(o, "getItemPanel");
    gm->getItemName = &labelled(*gm->getItemPanel, "getItemName");
    gm->getItemImage = &child(*gm->getItemPanel, "getItemImage").addComponent<Image>();
    gm->lvUpMessage = &child(o, "lvUpMessage");
    gm->newGoodsMessage = &child(o, "newGoodsMessage");
    gm->reviewRequestPanel = &child(o, "reviewRequestPanel");
    gm->untouchableScreen = &child(o, "untouchableScreen");
    gm->getItemGroup = &child(o, "getItemGroup");
    gm->getItemRowTemplate = &scene->addTemplate("getItemRow", [](GameObject& row) {
      row.addComponent<Image>();
      GameObject& picture = row.scene().createObject("picture", &row);
      picture.addComponent<Image>();
      row.scene().createObject("name", &row).addComponent<Label>();
    });
    gm->SE_GetGoods = testClip("SE_GetGoods");
    gm->SE_DoubleChance = testClip("SE_DoubleChance");
    gm->SE_TripleChance = testClip("SE_TripleChance");
    gm->SE_PlayerLvUp = testClip("SE_PlayerLvUp");
    gm->SE_GetPoint = testClip("SE_GetPoint");
    gm->SE_OpenUpgradePanel = testClip("SE_OpenUpgradePanel");
    // Runs after the default wiring, so a test can replace any field set above as well as add
    // objects of its own.
    if (configure) configure();
    scene->start();
    step();
  }

  /// A won prize of number `n` at the front of the queue, as the floor leaves it.
  GameObject& landPrize(int n) {
    GameObject& p = scene->createObject("prize" + std::to_string(n));
    p.setTag("Goods");
    auto& data = p.addComponent<GoodsData>();
    data.GOODSNUMBER = n;
    data.GOODSNAMEKEY = n == 0 ? "CaramelBox" : "Daruma";
    data.isGet = true;
    // The queue holds a handle, which reads as null once the award has destroyed the prize.
    GameManager::getGoods.push_back(handleOf(p));
    // The award starts running inside this call, and tests read getEXP right after it without a
    // step. Take a handle to the returned prize before stepping on, as the award destroys it.
    gm->startRoutine(gm->GetGoods());
    return p;
  }

  /// The next two chance rolls: triple first, then double.
  void rolls(float triple, float dbl) {
    // A chance hits when its roll is below the percentage: at 5 % a roll of 4.9 doubles the award
    // and 5.0 does not. Rolls of 50 miss both.
    scene->random().queueFloat(triple);
    scene->random().queueFloat(dbl);
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) scene->frame(kDt);
  }
  // Adding a half rounds to the nearest frame, so 0.45 s gives 27 frames even if the division
  // lands just under 27.
  void run(float seconds) { step(static_cast<int>(seconds / kDt + 0.5f)); }

  AudioProbe& probe() { return scene->system<AudioSystem>().probe(); }
  int activeSlots(const std::vector<GameObject*>& group) const {
    int n = 0;
    for (GameObject* o : group) n += o->activeSelf() ? 1 : 0;
    return n;
  }
  // Gives the text of the first active slot. An empty result means that no slot shows.
  std::string activeText(const std::vector<GameObject*>& group, const std::vector<Label*>& labels) const {
    for (size_t i = 0; i < group.size(); ++i)
      if (group[i]->activeSelf()) return labels[i]->text;
    return "";
  }
};

}  // namespace shelf::test

// The booth as authored: objects named after the fields that point at them, taps that must not
// fire, the prize templates in prize-number order, and firing points that follow the aim.
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "BoothFixture.h"
#include "content/booth/BoothLayout.h"
#include "content/booth/PendingHandlers.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiSystem.h"
#include "game/core/SpawnPointController.h"
#include "game/services/AdmobRewardedAd.h"
#include "game/shooting/CameraController.h"
#include "game/stamina/RewardAdManager.h"
#include "game/shooting/FireBullet.h"
#include "game/stamina/StaminaManager.h"

namespace shelf::test {
namespace {

const std::string& nameOf(const GameObject* o) {
  static const std::string none = "(null)";
  return o ? o->name() : none;
}
template <class C>
const std::string& nameOf(const C* c) {
  static const std::string none = "(null)";
  return c ? c->gameObject().name() : none;
}

TEST_F(BoothTest, EveryReferencedObjectIsNamedAfterItsField) {
  build();
  GameManager& gm = gameManager();
  FireBullet& fire = *object("FireBullet").getComponent<FireBullet>();
  StaminaManager& stamina = *object("StaminaManager").getComponent<StaminaManager>();
  CameraController& camera = *object("shootingVcamera").getComponent<CameraController>();
  RewardAdManager& rewards = *object("Services").getComponent<RewardAdManager>();
  AdmobRewardedAd& rewarded = *object("Services").getComponent<AdmobRewardedAd>();
  const std::pair<const char*, std::string> refs[] = {
      {"shootingVcamera", nameOf(gm.shootingVcamera)},
      {"standbyVcamera", nameOf(gm.standbyVcamera)},
      {"bulletButton", nameOf(gm.bulletButton)},
      {"showAdButton", nameOf(gm.showAdButton)},
      {"bulletAndShowAdButton", nameOf(gm.bulletAndShowAdButton)},
      {"countDownObject", nameOf(gm.countDownObject)},
      {"equipmentInfo", nameOf(gm.equipmentInfo)},
      {"getItemPanel", nameOf(gm.getItemPanel)},
      {"getItemName", nameOf(gm.getItemName)},
      {"getItemImage", nameOf(gm.getItemImage)},
      {"lvUpMessage", nameOf(gm.lvUpMessage)},
      {"newGoodsMessage", nameOf(gm.newGoodsMessage)},
      {"getItemGroup", nameOf(gm.getItemGroup)},
      {"pointAndLevelUI", nameOf(gm.pointAndLevelUI)},
      {"expSlider", nameOf(gm.expSlider)},
      {"expText", nameOf(gm.expText)},
      {"levelText", nameOf(gm.levelText)},
      {"pointText", nameOf(gm.pointText)},
      {"upgradePanel", nameOf(gm.upgradePanel)},
      {"currentWeaponName", nameOf(gm.currentWeaponName)},
      {"currentWeaponLevel", nameOf(gm.currentWeaponLevel)},
      {"currentNumberOfShot", nameOf(gm.currentNumberOfShot)},
      {"currentNumberOfDecrease", nameOf(gm.currentNumberOfDecrease)},
      {"collectionPanel", nameOf(gm.collectionPanel)},
      {"GoodsInfoPanel", nameOf(gm.GoodsInfoPanel)},
      {"reviewRequestPanel", nameOf(gm.reviewRequestPanel)},
      {"helpMenuPanel", nameOf(gm.helpMenuPanel)},
      {"helpPanel", nameOf(gm.helpPanel)},
      {"settingPanel", nameOf(gm.settingPanel)},
      {"shopPanel", nameOf(gm.shopPanel)},
      {"untouchableScreen", nameOf(gm.untouchableScreen)},
      {"checkTermsPanel", nameOf(gm.checkTermsPanel)},
      {"clothObject", nameOf(gm.clothObject)},
      {"clothObject", nameOf(gm.clothAnimator)},
      {"StaminaManager", nameOf(gm.staminaManager)},
      {"UIGroup", nameOf(gm.UIGroup)},
      {"collectionButton", nameOf(gm.collectionButton)},
      {"upgradeButton", nameOf(gm.upgradeButton)},
      {"helpButton", nameOf(gm.helpButton)},
      {"settingButton", nameOf(gm.settingButton)},
      {"respawnButton", nameOf(gm.respawnButton)},
      {"shopButton", nameOf(gm.shopButton)},
      {"adBoostButton", nameOf(gm.adBoostButton)},
      {"bgmSlider", nameOf(gm.bgmSlider)},
      {"seSlider", nameOf(gm.seSlider)},
      {"sensitivitySlider", nameOf(gm.sensitivitySlider)},
      {"BGMManager", nameOf(gm.bgmAudioSource)},
      {"helpTitle", nameOf(gm.helpTitle)},
      {"helpText", nameOf(gm.helpText)},
      {"descriptiveImage", nameOf(gm.descriptiveImage)},
      {"helpNextButton", nameOf(gm.helpNextButton)},
      {"helpBackButton", nameOf(gm.helpBackButton)},
      {"normalFiringPoint", nameOf(fire.normalFiringPoint)},
      {"shootingVcamera", nameOf(fire.shootingVcamera)},
      {"UIGroup", nameOf(fire.UIGroup)},
      {"adBoostButton", nameOf(fire.adBoostButton)},
      {"StaminaManager", nameOf(fire.staminaManager)},
      {"bulletCountText", nameOf(stamina.bulletCountText)},
      {"countDownTimerText", nameOf(stamina.countDownTimerText)},
      {"countDownText", nameOf(stamina.countDownText)},
      {"errorMessage", nameOf(stamina.errorMessage)},
      {"bulletButton", nameOf(stamina.bulletButton)},
      {"GameManager", nameOf(stamina.gameManager)},
      {"resetCameraButton", nameOf(camera.resetCameraButton)},
      {"confirmAdShowPanel", nameOf(rewards.confirmAdShowPanel)},
      {"confirmAdShowText", nameOf(rewards.confirmAdShowText)},
      {"getRewardPanel", nameOf(rewards.getRewardPanel)},
      {"getRewardText", nameOf(rewards.getRewardText)},
      {"adBoostButton", nameOf(rewards.adBoostButton)},
      {"adBoostButtonText", nameOf(rewards.adBoostButtonText)},
      {"Services", nameOf(rewards.rewardedAds)},
      {"StaminaManager", nameOf(rewards.staminaManager)},
      {"failedShowAdPanel", nameOf(rewarded.failedShowAdPanel)},
      {"Services", nameOf(dynamic_cast<const RewardAdManager*>(rewarded.rewardAdManager))},
  };
  for (const auto& [field, name] : refs) EXPECT_EQ(name, field) << "field " << field;

  // Arrays: element i is named after the field and its index.
  const std::pair<const char*, std::vector<std::string>> arrays[] = {
      {"getPointMessageGroup",
       [&] {
         std::vector<std::string> v;
         for (auto* o : gm.getPointMessageGroup) v.push_back(nameOf(o));
         return v;
       }()},
      {"getBonusPointMessageGroup",
       [&] {
         std::vector<std::string> v;
         for (auto* o : gm.getBonusPointMessageGroup) v.push_back(nameOf(o));
         return v;
       }()},
      {"chanceTextGroups",
       [&] {
         std::vector<std::string> v;
         for (auto* o : gm.chanceTextGroups) v.push_back(nameOf(o));
         return v;
       }()},
      {"chanceRateTexts",
       [&] {
         std::vector<std::string> v;
         for (auto* o : gm.chanceRateTexts) v.push_back(nameOf(o));
         return v;
       }()},
      {"spawnPoints",
       [&] {
         std::vector<std::string> v;
         for (auto* o : gm.spawnPoints) v.push_back(nameOf(o));
         return v;
       }()},
      {"shotGunFiringPoints",
       [&] {
         std::vector<std::string> v;
         for (auto* o : fire.shotGunFiringPoints) v.push_back(nameOf(o));
         return v;
       }()},
  };
  for (const auto& [field, names] : arrays)
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], fmt::format("{}{}", field, i));
  EXPECT_GE(gm.getPointMessageGroup.size(), 5u);
  EXPECT_EQ(gm.getBonusPointMessageGroup.size(), gm.getPointMessageGroup.size());
  EXPECT_EQ(gm.chanceTextGroups.size(), gm.getPointMessageGroup.size());
  EXPECT_EQ(gm.chanceRateTexts.size(), gm.getPointMessageGroup.size());
  EXPECT_GE(gm.spawnPoints.size(), 15u);
  EXPECT_GE(fire.shotGunFiringPoints.size(), 6u);
  ASSERT_EQ(gm.weapon3DModels.size(), 4u);
  ASSERT_EQ(gm.setRifleAnimations.size(), 4u);
  for (int w = 0; w < 4; ++w) {
    EXPECT_EQ(gm.setRifleAnimations[size_t(w)], fire.setRifleAnimations[size_t(w)]);
    EXPECT_EQ(&gm.setRifleAnimations[size_t(w)]->gameObject(), gm.weapon3DModels[size_t(w)]);
  }
  // The award writes the first label of each message slot; it must be the message, not the badge.
  for (size_t i = 0; i < gm.getPointMessageGroup.size(); ++i) {
    Label* first = gm.getPointMessageGroup[i]->getComponentInChildren<Label>(true);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->gameObject().isChildOf(*gm.chanceTextGroups[i]));
    EXPECT_TRUE(gm.chanceTextGroups[i]->isChildOf(*gm.getPointMessageGroup[i]));
  }
}

TEST_F(BoothTest, EverySlotIsATriggerVolumeWithItsController) {
  build();
  for (GameObject* slot : gameManager().spawnPoints) {
    ASSERT_NE(slot->getComponent<SpawnPointController>(), nullptr) << slot->name();
    auto* volume = slot->getComponent<BoxCollider>();
    ASSERT_NE(volume, nullptr) << slot->name();
    EXPECT_TRUE(volume->isTrigger());
    // Wider and deeper than the biggest prize (0.22 x 0.19), as tall as the tallest (0.35).
    EXPECT_GT(volume->size().x, 0.22f);
    EXPECT_GT(volume->size().z, 0.19f);
    EXPECT_GE(volume->size().y, 0.35f);
  }
}

// Everything a release can land on while a panel or the HUD is up takes the tag, so a tap
// there never fires; and while the terms panel shows, no control of the game can be reached.
TEST_F(BoothTest, PressableElementsCarryTheButtonTagAndTheTermsPanelCoversTheControls) {
  build();
  run(0.1f);
  std::vector<Selectable*> selectables;
  for (GameObject* root : scene->roots())
    for (Selectable* s : root->getComponentsInChildren<Selectable>(true)) selectables.push_back(s);
  ASSERT_GT(selectables.size(), 20u);
  for (Selectable* s : selectables) {
    GameObject& o = s->gameObject();
    EXPECT_EQ(o.tag(), "Button") << o.path();
    for (Graphic* g : o.getComponentsInChildren<Graphic>(true)) {
      if (g->raycastTarget) {
        EXPECT_EQ(g->gameObject().tag(), "Button") << g->gameObject().path();
      }
    }
  }

  ASSERT_TRUE(object("checkTermsPanel").activeInHierarchy());
  scene->system<UiSystem>().layout();
  const float scale = Canvas::scaleFor(Screen::size());
  const char* controls[] = {"bulletButton",  "upgradeButton", "shopButton",    "collectionButton",
                            "respawnButton", "helpButton",    "settingButton", "adBoostButton"};
  for (const char* name : controls) {
    const Vec2 at = object(name).getComponent<RectTransform>()->canvasCenter() * scale;
    ASSERT_GT(glm::length(at), 100.0f) << name << " was not laid out";
    const std::vector<GameObject*> hits = uiRaycastAll(*scene, at);
    ASSERT_FALSE(hits.empty()) << name;
    EXPECT_TRUE(hits.front()->isChildOf(object("checkTermsPanel"))) << name << " hit " << hits.front()->path();
  }
}

// Every control the player can press either calls its handler or is listed as waiting for
// one; a listed handler that the game has by now must be bound and its entry dropped.
TEST_F(BoothTest, EveryControlIsBoundOrListedAsPending) {
  build();
  std::map<std::string, bool> pending;  // object name -> seen in the booth
  for (const booth::PendingHandler& p : booth::pendingHandlers()) {
    EXPECT_FALSE(p.exists) << p.handler << " exists now: bind " << p.object << " and drop its pending entry";
    pending[std::string(p.object)] = false;
  }
  int controls = 0;
  for (GameObject* root : scene->roots())
    for (Selectable* s : root->getComponentsInChildren<Selectable>(true)) {
      if (!s->interactable()) continue;  // a gauge (the EXP bar)
      ++controls;
      const std::string& name = s->gameObject().name();
      size_t listeners = 0;
      if (auto* b = dynamic_cast<Button*>(s)) listeners = b->onClick.listenerCount();
      if (auto* sl = dynamic_cast<Slider*>(s)) listeners = sl->onValueChanged.listenerCount();
      auto it = pending.find(name);
      if (it == pending.end()) {
        EXPECT_EQ(listeners, 1u) << s->gameObject().path() << " has no handler and is not listed as pending";
      } else {
        it->second = true;
        EXPECT_EQ(listeners, 0u) << s->gameObject().path() << " is bound but still listed as pending";
      }
    }
  EXPECT_GT(controls, 30);
  for (const auto& [name, seen] : pending) EXPECT_TRUE(seen) << "pending entry " << name << " names no control";
}

// Scripts and tests reach panels, controls and texts by name: two of one name would leave one
// of them out of reach (`tap` and `dump` take the first).
TEST_F(BoothTest, PanelsControlsAndTextsHaveNamesOfTheirOwn) {
  build();
  std::map<std::string, std::vector<std::string>> paths;  // name -> every path with that name
  for (GameObject* root : scene->roots())
    for (RectTransform* rt : root->getComponentsInChildren<RectTransform>(true)) {
      const std::string& name = rt->gameObject().name();
      for (const char* kind : {"Panel", "Button", "Text"})
        if (name.size() > std::strlen(kind) && name.ends_with(kind)) paths[name].push_back(rt->gameObject().path());
    }
  ASSERT_GT(paths.size(), 30u);
  for (const auto& [name, where] : paths)
    EXPECT_EQ(where.size(), 1u) << name << " is at " << fmt::format("{}", fmt::join(where, ", "));
}

struct PrizeRow {
  const char* key;
  float mass;
};
// docs/prizes.md, in prize-number order.
constexpr PrizeRow kPrizes[] = {
    {"CaramelBox", 0.05f},      {"Pinwheel", 0.05f},        {"PaperBalloon", 0.06f}, {"RubberDuck", 0.16f},
    {"Ramune", 0.20f},          {"JuiceCan", 0.24f},        {"Kendama", 0.26f},      {"Kokeshi", 0.30f},
    {"ToyCar", 0.36f},          {"Daruma", 0.40f},          {"ToyDrum", 0.50f},      {"ManekiNeko", 0.56f},
    {"TinRobot", 0.60f},        {"ToyRocket", 0.64f},       {"PiggyBank", 0.76f},    {"AlarmClock", 0.80f},
    {"SnackAssortment", 0.84f}, {"PaperLantern", 0.90f},    {"TeddyBear", 0.96f},    {"HeroFigure", 1.04f},
    {"BoardGame", 1.20f},       {"GiantBunnyPlush", 1.40f}, {"GameConsole", 1.70f},  {"GoldTrophy", 2.00f},
};

// Every text the booth and its panels look up is declared beside its lookup, so the start-up
// check covers it: build, play a while, page through every help topic and every weapon.
TEST_F(BoothTest, EveryLookedUpTextIsDeclared) {
  build();
  run(2.0f);
  GameManager& gm = gameManager();
  for (int topic = 0; topic < 6; ++topic) {
    gm.PushHelpMenuButton(topic);
    // As a player would: only while the panel offers a next page.
    for (int page = 0; page < 8 && object("helpNextButton").activeInHierarchy(); ++page) gm.PushHelpPanelNextButton();
    gm.PushHelpPanelCloseButton();
  }
  for (int weapon = 0; weapon < 4; ++weapon) {
    prefs->setInt("ShotMode", weapon);
    gm.SetEquipmentInfo();
  }
  run(0.5f);
  EXPECT_EQ(LookedUpTexts::undeclaredLookups(), std::vector<std::string>{});
  EXPECT_EQ(log.countContaining("has no key"), 0);
}

TEST_F(BoothTest, PrizeTemplatesFollowThePrizeList) {
  build();
  const auto& templates = gameManager().goodsTemplates;
  ASSERT_EQ(templates.size(), std::size(kPrizes));
  std::set<const Texture*> pictures;
  for (size_t n = 0; n < templates.size(); ++n) {
    GameObject& proto = templates[n]->prototype();
    const GoodsData* data = proto.getComponent<GoodsData>();
    ASSERT_NE(data, nullptr) << n;
    EXPECT_EQ(data->GOODSNUMBER, int(n));
    EXPECT_EQ(data->GOODSNAMEKEY, kPrizes[n].key);
    EXPECT_TRUE(strings.has("GoodsNameStringTable", data->GOODSNAMEKEY)) << data->GOODSNAMEKEY;
    EXPECT_EQ(proto.tag(), "Goods");
    ASSERT_NE(proto.getComponent<RigidBody>(), nullptr);
    EXPECT_FLOAT_EQ(proto.getComponent<RigidBody>()->mass(), kPrizes[n].mass) << kPrizes[n].key;
    ASSERT_TRUE(data->GOODSIMAGE) << kPrizes[n].key;
    pictures.insert(data->GOODSIMAGE.get());
  }
  EXPECT_EQ(pictures.size(), templates.size()) << "every prize has a picture of its own";

  // A clone carries the same record and picture as its template.
  GameObject& clone = scene->instantiate(*templates[9]);
  EXPECT_EQ(clone.getComponent<GoodsData>()->GOODSNUMBER, 9);
  EXPECT_EQ(clone.getComponent<GoodsData>()->GOODSIMAGE,
            templates[9]->prototype().getComponent<GoodsData>()->GOODSIMAGE);
}

// Projectiles fly along -forward of the firing object (and of each shotgun muzzle): whatever
// way the aiming object turns, that must be where the eye looks.
// True aim: however the view is turned, the line of fire crosses the line of sight at the
// shelves' distance (the point under the reticle) and each spread muzzle lands close round it.
TEST_F(BoothTest, FiringPointsFollowTheAim) {
  build();
  GameObject& aim = object("shootingVcamera");
  GameObject& fireObject = object("FireBullet");
  FireBullet& fire = *fireObject.getComponent<FireBullet>();
  const Vec3 turns[] = {{0, 0, 0}, {10, -30, 0}, {-35, 40, 0}, {-20, 355, 0}};
  for (const Vec3& e : turns) {
    aim.transform().setEulerAngles(e);
    const Vec3 look = aim.transform().forward();
    const Vec3 marked = aim.transform().position() + look * booth::layout::kAimDistance;
    const Vec3 from = fire.normalFiringPoint->transform().position();
    const Vec3 line = -fireObject.transform().forward();
    const Vec3 toMarked = marked - from;
    EXPECT_LT(glm::length(toMarked - line * glm::dot(toMarked, line)), 0.002f) << "turned " << formatVec3(e, 0);
    const Vec3 muzzle = from - aim.transform().position();
    EXPECT_GT(glm::dot(muzzle, look), 0.5f) << "the muzzle is in front of the eye";
    EXPECT_LT(glm::length(muzzle - look * glm::dot(muzzle, look)), 0.12f) << "and close to the line of sight";
    std::vector<Vec3> landings;
    for (GameObject* p : fire.shotGunFiringPoints) {
      const Vec3 d = -p->transform().forward();
      const Vec3 at = p->transform().position();
      EXPECT_GT(glm::dot(d, look), std::cos(glm::radians(5.0f))) << p->name();
      EXPECT_LT(glm::length(at - from), 0.05f);
      // Where it crosses the plane of the marked point, square to the line of sight.
      const Vec3 lands = at + d * (glm::dot(marked - at, look) / glm::dot(d, look));
      EXPECT_LT(glm::length(lands - marked), 0.06f) << p->name() << " turned " << formatVec3(e, 0);
      for (const Vec3& other : landings)
        EXPECT_GT(glm::length(lands - other), 0.015f) << "two muzzles shoot at one point";
      landings.push_back(lands);
    }
  }
}

}  // namespace
}  // namespace shelf::test

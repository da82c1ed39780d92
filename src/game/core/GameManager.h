#pragma once
// The game controller: holds every HUD element and menu panel of the booth and runs the
// start-up, the HUD, the terms gate, the prize award pipeline, the shelves and the gun button.
// Fields keep the names the scene is authored with; src/content sets every reference.
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/StaticState.h"
#include "engine/render/Texture.h"
#include "engine/routine/Routine.h"
#include "game/core/PrizeAward.h"
#include "game/data/PlayerRecord.h"
#include "game/stamina/BulletButtonGate.h"

namespace shelf {

class Animator;
class AudioSource;
class Button;
class GameObject;
class Image;
class Label;
class ObjectTemplate;
class Slider;
class StaminaManager;
class MasterData;
class Entity_PlayerStatus;
class Entity_NormalGunStatus;
class Entity_ShotGunStatus;
class Entity_MachineGunStatus;
class Entity_ShotMachineGunStatus;
class Entity_GoodsExpAndPointData;
class Entity_GoodsSpawnTimeReductionLevel;
class Entity_DoubleChanceLevel;
class Entity_TripleChanceLevel;

class GameManager : public BulletButtonGate {
 public:
  // ---- class-wide state (one copy for the program, reset when a scene is built) ----
  /// Current player level; equals the stored PlayerLevel from this component's creation on.
  static inline int playerLevel = 1;
  /// Won prizes waiting for their award, in landing order.
  static inline std::deque<Handle<GameObject>> getGoods;
  /// An award is running (from taking a prize until getItemInterval later).
  static inline bool isGetGoodsProcessing = false;
  /// Prefix of the per-prize win counters: "NumberOfGoodsWon" + prize number.
  static inline const std::string NUMBER_OF_GOODS_WON{PlayerRecord::kNumberOfGoodsWon};
  /// Cap on the stored point total applied by each award.
  static constexpr int POINT_UPPER_LIMIT = PrizeAward::kPointUpperLimit;
  /// Back to the state of a fresh program (whenever a scene is built).
  static void resetClassState() {
    playerLevel = 1;
    getGoods.clear();
    isGetGoodsProcessing = false;
  }

  // ---- scene references and state, by the panel or feature they serve (set by the booth) ----

  // Balance tables.
  const MasterData* masterData = nullptr;
  const Entity_NormalGunStatus* entity_NormalGunStatus = nullptr;
  const Entity_ShotGunStatus* entity_ShotGunStatus = nullptr;
  const Entity_MachineGunStatus* entity_MachineGunStatus = nullptr;
  const Entity_ShotMachineGunStatus* entity_ShotMachineGunStatus = nullptr;
  const Entity_PlayerStatus* entity_PlayerStatus = nullptr;
  const Entity_GoodsExpAndPointData* entity_GoodsExpAndPointData = nullptr;
  const Entity_GoodsSpawnTimeReductionLevel* entity_GoodsSpawnTimeReductionLevel = nullptr;
  const Entity_DoubleChanceLevel* entity_DoubleChanceLevel = nullptr;
  const Entity_TripleChanceLevel* entity_TripleChanceLevel = nullptr;

  // HUD: level, EXP bar and points.
  GameObject* pointAndLevelUI = nullptr;
  Slider* expSlider = nullptr;
  Label* expText = nullptr;
  Label* levelText = nullptr;
  Label* pointText = nullptr;
  int playerEXP = 0;     ///< in-memory PlayerEXP; 0 means "load at the next HUD refresh"
  int playerPoint = 0;   ///< in-memory PlayerPoint; 0 means "load at the next HUD refresh"
  int nextLevelEXP = 0;  ///< EXP the current level needs

  // HUD: what to buy next.
  /// Marks on the weapons and shop buttons while something there can be bought.
  GameObject* upgradeButtonMark = nullptr;
  /// The same mark on each weapon of the weapons panel's list, by weapon index.
  std::vector<GameObject*> weaponCanBuyMarks;
  GameObject* shopButtonMark = nullptr;
  /// The strip under the menu naming the next thing to buy, shown once the player has won,
  /// and its text.
  GameObject* nextGoal = nullptr;
  Label* nextGoalText = nullptr;

  // HUD: the equipped weapon's display and its model in the booth.
  GameObject* equipmentInfo = nullptr;
  Label* currentWeaponName = nullptr;
  Label* currentWeaponLevel = nullptr;
  Label* currentNumberOfShot = nullptr;
  Label* currentNumberOfDecrease = nullptr;
  std::vector<GameObject*> weapon3DModels;  ///< by weapon index

  // Gun button and bullets: the button, its advert twin, the refill countdown, the cameras of
  // the two views, the gun-model animators.
  Button* bulletButton = nullptr;
  GameObject* showAdButton = nullptr;
  GameObject* bulletAndShowAdButton = nullptr;
  GameObject* countDownObject = nullptr;
  StaminaManager* staminaManager = nullptr;
  GameObject* shootingVcamera = nullptr;
  GameObject* standbyVcamera = nullptr;
  std::vector<Animator*> setRifleAnimations;  ///< by weapon index; bool "isShooting"

  // Shooting cycle: the HUD group and the seven menu buttons.
  GameObject* UIGroup = nullptr;
  GameObject* collectionButton = nullptr;
  GameObject* upgradeButton = nullptr;
  GameObject* helpButton = nullptr;
  GameObject* settingButton = nullptr;
  GameObject* respawnButton = nullptr;
  GameObject* shopButton = nullptr;
  GameObject* adBoostButton = nullptr;

  // Award displays.
  float getItemInterval = 0.4f;  ///< seconds between two awards (code-set)
  Animator* getItemPanelAnimator = nullptr;
  GameObject* getItemPanel = nullptr;
  Label* getItemName = nullptr;
  std::vector<GameObject*> getPointMessageGroup;
  std::vector<GameObject*> getBonusPointMessageGroup;
  std::vector<GameObject*> chanceTextGroups;
  std::vector<Label*> chanceRateTexts;
  Image* getItemImage = nullptr;
  GameObject* lvUpMessage = nullptr;
  GameObject* newGoodsMessage = nullptr;
  int getEXP = 0;
  int getBonusEXP = 0;
  int getPoint = 0;
  int getBonusPoint = 0;
  GameObject* getItemGroup = nullptr;
  const ObjectTemplate* getItemRowTemplate = nullptr;

  // Weapon upgrade panel: the weapon list and one page per weapon (arrays by weapon index).
  GameObject* upgradePanel = nullptr;
  Label* playerPointInUpgradePanel = nullptr;
  GameObject* upgradePanelCloseButton = nullptr;
  GameObject* weaponUpgradePanelBackButton = nullptr;
  GameObject* weaponSelectScrollView = nullptr;
  std::vector<Label*> WeaponLvTextsInSelectScrollView;
  std::vector<GameObject*> weaponEquippedMarks;
  GameObject* shotmachineGunUnLockedButton = nullptr;  ///< lock cover over the shot-machine gun entry
  std::vector<GameObject*> weaponUpgradePanels;
  std::vector<Label*> weaponLvTextsInWeaponUpgradePanel;
  std::vector<Label*> weaponPowerTexts;
  std::vector<Label*> weaponNumberOfShotTexts;
  std::vector<Label*> weaponLvUpPointTexts;
  std::vector<GameObject*> LvUpButtons;      ///< each with a Button
  std::vector<GameObject*> equipButtons;     ///< each with a Button and a Label among its children
  std::vector<GameObject*> purchaseButtons;  ///< each with a Button
  std::vector<Label*> purchaseButtonPointText;

  // Shop: each level-up button carries its price label among its children.
  GameObject* shopPanel = nullptr;
  Label* playerPointInShopPanel = nullptr;
  Button* levelUpButton_GoodsSpawnTimeReduction = nullptr;
  Label* levelText_GoodsSpawnTimeReduction = nullptr;
  Button* levelUpButton_DoubleChance = nullptr;
  Label* levelText_DoubleChance = nullptr;
  Button* levelUpButton_TripleChance = nullptr;
  Label* levelText_TripleChance = nullptr;

  // Collection: entry i is prize i; its second image is the picture slot, its first label the name.
  GameObject* collectionPanel = nullptr;
  std::vector<GameObject*> goodsButtons;
  TexturePtr questionMark;
  GameObject* GoodsInfoPanel = nullptr;
  Label* goodsInfoName = nullptr;
  Image* goodsInfoImage = nullptr;
  Label* goodsInfoTotalValueText = nullptr;
  Label* goodsInfoGetPointValueText = nullptr;
  Label* goodsInfoGetExpValueText = nullptr;

  // Help: the topic menu and the pages, six topics, one picture per page.
  GameObject* helpMenuPanel = nullptr;
  GameObject* helpPanel = nullptr;
  Label* helpTitle = nullptr;
  Label* helpText = nullptr;
  Image* descriptiveImage = nullptr;
  GameObject* helpNextButton = nullptr;
  GameObject* helpBackButton = nullptr;
  std::vector<TexturePtr> basicPlayTutorialImages;
  std::vector<TexturePtr> experienceTutorialImages;
  std::vector<TexturePtr> pointTutorialImages;
  std::vector<TexturePtr> bonusTutorialImages;
  std::vector<TexturePtr> shotGunTutorialImages;
  std::vector<TexturePtr> machineGunTutorialImages;
  int helpNo = 0;
  int helpPageNo = 0;

  // Settings: the panel, the three sliders and the music source the music slider drives.
  GameObject* settingPanel = nullptr;
  Slider* bgmSlider = nullptr;
  Slider* seSlider = nullptr;
  Slider* sensitivitySlider = nullptr;
  AudioSource* bgmAudioSource = nullptr;

  // Review request, the wait after agreeing, and the reward notice.
  GameObject* reviewRequestPanel = nullptr;
  /// Shown from agreeing to review until the reward notice: the player sees the game is busy.
  GameObject* reviewWaitPanel = nullptr;
  GameObject* getRewardPanel = nullptr;
  Label* getRewardText = nullptr;

  // Terms of use.
  GameObject* checkTermsPanel = nullptr;

  // Shelves, and the curtain and input cover of a restock (the cover also holds taps off
  // during an award).
  std::vector<GameObject*> spawnPoints;               ///< shelf slots, each with a SpawnPointController
  std::vector<const ObjectTemplate*> goodsTemplates;  ///< prize n is goodsTemplates[n]
  GameObject* clothObject = nullptr;
  Animator* clothAnimator = nullptr;
  GameObject* untouchableScreen = nullptr;

  // Sounds. audioSource is taken from this object at first-frame setup.
  AudioSource* audioSource = nullptr;
  AudioClipPtr SE_OpenUpgradePanel;
  AudioClipPtr SE_CloseUpgradePanel;
  AudioClipPtr SE_GetGoods;
  AudioClipPtr SE_DoubleChance;
  AudioClipPtr SE_TripleChance;
  AudioClipPtr SE_PlayerLvUp;
  AudioClipPtr SE_GetPoint;
  AudioClipPtr SE_ReadyGun;
  AudioClipPtr SE_CurtainOpen;
  AudioClipPtr SE_CurtainClose;
  AudioClipPtr SE_Upgrade;
  AudioClipPtr SE_ChangeGun;

  // ---- start-up, HUD and terms gate ----
  void onCreate() override;
  void onStart() override;
  /// Shows the terms panel while the player has not agreed yet.
  void CheckTerms();
  /// Level, EXP bar and figures and points from the in-memory values (loaded when 0).
  void SetEXPAndPointUI();
  /// The equipped weapon's model, name, level, shots and bullet cost.
  void SetEquipmentInfo();
  void PushCheckTermsButton();
  void PushContactFormButton();
  void PushAgreeButton();

  // ---- prize award pipeline ----
  Routine GetGoods();
  Routine GetPoint(int getPointValue, int getBonusPointValue, int bonusCount, bool isGetDoubleChanceValue,
                   bool isGetTripleChanceValue);
  Routine GetEXP(int getExpValue, int getBonusExpValue);
  Routine ShowNewGoodsPanel();
  void ShowGetItemRow(const TexturePtr& goodsImage, const std::string& goodsName);
  Routine DeactiveAfterDelay(GameObject* obj, float delayTime);

  // ---- shelves ----
  void AllSpawnGoods();
  void IndividuallySpawnGoods();
  void PushRespawnButton();
  Routine StartRespawn();

  // ---- gun button ----
  void PushBulletButton();
  void CheckCanPushBulletButton() override;

  // ---- weapon upgrade panel ----
  void PushUpgradeButton();
  void PushUpgradeCloseButton();
  void PlayButtonSE();
  /// Opens (or redraws) weapon `buttonNumber`'s page.
  void PushUpgradePanelWeaponButton(int buttonNumber);
  void PushWeaponUpgradePanelBackButton();
  void PushLvUpButton(int buttonNumber);
  void PushPurchaseButton(int buttonNmuber);
  void PushEquipButton(int buttonNumber);
  void PushUnLockedButton();
  /// Refreshes the weapon list: points, levels, equipped mark, lock cover.
  void SetUpgradePanel();

  // ---- shop ----
  void PushShopButton();
  /// Refreshes the shop's points, levels and level-up buttons.
  void SetShopUI();
  void PushUpgradeForGoodsSpawnTimeReduction();
  void PushUpgradeForDoubleChance();
  void PushUpgradeForTripleChance();
  void PushShopPanelCloseButton();

  // ---- what to buy next ----
  /// The next step of one weapon or shop upgrade: its name as the player reads it, its price.
  struct Purchase {
    std::string name;
    int price = 0;
    int weapon = -1;  ///< the weapon it is for, or -1 (a shop upgrade)
  };
  /// Something in the weapons panel can be bought: a weapon, or a level of an owned one.
  bool CanBuyInUpgradePanel() const;
  /// A shop upgrade's next level can be bought.
  bool CanBuyInShop() const;
  /// The purchase marks on the menu buttons and the next-goal line, from the stored points.
  void SetNextGoal();

  // ---- collection ----
  void PushCollectionButton();
  /// Rebuilds the grid from the win counters.
  void GetCollectionData();
  void PushCloseCollectionButton();
  void PushGoodsButton(int buttonNumber);
  void PushGoodsInfoCloseButton();

  // ---- settings and review request ----
  void SetPlayerSetting();
  void OnSliderValueChanged(int sliderNumber);
  void PlayTestSE();
  void PushSettingButton();
  void PushSettingPanelCloseButton();
  void PushReviewOKButton();
  void PushReviewNoButton();

  // ---- help pages ----
  void PushHelpButton();
  void PushHelpMenuPanelCloseButton();
  void PushHelpMenuButton(int buttonNumber);
  void UpdateHelpPage();
  void PushHelpPanelNextButton();
  void PushHelpPanelBackButton();
  void PushHelpPanelCloseButton();

 private:
  /// The weapons not yet bought (the shot-machine gun once unlocked) and the next level of each
  /// owned weapon below its highest.
  std::vector<Purchase> weaponPurchases() const;
  /// The next level of each shop upgrade below its highest.
  std::vector<Purchase> shopPurchases() const;
  /// The stored effect volume times `factor`, played once on audioSource.
  void playSE(const AudioClipPtr& clip, float factor);
  /// Picks a prize number among the kinds unlocked at the current level.
  int pickGoodsNumber();
  /// Shows the lock cover unless the shotgun and the machine gun are both at their maximum.
  void CheckShotmachineGunUnLocked();
  /// 300000 points, 2.5 s after the player agreed to review.
  Routine GiveReviewRewards();
  /// At start: the review request again for a player at level 30 or above who has not answered it.
  void CheckReviewRequest();
  static constexpr int kReviewRequestLevel = 30;
  /// Stores `points` as the new total and keeps the in-memory copy with it (less the award
  /// points already stored but not shown yet).
  void storePoints(int points);
  /// The stored point total less the award points already stored but not shown yet: what the
  /// HUD and the panels show.
  int shownPoints() const;
  /// Award points already in the store whose message and HUD refresh are still to come: an
  /// award reaches the disk whole when it is made, the player sees the points 0.4 s later.
  long long m_pointsNotShown = 0;
  /// One shop level bought: its price off the points, the level up by one, saved.
  template <class T>
  void buyShopLevel(const T* table, const std::string& key);
  const MasterData& md() const;
  /// The six help topics' pictures, in topic order.
  std::array<std::vector<TexturePtr>*, 6> helpPictureLists() {
    return {&basicPlayTutorialImages, &experienceTutorialImages, &pointTutorialImages,
            &bonusTutorialImages,     &shotGunTutorialImages,    &machineGunTutorialImages};
  }
  /// Shows or hides a scene reference the booth may leave unset.
  static void setActive(GameObject* obj, bool on) {
    if (obj) obj->setActive(on);
  }

  // In the header, so that every program touching the class-wide state also resets it.
  static inline const bool classStateResets = registerStaticReset(resetClassState);
};

}  // namespace shelf

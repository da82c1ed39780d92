// The HUD on the booth's canvas: level, EXP and points at the top left, the equipped weapon
// at the top right, the menu buttons down the left side, and the bullets with the gun button
// at the bottom right, where a thumb rests.
#include <fmt/format.h>

#include <cmath>

#include "content/booth/AimingPlace.h"
#include "content/booth/BoothParts.h"
#include "content/booth/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HandlerBinding.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/core/SaveNotice.h"
#include "game/stamina/RewardAdManager.h"

namespace shelf::booth {

SHELF_LOOKS_UP("SystemStringTable", "Boost EXP and Pt", "Common-OK", "Error-Connection", "Error-SaveDamaged",
               "Error-SaveNotKept", "Hud-Bullets", "Hud-Cost", "Hud-Level", "Hud-NextBullet", "Hud-Seconds",
               "Hud-Shots", "Hud-WeaponLevel", "Menu-Bullet", "Menu-Collection", "Menu-Help", "Menu-Respawn",
               "Menu-Setting", "Menu-Shop", "Menu-ShowAd", "Menu-Upgrade");
namespace {

using namespace ui;
namespace pal = ui::palette;

// The boost button while a boost runs: it cannot be pressed, but it is news, not a dead
// control, so it is drawn lit (full colour, a slow warm pulse, dark text) instead of dimmed.
// While the clock is loading it is dimmed like any control that cannot be pressed.
class BoostButtonLook : public Component {
 public:
  Button* button = nullptr;
  Image* face = nullptr;
  Label* caption = nullptr;

  void onStart() override {
    if (button) m_dimmed = button->colors.disabledColor;
  }
  void update(float dt) override {
    if (!button || !face) return;
    const bool lit = RewardAdManager::isBoosting;
    if (lit) {
      m_phase = std::fmod(m_phase + dt, kPulseSeconds);
      const float k = 0.5f + 0.5f * std::sin(m_phase / kPulseSeconds * 6.2831853f);
      face->color = glm::mix(kLit, kGlow, k);
    } else if (m_lit) {
      face->color = pal::kGold;
    }
    if (lit != m_lit) {
      button->colors.disabledColor = lit ? Color(1.0f) : m_dimmed;
      button->refreshTint();
      if (caption) caption->color = pal::kInk;
    }
    m_lit = lit;
  }

 private:
  static constexpr float kPulseSeconds = 1.6f;
  static inline const Color kLit = hexColor(0xFFC93C);
  static inline const Color kGlow = hexColor(0xFFE9A0);
  Color m_dimmed{1.0f};
  float m_phase = 0.0f;
  bool m_lit = false;
};

// Level, EXP bar with its figures, points.
void levelAndPoints(Scene& scene, GameObject& group, GameManager& gm) {
  Image& card =
      panel(scene, group, "pointAndLevelUI", kTopLeft, Vec2(370, -118), Vec2(680, 196), hexColor(0xFFF6E5, 0.93f), 30);
  GameObject& o = card.gameObject();
  gm.pointAndLevelUI = &o;
  // The corner radius of 72 is half the side of 144, which makes the badge a disc; the point coin
  // below does the same with 32 and 64.
  Image& badge = panel(scene, o, "levelBadge", kTopLeft, Vec2(92, -98), Vec2(144, 144), pal::kRed, 72, true);
  text(scene, badge.gameObject(), "levelCaption", kTop, Vec2(0, -34), Vec2(120, 40), sys("Hud-Level"), 32.0f,
       pal::kCream);
  gm.levelText =
      &text(scene, badge.gameObject(), "levelText", kCentre, Vec2(0, -14), Vec2(140, 70), "1", 60.0f, pal::kWhite);
  gm.expSlider =
      &slider(scene, o, "expSlider", kTopLeft, Vec2(420, -62), Vec2(440, 40), 0, 1, 0, hexColor(0x4CC36A), false);
  gm.expSlider->setInteractable(false);
  gm.expSlider->colors.disabledColor = Color(1.0f);  // a gauge, not a control: no dimming
  tagHittable(gm.expSlider->gameObject());
  // A child of the gauge, so the figures stay centred on the bar wherever it is moved. "0/0"
  // stands until something writes through gm.expText.
  gm.expText = &text(scene, gm.expSlider->gameObject(), "expText", kCentre, Vec2(0, 1), Vec2(430, 40), "0/0", 30.0f,
                     pal::kWhite);
  Image& coin = panel(scene, o, "pointIcon", kTopLeft, Vec2(236, -140), Vec2(64, 64), pal::kGold, 32, true);
  coin.raycastTarget = false;
  text(scene, coin.gameObject(), "pointCaption", kCentre, Vec2(0, 1), Vec2(64, 64), "Pt", 30.0f, pal::kInk);
  gm.pointText =
      &text(scene, o, "pointText", kTopLeft, Vec2(454, -140), Vec2(360, 70), "0", 58.0f, pal::kInk, TextAlignH::Left);
}

// The equipped weapon: its name and three figures.
void equipment(Scene& scene, GameObject& group, GameManager& gm) {
  Image& card =
      panel(scene, group, "equipmentInfo", kTopRight, Vec2(-300, -118), Vec2(560, 196), hexColor(0x1F2A5A, 0.9f), 30);
  GameObject& o = card.gameObject();
  gm.equipmentInfo = &o;
  gm.currentWeaponName = &text(scene, o, "currentWeaponName", kTop, Vec2(0, -42), Vec2(520, 56), "", 44.0f, pal::kGold);
  gm.currentWeaponName->shows = {"SystemStringTable:Normalgun", "SystemStringTable:Shotgun",
                                 "SystemStringTable:Machine gun", "SystemStringTable:Shotmachine Gun"};
  struct Row {
    const char* caption;
    const char* name;
    Label** field;
  };
  const Row rows[] = {{"Hud-WeaponLevel", "currentWeaponLevel", &gm.currentWeaponLevel},
                      {"Hud-Shots", "currentNumberOfShot", &gm.currentNumberOfShot},
                      {"Hud-Cost", "currentNumberOfDecrease", &gm.currentNumberOfDecrease}};
  for (int i = 0; i < 3; ++i) {
    const float x = -180.0f + 180.0f * float(i);
    GameObject& cell = node(scene, o, fmt::format("equipmentCell{}", i), kBottom, Vec2(x, 62), Vec2(170, 100));
    text(scene, cell, "caption", kTop, Vec2(0, -20), Vec2(170, 36), sys(rows[i].caption), 26.0f, pal::kCream);
    *rows[i].field = &text(scene, cell, rows[i].name, kBottom, Vec2(0, 30), Vec2(170, 60), "1", 50.0f, pal::kWhite);
  }
}

// Bullets left, the countdown to the next one, the gun button and the advert offer.
void bullets(Scene& scene, GameObject& canvas, GameObject& group, BoothParts& parts) {
  GameManager& gm = *parts.gameManager;
  StaminaManager& stamina = *parts.staminaManager;
  Image& card =
      panel(scene, group, "bulletInfo", kBottomRight, Vec2(-250, 382), Vec2(460, 104), hexColor(0xFFF6E5, 0.93f), 26);
  text(scene, card.gameObject(), "bulletCaption", kCentre, Vec2(-140, 0), Vec2(150, 60), sys("Hud-Bullets"), 36.0f,
       pal::kInk);
  stamina.bulletCountText =
      &text(scene, card.gameObject(), "bulletCountText", kCentre, Vec2(70, 0), Vec2(290, 70), "", 46.0f, pal::kRed);
  stamina.bulletCountText->shows = {"SystemStringTable:Loading"};
  if (parts.aimingBulletCount) parts.aimingBulletCount->source = stamina.bulletCountText;

  GameObject& countDown = node(scene, group, "countDownObject", kBottomRight, Vec2(-250, 300), Vec2(460, 56));
  gm.countDownObject = &countDown;
  Image& strip =
      panel(scene, countDown, "countDownText", kCentre, Vec2(0), Vec2(440, 52), hexColor(0x000000, 0.5f), 26);
  strip.raycastTarget = false;
  text(scene, strip.gameObject(), "countDownCaption", kCentre, Vec2(-70, 0), Vec2(260, 48), sys("Hud-NextBullet"),
       30.0f, pal::kCream, TextAlignH::Right);
  stamina.countDownTimerText = &text(scene, strip.gameObject(), "countDownTimerText", kCentre, Vec2(106, 0),
                                     Vec2(80, 48), "60", 34.0f, pal::kGold);
  text(scene, strip.gameObject(), "countDownUnit", kCentre, Vec2(176, 0), Vec2(60, 48), sys("Hud-Seconds"), 30.0f,
       pal::kCream, TextAlignH::Left);
  stamina.countDownText = &strip.gameObject();

  GameObject& area = node(scene, group, "bulletAndShowAdButton", kBottomRight, Vec2(-250, 150), Vec2(460, 220));
  gm.bulletAndShowAdButton = &area;
  Button& gun =
      button(scene, area, "bulletButton", kCentre, Vec2(0), Vec2(440, 200), sys("Menu-Bullet"), pal::kRed, 64.0f);
  onClick<&GameManager::PushBulletButton>(gun, gm);
  gm.bulletButton = stamina.bulletButton = &gun;
  Button& ad =
      button(scene, area, "showAdButton", kCentre, Vec2(0), Vec2(440, 200), sys("Menu-ShowAd"), pal::kGreen, 40.0f);
  gm.showAdButton = &ad.gameObject();
  onClick<&RewardAdManager::PushRecoveryAdButton>(ad, *parts.rewardAdManager);

  // The connection error sits low in the middle, just above the banner advert's place (the
  // bottom 140 pixels) and under the point messages: over the counter between shots, over the
  // floor under the lowest board while aiming. Nothing is drawn over it and it hides no shelf.
  Image& err =
      panel(scene, canvas, "errorMessage", kBottom, Vec2(0, 188), Vec2(900, 80), hexColor(0x8E0E18, 0.95f), 24);
  text(scene, err.gameObject(), "errorText", kCentre, Vec2(0), Vec2(880, 76), sys("Error-Connection"), 32.0f,
       pal::kWhite);
  err.gameObject().setActive(false);
  stamina.errorMessage = &err.gameObject();
}

// The notice that progress is not being kept, at the top between the two cards, on the canvas
// itself so that aiming does not hide it.
void saveNotice(Scene& scene, GameObject& canvas, GameObject& group) {
  Image& card = panel(scene, canvas, "saveNotice", kTop, Vec2(60, -108), Vec2(540, 176), hexColor(0x8E0E18, 0.92f), 24);
  card.raycastTarget = false;
  text(scene, card.gameObject(), "saveNoticeText", kCentre, Vec2(0), Vec2(510, 160), sys("Error-SaveNotKept"), 28.0f,
       pal::kWhite);
  card.gameObject().setActive(false);
  SaveNotice& notices = scene.createObject("SaveNotice").addComponent<SaveNotice>();
  notices.notice = &card.gameObject();
  notices.hud = &group;

  // The damaged-save notice takes the same place at start, a little higher, on a canvas of its
  // own over the booth's panels: the terms (asked again when the damage took their answer) dim
  // the whole booth, and their card leaves this band in sight. Readying the gun closes it, so
  // no award display comes over it.
  GameObject& over = scene.createObject("NoticeCanvas");
  over.addComponent<Canvas>().sortingOrder = 10;
  Image& damaged =
      panel(scene, over, "damagedSaveNotice", kTop, Vec2(60, -78), Vec2(600, 148), hexColor(0x8E0E18, 0.94f), 24);
  Label& says = text(scene, damaged.gameObject(), "damagedSaveNoticeText", Vec2(0.0f, 0.5f), Vec2(222, 0),
                     Vec2(424, 140), sys("Error-SaveDamaged"), 26.0f, pal::kWhite, TextAlignH::Left);
  says.lineSpacing = 1.05f;
  says.shows = {"SystemStringTable:Error-SaveDamaged"};
  Button& ok = button(scene, damaged.gameObject(), "PushDamagedNoticeOkButton", Vec2(1.0f, 0.5f), Vec2(-78, 0),
                      Vec2(128, 96), sys("Common-OK"), pal::kWhite, 38.0f, pal::kRed);
  onClick<&SaveNotice::PushDamagedNoticeOkButton>(ok, notices);
  damaged.gameObject().setActive(false);
  notices.damagedNotice = &damaged.gameObject();
}

// The menu buttons down the left side and the boost offer: the game controller and the firing
// code both hide them while aiming.
void menuButtons(Scene& scene, GameObject& canvas, BoothParts& parts) {
  GameManager& gm = *parts.gameManager;
  FireBullet& fb = *parts.fireBullet;
  struct Entry {
    const char* name;
    const char* caption;
    GameObject* GameManager::*gmField;
    GameObject* FireBullet::*fbField;
    uint32_t colour;
  };
  const Entry left[] = {
      {"upgradeButton", "Menu-Upgrade", &GameManager::upgradeButton, &FireBullet::upgradeButton, 0xC8102E},
      {"shopButton", "Menu-Shop", &GameManager::shopButton, &FireBullet::shopButton, 0xE07A1F},
      {"collectionButton", "Menu-Collection", &GameManager::collectionButton, &FireBullet::collectionButton, 0x2A9D8F},
      {"respawnButton", "Menu-Respawn", &GameManager::respawnButton, &FireBullet::respawnButton, 0x6A4C93},
      {"helpButton", "Menu-Help", &GameManager::helpButton, &FireBullet::helpButton, 0x1F2A5A},
      {"settingButton", "Menu-Setting", &GameManager::settingButton, &FireBullet::settingButton, 0x4A4E69}};
  Button* made[6] = {};
  for (int i = 0; i < 6; ++i) {
    Button& b = button(scene, canvas, left[i].name, kTopLeft, Vec2(180, -300 - 112.0f * float(i)), Vec2(320, 96),
                       sys(left[i].caption), hexColor(left[i].colour), 38.0f);
    gm.*left[i].gmField = fb.*left[i].fbField = &b.gameObject();
    made[i] = &b;
  }
  // A mark at the right end of the weapons and shop buttons while something there can be
  // bought: white with a red sign, seen on the red and the orange button alike.
  for (int i : {0, 1}) {
    Image& mark = panel(scene, made[i]->gameObject(), fmt::format("{}Mark", left[i].name), Vec2(1.0f, 0.5f),
                        Vec2(-34, 0), Vec2(46, 46), pal::kWhite, 23, true);
    mark.raycastTarget = false;
    text(scene, mark.gameObject(), "sign", kCentre, Vec2(0, 2), Vec2(46, 46), "!", 36.0f, pal::kRed);
    mark.gameObject().setActive(false);
    (i == 0 ? gm.upgradeButtonMark : gm.shopButtonMark) = &mark.gameObject();
  }
  // The next goal, under the menu once the player has won: what to buy and how far it is.
  Image& strip =
      panel(scene, *gm.UIGroup, "nextGoal", kBottomLeft, Vec2(255, 92), Vec2(470, 128), hexColor(0x000000, 0.55f), 20);
  strip.raycastTarget = false;
  Label& goal = text(scene, strip.gameObject(), "nextGoalText", kCentre, Vec2(0), Vec2(440, 120), "", 28.0f,
                     pal::kCream, TextAlignH::Left);
  goal.lineSpacing = 1.1f;
  goal.shows = {"SystemStringTable:Hint-NextGoal", "SystemStringTable:Hint-CanBuy"};
  strip.gameObject().setActive(false);
  gm.nextGoal = &strip.gameObject();
  gm.nextGoalText = &goal;
  onClick<&GameManager::PushUpgradeButton>(*made[0], gm);
  onClick<&GameManager::PushShopButton>(*made[1], gm);
  onClick<&GameManager::PushCollectionButton>(*made[2], gm);
  onClick<&GameManager::PushRespawnButton>(*made[3], gm);
  onClick<&GameManager::PushHelpButton>(*made[4], gm);
  onClick<&GameManager::PushSettingButton>(*made[5], gm);
  // Two lines while a boost runs: "Boosting" and the time left.
  Button& boost = button(scene, canvas, "adBoostButton", kBottomRight, Vec2(-250, 500), Vec2(440, 116),
                         sys("Boost EXP and Pt"), pal::kGold, 36.0f, pal::kInk);
  gm.adBoostButton = fb.adBoostButton = &boost.gameObject();
  RewardAdManager& ram = *parts.rewardAdManager;
  ram.adBoostButton = &boost;
  ram.adBoostButtonText = caption(boost);
  ram.adBoostButtonText->gameObject().setName("adBoostButtonText");
  ram.adBoostButtonText->lineSpacing = 1.05f;
  ram.adBoostButtonText->shows = {"SystemStringTable:Boost EXP and Pt", "SystemStringTable:Boosting",
                                  "SystemStringTable:Loading"};
  auto& look = boost.gameObject().addComponent<BoostButtonLook>();
  look.button = &boost;
  look.face = boost.gameObject().getComponent<Image>();
  look.caption = ram.adBoostButtonText;
  onClick<&RewardAdManager::PushBoostAdButton>(boost, ram);
}

}  // namespace

void buildHud(Scene& scene, BoothParts& parts) {
  GameObject& canvas = scene.createObject("Canvas");
  canvas.addComponent<Canvas>().sortingOrder = 0;
  parts.canvas = &canvas;
  GameObject& group = fill(scene, canvas, "UIGroup");
  parts.gameManager->UIGroup = parts.fireBullet->UIGroup = &group;
  levelAndPoints(scene, group, *parts.gameManager);
  equipment(scene, group, *parts.gameManager);
  bullets(scene, canvas, group, parts);
  menuButtons(scene, canvas, parts);
  saveNotice(scene, canvas, group);
  buildAwardDisplays(scene, parts);
}

}  // namespace shelf::booth

// The weapon upgrade panel: a list of the four guns (the shot-machine gun under a lock cover
// until the shotgun and the machine gun are both maxed) and one page per gun with its figures,
// the level-up cost and the buy or equip button.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "content/booth/BoothParts.h"
#include "content/booth/MenuKit.h"
#include "content/booth/MenuPictures.h"
#include "content/booth/UiKit.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/HandlerBinding.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace shelf::booth {

// The weapon names are declared with the equipped-weapon display, Equip and Equipped with the
// page's refresh.
SHELF_LOOKS_UP("SystemStringTable", "Upgrade-Title", "Upgrade-Points", "Upgrade-Level", "Upgrade-Power",
               "Upgrade-Shots", "Upgrade-LevelUp", "Upgrade-Purchase", "Upgrade-Locked", "Upgrade-Back");
namespace {

using namespace ui;
namespace pal = ui::palette;

// The gun number w indexes this table, the colours below, the pictures from gunPictures() and the
// values bound to the click handlers, so they must all keep one order. Number 3 is the gun that
// lockCover() covers.
const char* const kWeaponNameKeys[4] = {"Normalgun", "Shotgun", "Machine gun", "Shotmachine Gun"};
const uint32_t kWeaponColour[4] = {0x9C5B2E, 0x7A3B1E, 0x2B59C3, 0xC1121F};

// The parts sit side by side around the strip's centre: the right-aligned caption's box runs from
// -300 to 0, the coin takes 13 to 67, and the left-aligned number's box starts at 76. A longer
// number therefore grows to the right without moving the coin.
void pointsStrip(Scene& scene, GameObject& card, GameManager& gm) {
  Image& strip = panel(scene, card, "upgradePointsStrip", kTop, Vec2(0, -170), Vec2(620, 72), pal::kCream, 30);
  strip.raycastTarget = false;
  GameObject& s = strip.gameObject();
  text(scene, s, "caption", kCentre, Vec2(-150, 0), Vec2(300, 64), sys("Upgrade-Points"), 34.0f, pal::kInk,
       TextAlignH::Right);
  pointCoin(scene, s, "pointIcon", kCentre, Vec2(40, 0), 54.0f);
  gm.playerPointInUpgradePanel = &text(scene, s, "playerPointInUpgradePanel", kCentre, Vec2(186, 0), Vec2(220, 64), "0",
                                       44.0f, pal::kRed, TextAlignH::Left);
}

// One entry of the list: the gun's picture, its name, its level, the equipped mark and the mark
// of a purchase within reach.
void listEntry(Scene& scene, GameObject& list, int w, const TexturePtr& picture, GameManager& gm) {
  // Entries are 322 wide and 348 apart, which leaves gaps of 26. Their centres are -522, -174, 174
  // and 522, so the row spans -683 to 683 inside the 1440 wide list.
  const Vec2 size(322, 480);
  Button& entry = button(scene, list, fmt::format("PushUpgradePanelWeaponButton{}", w), kCentre,
                         Vec2(-522.0f + 348.0f * float(w), -20), size, "", pal::kPaper, 30.0f);
  // button() makes a caption even for an empty text; the entry lays out its own labels, so that
  // one is hidden.
  entry.gameObject().findChild("caption")->setActive(false);
  onClick<&GameManager::PushUpgradePanelWeaponButton>(entry, gm, w);
  GameObject& e = entry.gameObject();
  Image& frame =
      panel(scene, e, "pictureFrame", kTop, Vec2(0, -110), Vec2(296, 168), hexColor(kWeaponColour[w], 0.22f), 20);
  // button() tagged the entry before this frame existed, so the frame carries no "Button" tag.
  // With raycastTarget off it takes no hits, and a tap there reaches the tagged entry behind it.
  // The same goes for the picture and the two marks below.
  frame.raycastTarget = false;
  Image& pic = panel(scene, frame.gameObject(), "picture", kCentre, Vec2(0), Vec2(292, 146), Color(1.0f), 0);
  pic.texture = picture;
  pic.preserveAspect = true;
  pic.raycastTarget = false;
  text(scene, e, "weaponName", kTop, Vec2(0, -232), Vec2(300, 70), sys(kWeaponNameKeys[w]), 36.0f, pal::kInk);
  text(scene, e, "levelCaption", kCentre, Vec2(-80, -62), Vec2(150, 50), sys("Upgrade-Level"), 30.0f, pal::kInk,
       TextAlignH::Right);
  // The lists in gm are filled with push_back, so position w belongs to gun w only if they start
  // empty and the entries are built in the order 0 to 3.
  gm.WeaponLvTextsInSelectScrollView.push_back(&text(scene, e, fmt::format("WeaponLvTextsInSelectScrollView{}", w),
                                                     kCentre, Vec2(70, -60), Vec2(120, 70), "", 58.0f, pal::kRed,
                                                     TextAlignH::Left));
  Image& mark = panel(scene, e, fmt::format("weaponEquippedMarks{}", w), kBottom, Vec2(0, 52), Vec2(250, 60),
                      pal::kGold, 30, true);
  mark.raycastTarget = false;
  text(scene, mark.gameObject(), "caption", kCentre, Vec2(0, 2), Vec2(240, 56), "★ " + sys("Equipped"), 30.0f,
       pal::kInk);
  gm.weaponEquippedMarks.push_back(&mark.gameObject());
  // The same mark as the weapons button's, on each gun that can be bought or levelled now.
  Image& canBuy = panel(scene, e, fmt::format("weaponCanBuyMarks{}", w), kTopRight, Vec2(-34, -34), Vec2(46, 46),
                        pal::kWhite, 23, true);
  canBuy.raycastTarget = false;
  text(scene, canBuy.gameObject(), "sign", kCentre, Vec2(0, 2), Vec2(46, 46), "!", 36.0f, pal::kRed);
  canBuy.gameObject().setActive(false);
  gm.weaponCanBuyMarks.push_back(&canBuy.gameObject());
}

// The cover over the shot-machine gun's entry: dark, with a padlock, and it takes the taps.
void lockCover(Scene& scene, GameObject& list, GameManager& gm) {
  // Same centre as entry 3 (-522 + 348 x 3 = 522) but 8 units larger each way, so it reaches 4
  // units past the entry on each side. A change to the entries' spacing or size has to be repeated
  // here.
  Button& cover = button(scene, list, "shotmachineGunUnLockedButton", kCentre, Vec2(-522.0f + 348.0f * 3, -20),
                         Vec2(330, 488), "", hexColor(0x141A33), 30.0f);
  cover.colors.pressedColor = Color(0.9f, 0.9f, 0.9f, 1.0f);
  cover.gameObject().findChild("caption")->setActive(false);
  onClick<&GameManager::PushUnLockedButton>(cover, gm);
  GameObject& c = cover.gameObject();
  Image& lock = panel(scene, c, "padlock", kCentre, Vec2(0, 70), Vec2(132, 176), Color(1.0f), 0);
  lock.texture = padlockPicture();
  lock.raycastTarget = false;
  Label& why =
      text(scene, c, "lockedText", kCentre, Vec2(0, -120), Vec2(290, 170), sys("Upgrade-Locked"), 30.0f, pal::kCream);
  why.lineSpacing = 1.15f;
  // The field holds the cover's root, so switching that one object also shows or hides the padlock
  // and the text.
  gm.shotmachineGunUnLockedButton = &c;
}

// The level-up, buy and equip buttons of a page; the cost and the price sit on their buttons.
void pageButtons(Scene& scene, GameObject& page, int w, GameManager& gm) {
  const Vec2 size(330, 150);
  Button& lvUp = button(scene, page, fmt::format("LvUpButtons{}", w), kCentre, Vec2(170, -190), size, "", pal::kRed);
  caption(lvUp)->text = sys("Upgrade-LevelUp");
  // Lifts the caption from the centre to make room for the cost. In a 150 high button its box now
  // ends 84 above the bottom, and the cost's box reaches up to 74, leaving 10 between them.
  // caption() can't return null here, since button() has just made that child.
  caption(lvUp)->gameObject().getComponent<RectTransform>()->place(kTop, Vec2(0, -38), Vec2(340, 56));
  Image& coin = pointCoin(scene, lvUp.gameObject(), "pointIcon", kBottom, Vec2(-112, 44), 48.0f);
  gm.weaponLvUpPointTexts.push_back(&text(scene, lvUp.gameObject(), fmt::format("weaponLvUpPointTexts{}", w), kBottom,
                                          Vec2(28, 44), Vec2(220, 60), "", 38.0f, pal::kWhite));
  gm.weaponLvUpPointTexts.back()->shows = {"SystemStringTable:LevelMax"};
  coinFollowsPrice(*gm.weaponLvUpPointTexts.back(), coin);
  onClick<&GameManager::PushLvUpButton>(lvUp, gm, w);
  gm.LvUpButtons.push_back(&lvUp.gameObject());

  Button& equip = button(scene, page, fmt::format("equipButtons{}", w), kCentre, Vec2(530, -190), size, sys("Equip"),
                         pal::kGreen, 44.0f);
  caption(equip)->shows = {"SystemStringTable:Equip", "SystemStringTable:Equipped"};
  onClick<&GameManager::PushEquipButton>(equip, gm, w);
  gm.equipButtons.push_back(&equip.gameObject());

  // Buy takes exactly the rectangle of equip and, being created later, lies over it. Both are left
  // active here, so the code that updates the page has to keep just one of the pair active.
  Button& buy =
      button(scene, page, fmt::format("purchaseButtons{}", w), kCentre, Vec2(530, -190), size, "", hexColor(0xE07A1F));
  caption(buy)->text = sys("Upgrade-Purchase");
  caption(buy)->gameObject().getComponent<RectTransform>()->place(kTop, Vec2(0, -38), Vec2(340, 56));
  pointCoin(scene, buy.gameObject(), "pointIcon", kBottom, Vec2(-112, 44), 48.0f);
  gm.purchaseButtonPointText.push_back(&text(scene, buy.gameObject(), fmt::format("purchaseButtonPointText{}", w),
                                             kBottom, Vec2(28, 44), Vec2(220, 60), "", 38.0f, pal::kWhite));
  onClick<&GameManager::PushPurchaseButton>(buy, gm, w);  // the normal gun's stays hidden
  // Gun 0's button is stored as well, because leaving it out would shift the other guns' positions
  // in this list.
  gm.purchaseButtons.push_back(&buy.gameObject());
}

// The four pages share one rectangle, which also overlaps the list, so they have to be shown one
// at a time. The picture fills the left of a page (-700 to -100), the figures and buttons the
// right (5 to 695).
void weaponPage(Scene& scene, GameObject& card, int w, const TexturePtr& picture, GameManager& gm) {
  GameObject& page = node(scene, card, fmt::format("weaponUpgradePanels{}", w), kCentre, Vec2(0, -20), Vec2(1440, 520));
  Image& frame =
      panel(scene, page, "pictureFrame", kCentre, Vec2(-400, 40), Vec2(600, 330), hexColor(kWeaponColour[w], 0.2f), 30);
  frame.raycastTarget = false;
  Image& pic = panel(scene, frame.gameObject(), "picture", kCentre, Vec2(0), Vec2(590, 295), Color(1.0f), 0);
  pic.texture = picture;
  pic.preserveAspect = true;
  pic.raycastTarget = false;
  text(scene, page, "weaponName", kCentre, Vec2(-400, -190), Vec2(600, 80), sys(kWeaponNameKeys[w]), 54.0f, pal::kInk);

  const Vec2 rowSize(680, 80);
  gm.weaponLvTextsInWeaponUpgradePanel.push_back(
      &figureRow(scene, page, "levelRow", Vec2(350, 190), rowSize, sys("Upgrade-Level"),
                 fmt::format("weaponLvTextsInWeaponUpgradePanel{}", w), 56.0f));
  gm.weaponPowerTexts.push_back(&figureRow(scene, page, "powerRow", Vec2(350, 96), rowSize, sys("Upgrade-Power"),
                                           fmt::format("weaponPowerTexts{}", w), 56.0f));
  gm.weaponNumberOfShotTexts.push_back(&figureRow(scene, page, "shotsRow", Vec2(350, 2), rowSize, sys("Upgrade-Shots"),
                                                  fmt::format("weaponNumberOfShotTexts{}", w), 56.0f));
  pageButtons(scene, page, w, gm);
  gm.weaponUpgradePanels.push_back(&page);
}

}  // namespace

// parts.gameManager and parts.canvas must be set before the call. modal() stores the dimmer in
// gm.upgradePanel and returns the card inside it, so switching that one object switches the whole
// panel.
void buildUpgradePanel(Scene& scene, BoothParts& parts) {
  GameManager& gm = *parts.gameManager;
  GameObject& card = modal(scene, *parts.canvas, "upgradePanel", Vec2(1500, 900), "Upgrade-Title", &gm.upgradePanel);
  pointsStrip(scene, card, gm);
  // Shared by the list and the pages. Indexes 0 to 3 are read below, so at least four pictures are
  // needed, in gun order.
  const std::vector<TexturePtr> pictures = gunPictures(scene);

  GameObject& list = node(scene, card, "weaponSelectScrollView", kCentre, Vec2(0), Vec2(1440, 520));
  gm.weaponSelectScrollView = &list;
  for (int w = 0; w < 4; ++w) listEntry(scene, list, w, pictures[size_t(w)], gm);
  lockCover(scene, list, gm);  // after the entries: on top of the last one
  for (int w = 0; w < 4; ++w) weaponPage(scene, card, w, pictures[size_t(w)], gm);

  Button& close = closeButton(scene, card, "upgradePanelCloseButton");
  onClick<&GameManager::PushUpgradeCloseButton>(close, gm);
  gm.upgradePanelCloseButton = &close.gameObject();
  // Back stands exactly where Close does, and both have cancel set (closeButton() does that
  // itself). Only one of them should be active at a time, or they compete for the same taps and
  // the same Escape.
  Button& back = button(scene, card, "weaponUpgradePanelBackButton", kBottom, Vec2(0, 80), Vec2(320, 100),
                        sys("Upgrade-Back"), pal::kIndigo, 40.0f);
  back.cancel = true;
  onClick<&GameManager::PushWeaponUpgradePanelBackButton>(back, gm);
  gm.weaponUpgradePanelBackButton = &back.gameObject();
}

}  // namespace shelf::booth

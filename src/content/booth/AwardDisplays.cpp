// What a win shows: point messages (five slots, so five awards 0.4 s apart never run out),
// bonus messages under them, the double/triple badge, the level-up and new-prizes banners,
// the list of recent prizes and the new-prize panel with its picture.
#include <fmt/format.h>

#include "content/booth/AimingPlace.h"
#include "content/booth/BoothParts.h"
#include "content/booth/PixelCanvas.h"
#include "content/booth/RowStack.h"
#include "content/booth/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/render/PictureWorker.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace shelf::booth {

SHELF_LOOKS_UP("SystemStringTable", "Award-ChanceBadge", "Award-LevelUp", "Award-NewGoods", "Award-NewGoodsUnlocked");
namespace {

using namespace ui;
namespace pal = ui::palette;

constexpr int kMessageSlots = 6;
constexpr float kRowHeight = 56.0f;
// The new-prize card between shots (in the top middle, between the corner cards) and while
// aiming (low on the left, over the floor under the lowest board, smaller).
constexpr float kNewPrizePanelScale = 0.5f;
constexpr float kNewPrizePanelAimingScale = 0.45f;
const Vec2 kNewPrizePanelSize(640, 520);

// Two rows of three. Between shots they stand between the HUD's side columns, under the
// new-prize card and over the connection error's place. While aiming they shrink into one row
// of six under the lowest board (its front edge near y 450) and over the connection error (up
// to y 228): a second row there would lie over the error or the banner advert. The row leaves
// the new-prize card on its left and the recent-prize list on its right. A win takes any free
// slot. Each bonus message hangs under its point message.
const Vec2 kSlotAt[kMessageSlots] = {{-330, 210}, {0, 210}, {330, 210}, {-330, -140}, {0, -140}, {330, -140}};
// Held from the bottom edge, where the error is held too: on a phone held upright the canvas
// fills only a band across the middle of the screen, and the shelves reach down to it.
const Vec2 kAimingSlotAt[kMessageSlots] = {{-532.5f, 405}, {-337.5f, 405}, {-142.5f, 405},
                                           {52.5f, 405},   {247.5f, 405},  {442.5f, 405}};
constexpr float kAimingMessageScale = 0.75f;
constexpr float kBonusBelow = 115.0f;
// Where the level-up and new-prizes banners pass while aiming.
const Vec2 kBannerAimingAt(0, -170);

void aimingPlace(GameObject& o, Vec2 at, Vec2 anchor = kCentre, float scale = 1.0f) {
  auto& place = o.addComponent<AimingPlace>();
  place.aimingAnchor = anchor;
  place.aimingPosition = at;
  place.aimingScale = scale;
}

void pointSlots(Scene& scene, GameObject& canvas, GameManager& gm) {
  for (int i = 0; i < kMessageSlots; ++i) {
    Image& pill = panel(scene, canvas, fmt::format("getPointMessageGroup{}", i), kCentre, kSlotAt[i], Vec2(250, 112),
                        hexColor(0x2B1A10, 0.78f), 36);
    pill.raycastTarget = false;
    GameObject& slot = pill.gameObject();
    aimingPlace(slot, kAimingSlotAt[i], kBottom, kAimingMessageScale);
    // The first label below the slot is the one the award writes.
    text(scene, slot, "pointMessage", kCentre, Vec2(0, 0), Vec2(240, 106), "0Pt\nGET!", 44.0f, pal::kGold).shows = {
        "SystemStringTable:Point"};
    Image& badge = panel(scene, slot, fmt::format("chanceTextGroups{}", i), kTopRight, Vec2(0, 0), Vec2(84, 84),
                         pal::kRed, 42, true);
    badge.raycastTarget = false;
    text(scene, badge.gameObject(), "chanceSign", kCentre, Vec2(-17, 0), Vec2(34, 50), sys("Award-ChanceBadge"), 30.0f,
         pal::kWhite);
    Label& rate = text(scene, badge.gameObject(), fmt::format("chanceRateTexts{}", i), kCentre, Vec2(12, 2),
                       Vec2(44, 60), "2", 50.0f, pal::kGold);
    gm.getPointMessageGroup.push_back(&slot);
    gm.chanceTextGroups.push_back(&badge.gameObject());
    gm.chanceRateTexts.push_back(&rate);

    Image& bonus = panel(scene, canvas, fmt::format("getBonusPointMessageGroup{}", i), kCentre,
                         kSlotAt[i] + Vec2(0, -kBonusBelow), Vec2(210, 110), hexColor(0x6A1B9A, 0.8f), 34);
    bonus.raycastTarget = false;
    text(scene, bonus.gameObject(), "bonusMessage", kCentre, Vec2(0), Vec2(200, 106), "Bonus\n0Pt\nGET!", 28.0f,
         pal::kCream)
        .shows = {"SystemStringTable:Bonus"};
    aimingPlace(bonus.gameObject(), kAimingSlotAt[i] + Vec2(0, -kBonusBelow * kAimingMessageScale), kBottom,
                kAimingMessageScale);
    gm.getBonusPointMessageGroup.push_back(&bonus.gameObject());
  }
}

GameObject& banner(Scene& scene, GameObject& canvas, const char* name, const char* key, Vec2 at, const Color& colour) {
  Image& b = panel(scene, canvas, name, kCentre, at, Vec2(900, 150), colour, 50, true);
  b.raycastTarget = false;
  text(scene, b.gameObject(), "caption", kCentre, Vec2(0, 4), Vec2(880, 140), sys(key), 72.0f, pal::kWhite);
  // A little pop each time it shows.
  auto& anim = b.gameObject().addComponent<Animator>();
  AnimClip pop;
  pop.track(nullptr, AnimProperty::Scale,
            {{0.0f, Vec4(0.4f, 0.4f, 1, 0)},
             {0.18f, Vec4(1.08f, 1.08f, 1, 0), Ease::EaseOut},
             {0.3f, Vec4(1, 1, 1, 0), Ease::EaseInOut}});
  anim.addState("Pop", pop);
  // While aiming it passes low in the middle, over the floor under the lowest board and above
  // the connection error's place: the wide aiming view puts prizes where it stands between
  // shots. Its animator owns its scale, so the place only moves it.
  aimingPlace(b.gameObject(), kBannerAimingAt);
  return b.gameObject();
}

// The recent prizes: five rows under the weapon card between shots, ending above the boost
// button; in the bottom-right corner over the gun while aiming, where they cover no prize.
void recentPrizes(Scene& scene, GameObject& canvas, BoothParts& parts) {
  GameObject& group =
      node(scene, canvas, "getItemGroup", kTopRight, Vec2(-250, -222), Vec2(400, kRowHeight * 5), Vec2(0.5f, 1.0f));
  group.addComponent<RowStack>().rowHeight = kRowHeight;
  auto& moves = group.addComponent<AimingPlace>();
  moves.aimingAnchor = kBottomRight;
  moves.aimingPosition = Vec2(-250, 20 + kRowHeight * 5);
  moves.aimingScale = 0.85f;
  parts.gameManager->getItemGroup = &group;

  parts.gameManager->getItemRowTemplate = &scene.addTemplate("getItemRowTemplate", [](GameObject& row) {
    Scene& s = row.scene();
    auto& rt = row.addComponent<RectTransform>();
    rt.place(Vec2(0.5f, 1.0f), Vec2(0), Vec2(390, kRowHeight - 8), Vec2(0.5f, 1.0f));
    auto& back = row.addComponent<Image>();
    back.color = hexColor(0xFFF6E5, 0.9f);
    back.texture = roundedTexture(390, int(kRowHeight) - 8, 20, false);
    back.raycastTarget = false;
    Image& picture = panel(s, row, "goodsPicture", Vec2(0.0f, 0.5f), Vec2(36, 0), Vec2(46, 46), Color(1.0f), 0);
    picture.preserveAspect = true;
    picture.raycastTarget = false;
    text(s, row, "goodsName", Vec2(0.0f, 0.5f), Vec2(226, 0), Vec2(300, 46), "", 28.0f, pal::kInk, TextAlignH::Left)
        .shows = {"GoodsNameStringTable:*"};
  });
}

TexturePtr burstTexture() {
  return drawnInBackground(256, 256, [] {
    PixelCanvas c(256, 256);
    c.sunburst(128, 128, 128, 16, Color32(255, 196, 60, 255));
    c.disc(128, 128, 70, Color32(255, 236, 170, 120));
    return c.glRows();
  });
}

// The new-prize panel: a header, the picture on a turning burst of light, the name. Between
// shots it stands in the top middle, between the level card and the weapon card, over no
// button; while aiming it moves, smaller, into the bottom-left corner over the floor, above the
// bullet counter and left of the point messages, never over the shelves. Its place holds it,
// so the place's scale and the panel's pop do not fight over one transform.
void newPrizePanel(Scene& scene, GameObject& canvas, GameManager& gm) {
  GameObject& place =
      node(scene, canvas, "getItemPlace", kTop, Vec2(0, -140), kNewPrizePanelSize * kNewPrizePanelScale);
  auto& moves = place.addComponent<AimingPlace>();
  moves.aimingAnchor = kCentre;
  moves.aimingPosition = Vec2(-776, -343);
  moves.aimingScale = kNewPrizePanelAimingScale / kNewPrizePanelScale;
  Image& card =
      panel(scene, place, "getItemPanel", kCentre, Vec2(0), kNewPrizePanelSize, hexColor(0xFFF6E5, 0.97f), 40);
  card.raycastTarget = false;
  GameObject& o = card.gameObject();
  Image& header = panel(scene, o, "getItemHeader", kTop, Vec2(0, -58), Vec2(560, 92), pal::kRed, 40, true);
  header.raycastTarget = false;
  text(scene, header.gameObject(), "caption", kCentre, Vec2(0, 3), Vec2(540, 86), sys("Award-NewGoods"), 56.0f,
       pal::kWhite);
  Image& burst = panel(scene, o, "getItemBurst", kCentre, Vec2(0, -6), Vec2(380, 380), hexColor(0xFFFFFF), 0);
  burst.texture = burstTexture();
  burst.raycastTarget = false;
  gm.getItemImage = &panel(scene, o, "getItemImage", kCentre, Vec2(0, -6), Vec2(290, 290), Color(1.0f), 0);
  gm.getItemImage->preserveAspect = true;
  gm.getItemImage->raycastTarget = false;
  gm.getItemName = &text(scene, o, "getItemName", kBottom, Vec2(0, 50), Vec2(600, 76), "", 52.0f, pal::kInk);
  gm.getItemName->shows = {"GoodsNameStringTable:*"};

  // The animator's speed follows the float "Speed": the award sets it to 1 when it shows.
  auto& anim = o.addComponent<Animator>();
  anim.declareFloat("Speed", 0.0f);
  AnimClip show;
  const float k = kNewPrizePanelScale;
  show.track(nullptr, AnimProperty::Scale,
             {{0.0f, Vec4(0.2f * k, 0.2f * k, 1, 0)},
              {0.25f, Vec4(1.06f * k, 1.06f * k, 1, 0), Ease::EaseOut},
              {0.4f, Vec4(k, k, 1, 0), Ease::EaseInOut}});
  show.track(&burst.gameObject(), AnimProperty::Rotation, {{0.0f, Vec4(0)}, {2.0f, Vec4(0, 0, 90, 0)}});
  anim.addState("Show", show, 1.0f, "Speed");
  gm.getItemPanel = &o;
  gm.getItemPanelAnimator = &anim;
}

}  // namespace

void buildAwardDisplays(Scene& scene, BoothParts& parts) {
  GameObject& canvas = *parts.canvas;
  recentPrizes(scene, canvas, parts);
  pointSlots(scene, canvas, *parts.gameManager);
  // The banners pass above the middle, under the new-prize card's place between shots.
  parts.gameManager->lvUpMessage = &banner(scene, canvas, "lvUpMessage", "Award-LevelUp", Vec2(0, 195), pal::kRed);
  parts.gameManager->newGoodsMessage =
      &banner(scene, canvas, "newGoodsMessage", "Award-NewGoodsUnlocked", Vec2(0, 195), hexColor(0x2A9D8F));
  newPrizePanel(scene, canvas, *parts.gameManager);
}

}  // namespace shelf::booth

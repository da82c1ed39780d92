// The advert reward panels over the HUD: the offer with its yes and no, the reward notice with
// its OK, and the notice that no advert could be shown. The adverts themselves are drawn by
// the advert network over everything.
#include "content/booth/BoothParts.h"
#include "content/booth/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/ui/Button.h"
#include "engine/ui/HandlerBinding.h"
#include "engine/ui/Label.h"

namespace shelf::booth {

// These are the keys passed below to modal() as titles and to sys() as captions; keep the list in
// step with those calls. The messages written at run time are named in each label's shows instead.
SHELF_LOOKS_UP("SystemStringTable", "Ad-ConfirmTitle", "Ad-RewardTitle", "Ad-FailedTitle", "Ad-FailedShow",
               "Common-Yes", "Common-No", "Common-OK");
namespace {

using namespace ui;
namespace pal = ui::palette;

// Both answers go to one handler, told apart by the bound number: 0 for yes, 1 for no. Swapping
// the numbers would swap the answers without any compile error.
void confirmPanel(Scene& scene, GameObject& canvas, RewardAdManager& ram) {
  GameObject& card =
      modal(scene, canvas, "confirmAdShowPanel", Vec2(1100, 620), "Ad-ConfirmTitle", &ram.confirmAdShowPanel);
  // The label starts empty and its address is kept in ram, because the message is not fixed here;
  // shows names the table entry it can display.
  ram.confirmAdShowText =
      &text(scene, card, "confirmAdShowText", kCentre, Vec2(0, 40), Vec2(980, 260), "", 44.0f, pal::kInk);
  ram.confirmAdShowText->shows = {"SystemStringTable:ConfirmShowAdBoost"};
  ram.confirmAdShowText->lineSpacing = 1.25f;
  onClick<&RewardAdManager::PushConfirmAdYesOrNoButton>(
      button(scene, card, "PushConfirmAdYesOrNoButton0", kBottom, Vec2(220, 100), Vec2(380, 110), sys("Common-Yes"),
             pal::kRed, 44.0f),
      ram, 0);
  // The two buttons sit at x 220 and -220, each 380 wide, so 440 between centres leaves a gap of
  // 60.
  Button& no = button(scene, card, "PushConfirmAdYesOrNoButton1", kBottom, Vec2(-220, 100), Vec2(380, 110),
                      sys("Common-No"), hexColor(0x4A4E69), 44.0f);
  // Only the no button is marked as cancel, so cancelling can't stand for a yes.
  no.cancel = true;
  onClick<&RewardAdManager::PushConfirmAdYesOrNoButton>(no, ram, 1);
}

void rewardPanel(Scene& scene, GameObject& canvas, RewardAdManager& ram) {
  GameObject& card = modal(scene, canvas, "getRewardPanel", Vec2(1000, 560), "Ad-RewardTitle", &ram.getRewardPanel);
  ram.getRewardText = &text(scene, card, "getRewardText", kCentre, Vec2(0, 40), Vec2(900, 220), "", 46.0f, pal::kInk);
  // One label serves both rewards, recovery and boost, so both entries are listed.
  ram.getRewardText->shows = {"SystemStringTable:GetRewardRecover", "SystemStringTable:GetRewardBoost"};
  ram.getRewardText->lineSpacing = 1.25f;
  onClick<&RewardAdManager::PushOKButton>(
      button(scene, card, "PushOKButton", kBottom, Vec2(0, 90), Vec2(360, 110), sys("Common-OK"), pal::kRed, 46.0f),
      ram);
}

// Bound to the advert component rather than the reward manager. Its message is fixed text, so no
// label pointer is kept, only the panel's.
void failedPanel(Scene& scene, GameObject& canvas, AdmobRewardedAd& ad) {
  GameObject& card =
      modal(scene, canvas, "failedShowAdPanel", Vec2(1000, 560), "Ad-FailedTitle", &ad.failedShowAdPanel);
  text(scene, card, "failedShowAdText", kCentre, Vec2(0, 40), Vec2(900, 220), sys("Ad-FailedShow"), 42.0f, pal::kInk)
      .lineSpacing = 1.25f;
  onClick<&AdmobRewardedAd::PushFailedAdOKButton>(button(scene, card, "PushFailedAdOKButton", kBottom, Vec2(0, 90),
                                                         Vec2(360, 110), sys("Common-OK"), pal::kRed, 46.0f),
                                                  ad);
}

}  // namespace

// The canvas, rewardAdManager and admobRewardedAd in parts are dereferenced unchecked, so they
// must be set before this call.
void buildAdPanels(Scene& scene, BoothParts& parts) {
  confirmPanel(scene, *parts.canvas, *parts.rewardAdManager);
  rewardPanel(scene, *parts.canvas, *parts.rewardAdManager);
  failedPanel(scene, *parts.canvas, *parts.admobRewardedAd);
}

}  // namespace shelf::booth

/*
 * Builds a scene for trying two advert networks side by side, with network A's buttons on the
 * left, network B's on the right and two status lines below. The buttons call component methods
 * directly, and the rewarded adverts of both networks report to one RewardAdManager, which handles
 * the boost. The status lines don't wait for events: DemoAdsState polls the SDKs and components
 * each frame. The reward manager is filled in and passed to buildAdPanels() with the other parts
 * before it is attached to its object.
 */
#include "content/demo/AdsDemo.h"

#include <fmt/format.h>

#include "content/booth/BoothAssets.h"
#include "content/booth/BoothParts.h"
#include "content/booth/UiKit.h"
#include "content/demo/UiDemo.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/Settings.h"
#include "engine/net/RealtimeClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HandlerBinding.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/BGMManager.h"
#include "game/audio/SEManager.h"
#include "game/services/AdmobAdsInitializer.h"
#include "game/services/AdmobBannerAd.h"
#include "game/services/AdsInitializer.h"
#include "game/services/BannerAd.h"
#include "game/services/RewardedAds.h"
#include "game/stamina/StaminaManager.h"
#include "sdk/ads_a/AdNetworkA.h"
#include "sdk/ads_b/AdNetworkB.h"

namespace shelf {
namespace {

using namespace booth::ui;
namespace pal = booth::ui::palette;

// Moves network B's banner round the positions of the screen.
class DemoBannerMover : public Component {
 public:
  BannerAd* banner = nullptr;
  void NextPosition() {
    if (!banner) return;
    // Steps through the values 0 to 6 and wraps: 5 becomes 6, and 6 becomes (6 + 1) % 7 = 0. This
    // needs the enum's positions to be numbered from 0 without gaps; an added position needs a
    // larger divisor.
    banner->_bannerPosition = sdk::ads_b::BannerPosition((int(banner->_bannerPosition) + 1) % 7);
    // SetPosition() takes no argument, so the field has to be written first.
    banner->SetPosition();
  }
};

// Reads the server clock once at start, as the booth's bullet counter does, so the boost offer
// knows the time.
class DemoClockReader : public Component {
 public:
  void onStart() override { startRoutine(StaminaManager::GetServerTime()); }
};

// One line of state per network, every frame.
class DemoAdsState : public Component {
 public:
  // update() uses these four pointers without a null check, so they must be set before the first
  // frame.
  Label* lineA = nullptr;
  Label* lineB = nullptr;
  AdmobRewardedAd* rewardedA = nullptr;
  RewardedAds* rewardedB = nullptr;

  void update(float) override {
    auto& a = sdk::ads_a::AdNetworkA::of(scene());
    auto& b = sdk::ads_b::AdNetworkB::of(scene());
    // Neither the instance nor its view has to exist at a given moment; both are checked below,
    // and a missing one reads as "off".
    const AdmobBannerAd* banner = AdmobBannerAd::instance;
    lineA->text =
        fmt::format("consent {} · SDK {} · banner {} · rewarded {}", sdk::ads_a::consentStatusName(a.consentStatus()),
                    AdmobAdsInitializer::isInitialized ? "ready" : "starting",
                    banner && banner->bannerView && banner->bannerView->isVisible() ? "shown" : "off",
                    rewardedA->rewardedAd ? "loaded" : "none");
    // Network A's component holds its loaded advert, whereas network B is asked by ad unit id,
    // read afresh each frame.
    lineB->text = fmt::format("SDK {} · banner {} at {} · rewarded {}",
                              b.isInitialized()          ? "ready"
                              : b.initializationFailed() ? "failed"
                                                         : "starting",
                              b.bannerVisible() ? "shown" : "off", sdk::ads_b::positionName(b.bannerPosition()),
                              b.isLoaded(rewardedB->_adUnitId) ? "loaded" : "none");
  }
};

// Rows count down from the column's top: row 0 is centred at -130, row 5 at -630. A height of 88
// and a step of 100 leave 12 between two buttons of this size. The caption is shown as given, with
// no string table lookup.
Button& demoButton(Scene& scene, GameObject& column, const char* name, const char* caption, int row, uint32_t colour) {
  return button(scene, column, name, kTop, Vec2(0, -130 - 100.0f * float(row)), Vec2(420, 88), caption,
                hexColor(colour), 34.0f);
}

}  // namespace

void buildAdsDemo(Scene& scene) {
  buildDemoBooth(scene);
  // The boost a reward starts runs on the server clock; the booth's bullet counter is not here
  // to connect it.
  if (RealtimeClient* clock = RealtimeClient::current()) clock->connectUsingSettings();
  const Settings& settings = Settings::current();

  GameObject& data = scene.createObject("BoothAssets");
  // Loaded before the music source below asks for its clip by name.
  auto& assets = data.addComponent<booth::BoothAssets>();
  assets.load(24);
  GameObject& se = scene.createObject("SEManager");
  se.addComponent<AudioSource>();
  se.addComponent<SEManager>();
  GameObject& bgm = scene.createObject("BGMManager");
  AudioSource& music = bgm.addComponent<AudioSource>();
  music.setClip(booth::BoothAssets::clip("BGM"));
  music.setLoop(true);
  music.setPlayOnCreate(true);
  bgm.addComponent<BGMManager>();

  GameObject& canvas = scene.createObject("Canvas");
  canvas.addComponent<Canvas>();
  text(scene, canvas, "demoTitle", kTop, Vec2(0, -60), Vec2(1200, 80), "Advert networks", 60.0f, pal::kWhite);

  // A local, while buttons and components keep pointers to what it hands out. attachTo() puts the
  // rewarded advert and the reward manager on scene objects before the function returns.
  booth::BoothParts parts;
  parts.canvas = &canvas;
  RewardAdManager& ram = *parts.rewardAdManager;
  // Either network's completed advert then starts a boost, shown on the offer button.
  ram.rewardNumber = 1;

  // Network A, left.
  GameObject& colA = node(scene, canvas, "networkA", kTopLeft, Vec2(360, -160), Vec2(600, 800), kTop);
  text(scene, colA, "networkATitle", kTop, Vec2(0, -50), Vec2(560, 70), "Network A", 48.0f, pal::kGold);
  GameObject& servicesA = scene.createObject("ServicesA");
  servicesA.addComponent<AdmobAdsInitializer>();
  auto& bannerA = servicesA.addComponent<AdmobBannerAd>();
  AdmobRewardedAd& rewardedA = parts.admobRewardedAd.attachTo(servicesA);
  onClick<&AdmobBannerAd::ShowBannerAd>(demoButton(scene, colA, "ShowBannerAd", "Show banner", 0, 0x2A9D8F), bannerA);
  onClick<&AdmobBannerAd::HideBannerAd>(demoButton(scene, colA, "HideBannerAd", "Hide banner", 1, 0x4A4E69), bannerA);
  onClick<&AdmobBannerAd::DestroyBannerAd>(demoButton(scene, colA, "DestroyBannerAd", "Destroy banner", 2, 0x6A4C93),
                                           bannerA);
  onClick<&AdmobRewardedAd::LoadRewardedAd>(demoButton(scene, colA, "LoadRewardedAd", "Load rewarded", 3, 0x1F2A5A),
                                            rewardedA);
  onClick<&AdmobRewardedAd::ShowRewardedAd>(demoButton(scene, colA, "ShowRewardedAd", "Show rewarded", 4, 0xC8102E),
                                            rewardedA);
  Button& boost = demoButton(scene, colA, "adBoostButton", "Boost EXP and Pt", 5, 0xE8B730);
  // Only the height changes, from 88 to 116; the pivot is in the middle, so the button grows by 14
  // up and 14 down. The caption's box keeps the 396 x 80 that button() gave it.
  boost.gameObject().getComponent<RectTransform>()->sizeDelta = Vec2(420, 116);
  ram.adBoostButton = &boost;
  // Fetched before the rename on the next line: caption() searches for a child named "caption" and
  // would return null afterwards.
  ram.adBoostButtonText = caption(boost);
  ram.adBoostButtonText->gameObject().setName("adBoostButtonText");
  onClick<&RewardAdManager::PushBoostAdButton>(boost, ram);

  // Network B, right.
  GameObject& colB = node(scene, canvas, "networkB", kTopRight, Vec2(-360, -160), Vec2(600, 800), kTop);
  text(scene, colB, "networkBTitle", kTop, Vec2(0, -50), Vec2(560, 70), "Network B", 48.0f, pal::kGold);
  GameObject& servicesB = scene.createObject("ServicesB");
  auto& init = servicesB.addComponent<AdsInitializer>();
  init._androidGameId = settings.getString("ads.b.android_game_id", "5550001");
  init._iOSGameId = settings.getString("ads.b.ios_game_id", "5550002");
  init._testMode = settings.getBool("ads.b.test_mode", true);
  auto& bannerB = servicesB.addComponent<BannerAd>();
  // The component's own value is the fallback, so without a setting it stays as it was. The
  // rewarded unit below works the same way.
  bannerB._androidAdUnitId = settings.getString("ads.b.banner_unit_id", bannerB._androidAdUnitId);
  sdk::ads_b::positionFromName(settings.getString("ads.b.banner_position", "top_center"), bannerB._bannerPosition);
  auto& rewardedB = servicesB.addComponent<RewardedAds>();
  rewardedB._androidAdUnitId = settings.getString("ads.b.rewarded_unit_id", rewardedB._androidAdUnitId);
  rewardedB.rewardAdManager = &ram;
  auto& mover = servicesB.addComponent<DemoBannerMover>();
  mover.banner = &bannerB;
  onClick<&BannerAd::LoadBanner>(demoButton(scene, colB, "LoadBanner", "Load banner", 0, 0x2A9D8F), bannerB);
  // Goes through the mover, which picks the next position first; the banner's own SetPosition() is
  // given no target.
  onClick<&DemoBannerMover::NextPosition>(demoButton(scene, colB, "SetPosition", "Move banner", 1, 0x4A4E69), mover);
  // Row 2 stays empty so that the rewarded buttons line up with network A's. The suffix B keeps
  // this object's name apart from the one in the left column.
  onClick<&RewardedAds::LoadRewardedAd>(demoButton(scene, colB, "LoadRewardedAdB", "Load rewarded", 3, 0x1F2A5A),
                                        rewardedB);
  onClick<&RewardedAds::ShowAd>(demoButton(scene, colB, "ShowAd", "Show rewarded", 4, 0xC8102E), rewardedB);

  // State lines, above the bottom banner.
  auto& state = canvas.addComponent<DemoAdsState>();
  // The lower line's box is 44 high around 165, so it ends at 143, just above the 140 of
  // kBannerStrip.
  state.lineA = &text(scene, canvas, "stateA", kBottom, Vec2(0, 205), Vec2(1800, 44), "", 30.0f, pal::kCream);
  state.lineB = &text(scene, canvas, "stateB", kBottom, Vec2(0, 165), Vec2(1800, 44), "", 30.0f, pal::kCream);
  state.rewardedA = &rewardedA;
  state.rewardedB = &rewardedB;

  // The offer and the notices, over the columns; both networks share the failure notice's look.
  booth::buildAdPanels(scene, parts);
  // modal() writes the dimmer into rewardedB.failedShowAdPanel, so that field switches the whole
  // notice. Its OK button is bound to rewardedB as well, which keeps network B's notice
  // independent of network A.
  GameObject& failedB =
      modal(scene, canvas, "failedShowAdPanel", Vec2(1000, 560), "Ad-FailedTitle", &rewardedB.failedShowAdPanel);
  text(scene, failedB, "failedShowAdText", kCentre, Vec2(0, 40), Vec2(900, 220), sys("Ad-FailedShow"), 42.0f,
       pal::kInk);
  onClick<&RewardedAds::PushFailedAdOKButton>(button(scene, failedB, "PushFailedAdOKButton", kBottom, Vec2(0, 90),
                                                     Vec2(360, 110), sys("Common-OK"), pal::kRed, 46.0f),
                                              rewardedB);

  GameObject& rewards = scene.createObject("RewardAdManager");
  rewards.addComponent<DemoClockReader>();
  // The boost button and network B already hold the address of ram, so this relies on attachTo()
  // keeping the same object.
  RewardAdManager& attached = parts.rewardAdManager.attachTo(rewards);
  assets.useIn(attached);
  // The manager's link back goes to network A alone; network B knows the manager, but the manager
  // is given no pointer to it here.
  attached.rewardedAds = &rewardedA;
  rewardedA.rewardAdManager = &attached;
}

}  // namespace shelf

// The menu panels over the HUD, the terms panel that covers the game's controls until the
// player agrees, and the full-screen input blocker. Each panel is a dimmer that swallows taps
// with a card on it; its buttons are named after the handlers they call.
#include <fmt/format.h>

#include "content/booth/BoothParts.h"
#include "content/booth/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"

namespace shelf::booth {
namespace {

using namespace ui;
namespace pal = ui::palette;

// A dimmed full-screen panel with a card of `size` and a title; returns the card.
GameObject& modal(Scene& scene, GameObject& canvas, const char* name, Vec2 size, const char* titleKey,
                  GameObject** field) {
  Image& dim = dimmer(scene, canvas, name);
  GameObject& root = dim.gameObject();
  Image& card = panel(scene, root, "card", kCentre, Vec2(0), size, pal::kPaper, 40);
  card.gameObject().setTag(kButtonTag);
  Image& head = panel(scene, card.gameObject(), "titleBand", kTop, Vec2(0, -70), Vec2(size.x - 60, 100), pal::kRed,
                      36, true);
  head.gameObject().setTag(kButtonTag);
  text(scene, head.gameObject(), "title", kCentre, Vec2(0, 3), Vec2(size.x - 100, 90), sys(titleKey), 56.0f,
       pal::kWhite);
  *field = &root;
  return card.gameObject();
}

Button& closeButton(Scene& scene, GameObject& card, const char* handler) {
  return button(scene, card, handler, kBottom, Vec2(0, 80), Vec2(320, 100), sys("Common-Close"), pal::kIndigo, 40.0f);
}

void termsPanel(Scene& scene, GameObject& canvas, PanelRefs& p) {
  // Nearly opaque: nothing of the game can be pressed or mistaken for pressable behind it.
  Image& dim = dimmer(scene, canvas, "checkTermsPanel", hexColor(0x0A0F2C, 0.9f));
  p.checkTermsPanel = &dim.gameObject();
  Image& card = panel(scene, dim.gameObject(), "card", kCentre, Vec2(0), Vec2(1200, 760), pal::kPaper, 44);
  card.gameObject().setTag(kButtonTag);
  GameObject& c = card.gameObject();
  text(scene, c, "termsTitle", kTop, Vec2(0, -90), Vec2(1100, 90), sys("Terms-Title"), 68.0f, pal::kRed);
  Label& body = text(scene, c, "termsMessage", kCentre, Vec2(0, 60), Vec2(1040, 260), sys("Terms-Message"), 40.0f,
                     pal::kInk);
  body.lineSpacing = 1.25f;
  button(scene, c, "PushCheckTermsButton", kBottom, Vec2(-280, 250), Vec2(480, 110), sys("Terms-Read"), pal::kIndigo,
         40.0f);
  button(scene, c, "PushContactFormButton", kBottom, Vec2(280, 250), Vec2(480, 110), sys("Terms-Contact"),
         hexColor(0x4A4E69), 40.0f);
  button(scene, c, "PushAgreeButton", kBottom, Vec2(0, 100), Vec2(560, 120), sys("Terms-Agree"), pal::kRed, 52.0f);
}

void settingPanel(Scene& scene, GameObject& canvas, PanelRefs& p) {
  GameObject& card = modal(scene, canvas, "settingPanel", Vec2(1100, 820), "Setting-Title", &p.settingPanel);
  struct Row {
    const char* caption;
    const char* name;
    float lo, hi, value;
    Slider** field;
  };
  const Row rows[] = {{"Setting-BGM", "bgmSlider", 0.0f, 1.0f, 1.0f, &p.bgmSlider},
                      {"Setting-SE", "seSlider", 0.0f, 1.0f, 1.0f, &p.seSlider},
                      {"Setting-CameraSensitivity", "sensitivitySlider", 0.02f, 0.3f, 0.1f, &p.sensitivitySlider}};
  for (int i = 0; i < 3; ++i) {
    const float y = 170.0f - 120.0f * float(i);
    text(scene, card, fmt::format("settingCaption{}", i), kCentre, Vec2(-330, y), Vec2(340, 70), sys(rows[i].caption),
         38.0f, pal::kInk, TextAlignH::Left);
    Slider& s = slider(scene, card, rows[i].name, kCentre, Vec2(110, y), Vec2(440, 44), rows[i].lo, rows[i].hi,
                       rows[i].value, pal::kRed);
    tagHittable(s.gameObject());
    *rows[i].field = &s;
  }
  button(scene, card, "PlayTestSE", kCentre, Vec2(430, 50), Vec2(140, 70), sys("Setting-TestSE"), pal::kGreen, 30.0f);
  text(scene, card, "settingCaption3", kCentre, Vec2(-330, -190), Vec2(340, 70), sys("Setting-Notification"), 38.0f,
       pal::kInk, TextAlignH::Left);
  // A switch: the slider only shows the setting (off until the permission has been asked); a tap
  // anywhere on it goes to the handler, which decides with the device whether it may turn on.
  Slider& notify = slider(scene, card, "notificationSettingSlider", kCentre, Vec2(-40, -190), Vec2(140, 44), 0, 1, 0,
                          pal::kGreen);
  notify.setWholeNumbers(true);
  GameObject& toggle = fill(scene, notify.gameObject(), "PushNotificaitonSettigChangeButton", -12.0f);
  Image& hit = toggle.addComponent<Image>();
  hit.color = Color(1.0f, 1.0f, 1.0f, 0.0f);
  toggle.addComponent<Button>().targetGraphic = notify.gameObject().getComponent<Image>();
  tagHittable(notify.gameObject());
  p.notificationSettingSlider = &notify;
  closeButton(scene, card, "PushSettingPanelCloseButton");
}

// Shown when notifications are switched on but the system denies them.
void permissionPanel(Scene& scene, GameObject& canvas, PanelRefs& p) {
  Image& dim = dimmer(scene, canvas, "requestAuthorizationPanel");
  p.requestAuthorizationPanel = &dim.gameObject();
  Image& card = panel(scene, dim.gameObject(), "card", kCentre, Vec2(0), Vec2(1000, 520), pal::kPaper, 44);
  card.gameObject().setTag(kButtonTag);
  text(scene, card.gameObject(), "requestAuthorizationText", kCentre, Vec2(0, 80), Vec2(900, 240),
       sys("Notification-RequestAuthorization"), 40.0f, pal::kInk);
  button(scene, card.gameObject(), "PushCloseRequestAuthorizationPanel", kBottom, Vec2(-220, 90), Vec2(360, 100),
         sys("Common-Close"), hexColor(0x4A4E69), 40.0f);
  button(scene, card.gameObject(), "PushOpenNotificationSettings", kBottom, Vec2(220, 90), Vec2(360, 100),
         sys("Notification-OpenSettings"), pal::kRed, 40.0f);
}

void helpPanels(Scene& scene, GameObject& canvas, PanelRefs& p) {
  GameObject& menu = modal(scene, canvas, "helpMenuPanel", Vec2(1000, 860), "Help-MenuTitle", &p.helpMenuPanel);
  for (int t = 0; t < 6; ++t) {
    const float x = (t % 2) ? 220.0f : -220.0f;
    const float y = 200.0f - 140.0f * float(t / 2);
    button(scene, menu, fmt::format("PushHelpMenuButton{}", t), kCentre, Vec2(x, y), Vec2(400, 110),
           Localization::current().get("HelpStringTable", fmt::format("{}-Title", t)), hexColor(0x2A9D8F), 40.0f);
  }
  closeButton(scene, menu, "PushHelpMenuPanelCloseButton");

  GameObject& page = modal(scene, canvas, "helpPanel", Vec2(1300, 940), "Help-MenuTitle", &p.helpPanel);
  if (GameObject* band = page.findChild("titleBand")) band->findChild("title")->setName("helpTitle");
  Image& picture = panel(scene, page, "descriptiveImage", kCentre, Vec2(0, 90), Vec2(760, 430), Color(1.0f), 0);
  picture.preserveAspect = true;
  text(scene, page, "helpText", kCentre, Vec2(0, -230), Vec2(1160, 150), "", 38.0f, pal::kInk);
  button(scene, page, "helpBackButton", kBottom, Vec2(-420, 80), Vec2(260, 100), sys("Help-Back"), pal::kIndigo, 40.0f);
  button(scene, page, "helpNextButton", kBottom, Vec2(420, 80), Vec2(260, 100), sys("Help-Next"), pal::kRed, 40.0f);
  closeButton(scene, page, "PushHelpPanelCloseButton");
}

void reviewPanel(Scene& scene, GameObject& canvas, PanelRefs& p) {
  Image& dim = dimmer(scene, canvas, "reviewRequestPanel");
  p.reviewRequestPanel = &dim.gameObject();
  Image& card = panel(scene, dim.gameObject(), "card", kCentre, Vec2(0), Vec2(1100, 600), pal::kPaper, 44);
  card.gameObject().setTag(kButtonTag);
  text(scene, card.gameObject(), "reviewMessage", kCentre, Vec2(0, 90), Vec2(980, 300), sys("Review-Message"), 42.0f,
       pal::kInk);
  button(scene, card.gameObject(), "PushReviewNoButton", kBottom, Vec2(-240, 100), Vec2(400, 110), sys("Review-No"),
         hexColor(0x4A4E69), 42.0f);
  button(scene, card.gameObject(), "PushReviewOKButton", kBottom, Vec2(240, 100), Vec2(400, 110), sys("Review-Yes"),
         pal::kRed, 42.0f);
}

// Panels whose contents come with their menus: for now a titled card that can be closed.
void menuShells(Scene& scene, GameObject& canvas, PanelRefs& p) {
  GameObject& up = modal(scene, canvas, "upgradePanel", Vec2(1500, 900), "Upgrade-Title", &p.upgradePanel);
  closeButton(scene, up, "PushUpgradeCloseButton");
  GameObject& shop = modal(scene, canvas, "shopPanel", Vec2(1300, 860), "Shop-Title", &p.shopPanel);
  closeButton(scene, shop, "PushShopPanelCloseButton");
  GameObject& coll = modal(scene, canvas, "collectionPanel", Vec2(1600, 940), "Collection-Title", &p.collectionPanel);
  closeButton(scene, coll, "PushCloseCollectionButton");
  GameObject& info = modal(scene, canvas, "GoodsInfoPanel", Vec2(900, 760), "Collection-Title", &p.GoodsInfoPanel);
  closeButton(scene, info, "PushGoodsInfoCloseButton");
}

}  // namespace

void buildPanels(Scene& scene, BoothRefs& refs) {
  GameObject& canvas = *refs.hud.canvas;
  PanelRefs& p = refs.panels;
  menuShells(scene, canvas, p);
  settingPanel(scene, canvas, p);
  helpPanels(scene, canvas, p);
  reviewPanel(scene, canvas, p);
  permissionPanel(scene, canvas, p);
  termsPanel(scene, canvas, p);
  // Over everything: while it shows, no tap reaches anything (the respawn, the review request).
  Image& blocker = dimmer(scene, canvas, "untouchableScreen", hexColor(0x000000, 0.01f));
  p.untouchableScreen = &blocker.gameObject();
}

}  // namespace shelf::booth

// The menu panels over the HUD, the terms panel that covers the game's controls until the
// player agrees, and the full-screen input blocker. Each panel is a dimmer that swallows taps
// with a card on it; its buttons are named after the handlers they call.
#include <fmt/format.h>

#include "content/booth/BoothParts.h"
#include "content/booth/HelpPictures.h"
#include "content/booth/MenuKit.h"
#include "content/booth/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/Localization.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/ui/Button.h"
#include "engine/ui/HandlerBinding.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/data/PlayerRecord.h"
#include "game/menus/ComfortSettings.h"

namespace shelf::booth {

// These are the keys this file looks up while building, through sys() or as the title key given to
// modal(). Add a key here when a new lookup is added below. Texts that are swapped in later are
// named in the shows list of the label that displays them.
SHELF_LOOKS_UP("SystemStringTable", "Common-Close", "Common-OK", "Help-Back", "Help-MenuTitle", "Help-Next",
               "Notification-OpenSettings", "Notification-RequestAuthorization", "Review-Message", "Review-No",
               "Review-Title", "Review-Waiting", "Review-Yes", "Setting-BGM", "Setting-CameraSensitivity",
               "Setting-Notification", "Setting-Off", "Setting-ReducedMotion", "Setting-SE", "Setting-TextSize",
               "Setting-TestSE", "Setting-Title", "Terms-Agree", "Terms-Contact", "Terms-Message", "Terms-Read",
               "Terms-Title");
namespace {

using namespace ui;
namespace pal = ui::palette;

// The card offers no way out except its own buttons: there is no close button, and none is marked
// as cancel here, unlike the permission and review panels. What agreeing does is up to
// GameManager, which gets the panel's object through checkTermsPanel.
void termsPanel(Scene& scene, GameObject& canvas, GameManager& gm) {
  // Nearly opaque: nothing of the game can be pressed or mistaken for pressable behind it.
  Image& dim = dimmer(scene, canvas, "checkTermsPanel", hexColor(0x0A0F2C, 0.9f));
  gm.checkTermsPanel = &dim.gameObject();
  Image& card = panel(scene, dim.gameObject(), "card", kCentre, Vec2(0), Vec2(1200, 760), pal::kPaper, 44);
  card.gameObject().setTag(kButtonTag);
  GameObject& c = card.gameObject();
  text(scene, c, "termsTitle", kTop, Vec2(0, -90), Vec2(1100, 90), sys("Terms-Title"), 68.0f, pal::kRed);
  Label& body =
      text(scene, c, "termsMessage", kCentre, Vec2(0, 60), Vec2(1040, 260), sys("Terms-Message"), 40.0f, pal::kInk);
  body.lineSpacing = 1.25f;
  // Read and Contact share a row, each 480 wide and centred 280 either side of the middle, which
  // leaves 80 between them. Agree sits alone 150 lower, so it is not easily pressed in place of
  // the other two.
  onClick<&GameManager::PushCheckTermsButton>(button(scene, c, "PushCheckTermsButton", kBottom, Vec2(-280, 250),
                                                     Vec2(480, 110), sys("Terms-Read"), pal::kIndigo, 40.0f),
                                              gm);
  onClick<&GameManager::PushContactFormButton>(button(scene, c, "PushContactFormButton", kBottom, Vec2(280, 250),
                                                      Vec2(480, 110), sys("Terms-Contact"), hexColor(0x4A4E69), 40.0f),
                                               gm);
  onClick<&GameManager::PushAgreeButton>(
      button(scene, c, "PushAgreeButton", kBottom, Vec2(0, 100), Vec2(560, 120), sys("Terms-Agree"), pal::kRed, 52.0f),
      gm);
}

// Calm screens and the text size, side by side under the notification switch; each button's
// caption says the current choice in words.
void comfortRow(Scene& scene, GameObject& card, ComfortSettings& comfort) {
  const float y = -292.0f;
  text(scene, card, "settingCaption4", kCentre, Vec2(-380, y), Vec2(300, 70), sys("Setting-ReducedMotion"), 38.0f,
       pal::kInk, TextAlignH::Left);
  Button& motion = button(scene, card, "PushReducedMotionButton", kCentre, Vec2(-120, y), Vec2(180, 76),
                          sys("Setting-Off"), pal::kIndigo, 34.0f);
  // The caption switches between two strings, so both are listed, not only the one it is built
  // with.
  caption(motion)->shows = {"SystemStringTable:Setting-On", "SystemStringTable:Setting-Off"};
  comfort.reducedMotionText = caption(motion);
  onClick<&ComfortSettings::PushReducedMotionButton>(motion, comfort);
  text(scene, card, "settingCaption5", kCentre, Vec2(170, y), Vec2(240, 70), sys("Setting-TextSize"), 38.0f, pal::kInk,
       TextAlignH::Left);
  Button& size =
      button(scene, card, "PushTextSizeButton", kCentre, Vec2(400, y), Vec2(170, 76), "150 %", pal::kIndigo, 34.0f);
  // The settings component is given the caption labels themselves, so it can rewrite the words on
  // a button without knowing how the button is built. The texts given here are only what the
  // captions start with.
  comfort.textSizeText = caption(size);
  onClick<&ComfortSettings::PushTextSizeButton>(size, comfort);
}

void settingPanel(Scene& scene, GameObject& canvas, BoothParts& parts) {
  GameManager& gm = *parts.gameManager;
  GameObject& card = modal(scene, canvas, "settingPanel", Vec2(1100, 940), "Setting-Title", &gm.settingPanel);
  struct Row {
    const char* caption;
    const char* name;
    float lo, hi, value;
    Slider** field;
  };
  using R = PlayerRecord;
  // The order of the rows matters: the loop index becomes the argument of OnSliderValueChanged, so
  // 0 is the music, 1 the sound effects and 2 the camera sensitivity. Moving a row means changing
  // the handler too. The last column points at the GameManager field that receives the slider.
  const Row rows[] = {{"Setting-BGM", "bgmSlider", R::kVolumeMin, R::kVolumeMax, 1.0f, &gm.bgmSlider},
                      {"Setting-SE", "seSlider", R::kVolumeMin, R::kVolumeMax, 1.0f, &gm.seSlider},
                      {"Setting-CameraSensitivity", "sensitivitySlider", R::kSensitivityMin, R::kSensitivityMax,
                       R::kSensitivityDefault, &gm.sensitivitySlider}};
  for (int i = 0; i < 3; ++i) {
    // The rows land at y = 170, 50 and -70. The test button below is placed by hand at y = 50 to
    // stand beside the sound effect row, so it has to move with that row.
    const float y = 170.0f - 120.0f * float(i);
    text(scene, card, fmt::format("settingCaption{}", i), kCentre, Vec2(-330, y), Vec2(340, 70), sys(rows[i].caption),
         38.0f, pal::kInk, TextAlignH::Left);
    Slider& s = slider(scene, card, rows[i].name, kCentre, Vec2(110, y), Vec2(440, 44), rows[i].lo, rows[i].hi,
                       rows[i].value, pal::kRed);
    tagHittable(s.gameObject());
    *rows[i].field = &s;
    // Connected last, when the slider has its starting value and its GameManager field is set, so
    // the handler never runs for this row with the field still empty.
    onValueChanged<&GameManager::OnSliderValueChanged>(s, gm, i);
  }
  onClick<&GameManager::PlayTestSE>(button(scene, card, "PlayTestSE", kCentre, Vec2(430, 50), Vec2(140, 70),
                                           sys("Setting-TestSE"), pal::kGreen, 30.0f),
                                    gm);
  text(scene, card, "settingCaption3", kCentre, Vec2(-330, -190), Vec2(340, 70), sys("Setting-Notification"), 38.0f,
       pal::kInk, TextAlignH::Left);
  // A switch: the slider only shows the setting (off until the permission has been asked); a tap
  // anywhere on it goes to the handler, which decides with the device whether it may turn on.
  Slider& notify =
      slider(scene, card, "notificationSettingSlider", kCentre, Vec2(-40, -190), Vec2(140, 44), 0, 1, 0, pal::kGreen);
  // Whole numbers on a range of 0 to 1 leave just two positions, off and on.
  notify.setWholeNumbers(true);
  notify.setInteractable(false);
  // A slider that cannot be dragged would take its disabled colour; using the normal one keeps the
  // switch from looking greyed out.
  notify.colors.disabledColor = notify.colors.normalColor;
  GameObject& toggle = fill(scene, notify.gameObject(), "PushNotificaitonSettigChangeButton", -12.0f);
  Image& hit = toggle.addComponent<Image>();
  // Fully transparent: the image is there to give the button an area to tap, while the slider
  // beneath stays visible.
  hit.color = Color(1.0f, 1.0f, 1.0f, 0.0f);
  Button& toggleButton = toggle.addComponent<Button>();
  // The button's own image is invisible, so its press feedback goes to the slider's image instead.
  toggleButton.targetGraphic = notify.gameObject().getComponent<Image>();
  tagHittable(notify.gameObject());
  LocalPushNotificationManager& push = *parts.localPushNotificationManager;
  push.notificationSettingSlider = &notify;
  onClick<&LocalPushNotificationManager::PushNotificaitonSettigChangeButton>(toggleButton, push);
  // Its own object, active from the start: the settings apply before the panel is ever opened.
  comfortRow(scene, card, scene.createObject("ComfortSettings").addComponent<ComfortSettings>());
  onClick<&GameManager::PushSettingPanelCloseButton>(closeButton(scene, card, "PushSettingPanelCloseButton"), gm);
}

// Shown when notifications are switched on but the system denies them.
void permissionPanel(Scene& scene, GameObject& canvas, LocalPushNotificationManager& push) {
  Image& dim = dimmer(scene, canvas, "requestAuthorizationPanel");
  push.requestAuthorizationPanel = &dim.gameObject();
  Image& card = panel(scene, dim.gameObject(), "card", kCentre, Vec2(0), Vec2(1000, 520), pal::kPaper, 44);
  card.gameObject().setTag(kButtonTag);
  text(scene, card.gameObject(), "requestAuthorizationText", kCentre, Vec2(0, 80), Vec2(900, 240),
       sys("Notification-RequestAuthorization"), 40.0f, pal::kInk);
  Button& close = button(scene, card.gameObject(), "PushCloseRequestAuthorizationPanel", kBottom, Vec2(-220, 90),
                         Vec2(360, 100), sys("Common-Close"), hexColor(0x4A4E69), 40.0f);
  close.cancel = true;
  onClick<&LocalPushNotificationManager::PushCloseRequestAuthorizationPanel>(close, push);
  // Both buttons of this panel report to the notification manager, not to GameManager, because it
  // is the one that holds the panel and the switch.
  onClick<&LocalPushNotificationManager::PushOpenNotificationSettings>(
      button(scene, card.gameObject(), "PushOpenNotificationSettings", kBottom, Vec2(220, 90), Vec2(360, 100),
             sys("Notification-OpenSettings"), pal::kRed, 40.0f),
      push);
}

void helpPanels(Scene& scene, GameObject& canvas, GameManager& gm) {
  GameObject& menu = modal(scene, canvas, "helpMenuPanel", Vec2(1000, 860), "Help-MenuTitle", &gm.helpMenuPanel);
  for (int t = 0; t < 6; ++t) {
    const float x = (t % 2) ? 220.0f : -220.0f;
    // Integer division puts two topics in each row: topics 0 and 1 at y = 200, 2 and 3 at 60, 4
    // and 5 at -80. Topic 3, for example, lands at x = 220, y = 60.
    const float y = 200.0f - 140.0f * float(t / 2);
    Button& topic =
        button(scene, menu, fmt::format("PushHelpMenuButton{}", t), kCentre, Vec2(x, y), Vec2(400, 110),
               Localization::current().get("HelpStringTable", fmt::format("{}-Title", t)), hexColor(0x2A9D8F), 40.0f);
    // The topic number ties three things together: the title key "t-Title", the argument of the
    // handler and the picture set loaded by helpPictures() at the end of this function. Reordering
    // the topics means changing all three.
    onClick<&GameManager::PushHelpMenuButton>(topic, gm, t);
  }
  onClick<&GameManager::PushHelpMenuPanelCloseButton>(closeButton(scene, menu, "PushHelpMenuPanelCloseButton"), gm);

  GameObject& page = modal(scene, canvas, "helpPanel", Vec2(1300, 940), "Help-MenuTitle", &gm.helpPanel);
  // The page reuses the title that modal() made instead of adding a second one. The path depends
  // on the names modal() gives its children, and the result is used unchecked, so renaming them
  // there breaks this. The lookup must come before setName(), after which the path no longer
  // matches.
  GameObject* title = page.findChild("titleBand/title");
  title->setName("helpTitle");
  gm.helpTitle = title->getComponent<Label>();
  gm.helpTitle->shows = {"HelpStringTable:*-Title"};
  Image& picture = panel(scene, page, "descriptiveImage", kCentre, Vec2(0, 90), Vec2(760, 430), Color(1.0f), 0);
  picture.preserveAspect = true;
  gm.descriptiveImage = &picture;
  gm.helpText = &text(scene, page, "helpText", kCentre, Vec2(0, -230), Vec2(1160, 150), "", 38.0f, pal::kInk);
  // One pattern for each leading digit, so that only keys with a number after the dash count as
  // page text. A plain "*-*" would also take in titles such as "0-Title".
  gm.helpText->shows = {"HelpStringTable:*-0*", "HelpStringTable:*-1*", "HelpStringTable:*-2*", "HelpStringTable:*-3*",
                        "HelpStringTable:*-4*", "HelpStringTable:*-5*", "HelpStringTable:*-6*", "HelpStringTable:*-7*",
                        "HelpStringTable:*-8*", "HelpStringTable:*-9*"};
  Button& back = button(scene, page, "helpBackButton", kBottom, Vec2(-420, 80), Vec2(260, 100), sys("Help-Back"),
                        pal::kIndigo, 40.0f);
  onClick<&GameManager::PushHelpPanelBackButton>(back, gm);
  // GameManager keeps the objects of the two page buttons, not the Button components, so it can
  // switch a whole button on or off.
  gm.helpBackButton = &back.gameObject();
  Button& next =
      button(scene, page, "helpNextButton", kBottom, Vec2(420, 80), Vec2(260, 100), sys("Help-Next"), pal::kRed, 40.0f);
  onClick<&GameManager::PushHelpPanelNextButton>(next, gm);
  gm.helpNextButton = &next.gameObject();
  onClick<&GameManager::PushHelpPanelCloseButton>(closeButton(scene, page, "PushHelpPanelCloseButton"), gm);
  gm.basicPlayTutorialImages = helpPictures(0);
  gm.experienceTutorialImages = helpPictures(1);
  gm.pointTutorialImages = helpPictures(2);
  gm.bonusTutorialImages = helpPictures(3);
  gm.shotGunTutorialImages = helpPictures(4);
  gm.machineGunTutorialImages = helpPictures(5);
}

// A line of text with dots that come and go, for a wait the player should see is a wait.
class WaitDots : public Component {
 public:
  Label* label = nullptr;
  std::string base;

  // Starting the clock again here makes every showing of the panel begin without dots, wherever
  // the last one stopped.
  void onEnable() override {
    m_time = 0.0f;
    show();
  }
  void update(float dt) override {
    m_time += dt;
    show();
  }

 private:
  void show() {
    // The dots step every 0.35 seconds through 0, 1, 2 and 3 and start over after 1.4 seconds: at
    // 0.8 seconds there are two, at 1.5 none. The text is rebuilt from base each time, so dots do
    // not pile up. The null check covers a call made before the builder has filled in label, which
    // happens only after the component is added.
    if (label) label->text = base + std::string(size_t(int(m_time / 0.35f) % 4), '.');
  }
  float m_time = 0.0f;
};

void reviewPanel(Scene& scene, GameObject& canvas, GameManager& gm) {
  Image& dim = dimmer(scene, canvas, "reviewRequestPanel");
  gm.reviewRequestPanel = &dim.gameObject();
  Image& card = panel(scene, dim.gameObject(), "card", kCentre, Vec2(0), Vec2(1100, 640), pal::kPaper, 44);
  card.gameObject().setTag(kButtonTag);
  // The title band every other panel has.
  Image& head = panel(scene, card.gameObject(), "titleBand", kTop, Vec2(0, -70), Vec2(1040, 100), pal::kRed, 36, true);
  head.gameObject().setTag(kButtonTag);
  text(scene, head.gameObject(), "title", kCentre, Vec2(0, 3), Vec2(1000, 90), sys("Review-Title"), 56.0f, pal::kWhite);
  text(scene, card.gameObject(), "reviewMessage", kCentre, Vec2(0, 30), Vec2(980, 260), sys("Review-Message"), 42.0f,
       pal::kInk);
  Button& no = button(scene, card.gameObject(), "PushReviewNoButton", kBottom, Vec2(-240, 100), Vec2(400, 110),
                      sys("Review-No"), hexColor(0x4A4E69), 42.0f);
  // Declining is the cancel choice, so backing out of the panel counts as No and never as agreeing
  // to rate.
  no.cancel = true;
  onClick<&GameManager::PushReviewNoButton>(no, gm);
  onClick<&GameManager::PushReviewOKButton>(button(scene, card.gameObject(), "PushReviewOKButton", kBottom,
                                                   Vec2(240, 100), Vec2(400, 110), sys("Review-Yes"), pal::kRed, 42.0f),
                                            gm);
}

// Between "Rate" and the reward notice: the store is being asked, and the player sees so.
void reviewWaitPanel(Scene& scene, GameObject& canvas, GameManager& gm) {
  Image& dim = dimmer(scene, canvas, "reviewWaitPanel");
  gm.reviewWaitPanel = &dim.gameObject();
  Image& card = panel(scene, dim.gameObject(), "card", kCentre, Vec2(0), Vec2(760, 200), pal::kPaper, 44);
  card.gameObject().setTag(kButtonTag);
  // Left-aligned so the words stay still while dots are added; centred text would shift with every
  // step.
  Label& line = text(scene, card.gameObject(), "reviewWaitText", kCentre, Vec2(0, 2), Vec2(700, 90), "", 46.0f,
                     pal::kInk, TextAlignH::Left);
  line.shows = {"SystemStringTable:Review-Waiting"};
  // The component sits on the line inside the panel, so it runs only while the panel is active.
  // Hiding the panel at the end of this function means that the first real showing goes through
  // onEnable() with label and base already set.
  auto& dots = line.gameObject().addComponent<WaitDots>();
  dots.label = &line;
  dots.base = sys("Review-Waiting");
  dim.gameObject().setActive(false);  // shown by agreeing only
}

// The notice of the review reward. The game only shows it; its OK button hides it. Its objects
// carry "review" in their names: the advert reward notice has the same fields on its own manager.
void reviewRewardNotice(Scene& scene, GameObject& canvas, GameManager& gm) {
  Image& dim = dimmer(scene, canvas, "reviewRewardPanel");
  gm.getRewardPanel = &dim.gameObject();
  Image& card = panel(scene, dim.gameObject(), "card", kCentre, Vec2(0), Vec2(900, 460), pal::kPaper, 44);
  card.gameObject().setTag(kButtonTag);
  pointCoin(scene, card.gameObject(), "pointIcon", kTop, Vec2(0, -100), 110.0f);
  gm.getRewardText =
      &text(scene, card.gameObject(), "reviewRewardText", kCentre, Vec2(0, 10), Vec2(820, 90), "", 52.0f, pal::kRed);
  // The label is built empty, and GameManager writes the text when it gives the reward; shows
  // names the string to expect there.
  gm.getRewardText->shows = {"SystemStringTable:Review-Reward"};
  // The handler is GameObject::setActive itself, bound to this panel with false, so GameManager is
  // not told when the notice closes.
  onClick<&GameObject::setActive>(button(scene, card.gameObject(), "reviewRewardPanelOKButton", kBottom, Vec2(0, 90),
                                         Vec2(360, 110), sys("Common-OK"), pal::kRed, 44.0f),
                                  dim.gameObject(), false);
  dim.gameObject().setActive(false);  // shown by the reward only
}

}  // namespace

// The canvas and both managers in parts are used unchecked and must exist before this is called.
// The order of the calls is also the stacking order, as later panels are drawn over earlier ones:
// the terms come after all the other panels so that none of them can cover the agreement, and the
// blocker comes after the terms. Add a new panel before termsPanel().
void buildPanels(Scene& scene, BoothParts& parts) {
  GameObject& canvas = *parts.canvas;
  GameManager& gm = *parts.gameManager;
  buildUpgradePanel(scene, parts);
  buildShopPanel(scene, parts);
  buildCollectionPanels(scene, parts);
  settingPanel(scene, canvas, parts);
  helpPanels(scene, canvas, gm);
  reviewPanel(scene, canvas, gm);
  reviewWaitPanel(scene, canvas, gm);
  reviewRewardNotice(scene, canvas, gm);
  permissionPanel(scene, canvas, *parts.localPushNotificationManager);
  buildAdPanels(scene, parts);
  termsPanel(scene, canvas, gm);
  // Over everything: while it shows, no tap reaches anything (the respawn, the review request).
  // Clear: it only catches taps, and a software rasteriser would blend it over every pixel.
  Image& blocker = dimmer(scene, canvas, "untouchableScreen", hexColor(0x000000, 0.0f));
  // GameManager gets the blocker's object so it can turn it on and off around the moments when
  // input must wait.
  gm.untouchableScreen = &blocker.gameObject();
}

}  // namespace shelf::booth

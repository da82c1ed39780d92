/*
 * Builds two device-style screens, the permission dialog and the notification settings page, and
 * keeps them in step with the current NotificationService. Control runs in a loop: button
 * listeners change only the service, and refresh(), called from update(), reads it back and shows,
 * hides or restyles the objects. buildSystemOverlay() makes everything up front with both screens
 * inactive and leaves pointers to the changing parts in SystemOverlay. The overlay also tells the
 * service that it can draw the dialog, which the service passes on with each permission request.
 */
#include "sdk/notifications/SystemOverlay.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/Localization.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "sdk/notifications/DeviceShapes.h"
#include "sdk/notifications/NotificationService.h"

namespace shelf::sdk {
namespace {

// The device's own texts, in its language (the game's string tables are not the device's).
struct DeviceTexts {
  const char* ask;
  const char* allow;
  const char* deny;
  const char* title;
  const char* all;
  const char* on;
  const char* off;
  const char* categories;
  const char* back;
};
// Filled by position: a field added to DeviceTexts needs its text at the same place here and in
// kJapanese.
const DeviceTexts kEnglish{"Allow Shelfshot to send you notifications?",
                           "Allow",
                           "Don't allow",
                           "Notifications",
                           "All Shelfshot notifications",
                           "On",
                           "Off",
                           "Categories",
                           "Back"};
const DeviceTexts kJapanese{"Shelfshot に通知の送信を許可しますか？",
                            "許可",
                            "許可しない",
                            "通知",
                            "Shelfshot のすべての通知",
                            "オン",
                            "オフ",
                            "カテゴリ",
                            "戻る"};
// Any locale but "ja" gets English. Both tables are static, so callers can hold on to the
// reference.
const DeviceTexts& texts() {
  const Localization& l = Localization::current();
  return l.locale() == "ja" ? kJapanese : kEnglish;
}

const Color kScrim = hexColor(0x000000, 0.6f);
const Color kSurface = hexColor(0xECE6F0);
const Color kPage = hexColor(0xFEF7FF);
const Color kOnSurface = hexColor(0x1D1B20);
const Color kMuted = hexColor(0x49454F);
const Color kPrimary = hexColor(0x6750A4);
const Color kPrimaryContainer = hexColor(0xD0BCFF);
const Color kOutline = hexColor(0x79747E);
// Everything of the device's that takes a tap carries the game's "Button" tag, so that a
// release over it never fires the gun behind it.
constexpr const char* kHitTag = "Button";

// pos runs from the anchor to the rectangle's centre, with y upwards: the app bar, 160 high and
// anchored at the top, has y = -80 so that its upper edge meets the screen's.
GameObject& rect(Scene& scene, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject& o = scene.createObject(name, &parent);
  o.addComponent<RectTransform>().place(anchor, pos, size);
  return o;
}

// Even plain surfaces get the tag, so a release on the card between its buttons is kept from the
// game too. A radius of 0 leaves a plain rectangle; otherwise the shape is made at the box's own
// size.
Image& box(Scene& scene, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
           const Color& color, int radius = 0) {
  GameObject& o = rect(scene, parent, name, anchor, pos, size);
  o.setTag(kHitTag);
  auto& img = o.addComponent<Image>();
  img.color = color;
  if (radius > 0) img.texture = roundedShape(int(size.x), int(size.y), radius);
  return img;
}

Label& text(Scene& scene, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
            const std::string& value, float fontSize, const Color& color, TextAlignH align) {
  auto& l = rect(scene, parent, name, anchor, pos, size).addComponent<Label>();
  l.text = value;
  l.fontSize = fontSize;
  l.color = color;
  l.alignH = align;
  return l;
}

// Half the height as radius gives fully round ends: a height of 96 gives 48. The caption is a
// child as large as the button, so centring the text in it centres it on the button.
Button& button(Scene& scene, GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
               const std::string& caption, const Color& fillColor, const Color& captionColor) {
  Image& img = box(scene, parent, name, anchor, pos, size, fillColor, int(size.y / 2));
  auto& b = img.gameObject().addComponent<Button>();
  b.targetGraphic = &img;
  text(scene, img.gameObject(), "caption", Vec2(0.5f), Vec2(0), size, caption, 38.0f, captionColor, TextAlignH::Center);
  return b;
}

// There is no Button on this object, so a tap on the scrim beside the card neither answers nor
// closes the dialog.
GameObject& fullScreen(Scene& scene, GameObject& parent, const std::string& name, const Color& color) {
  GameObject& o = scene.createObject(name, &parent);
  o.addComponent<RectTransform>().stretch();
  o.setTag(kHitTag);
  o.addComponent<Image>().color = color;
  return o;
}

// The listeners capture nothing and ask for current() at each click, so a service installed after
// the build still gets the answer. They do not hide the dialog: refresh() does, once the service
// stops reporting it as pending.
void permissionDialog(Scene& scene, GameObject& canvas, SystemOverlay& overlay) {
  const DeviceTexts& t = texts();
  GameObject& dialog = fullScreen(scene, canvas, "PermissionDialog", kScrim);
  overlay.permissionDialog = &dialog;
  GameObject& card = box(scene, dialog, "card", Vec2(0.5f), Vec2(0), Vec2(820, 540), kSurface, 40).gameObject();
  // A bell: the dialog's icon, as the device draws it above its question.
  Image& bell = box(scene, card, "icon", Vec2(0.5f, 1.0f), Vec2(0, -72), Vec2(64, 64), kPrimary);
  bell.texture = bellShape(64);
  bell.raycastTarget = false;
  text(scene, card, "question", Vec2(0.5f, 1.0f), Vec2(0, -180), Vec2(740, 120), t.ask, 38.0f, kOnSurface,
       TextAlignH::Center);
  Button& allow = button(scene, card, "PermissionDialogAllowButton", Vec2(0.5f, 0.0f), Vec2(0, 196), Vec2(700, 96),
                         t.allow, kPrimaryContainer, kOnSurface);
  Button& deny = button(scene, card, "PermissionDialogDenyButton", Vec2(0.5f, 0.0f), Vec2(0, 82), Vec2(700, 96), t.deny,
                        kPrimaryContainer, kOnSurface);
  allow.onClick.addListener([] { NotificationService::current().permission().answer(true); });
  deny.cancel = true;  // the system's Back key declines, as a phone's does
  deny.onClick.addListener([] { NotificationService::current().permission().answer(false); });
  dialog.setActive(false);
}

void settingsScreen(Scene& scene, GameObject& canvas, SystemOverlay& overlay) {
  const DeviceTexts& t = texts();
  GameObject& screen = fullScreen(scene, canvas, "NotificationSettingsScreen", kPage);
  overlay.settingsScreen = &screen;
  GameObject& bar =
      box(scene, screen, "appBar", Vec2(0.5f, 1.0f), Vec2(0, -80), Vec2(1920, 160), kSurface).gameObject();
  // box() anchored the bar to a single point, 1920 wide. Spreading the anchors from 0 to 1 with a
  // width delta of 0 makes it as wide as the screen, whatever that is; the height stays 160.
  bar.getComponent<RectTransform>()->anchorMin = Vec2(0.0f, 1.0f);
  bar.getComponent<RectTransform>()->anchorMax = Vec2(1.0f, 1.0f);
  bar.getComponent<RectTransform>()->sizeDelta = Vec2(0, 160);
  Button& back = button(scene, bar, "NotificationSettingsBackButton", Vec2(0.0f, 0.5f), Vec2(150, 0), Vec2(220, 96),
                        std::string("← ") + t.back, kSurface, kOnSurface);
  back.cancel = true;
  back.onClick.addListener([] { NotificationService::current().closeSettingsScreen(); });
  text(scene, bar, "title", Vec2(0.0f, 0.5f), Vec2(700, 0), Vec2(700, 90), t.title, 56.0f, kOnSurface,
       TextAlignH::Left);

  text(scene, screen, "appName", Vec2(0.5f, 1.0f), Vec2(0, -260), Vec2(1400, 90), "Shelfshot", 64.0f, kOnSurface,
       TextAlignH::Left);
  GameObject& row =
      box(scene, screen, "allRow", Vec2(0.5f, 1.0f), Vec2(0, -400), Vec2(1400, 140), kSurface, 36).gameObject();
  text(scene, row, "allCaption", Vec2(0.0f, 0.5f), Vec2(470, 20), Vec2(880, 70), t.all, 44.0f, kOnSurface,
       TextAlignH::Left);
  overlay.switchState = &text(scene, row, "allState", Vec2(0.0f, 0.5f), Vec2(470, -34), Vec2(880, 50), t.off, 32.0f,
                              kMuted, TextAlignH::Left);
  Image& track =
      box(scene, row, "NotificationSettingsAllowSwitch", Vec2(1.0f, 0.5f), Vec2(-120, 0), Vec2(150, 80), kOutline, 40);
  overlay.switchTrack = &track;
  auto& toggle = track.gameObject().addComponent<Button>();
  toggle.targetGraphic = &track;
  toggle.onClick.addListener([] {
    NotificationPermission& p = NotificationService::current().permission();
    // Worked out from the state at the moment of the tap: Allowed asks for off, while Ask, Denied,
    // DeniedAlways and Blocked ask for on.
    p.setFromSettingsScreen(p.state() != PermissionState::Allowed);
  });
  GameObject& knob = rect(scene, track.gameObject(), "knob", Vec2(0.0f, 0.5f), Vec2(40, 0), Vec2(56, 56));
  auto& knobImage = knob.addComponent<Image>();
  knobImage.color = hexColor(0xFFFFFF);
  knobImage.texture = roundedShape(56, 56, 28);
  // The knob lies over the track and could otherwise take the tap meant for the switch.
  knobImage.raycastTarget = false;
  overlay.switchKnob = knob.getComponent<RectTransform>();

  overlay.channelHeading = &text(scene, screen, "categories", Vec2(0.5f, 1.0f), Vec2(0, -540), Vec2(1400, 60),
                                 t.categories, 36.0f, kPrimary, TextAlignH::Left);
  overlay.channelList = &text(scene, screen, "channelList", Vec2(0.5f, 1.0f), Vec2(0, -700), Vec2(1400, 240), "", 38.0f,
                              kOnSurface, TextAlignH::Left);
  // The list spans 580 to 820 below the top edge and its heading ends at 570, so top alignment
  // keeps even a single channel right under the heading.
  overlay.channelList->alignV = TextAlignV::Top;
  screen.setActive(false);
}

}  // namespace

void SystemOverlay::onCreate() { NotificationService::current().setPresenter(true); }

// Without this, later requests would count on a dialog that nothing draws.
void SystemOverlay::onDestroy() { NotificationService::current().setPresenter(false); }

void SystemOverlay::update(float) { refresh(); }

// buildSystemOverlay() adds the component before its parts exist, so the pointers are tested
// before use.
void SystemOverlay::refresh() {
  NotificationService& service = NotificationService::current();
  if (permissionDialog && permissionDialog->activeSelf() != service.permission().dialogPending())
    permissionDialog->setActive(service.permission().dialogPending());
  if (!settingsScreen) return;
  if (settingsScreen->activeSelf() != service.settingsScreenOpen())
    settingsScreen->setActive(service.settingsScreenOpen());
  // A hidden screen keeps its old contents; the call that opens it goes on to bring them up to
  // date.
  if (!service.settingsScreenOpen()) return;
  const bool on = service.permission().state() == PermissionState::Allowed;
  const DeviceTexts& t = texts();
  if (switchTrack) switchTrack->color = on ? kPrimary : kOutline;
  // The knob is 56 wide on a track of 150: a centre at 40 leaves 12 on the left (40 - 28), and one
  // at 110 leaves 12 on the right (150 - 138).
  if (switchKnob) switchKnob->anchoredPosition = Vec2(on ? 110.0f : 40.0f, 0.0f);
  if (switchState) switchState->text = on ? t.on : t.off;
  if (channelList) {
    std::string lines;
    // The line break goes in front of each channel but the first, so two channels give two lines
    // with no empty one after them. With no channels the text stays empty and the heading is
    // hidden.
    for (const NotificationChannel& c : service.channels())
      lines += fmt::format("{}{}  —  {}", lines.empty() ? "" : "\n", c.name, c.description);
    channelList->text = lines;
    if (channelHeading) channelHeading->gameObject().setActive(!lines.empty());
  }
}

SystemOverlay& buildSystemOverlay(Scene& scene) {
  GameObject& canvas = scene.createObject("SystemUI");
  // Draws over canvases with a lower order, so the game's own have to stay below 1000.
  canvas.addComponent<Canvas>().sortingOrder = 1000;
  auto& overlay = canvas.addComponent<SystemOverlay>();
  // The device can show its dialog from now on, whichever component asks first.
  NotificationService::current().setPresenter(true);
  permissionDialog(scene, canvas, overlay);
  settingsScreen(scene, canvas, overlay);
  return overlay;
}

}  // namespace shelf::sdk

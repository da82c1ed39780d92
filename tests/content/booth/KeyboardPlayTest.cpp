// A whole first start without a pointer, once with the keyboard and once with a controller:
// the terms, the help, readying the gun, aiming, firing, the award, the weapons panel and a
// purchase, each reached by moving the focus and pressed with Enter (A), the panels closed
// with Escape (B). The aim and the shot go through the drag's own turn and trigger.
#include <cmath>

#include "BoothFixture.h"
#include "engine/core/Accessibility.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/shooting/CameraController.h"
#include "game/shooting/FireBullet.h"

namespace shelf::test {
namespace {

// The keys of one device: the keyboard's, or the same meanings from a controller.
struct Device {
  const char* name;
  bool stick;  // aims with the left stick instead of held arrows
};
void PrintTo(const Device& d, std::ostream* os) { *os << d.name; }

class KeyboardPlayTest : public BoothTest, public ::testing::WithParamInterface<Device> {
 protected:
  void press(NavKey k) {
    Input::instance().navDown(k);
    frame();
    Input::instance().navUp(k);
    frame();
  }
  std::string focusedName() {
    const UiSystem& ui = scene->system<UiSystem>();
    return ui.focusShown() ? ui.focused()->gameObject().name() : std::string("(none)");
  }
  /// Steps the focus forward (Tab, or the right shoulder button) until it is on `name`.
  ::testing::AssertionResult focusOn(const std::string& name) {
    const size_t count = scene->system<UiSystem>().reachableSelectables().size();
    for (size_t i = 0; i <= count; ++i) {
      if (focusedName() == name) return ::testing::AssertionSuccess();
      press(NavKey::Next);
    }
    return ::testing::AssertionFailure() << name << " is not among the " << count << " reachable buttons";
  }
  /// Turns the view by holding a direction (or the stick) for whole frames.
  void turn(Vec2 direction, int frames) {
    if (frames <= 0) return;
    Input& in = Input::instance();
    const NavKey key = direction.x > 0   ? NavKey::Right
                       : direction.x < 0 ? NavKey::Left
                       : direction.y > 0 ? NavKey::Up
                                         : NavKey::Down;
    if (GetParam().stick) in.setStick(direction);
    else in.navDown(key);
    for (int i = 0; i < frames; ++i) frame();
    if (GetParam().stick) in.setStick(Vec2(0.0f));
    else in.navUp(key);
  }
  /// The yaw and pitch (degrees, pitch + down) that put the reticle on `target`.
  Vec2 aimAt(const Vec3& target) {
    const Vec3 d = glm::normalize(target - object("shootingVcamera").transform().position());
    return Vec2(-glm::degrees(std::asin(d.y)), glm::degrees(std::atan2(d.x, d.z)));
  }
};

TEST_P(KeyboardPlayTest, AFirstStartIsPlayedThroughWithoutAPointer) {
  // Enough points for the normal gun's first level-up, which one award need not bring.
  prefs->setInt("PlayerPoint", 800);
  build(11);
  run(0.5f);
  GameManager& gm = gameManager();
  ASSERT_TRUE(object("checkTermsPanel").activeInHierarchy());

  // The first key only shows the focus, on the terms panel: the HUD behind it is out of reach.
  press(NavKey::Down);
  for (Selectable* s : scene->system<UiSystem>().reachableSelectables())
    EXPECT_TRUE(s->gameObject().isChildOf(object("checkTermsPanel"))) << s->gameObject().name();
  ASSERT_TRUE(focusOn("PushAgreeButton"));
  press(NavKey::Accept);
  run(0.3f);
  EXPECT_EQ(prefs->getInt("IsCheckTerms", 0), 1);

  // The help opens by itself; Escape (B) presses its close button.
  ASSERT_TRUE(object("helpPanel").activeInHierarchy());
  press(NavKey::Back);
  run(0.5f);
  EXPECT_FALSE(object("helpPanel").activeInHierarchy());

  ASSERT_TRUE(focusOn("bulletButton"));
  press(NavKey::Accept);
  EXPECT_TRUE(object("shootingVcamera").activeInHierarchy());
  run(1.1f);
  ASSERT_TRUE(FireBullet::canShot);
  EXPECT_FALSE(scene->system<UiSystem>().keyNavigation()) << "the keys aim while the view is up";

  // Half a degree a frame at the default sensitivity (300 pixels a second at 0.1° a pixel).
  GameObject* prize = nullptr;
  for (GameObject* p : prizes())
    if (glm::length(p->transform().position() - gm.spawnPoints[7]->transform().position()) < 0.05f) prize = p;
  ASSERT_NE(prize, nullptr);
  const int number = prize->getComponent<GoodsData>()->GOODSNUMBER;
  const float height = RenderSystem::objectBounds(gm.goodsTemplates[size_t(number)]->prototype()).max.y;
  const Vec2 angles = aimAt(prize->transform().position() + Vec3(0, 0.6f * height, 0));
  const float perFrame = CameraController::kKeyDragPixelsPerSecond * kDt * 0.1f;
  turn(Vec2(angles.y > 0 ? 1.0f : -1.0f, 0.0f), int(std::lround(std::abs(angles.y) / perFrame)));
  turn(Vec2(0.0f, angles.x > 0 ? -1.0f : 1.0f), int(std::lround(std::abs(angles.x) / perFrame)));
  const Vec3 e = object("shootingVcamera").transform().localEulerAngles();
  const auto signedDeg = [](float a) { return a >= 180.0f ? a - 360.0f : a; };
  EXPECT_NEAR(signedDeg(e.y), angles.y, perFrame);
  EXPECT_NEAR(signedDeg(e.x), angles.x, perFrame);

  press(GetParam().stick ? NavKey::Fire : NavKey::Accept);
  EXPECT_FALSE(FireBullet::canShot);
  EXPECT_TRUE(log.has("何も押されませんでした。弾を発射します。"));
  ASSERT_TRUE(runUntil(3.0f, [&] { return log.has("パネルを表示します"); })) << "the prize never reached the floor";
  EXPECT_EQ(prefs->getInt("NumberOfGoodsWon" + std::to_string(number), 0), 1);
  ASSERT_TRUE(runUntil(3.0f, [&] { return object("UIGroup").activeInHierarchy(); }));
  EXPECT_TRUE(scene->system<UiSystem>().keyNavigation());

  // The weapons panel, the normal gun's page, its level-up; then Escape twice back to the HUD.
  const int points = prefs->getInt("PlayerPoint", 0);
  ASSERT_TRUE(focusOn("upgradeButton"));
  press(NavKey::Accept);
  ASSERT_TRUE(object("upgradePanel").activeInHierarchy());
  ASSERT_TRUE(focusOn("PushUpgradePanelWeaponButton0")) << focusedName();
  press(NavKey::Accept);
  ASSERT_TRUE(focusOn("LvUpButtons0"));
  press(NavKey::Accept);
  EXPECT_EQ(prefs->getInt("NormalGunLevel", 1), 2);
  EXPECT_EQ(prefs->getInt("PlayerPoint", 0), points - 770);
  press(NavKey::Back);
  EXPECT_TRUE(object("weaponSelectScrollView").activeInHierarchy()) << "back to the list";
  press(NavKey::Back);
  EXPECT_FALSE(object("upgradePanel").activeInHierarchy());
  EXPECT_EQ(saveFile.savedInt("NormalGunLevel", 0), 2);
}

INSTANTIATE_TEST_SUITE_P(Devices, KeyboardPlayTest, ::testing::Values(Device{"Keyboard", false}, Device{"Controller", true}),
                         [](const auto& device) { return std::string(device.param.name); });

TEST_F(BoothTest, ArrowsMoveTheFocusToTheNearestButtonThatWay) {
  prefs->setInt("IsCheckTerms", 1);
  build(11);
  run(0.5f);
  UiSystem& ui = scene->system<UiSystem>();
  const auto all = ui.reachableSelectables();
  ASSERT_GE(all.size(), 5u);
  Input& in = Input::instance();
  auto press = [&](NavKey k) {
    in.navDown(k);
    frame();
    in.navUp(k);
    frame();
  };
  press(NavKey::Right);  // shows the focus on the first in reading order
  ASSERT_TRUE(ui.focusShown());
  EXPECT_EQ(ui.focused(), all.front());
  const auto centre = [](const Selectable* s) { return s->gameObject().getComponent<RectTransform>()->canvasCenter(); };
  const struct {
    NavKey key;
    Vec2 dir;
  } moves[] = {{NavKey::Down, {0, -1}}, {NavKey::Right, {1, 0}}, {NavKey::Up, {0, 1}}, {NavKey::Left, {-1, 0}}};
  for (const auto& m : moves) {
    const Selectable* before = ui.focused();
    press(m.key);
    if (ui.focused() == before) continue;  // nothing that way
    EXPECT_GT(glm::dot(centre(ui.focused()) - centre(before), m.dir), 0.0f) << ui.focused()->gameObject().name();
  }
  // Tab then Shift+Tab comes back; a press of the pointer hides the ring.
  const Selectable* here = ui.focused();
  press(NavKey::Next);
  EXPECT_NE(ui.focused(), here);
  press(NavKey::Previous);
  EXPECT_EQ(ui.focused(), here);
  in.pointerDown(Vec2(5, 5));
  frame();
  in.pointerUp(Vec2(5, 5));
  frame();
  EXPECT_FALSE(ui.focusShown());
}

// The comfort settings, set in the settings panel, are stored at once and hold after a restart;
// absent, reduced motion follows the system and the text keeps its size.
TEST_F(BoothTest, ComfortSettingsAreStoredAndComeBackAtTheNextStart) {
  prefs->setInt("IsCheckTerms", 1);
  Accessibility::setSystemReducedMotion(true);
  build(11);
  run(0.5f);
  EXPECT_TRUE(Accessibility::reducedMotion()) << "nothing chosen: as the system prefers";
  EXPECT_EQ(Accessibility::textScale(), 1.0f);
  gameManager().PushSettingButton();
  run(0.1f);
  Label& motion = *object("PushReducedMotionButton").findChild("caption")->getComponent<Label>();
  Label& size = *object("PushTextSizeButton").findChild("caption")->getComponent<Label>();
  EXPECT_EQ(motion.text, strings.get("SystemStringTable", "Setting-On"));
  EXPECT_EQ(size.text, "100 %");

  // The keyboard reaches both; each press stores its choice.
  Input& in = Input::instance();
  auto press = [&](NavKey k) {
    in.navDown(k);
    frame();
    in.navUp(k);
    frame();
  };
  press(NavKey::Next);
  UiSystem& ui = scene->system<UiSystem>();
  for (const char* name : {"PushReducedMotionButton", "PushTextSizeButton", "PushTextSizeButton"}) {
    for (int i = 0; i < 20 && ui.focused()->gameObject().name() != name; ++i) press(NavKey::Next);
    ASSERT_EQ(ui.focused()->gameObject().name(), name);
    press(NavKey::Accept);
  }
  EXPECT_FALSE(Accessibility::reducedMotion());
  EXPECT_EQ(Accessibility::textScale(), 1.5f);
  EXPECT_EQ(motion.text, strings.get("SystemStringTable", "Setting-Off"));
  EXPECT_EQ(size.text, "150 %");
  EXPECT_EQ(saveFile.savedInt("ReducedMotion", -1), 0);

  // A restart: a fresh store on the same file, a fresh scene (the system still asks for calm).
  scene.reset();
  prefs = saveFile.open();
  PrefsStore::setCurrent(prefs.get());
  build(11);
  run(0.2f);
  EXPECT_FALSE(Accessibility::reducedMotion()) << "the player's choice wins over the system's";
  EXPECT_EQ(Accessibility::textScale(), 1.5f);
  Accessibility::setSystemReducedMotion(false);
}

}  // namespace
}  // namespace shelf::test

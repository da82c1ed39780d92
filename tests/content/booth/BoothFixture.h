#pragma once
// The real booth, headless: built from the shipped assets with a seeded random source, a
// fixed frame time, a save on a real file in a scratch folder, the English texts and a manual
// server clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Booth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/data/Localization.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/net/ManualClock.h"
#include "engine/net/RealtimeClient.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/GlWindow.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/SaveFile.h"
#include "game/core/GameManager.h"
#include "game/data/GoodsData.h"
#include "sdk/notifications/NotificationService.h"

namespace shelf::test {

class BoothTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  LogCapture log;
  // A real save file; saveFile.committed() reads what it holds as the next start would.
  SaveFile saveFile;
  std::unique_ptr<PrefsStore> prefs = saveFile.open();
  Localization strings = Localization::loadDirectory(SHELF_SOURCE_DIR "/assets/strings");
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  RealtimeClient realtime;
  // A device that has already allowed the game's notifications: no dialog over the booth.
  sdk::NotificationService device{sdk::NotificationService::Config{{}, sdk::PermissionState::Allowed, true, {}},
                                  sdk::makeLogNotifier()};
  std::unique_ptr<Scene> scene;

  void SetUp() override {
    Assets::setRoot(SHELF_SOURCE_DIR "/assets");
    PrefsStore::setCurrent(prefs.get());
    Localization::setCurrent(&strings);
    strings.setLocale("en");
    Screen::resetToVirtual();
    Input::instance().reset();
    clock->setTime(200000000.5);
    realtime.useSource(clock);
    RealtimeClient::setCurrent(&realtime);
    sdk::NotificationService::setCurrent(&device);
  }
  void TearDown() override {
    scene.reset();
    sdk::NotificationService::setCurrent(nullptr);
    RealtimeClient::setCurrent(nullptr);
    Localization::setCurrent(nullptr);
    PrefsStore::setCurrent(nullptr);
    Input::instance().reset();
  }

  /// Builds and starts the booth; `beforeStart` may queue random draws or touch the scene.
  void build(uint64_t seed = 1, const std::function<void(Scene&)>& beforeStart = {}) {
    scene = std::make_unique<Scene>(seed);
    buildBooth(*scene);
    if (beforeStart) beforeStart(*scene);
    scene->start();
  }
  /// One frame as the app runs it: the server clock moves on, its client delivers, the scene steps.
  /// Presses and lifts the pointer at the centre of the UI object `name`, a frame each, as a
  /// player's tap does.
  void tap(const std::string& name) {
    scene->system<UiSystem>().layout();
    const Vec2 at = object(name).getComponent<RectTransform>()->canvasCenter() * Canvas::scaleFor(Screen::size());
    Input::instance().pointerDown(at);
    frame();
    Input::instance().pointerUp(at);
    frame();
  }
  void frame() {
    clock->advance(kDt);
    realtime.poll();
    scene->frame(kDt);
  }
  void run(float seconds) {
    const int frames = int(seconds / kDt + 0.5f);
    for (int i = 0; i < frames; ++i) frame();
  }
  /// Runs until `done` holds or `seconds` pass; true if it held.
  bool runUntil(float seconds, const std::function<bool()>& done) {
    for (int i = 0; i < int(seconds / kDt); ++i) {
      frame();
      if (done()) return true;
    }
    return done();
  }
  GameObject& object(const std::string& name) const {
    GameObject* o = scene->findIncludingInactive(name);
    if (!o) ADD_FAILURE() << "no object named " << name;
    return *o;
  }
  GameManager& gameManager() const { return *object("GameManager").getComponent<GameManager>(); }
  std::vector<GameObject*> prizes() const { return scene->findAllWithTag("Goods"); }
};

/// The booth drawn for real: a Width × Height offscreen GL window, the screen sized to it.
template <int Width, int Height>
class WindowedBoothTest : public BoothTest {
 protected:
  static constexpr int kWidth = Width, kHeight = Height;
  std::unique_ptr<GlWindow> window;

  void SetUp() override {
    std::string error;
    window = GlWindow::openOffscreen(kWidth, kHeight, error);
    ASSERT_TRUE(window) << "no GL context: " << error;
    BoothTest::SetUp();
    Screen::setSize(window->drawableWidth(), window->drawableHeight());
  }
  void TearDown() override {
    BoothTest::TearDown();
    window.reset();
  }
};

}  // namespace shelf::test

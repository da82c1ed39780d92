// The script runner's player commands and the "ui" / "objects" dump, on a tiny scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fmt/ranges.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/data/TempDir.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/platform/ScriptUi.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace shelf {
namespace {

struct TinyScene {
  Scene scene;
  Button* ok = nullptr;
  Slider* slider = nullptr;
  int clicks = 0;
  std::vector<float> values;

  TinyScene() {
    GameObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& hud = scene.createObject("HUD", &canvas);
    hud.addComponent<RectTransform>().stretch();
    auto place = [&](const char* name, GameObject* parent, Vec2 center, Vec2 size) -> GameObject& {
      GameObject& o = scene.createObject(name, parent);
      o.addComponent<RectTransform>().place(Vec2(0), center, size);
      o.addComponent<Image>();
      return o;
    };
    GameObject& okObj = place("PushOKButton", &hud, Vec2(300, 200), Vec2(200, 80));
    ok = &okObj.addComponent<Button>();
    ok->onClick.addListener([this] { ++clicks; });
    okObj.setTag("Button");
    GameObject& msg = scene.createObject("messageText", &hud);
    msg.addComponent<RectTransform>().place(Vec2(0), Vec2(960, 900), Vec2(600, 80));
    msg.addComponent<Label>().text = "弾が回復しました！";
    GameObject& sl = place("bgmSlider", &hud, Vec2(960, 540), Vec2(400, 40));
    slider = &sl.addComponent<Slider>();
    slider->onValueChanged.addListener([this](float v) { values.push_back(v); });
    place("closedPanel", &hud, Vec2(100, 100), Vec2(50, 50)).setActive(false);

    GameObject& prize = scene.createObject("prize");
    prize.setTag("Goods");
    prize.transform().setLocalPosition(Vec3(1, 2, 3));
    scene.createObject("untagged");
  }

  // Runs the script to its end (and a few frames more) the way the app does.
  int run(const std::string& text) {
    registerUiScript();
    ScriptRunner runner;
    runner.loadText(text, "test.script");
    ScriptContext ctx;
    ctx.scene = &scene;
    if (!scene.started()) scene.start();  // as the app does before the first script step
    for (int frame = 0; frame < 600 && !(runner.finished() && frame > 0); ++frame) {
      runner.step(ctx, 1.0f / 60.0f);
      scene.frame(1.0f / 60.0f);
    }
    scene.frame(1.0f / 60.0f);
    EXPECT_TRUE(runner.finished());
    return runner.failures();
  }
};

class ScriptUi : public ::testing::Test {
 protected:
  // Another window size than the script's 1920 x 1080 reference, so conversions show.
  void SetUp() override { Screen::setSize(1280, 720); }
  void TearDown() override { Screen::resetToVirtual(); }
};

TEST_F(ScriptUi, TapPressesAndReleasesAtTheCentreOfTheNamedObject) {
  TinyScene t;
  EXPECT_EQ(t.run("tap PushOKButton\nwait 0.1\ntap PushOKButton\n"), 0);
  EXPECT_EQ(t.clicks, 2);
  // An object that is absent or hidden is a failed command; the script goes on.
  EXPECT_EQ(t.run("tap closedPanel\ntap nothingHere\ntap PushOKButton\n"), 2);
  EXPECT_EQ(t.clicks, 3);
  // A non-interactable button is tapped like a player would: nothing happens, no failure.
  t.ok->setInteractable(false);
  EXPECT_EQ(t.run("tap PushOKButton\n"), 0);
  EXPECT_EQ(t.clicks, 3);
}

TEST_F(ScriptUi, PressMoveReleaseAndDragUseReferencePixels) {
  TinyScene t;
  // The slider spans x 760..1160 in reference pixels.
  EXPECT_EQ(t.run("press 860 540\n"), 0);
  EXPECT_NEAR(t.slider->value(), 0.25f, 1e-3f);
  EXPECT_TRUE(Input::instance().pointerHeld());
  EXPECT_NEAR(Input::instance().pointerPosition().x, 860.0f * 1280 / 1920, 1e-3f);
  EXPECT_EQ(t.run("move 1060 540\nrelease\n"), 0);
  EXPECT_NEAR(t.slider->value(), 0.75f, 1e-3f);
  // A drag from 760 to 1160 over half a second passes through the middle values.
  EXPECT_EQ(t.run("drag 760 540 1160 540 0.5\nrelease\n"), 0);
  EXPECT_FLOAT_EQ(t.slider->value(), 1.0f);
  EXPECT_GT(t.values.size(), 10u);
  EXPECT_EQ(t.run("release\npress 1 2 3\ndrag 1 2\nmove x 5\n"), 4);
}

// Values a run could never finish or a player never reach are script errors at their line,
// not a hung runner.
TEST_F(ScriptUi, OutOfRangeDurationsAndPointsAreErrorsAtTheirLine) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"wait 1e308", "wait takes seconds from 0 to 3600, not 1e308"},
      {"wait 3600.5", "wait takes seconds from 0 to 3600, not 3600.5"},
      {"wait -1", "wait takes seconds from 0 to 3600, not -1"},
      {"drag 100 100 200 200 1e9", "drag takes X1 Y1 X2 Y2 SECONDS (from 0 to 3600)"},
      {"drag 100 100 1000000000 200 1", "drag: (1e+09, 200) lies outside the canvas (0..1920 x 0..1080)"},
      // Numbers are plain decimals: no hexadecimal, no exponent.
      {"wait 0x10", "wait takes seconds from 0 to 3600, not 0x10"},
      {"drag 100 100 1e3 200 1", "drag takes X1 Y1 X2 Y2 SECONDS (from 0 to 3600)"},
      {"press 1921 10", "press: (1921, 10) lies outside the canvas (0..1920 x 0..1080)"},
      {"move 10 -0.5", "move: (10, -0.5) lies outside the canvas (0..1920 x 0..1080)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TinyScene t;
    LogCapture log;
    EXPECT_EQ(t.run(std::string("wait 0\n") + c.line + "\n"), 1);
    EXPECT_EQ(log.count(std::string("test.script:2: ") + c.error), 1)
        << fmt::format("{}", fmt::join(log.texts(), "\n"));
    if (Input::instance().pointerHeld()) Input::instance().pointerUp();
  }
  // The edges themselves are on the canvas.
  TinyScene t;
  EXPECT_EQ(t.run("press 0 0\nmove 1920 1080\nrelease\n"), 0);
}

TEST(ScriptFile, ADirectoryOrAMissingFileIsNoScript) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  for (const std::string& path : {dir.string(), (dir / "no-such-script-here.txt").string()}) {
    SCOPED_TRACE(path);
    ScriptRunner runner;
    std::string error;
    EXPECT_FALSE(runner.load(path, error));
    EXPECT_EQ(error.rfind("cannot read script " + path + ": ", 0), 0u) << error;
  }
}

// Keys and pad buttons go through the same focus as a player's: the first shows it, Enter (A)
// presses; a held key stays down for its seconds; the stick stays where it was put.
TEST_F(ScriptUi, KeysPadButtonsAndTheStickDriveTheFocus) {
  TinyScene t;
  EXPECT_EQ(t.run("key tab\nkey enter\n"), 0);
  EXPECT_EQ(t.clicks, 0) << "the focus shows on the slider, the top row, which Enter does not press";
  EXPECT_EQ(t.run("pad dpdown\npad a\n"), 0);
  EXPECT_EQ(t.clicks, 1) << "the button below";
  EXPECT_EQ(t.run("pad dpup\npad dpright\n"), 0);
  EXPECT_NEAR(t.slider->value(), 0.1f, 1e-4f);
  EXPECT_EQ(t.run("stick 0.5 -1\n"), 0);
  EXPECT_EQ(Input::instance().stick(), Vec2(0.5f, -1.0f));
  EXPECT_EQ(t.run("stick 0 0\nkey right 0.5\n"), 0);
  EXPECT_FALSE(Input::instance().navHeld(NavKey::Right)) << "up again once its time is over";
  LogCapture log;
  EXPECT_EQ(t.run("key f1\npad start\nkey enter -1\nstick 2 0\nkey\n"), 5);
  EXPECT_TRUE(log.has("test.script:1: key takes one of left, right, up, down, tab, shift+tab, enter, space, escape "
                      "and optionally seconds to hold it (0 to 3600), not \"f1\""));
  EXPECT_TRUE(log.has("test.script:4: stick takes X Y, each from -1 to 1 (+x right, +y up)"));
}

TEST_F(ScriptUi, GyroSetsTheAttitude) {
  TinyScene t;
  EXPECT_EQ(t.run("gyro 0 0.7071068 0 0.7071068\n"), 0);
  const Quat q = Input::instance().gyroAttitude();
  EXPECT_NEAR(q.y, 0.7071068f, 1e-6f);
  EXPECT_NEAR(q.w, 0.7071068f, 1e-6f);
  EXPECT_EQ(t.run("gyro 0 0 0 0\ngyro 1 2 3\n"), 2);
}

TEST_F(ScriptUi, DumpListsActiveUiObjectsAndTaggedSceneObjects) {
  TinyScene t;
  const auto file = std::filesystem::temp_directory_path() / "shelf-ui-dump.json";
  EXPECT_EQ(t.run("tap PushOKButton\ndump " + file.string() + "\n"), 0);
  std::ifstream in(file);
  const nlohmann::json j = nlohmann::json::parse(in);
  std::filesystem::remove(file);

  std::map<std::string, nlohmann::json> ui;
  for (const auto& e : j.at("ui")) ui[e.at("path").get<std::string>()] = e;
  EXPECT_TRUE(ui.count("Canvas"));
  ASSERT_TRUE(ui.count("Canvas/HUD/PushOKButton"));
  EXPECT_EQ(ui["Canvas/HUD/PushOKButton"]["name"], "PushOKButton");
  EXPECT_EQ(ui["Canvas/HUD/PushOKButton"]["interactable"], true);
  EXPECT_FALSE(ui["Canvas/HUD/PushOKButton"].contains("text"));
  EXPECT_EQ(ui["Canvas/HUD/messageText"]["text"], "弾が回復しました！");
  EXPECT_EQ(ui["Canvas/HUD/bgmSlider"]["value"], 0.0);
  EXPECT_FALSE(ui.count("Canvas/HUD/closedPanel"));  // inactive

  // Every active tagged object, UI elements included; untagged ones are left out.
  std::map<std::string, nlohmann::json> objects;
  for (const auto& e : j.at("objects")) objects[e.at("name").get<std::string>()] = e;
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects["prize"]["tag"], "Goods");
  EXPECT_EQ(objects["prize"]["position"], nlohmann::json({1.0, 2.0, 3.0}));
  EXPECT_EQ(objects["PushOKButton"]["tag"], "Button");
}

// A run keeps its frames readable only for a script that takes screenshots: the others draw
// straight into the window, where a frame is gone once shown.
TEST(ScriptRunner, TellsWhetherAScriptTakesScreenshots) {
  test::TempDir dir;
  struct Case {
    const char* script;
    bool takes;
  };
  const Case cases[] = {
      {"wait 1\ntap bulletButton\ndump out.json\nquit\n", false},
      {"wait 1\n  screenshot shot.png\nquit\n", true},
      {"# screenshot shot.png\nwait 1\n", false},
      {"wait 1\nscreenshot \"a b.png\"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(ScriptRunner::takesScreenshots(dir.write("s.txt", c.script).string()), c.takes);
  }
  EXPECT_TRUE(ScriptRunner::takesScreenshots((dir / "missing.txt").string())) << "cannot tell: keep frames readable";
}

}  // namespace
}  // namespace shelf

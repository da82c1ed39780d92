// The window turns SDL's events into the engine's pointer (origin bottom left, y up) and
// screen size; screenshots come out upright.
#include <SDL.h>

#include <cstdio>
#include <filesystem>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "GlFixture.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/PngFile.h"

namespace shelf::test {
namespace {

// Coordinates are window pixels with y counted down from the top, as SDL reports them. Passing
// SDL_TOUCH_MOUSEID as `which` marks the event as one SDL derives from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Unlike mouseButton(), x and y are fractions of the window, so 0.25 means a quarter of its width
// or height.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

TEST_F(GlTest, WindowSetsTheScreenSizeAndFlipsThePointerUpright) {
  EXPECT_EQ(Screen::width(), kWidth);
  EXPECT_EQ(Screen::height(), kHeight);
  Input& in = Input::instance();
  // Input is one shared instance, so a pointer left held by another test would carry over without
  // this.
  in.reset();
  struct Step {
    SDL_Event event;
    bool held;
    Vec2 position;
  };
  // The flip is height - 1 - y: mouse row 0 becomes kHeight - 1, and a finger at 0.25 lands at
  // kHeight - 1 - 0.25 * kHeight, which is kHeight * 0.75 - 1.
  const Step steps[] = {
      {mouseButton(SDL_MOUSEBUTTONDOWN, 10, 0), true, Vec2(10, kHeight - 1)},             // top row
      {mouseButton(SDL_MOUSEBUTTONUP, 30, kHeight - 1), false, Vec2(30, 0)},              // bottom row
      {mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT), false, Vec2(30, 0)},  // not primary
      {mouseButton(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID), false, Vec2(30, 0)},  // synthetic
      {finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f), true, Vec2(kWidth / 4.0f, kHeight * 0.75f - 1)},
      {finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), true, Vec2(kWidth / 4.0f, kHeight * 0.75f - 1)},  // 2nd finger
      {finger(SDL_FINGERMOTION, 8, 0.5f, 0.5f), true, Vec2(kWidth / 4.0f, kHeight * 0.75f - 1)},
      {finger(SDL_FINGERUP, 7, 0.5f, 0.0f), false, Vec2(kWidth / 2.0f, kHeight - 1)},
  };
  // The steps share one Input and depend on their order. An ignored event must leave the state of
  // the step before it: finger 8 changes nothing while finger 7 is down.
  for (const Step& s : steps) {
    // SDL copies the event into its queue, and 1 means it was queued; 0 would mean a filter
    // dropped it.
    ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&s.event)), 1) << SDL_GetError();
    const GlWindow::Pump pump = window->pumpEvents();
    EXPECT_FALSE(pump.quit);
    // Latching once per step makes each event a frame of its own, and the checks read the latched
    // state.
    in.latchFrame();
    EXPECT_EQ(in.pointerHeld(), s.held) << "event " << s.event.type;
    EXPECT_NEAR(in.pointerPosition().x, s.position.x, 1e-3f) << "event " << s.event.type;
    EXPECT_NEAR(in.pointerPosition().y, s.position.y, 1e-3f) << "event " << s.event.type;
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_TRUE(window->pumpEvents().quit);
}

TEST_F(GlTest, ResizingTheWindowResizesTheScreenAndTheFrame) {
  newScene();
  SDL_SetWindowSize(window->sdlWindow(), 200, 100);
  // The new size reaches Screen through the pumped events, so this comes before the checks and the
  // draw.
  window->pumpEvents();
  EXPECT_EQ(Screen::width(), 200);
  EXPECT_EQ(Screen::height(), 100);
  const Picture p = draw();
  EXPECT_EQ(p.width, 200);
  EXPECT_EQ(p.height, 100);
}

TEST_F(GlTest, FocusAndMinimiseReportPauseChangesOnce) {
  GlWindow::Pump pump;
  // Hands the event straight to the window, past SDL's queue, and returns the pause change: 1 to
  // pause, 0 to resume, -1 for none. Setting pause back to -1 keeps one event's answer out of the
  // next.
  auto windowEvent = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window->sdlWindow());
    e.window.event = what;
    window->handleEvent(e, pump);
    const int change = pump.pause;
    pump.pause = -1;
    return change;
  };
  EXPECT_EQ(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), 1);
  EXPECT_EQ(windowEvent(SDL_WINDOWEVENT_MINIMIZED), -1);     // already in the background
  EXPECT_EQ(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), -1);  // still minimised
  EXPECT_EQ(windowEvent(SDL_WINDOWEVENT_RESTORED), 0);
}

TEST(PngFile, WritesThePictureUpright) {
  // Bottom row first, as GL reads: the bottom row is red, the top row blue.
  const std::vector<uint8_t> rgba = {255, 0, 0,   255, 255, 0, 0,   255,  //
                                     0,   0, 255, 255, 0,   0, 255, 255};
  const std::string path = (std::filesystem::temp_directory_path() / "shelfshot-png-test.png").string();
  ASSERT_TRUE(writePng(path, 2, 2, rgba));
  int w = 0, h = 0, n = 0;
  // The last argument asks for three channels in memory, while n still reports how many the file
  // holds.
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(n, 3);        // opaque: no alpha channel
  EXPECT_EQ(px[2], 255);  // first row in the file (the top) is blue
  EXPECT_EQ(px[0], 0);
  // A row is 2 pixels of 3 bytes, so the second row starts at byte 6.
  EXPECT_EQ(px[6 + 0], 255);  // last row red
  stbi_image_free(px);
  std::remove(path.c_str());
  EXPECT_FALSE(writePng("/nonexistent-dir/x.png", 2, 2, rgba));
  // A 3 x 3 picture needs 36 bytes and rgba holds 16.
  EXPECT_FALSE(writePng(path, 3, 3, rgba));  // too few pixels for the size
}

}  // namespace
}  // namespace shelf::test

#pragma once
// The SDL window with its GL context (3.3 core, else ES 3.0), and the translation of SDL's
// events into the engine's Input and Screen: the primary pointer (left mouse button or the
// first finger) in drawable pixels with the origin at the bottom left, the drawable size,
// and the gyroscope where SDL has one. Works on a display, under Xvfb and with
// SDL_VIDEODRIVER=offscreen (Mesa EGL, no display at all).
#include <cstdint>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;
namespace shelf {
class PadInput;
}

namespace shelf {

struct GlWindowOptions {
  std::string title = "Shelfshot";
  int width = 1280;  ///< window size in screen units
  int height = 720;
  bool resizable = true;
  bool hidden = false;  ///< tests: no window shown (the context is just as real)
  bool glEs = false;    ///< ask for GL ES 3.0 first, as a phone or browser build gets
};

class GlWindow {
 public:
  /// Opens the window and makes its context current; null with `error` if that fails.
  static std::unique_ptr<GlWindow> open(const GlWindowOptions& options, std::string& error);
  /// What tests and benchmarks draw into: a hidden `width` x `height` window through SDL's
  /// offscreen driver (Mesa EGL, no display) unless SDL_VIDEODRIVER names another driver.
  static std::unique_ptr<GlWindow> openOffscreen(int width, int height, std::string& error, bool glEs = false);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  /// What a batch of events meant for the app.
  struct Pump {
    bool quit = false;  ///< the window was closed (or the app asked to quit)
    int pause = -1;     ///< 1 went to the background, 0 came back, -1 no change
  };
  /// Drains SDL's queue, feeding Input and Screen.
  Pump pumpEvents();
  /// Handles one event (pumpEvents calls it; tests can too).
  void handleEvent(const SDL_Event& e, Pump& result);

  /// Shows the frame drawn into the window's framebuffer; first waits until the GL has
  /// finished the frame before it, so no more than one frame is ever queued behind the one
  /// being drawn.
  void swap();
  /// Size of the GL drawable in pixels.
  int drawableWidth() const;
  int drawableHeight() const;
  /// True while the window is minimised.
  bool minimised() const { return m_minimised; }
  /// True for a desktop GL context, false for GL ES.
  bool desktopGl() const { return m_desktopGl; }
  /// "OpenGL 3.3 (renderer)" for the log.
  std::string describe() const;
  /// The context draws on the CPU (Mesa's llvmpipe and the like: no graphics card).
  bool isSoftwareRenderer() const;
  /// Multisampling worth having here: 4 on a graphics card, none on a software rasteriser.
  int defaultMsaaSamples() const;
  SDL_Window* sdlWindow() const { return m_window; }

 private:
  GlWindow() = default;
  void updateScreen();
  void openGyroscope();
  bool pointerFromWindow(int x, int y, float& px, float& py) const;

  SDL_Window* m_window = nullptr;
  void* m_context = nullptr;
  void* m_sensor = nullptr;
  std::unique_ptr<PadInput> m_pad;
  void* m_lastFrame = nullptr;  // GLsync after the last frame shown
  bool m_desktopGl = true;
  bool m_minimised = false;
  bool m_focused = true;
  bool m_appBackground = false;
  bool m_touchActive = false;
  long long m_touchFinger = 0;
  uint32_t m_lastSensorMs = 0;
};

}  // namespace shelf

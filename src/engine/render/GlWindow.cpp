#include "engine/render/GlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/GpuResources.h"
#include "engine/render/PadInput.h"
#include "engine/render/Texture.h"

namespace shelf {
namespace {

#if !defined(__EMSCRIPTEN__)
// Longer than any frame takes, even on a software rasteriser under load.
constexpr GLuint64 kFrameWaitNs = 2'000'000'000ull;
#endif

// The attributes are SDL-wide state read when a context is created, so they are set again for each
// attempt: 3.3 core on desktop, 3.0 on ES.
SDL_GLContext tryContext(SDL_Window* window, bool desktop) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, desktop ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, desktop ? 3 : 0);
  return SDL_GL_CreateContext(window);
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::openOffscreen(int width, int height, std::string& error, bool glEs) {
  // The last argument, 0, keeps a driver already chosen in the environment. It has to be set
  // before open() starts SDL's video.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  GlWindowOptions o;
  o.width = width;
  o.height = height;
  o.hidden = true;
  o.glEs = glEs;
  return open(o, error);
}

std::unique_ptr<GlWindow> GlWindow::open(const GlWindowOptions& options, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = fmt::format("cannot start SDL video: {}", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<GlWindow> w(new GlWindow());
  // With multisampling (or screenshots) the 3D pass draws into its own target and the window
  // only receives the result; without, it draws straight into the window, which then needs depth.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  w->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                 options.height, flags);
  if (!w->m_window) {
    error = fmt::format("cannot open a window: {}", SDL_GetError());
    return nullptr;
  }
  SDL_GLContext ctx = tryContext(w->m_window, !options.glEs);
  if (!ctx) {
    const std::string firstError = SDL_GetError();
    ctx = tryContext(w->m_window, options.glEs);
    if (!ctx) {
      error = fmt::format("cannot make a GL 3.3 core context nor a GL ES 3.0 one ({}; {})", firstError, SDL_GetError());
      return nullptr;  // the destructor closes the window
    }
  }
  w->m_context = ctx;
  SDL_GL_MakeCurrent(w->m_window, ctx);
  SDL_GL_SetSwapInterval(1);
  w->m_desktopGl = epoxy_is_desktop_gl();
  const int version = epoxy_gl_version();
  if (version < (w->m_desktopGl ? 33 : 30)) {
    error = fmt::format("the GL context is version {}.{}, too old", version / 10, version % 10);
    return nullptr;
  }
  gpu::setContextAlive(true);
  w->updateScreen();
  w->openGyroscope();
  w->m_pad = std::make_unique<PadInput>();
  logInfo("window: {} ({}x{} pixels, video driver {})", w->describe(), w->drawableWidth(), w->drawableHeight(),
          SDL_GetCurrentVideoDriver());
  return w;
}

GlWindow::~GlWindow() {
  m_pad.reset();
  if (m_sensor) SDL_SensorClose(static_cast<SDL_Sensor*>(m_sensor));
  if (m_context) {
    // Pictures that live on the GPU alone are read back first, so a later context shows them.
    SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context));
    if (m_lastFrame) glDeleteSync(static_cast<GLsync>(m_lastFrame));
    m_lastFrame = nullptr;
    Texture::saveAllToCpu();
    gpu::setContextAlive(false);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
  }
  if (m_window) SDL_DestroyWindow(m_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  Input::instance().setGyroAvailable(false);
}

std::string GlWindow::describe() const {
  const std::string renderer = gpu::rendererName();
  const int v = epoxy_gl_version();
  return fmt::format("{} {}.{} on {}", m_desktopGl ? "OpenGL" : "OpenGL ES", v / 10, v % 10,
                     renderer.empty() ? "?" : renderer);
}

bool GlWindow::isSoftwareRenderer() const { return gpu::softwareRasteriser(); }

// A software rasteriser would pay for the extra samples on the CPU.
int GlWindow::defaultMsaaSamples() const { return isSoftwareRenderer() ? 1 : 4; }

// Takes the first gyroscope that opens and goes on to the next if one doesn't. Having none is no
// error: the sensor subsystem is shut down again and the game runs without.
void GlWindow::openGyroscope() {
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_GYRO) continue;
    m_sensor = SDL_SensorOpen(i);
    if (m_sensor) {
      Input::instance().setGyroAvailable(true);
      logInfo("gyroscope: {}", SDL_SensorGetDeviceName(i));
      return;
    }
  }
  SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

int GlWindow::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_window, &w, &h);
  return w;
}

int GlWindow::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_window, &w, &h);
  return h;
}

void GlWindow::updateScreen() {
  Screen::setSize(drawableWidth(), drawableHeight());
  int ww = 0, wh = 0;
  SDL_GetWindowSize(m_window, &ww, &wh);
  // The browser's device-pixel ratio, or a high-density desktop's scale.
  if (ww > 0) Screen::setPixelsPerPoint(float(drawableWidth()) / float(ww));
}

bool GlWindow::pointerFromWindow(int x, int y, float& px, float& py) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(m_window, &ww, &wh);
  // A window without area would mean dividing by zero; on false the callers drop the event.
  if (ww <= 0 || wh <= 0) return false;
  // Window units, top-left origin -> drawable pixels, bottom-left origin (y up).
  const float sx = float(drawableWidth()) / float(ww);
  const float sy = float(drawableHeight()) / float(wh);
  px = float(x) * sx;
  // Row 0 at the top becomes the highest pixel row: with a 600-unit window and 1200 pixels, y = 0
  // gives 1199 and y = 100 gives 999.
  py = float(drawableHeight() - 1) - float(y) * sy;
  return true;
}

// One Pump gathers the whole queue, so if the pause state changes several times in a call, the
// last change is the one reported.
GlWindow::Pump GlWindow::pumpEvents() {
  Pump result;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e, result);
  return result;
}

void GlWindow::handleEvent(const SDL_Event& e, Pump& result) {
  Input& input = Input::instance();
  const bool wasPaused = m_minimised || !m_focused || m_appBackground;
  float px = 0.0f, py = 0.0f;
  if (m_pad && m_pad->handle(e)) return;
  switch (e.type) {
    case SDL_QUIT: result.quit = true; break;
    // Phones and browsers send these instead of window focus changes.
    case SDL_APP_WILLENTERBACKGROUND: m_appBackground = true; break;
    case SDL_APP_DIDENTERFOREGROUND: m_appBackground = false; break;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != SDL_GetWindowID(m_window)) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: result.quit = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: updateScreen(); break;
        case SDL_WINDOWEVENT_MINIMIZED: m_minimised = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: m_minimised = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: m_focused = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: m_focused = true; break;
        default: break;
      }
      break;
    // SDL also reports touches as a synthetic mouse; those are handled as fingers below.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (pointerFromWindow(e.button.x, e.button.y, px, py)) input.pointerDown(Vec2(px, py));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (pointerFromWindow(e.button.x, e.button.y, px, py)) input.pointerUp(Vec2(px, py));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || m_touchActive) break;
      if (pointerFromWindow(e.motion.x, e.motion.y, px, py)) input.pointerMove(Vec2(px, py));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touch coordinates are normalised to the window, top-left origin.
      const float W = float(drawableWidth()), H = float(drawableHeight());
      const Vec2 p(e.tfinger.x * W, (1.0f - e.tfinger.y) * H - 1.0f);
      if (e.type == SDL_FINGERDOWN) {
        if (m_touchActive) break;  // only the first finger is the pointer
        m_touchActive = true;
        m_touchFinger = e.tfinger.fingerId;
        input.pointerDown(p);
      } else if (m_touchActive && e.tfinger.fingerId == m_touchFinger) {
        if (e.type == SDL_FINGERMOTION) {
          input.pointerMove(p);
        } else {
          m_touchActive = false;
          input.pointerUp(p);
        }
      }
      break;
    }
    case SDL_SENSORUPDATE: {
      if (!m_sensor) break;
      // Angular speed (rad/s) about the device's axes, integrated into the attitude.
      const uint32_t now = e.sensor.timestamp;
      const float dt = m_lastSensorMs ? float(now - m_lastSensorMs) / 1000.0f : 0.0f;
      m_lastSensorMs = now;
      const Vec3 w(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]);
      const float speed = glm::length(w);
      if (input.gyroEnabled() && dt > 0.0f && dt < 0.5f && speed > 1e-6f) {
        const Quat step = glm::angleAxis(speed * dt, w / speed);
        input.setGyroAttitude(input.gyroAttitude() * step);
      }
      break;
    }
    default: break;
  }
  const bool paused = m_minimised || !m_focused || m_appBackground;
  if (paused != wasPaused) result.pause = paused ? 1 : 0;
}

void GlWindow::swap() {
  // Without vsync (offscreen, a window swapping at once) nothing holds the program back
  // while the driver works through what it was given: Mesa's software rasteriser then bins
  // frame after frame ahead of its threads, megabytes of commands each (seen: 100 MB more, and
  // once 400, on a busy machine). Waiting for the frame before this one keeps the work of at
  // most two frames in hand, the next one still drawn while this one is finished.
  // A browser paces frames itself (and WebGL may not wait on a fence).
#if !defined(__EMSCRIPTEN__)
  if (m_lastFrame) {
    glClientWaitSync(static_cast<GLsync>(m_lastFrame), GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNs);
    glDeleteSync(static_cast<GLsync>(m_lastFrame));
  }
  m_lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
  SDL_GL_SwapWindow(m_window);
}

}  // namespace shelf

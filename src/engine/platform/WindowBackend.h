#pragma once
// The windowed run: opens the GL window before the scene is built, feeds SDL's events to
// Input and Screen each frame, reports going to the background, shows each frame the scene's
// RenderSystem drew, and writes screenshots of the last frame. Headless runs install none.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/App.h"
#include "engine/render/AutoRenderScale.h"

namespace shelf {

class GlWindow;
class Scene;

class WindowBackend : public AppBackend {
 public:
  WindowBackend();
  ~WindowBackend() override;

  bool open(const Options& options, std::string& error) override;
  bool pumpEvents(Scene& scene) override;
  void present(Scene& scene) override;
  bool screenshot(Scene& scene, const std::string& file) override;
  int pollPauseChange() override;
  void close() override;

 private:
  std::unique_ptr<GlWindow> m_window;
  bool m_realTime = true;               // no --fixed-dt: frames follow the clock
  bool m_readBack = false;              // screenshots are taken: frames stay readable
  uint64_t m_lastPresentTicks = 0;      // SDL performance counter at the last present
  const Scene* m_configured = nullptr;  // the scene whose renderer got the settings
  int m_pauseChange = -1;
  std::unique_ptr<AutoRenderScale> m_autoScale;  // a software rasteriser's real-time run without render.scale
};

}  // namespace shelf

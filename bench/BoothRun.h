#pragma once
// The booth as the game runs it, for the drawing benchmarks: the shipped settings and texts, a
// returning player's save (terms accepted, notifications answered), the device clock, the game's own window backend (its event pump
// and its present), and a player who plays: the gun button, a drag that aims at a prize still
// standing, the release that fires, and the respawn button every fourth turn.
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/Localization.h"
#include "engine/data/Settings.h"
#include "engine/net/RealtimeClient.h"
#include "engine/prefs/PrefsStore.h"
#include "sdk/notifications/NotificationService.h"

namespace shelf {
class Scene;
class RenderSystem;
class WindowBackend;
}  // namespace shelf

namespace shelf::bench {

class BoothRun {
 public:
  /// `overrideFile` (a settings file over the shipped one) sets e.g. another window size.
  explicit BoothRun(const std::string& overrideFile = {});
  ~BoothRun();
  BoothRun(const BoothRun&) = delete;
  BoothRun& operator=(const BoothRun&) = delete;

  /// Window (SDL_VIDEODRIVER=offscreen unless set, the settings' size), booth built and started.
  bool open(std::string& error);
  /// One frame as the game's loop runs it: clock, events, the scene's frame, present. With
  /// `finish`, waits for the GPU (or the rasteriser's threads) to end the frame.
  void frame(bool finish);

  Scene& scene() { return *m_scene; }
  RenderSystem& renderer();
  int width() const;
  int height() const;
  static constexpr float kDt = 1.0f / 60.0f;

 private:
  Settings m_settings;
  Localization m_strings;
  std::unique_ptr<PrefsStore> m_prefs;
  RealtimeClient m_clock;
  std::unique_ptr<sdk::NotificationService> m_notifications;
  std::unique_ptr<WindowBackend> m_backend;
  std::unique_ptr<Scene> m_scene;
};

/// Holds 2,000 particles alive in the standby view's sky (eight streams of 250: 1,600 glowing
/// sparks and 400 paper squares, as the fireworks and the confetti draw them), on top of what
/// the booth's own fireworks launch.
void addSkyParticles(Scene& scene);

/// Plays the booth a turn every three seconds: a shot on three turns of four, the respawn on the
/// fourth. Call before each frame.
class BoothPlayer {
 public:
  BoothPlayer(Scene& scene, uint64_t seed) : m_scene(scene), m_random(seed) {}
  void beforeFrame();

  int shots() const { return m_log.countContaining("弾を発射します"); }
  int respawns() const { return m_respawns; }
  int awards() const { return m_log.count("パネルを表示します"); }

  static constexpr int kTurnFrames = 180;

 private:
  void tapDown(const char* name);
  void tapUp(const char* name);
  bool aimAtAPrize();

  Scene& m_scene;
  std::mt19937_64 m_random;
  LogCapture m_log;
  int m_frame = 0;
  int m_turn = 0;
  int m_respawns = 0;
  float m_fromX = 0, m_fromY = 0, m_toX = 0, m_toY = 0;
  bool m_aiming = false;
};

}  // namespace shelf::bench

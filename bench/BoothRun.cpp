/*
 * Runs the real booth scene without a player and feeds it scripted pointer input. BoothRun
 * installs its own settings, texts, save, clock and notifier as the process-wide current ones,
 * then opens the window and builds the scene, so open() has to succeed before frame(), scene() or
 * renderer() is used. BoothPlayer works only through the shared Input instance: what it queues in
 * beforeFrame() is there for the frame that follows. Its turns are counted in frames, not in
 * seconds, so a slow machine plays the same script.
 */
#include "BoothRun.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>

#include "content/Booth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/Assets.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/WindowBackend.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSystem.h"
#include "sdk/notifications/DesktopNotifier.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameManager.h"
#include "game/data/GoodsData.h"
#include "game/stamina/StaminaManager.h"

namespace shelf::bench {

// The comma expression sets the asset root before the first Assets::path call. m_settings is
// declared first and so initialised first, which means the strings below find the root already
// set.
BoothRun::BoothRun(const std::string& overrideFile)
    : m_settings(Settings::load((Assets::setRoot(Assets::defaultRoot()), Assets::path("settings.toml")), overrideFile)),
      m_strings(Localization::loadDirectory(Assets::path("strings"))),
      m_prefs(PrefsStore::inMemory()) {}

// The scene goes first, while its window and the current services still exist. The pointers are
// then cleared because the members they point to are destroyed right after this body.
BoothRun::~BoothRun() {
  m_scene.reset();
  m_backend.reset();
  RealtimeClient::setCurrent(nullptr);
  sdk::NotificationService::setCurrent(nullptr);
  PrefsStore::setCurrent(nullptr);
  Localization::setCurrent(nullptr);
  Settings::setCurrent(nullptr);
}

bool BoothRun::open(std::string& error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Settings::setCurrent(&m_settings);
  m_strings.setLocale("ja");
  Localization::setCurrent(&m_strings);
  m_prefs->setInt("IsCheckTerms", 1);
  PrefsStore::setCurrent(m_prefs.get());
  // The device clock: the benchmarks measure the booth, not the network.
  ClockSettings clock;
  clock.source = ClockSourceKind::Device;
  m_clock.setSettings(clock);
  RealtimeClient::setCurrent(&m_clock);
  // A returning player has answered the device's notification question already.
  sdk::NotificationService::Config notifications;
  notifications.permission = sdk::PermissionState::Allowed;
  m_notifications = std::make_unique<sdk::NotificationService>(notifications, sdk::makeLogNotifier());
  sdk::NotificationService::setCurrent(m_notifications.get());

  Options options;
  options.fixedDt = kDt;  // frames go flat out, as in a fixed-step run
  m_backend = std::make_unique<WindowBackend>();
  // On failure m_scene stays null; the destructor still clears the services set above.
  if (!m_backend->open(options, error)) return false;
  m_scene = std::make_unique<Scene>(1);
  buildBooth(*m_scene);
  m_scene->start();
  return true;
}

void BoothRun::frame(bool finish) {
  m_clock.poll();
  m_backend->pumpEvents(*m_scene);
  m_scene->frame(kDt);
  m_backend->present(*m_scene);
  if (finish) glFinish();
}

RenderSystem& BoothRun::renderer() { return m_scene->system<RenderSystem>(); }
int BoothRun::width() const { return int(Screen::width()); }
int BoothRun::height() const { return int(Screen::height()); }

// Each stream emits 250 particles a second that live exactly 1 s, so it levels off at its cap of
// 250 after about a second; eight streams give 2,000. Equal minimum and maximum lifetimes keep
// that count steady.
void addSkyParticles(Scene& scene) {
  GameObject& sky = scene.createObject("benchParticles");
  for (int k = 0; k < 8; ++k) {
    ParticleSettings p;
    p.maxParticles = 250;
    p.rate = 250.0f;
    p.lifetimeMin = p.lifetimeMax = 1.0f;
    p.speedMin = 8.0f, p.speedMax = 30.0f;
    p.drag = 1.0f;
    p.acceleration = Vec3(0, -3, 0);
    p.sizeStart = 5.0f, p.sizeEnd = 2.0f;
    p.flicker = 0.2f;
    p.ramp({{0.0f, Color(1, 0.9f, 0.6f, 1)}, {1.0f, Color(1, 0.4f, 0.2f, 0)}});
    if (k >= 6) {  // paper
      p.blend = ParticleBlend::Alpha;
      p.shape = ParticleShape::Square;
      p.spin = 400.0f;
    }
    GameObject& e = scene.createObject("stream", &sky);
    e.transform().setPosition(Vec3(-40.0f + 12.0f * float(k), 85.0f, 275.0f));
    e.addComponent<ParticleEmitter>(p);
  }
}

// Lays the UI out first so that canvasCenter() is current, then scales canvas units to screen
// pixels. A name that is not in the scene is skipped silently.
void BoothPlayer::tapDown(const char* name) {
  GameObject* o = m_scene.find(name);
  if (!o) return;
  m_scene.system<UiSystem>().layout();
  Input::instance().pointerDown(o->getComponent<RectTransform>()->canvasCenter() * Canvas::scaleFor(Screen::size()));
}

void BoothPlayer::tapUp(const char* name) {
  GameObject* o = m_scene.find(name);
  if (!o) return;
  Input::instance().pointerUp(o->getComponent<RectTransform>()->canvasCenter() * Canvas::scaleFor(Screen::size()));
}

// The drag that turns the aim onto a prize still on the shelves: the yaw and pitch that put the
// reticle (the middle of the view, where the line of fire crosses the shelves) on the prize,
// at the game's 0.1 degree per pixel.
bool BoothPlayer::aimAtAPrize() {
  std::vector<GameObject*> standing;
  for (GameObject* p : m_scene.findAllWithTag("Goods"))
    if (p->activeInHierarchy() && p->getComponent<GoodsData>()) standing.push_back(p);
  GameObject* aim = m_scene.find("shootingVcamera");
  GameObject* manager = m_scene.find("GameManager");
  if (standing.empty() || !aim || !manager) return false;
  const GameManager& gm = *manager->getComponent<GameManager>();
  GameObject& prize = *standing[m_random() % standing.size()];
  // A negative number turns into a huge size_t, so it fails the range check below and takes the
  // 0.1 height.
  const size_t number = size_t(prize.getComponent<GoodsData>()->GOODSNUMBER);
  const float height = number < gm.goodsTemplates.size()
                           ? RenderSystem::objectBounds(gm.goodsTemplates[number]->prototype()).max.y
                           : 0.1f;
  // Aims at 60% of the prize's height above its position, not at its base.
  const Vec3 d = glm::normalize(prize.transform().position() + Vec3(0, 0.6f * height, 0) - aim->transform().position());
  // Yaw is 0 along +z and pitch is negative upwards. The drag starts at the screen's centre and
  // counts from zero yaw and pitch: a yaw of 5 and a pitch of -3 degrees move the pointer by +50
  // in x and +30 in y.
  const Vec2 angles(-glm::degrees(std::asin(d.y)), glm::degrees(std::atan2(d.x, d.z)));
  m_fromX = 0.5f * Screen::width();
  m_fromY = 0.5f * Screen::height();
  m_toX = m_fromX + angles.y / 0.1f;
  m_toY = m_fromY - angles.x / 0.1f;
  return true;
}

// One turn is 180 frames: press at 0, release at 1, aim press at 70, moves from 71 to 90, firing
// release at 91, then idle to the end. Turns 0, 1 and 2 shoot, turn 3 respawns, and so on.
void BoothPlayer::beforeFrame() {
  Input& in = Input::instance();
  const int f = m_frame++ % kTurnFrames;
  const bool respawnTurn = m_turn % 4 == 3;
  if (f == 0) {
    // Bullets kept up: the benchmark plays on and on, the save is not the point.
    StaminaManager::amountOfCurrentStamina = std::max(StaminaManager::amountOfCurrentStamina, 5);
    tapDown(respawnTurn ? "respawnButton" : "bulletButton");
  } else if (f == 1) {
    tapUp(respawnTurn ? "respawnButton" : "bulletButton");
    if (respawnTurn) ++m_respawns;
  } else if (!respawnTurn && f == 70) {
    // Aiming opens one second after readying.
    m_aiming = aimAtAPrize();
    // Without a prize to aim at there is no press, and m_aiming keeps the moves and the release
    // from being sent either.
    if (m_aiming) in.pointerDown(Vec2(m_fromX, m_fromY));
  } else if (!respawnTurn && m_aiming && f > 70 && f <= 90) {
    // Runs from 0.05 at frame 71 to 1.0 at frame 90, so the pointer rests on the target before the
    // release.
    const float t = float(f - 70) / 20.0f;
    in.pointerMove(Vec2(m_fromX + t * (m_toX - m_fromX), m_fromY + t * (m_toY - m_fromY)));
  } else if (!respawnTurn && m_aiming && f == 91) {
    in.pointerUp(Vec2(m_toX, m_toY));
    m_aiming = false;
  }
  if (f == kTurnFrames - 1) ++m_turn;
}

}  // namespace shelf::bench

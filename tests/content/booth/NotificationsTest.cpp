// The notifications switch and the phone's permission, through the real booth and the
// phone's own dialog and settings screen, tapped as a player taps them; the reminders the
// game schedules when it goes to the background, and their delivery by the device clock.
#include <fstream>
#include <optional>

#include "BoothFixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DeviceTime.h"
#include "engine/data/TempDir.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "game/stamina/StaminaManager.h"
#include "sdk/notifications/AndroidBridge.h"
#include "sdk/notifications/NotificationService.h"

namespace shelf::test {
namespace {

using sdk::NotificationService;
using sdk::PermissionState;

// Every boot pins the device clock to this value, so fire times are worked out from a known start
// and not from the real clock.
constexpr double kDeviceNow = 1800000000.0;

// What reached the desktop.
struct Desktop {
  // A log, not the desktop's present state: closing adds to the other list and leaves the entry
  // here, so the size counts everything shown so far.
  std::vector<sdk::DesktopNotification> shown;
  std::vector<int> closed;
};
// The service owns its notifier, so the notifier writes to a Desktop shared with the fixture. The
// test can then read it directly, and the records carry over when the phone is replaced by a
// restart.
class RecordingNotifier : public sdk::DesktopNotifier {
 public:
  explicit RecordingNotifier(std::shared_ptr<Desktop> d) : m_desktop(std::move(d)) {}
  // The service's id is dropped here; the number the game gave travels inside the notification.
  void show(int, const sdk::DesktopNotification& n) override { m_desktop->shown.push_back(n); }
  void close(int id) override { m_desktop->closed.push_back(id); }
  std::string name() const override { return "test desktop"; }

 private:
  std::shared_ptr<Desktop> m_desktop;
};

class NotificationsTest : public BoothTest {
 protected:
  // Holds the phone's permission file and spool. It outlasts each service made on it, which is
  // what turns a second startDevice into a restart of the same phone. Declared before the phone so
  // that it is also destroyed after it.
  TempDir dir;
  std::shared_ptr<Desktop> desktop = std::make_shared<Desktop>();
  std::unique_ptr<NotificationService> phone;

  // The order matters: the scene goes while the service is still current, then the current pointer
  // is cleared before the service it points to is destroyed. The clock is unpinned so that the
  // fixed time does not leak into later tests.
  void TearDown() override {
    scene.reset();
    NotificationService::setCurrent(nullptr);
    phone.reset();
    DeviceTime::unpin();
    BoothTest::TearDown();
  }
  /// The phone as a run starts it: its files in `dir`, the permission preset when given.
  void startDevice(std::optional<PermissionState> preset, bool settingsScreen = true) {
    // The old service must be gone before the new one is built. Assigning straight over it would
    // construct the second while the first still lived on the same files, and would leave the
    // current pointer dangling for a moment.
    NotificationService::setCurrent(nullptr);
    phone.reset();
    // Without a preset the permission comes from the file in the directory, or is Ask when there
    // is no usable file.
    phone = std::make_unique<NotificationService>(NotificationService::Config{dir.path(), preset, settingsScreen, {}},
                                                  std::make_unique<RecordingNotifier>(desktop));
    NotificationService::setCurrent(phone.get());
    NotificationService::registerDump();
  }
  /// A returning player (terms agreed) starts the game.
  void boot(std::optional<PermissionState> preset, bool settingsScreen = true) {
    // The old scene is dropped before its service is replaced. The preferences are kept, so a
    // second boot in one test is a restart with the same saved choices.
    scene.reset();
    DeviceTime::pin(kDeviceNow);
    startDevice(preset, settingsScreen);
    prefs->setInt("IsCheckTerms", 1);
    build();
    run(0.5f);
  }
  // Taps through the real input path. Layout runs first so the centre is current, and the canvas
  // position is scaled to screen pixels. Press and release fall in separate frames, then 0.2 s
  // lets the result appear. A failed assertion here leaves only this helper; the calling test goes
  // on.
  void tap(const std::string& name) {
    scene->system<UiSystem>().layout();
    GameObject& o = object(name);
    ASSERT_TRUE(o.activeInHierarchy()) << name << " is not on screen";
    const Vec2 at = o.getComponent<RectTransform>()->canvasCenter() * Canvas::scaleFor(Screen::size());
    Input::instance().pointerDown(at);
    run(kDt);
    Input::instance().pointerUp(at);
    run(0.2f);
  }
  bool showing(const std::string& name) { return object(name).activeInHierarchy(); }
  // Gives -1 for an absent key, which tells "never stored" apart from a stored 0.
  int stored(const char* key) { return prefs->getInt(key, -1); }
  float switchValue() { return object("notificationSettingSlider").getComponent<Slider>()->value(); }
  void openSettings() {
    tap("settingButton");
    ASSERT_TRUE(showing("settingPanel"));
  }
};

TEST_F(NotificationsTest, FirstStartTakesTheSettingFromThePermission) {
  struct Case {
    const char* name;
    std::optional<PermissionState> preset;
    const char* answer;  // the dialog's button, or nullptr when no dialog shows
    // 1 is allowed, 2 is denied and 0 is neither. An authority of 0 is expected to be absent from
    // the preferences, while a setting of 0 is expected to be stored.
    int authority, setting;
    float slider;
    bool asksAgain;  // at the next start: a first denial leaves the phone free to ask once more
  };
  const Case cases[] = {
      {"allowed", PermissionState::Allowed, nullptr, 1, 1, 1.0f, false},
      {"asked, allowed", PermissionState::Ask, "PermissionDialogAllowButton", 1, 1, 1.0f, false},
      {"asked, denied", PermissionState::Ask, "PermissionDialogDenyButton", 2, 2, 0.0f, true},
      {"denied for good", PermissionState::DeniedAlways, nullptr, 2, 2, 0.0f, false},
      {"blocked", PermissionState::Blocked, nullptr, 0, 0, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case must be a true first start, so it gets empty preferences and no permission file.
    // The new store has to be made current again because the assignment replaces the old one.
    prefs = PrefsStore::inMemory();
    PrefsStore::setCurrent(prefs.get());
    std::filesystem::remove(dir / NotificationService::kPermissionFile);
    log.clear();
    boot(c.preset);
    EXPECT_EQ(showing("PermissionDialog"), c.answer != nullptr);
    if (c.answer) {
      EXPECT_EQ(stored("NotificationSetting"), -1) << "nothing is chosen while the dialog waits";
      tap(c.answer);
      EXPECT_FALSE(showing("PermissionDialog"));
    }
    // For the blocked case the authority is 0, so the expected reading is -1, the default for a
    // missing key.
    EXPECT_EQ(stored("NotificationAuthority"), c.authority ? c.authority : -1);
    EXPECT_EQ(stored("NotificationSetting"), c.setting);
    EXPECT_EQ(switchValue(), c.slider);
    EXPECT_TRUE(log.has(fmt::format("notificationAuthorityNumber{}", c.authority)));
    EXPECT_TRUE(log.has(fmt::format("notificationSettingNumber{}", c.setting)));
    EXPECT_EQ(log.has("Error : Notification Setting is not selected"), c.setting == 0);

    // The phone remembers the answer: the next start keeps the setting and asks at most once more.
    boot(std::nullopt);
    EXPECT_EQ(showing("PermissionDialog"), c.asksAgain);
    if (c.asksAgain) tap("PermissionDialogDenyButton");
    // A second denial is final. Of the cases that do not ask again, only "asked, allowed" began as
    // Ask, so it must now be Allowed; the rest keep the state they were preset with.
    EXPECT_EQ(phone->permission().state(), c.asksAgain                         ? PermissionState::DeniedAlways
                                           : *c.preset == PermissionState::Ask ? PermissionState::Allowed
                                                                               : *c.preset);
    EXPECT_EQ(stored("NotificationSetting"), c.setting);
    EXPECT_EQ(switchValue(), c.slider);
  }
}

// Follows one player through both denials: the first still lets the switch bring up the dialog,
// the second leaves only the panel that leads to the phone's settings screen.
TEST_F(NotificationsTest, SwitchingOnAfterADenialAsksAgainThenOffersTheSettingsScreen) {
  boot(PermissionState::Ask);
  tap("PermissionDialogDenyButton");
  openSettings();
  ASSERT_EQ(switchValue(), 0.0f);

  tap("PushNotificaitonSettigChangeButton");
  EXPECT_TRUE(showing("PermissionDialog")) << "a first denial lets the phone ask again";
  tap("PermissionDialogDenyButton");
  EXPECT_TRUE(showing("requestAuthorizationPanel"));
  EXPECT_EQ(stored("NotificationSetting"), 2);
  EXPECT_EQ(switchValue(), 0.0f);

  // Denied twice: the phone no longer asks, the panel comes straight back.
  tap("PushCloseRequestAuthorizationPanel");
  EXPECT_FALSE(showing("requestAuthorizationPanel"));
  tap("PushNotificaitonSettigChangeButton");
  EXPECT_FALSE(showing("PermissionDialog"));
  EXPECT_TRUE(showing("requestAuthorizationPanel"));

  // Cleared so that the list compared below holds just the calls made by the next tap, in their
  // exact order.
  sdk::AndroidBridge::clearCalls();
  tap("PushOpenNotificationSettings");
  EXPECT_TRUE(showing("NotificationSettingsScreen"));
  EXPECT_FALSE(showing("requestAuthorizationPanel"));
  const std::vector<std::string> calls = {
      "org.shelfshot.engine.PlayerActivity.currentActivity",
      "android.content.Intent.<init>(android.settings.APP_NOTIFICATION_SETTINGS)",
      "org.shelfshot.engine.PlayerActivity.getPackageName()",
      "android.content.Intent.putExtra(android.provider.extra.APP_PACKAGE, org.shelfshot.game)",
      "org.shelfshot.engine.PlayerActivity.startActivity(android.content.Intent)"};
  EXPECT_EQ(sdk::AndroidBridge::calls(), calls);
  EXPECT_EQ(sdk::AndroidBridge::liveObjects(), 0);

  // The player allows notifications on the phone's screen, comes back and switches them on.
  tap("NotificationSettingsAllowSwitch");
  EXPECT_EQ(phone->permission().state(), PermissionState::Allowed);
  tap("NotificationSettingsBackButton");
  EXPECT_FALSE(showing("NotificationSettingsScreen"));
  auto& probe = scene->system<AudioSystem>().probe();
  // Earlier taps may have played the same sounds; from here the counts belong to the two switch
  // presses alone.
  probe.clear();
  tap("PushNotificaitonSettigChangeButton");
  EXPECT_EQ(stored("NotificationSetting"), 1);
  EXPECT_EQ(stored("NotificationAuthority"), 1);
  EXPECT_EQ(switchValue(), 1.0f);
  EXPECT_EQ(probe.count("SE_Open"), 1);
  tap("PushNotificaitonSettigChangeButton");
  EXPECT_EQ(stored("NotificationSetting"), 2);
  EXPECT_EQ(switchValue(), 0.0f);
  EXPECT_EQ(probe.count("SE_Close"), 1);
}

TEST_F(NotificationsTest, AFailedBridgeCallIsReportedAndThePanelStaysOpen) {
  // Denied for good means no dialog, so one press of the switch opens the panel. With no settings
  // screen on the phone, starting the activity fails.
  boot(PermissionState::DeniedAlways, /*settingsScreen=*/false);
  openSettings();
  tap("PushNotificaitonSettigChangeButton");
  ASSERT_TRUE(showing("requestAuthorizationPanel"));
  log.clear();
  tap("PushOpenNotificationSettings");
  EXPECT_TRUE(showing("requestAuthorizationPanel"));
  EXPECT_FALSE(showing("NotificationSettingsScreen"));
  EXPECT_EQ(sdk::AndroidBridge::liveObjects(), 0) << "every bridged object is released";
  bool reported = false;
  // Level and text must match on the same line, so the exception's name logged at a lower level
  // would not pass.
  for (const auto& l : log.lines())
    reported =
        reported || (l.level == LogLevel::Error && l.text.find("ActivityNotFoundException") != std::string::npos);
  EXPECT_TRUE(reported);
}

TEST_F(NotificationsTest, PausingSchedulesByTheDeviceClockAndResumingClearsThem) {
  boot(PermissionState::Allowed);
  // The device says what it was told: no stand-in service logs a permission of its own.
  EXPECT_GE(log.countContaining("notifications: permission allowed"), 1);
  EXPECT_EQ(log.countContaining("notifications: permission ask"), 0);
  // One bullet spent: full again in 60 s by the server clock.
  object("StaminaManager").getComponent<StaminaManager>()->DecreaseStamina(1);
  run(0.5f);
  // Read right before the pause with no frame between, which is why the 23-hour reminder can be
  // compared exactly.
  const double pausedAt = DeviceTime::now();
  scene->appPause(true);

  // An assertion, not an expectation, because the next lines index both entries.
  ASSERT_EQ(phone->scheduled().size(), 2u);
  // Both references point into the service's own list. Do not use them after a poll that delivers
  // a reminder, since that removes an entry.
  const auto& full = phone->scheduled()[0].notification;
  const auto& day = phone->scheduled()[1].notification;
  EXPECT_EQ(full.number, 0);
  EXPECT_EQ(day.number, 1);
  EXPECT_EQ(full.title, "Bullets full!");
  EXPECT_EQ(day.title, "The festival is still on!");
  // The tolerance covers the half second that ran between spending the bullet and the pause.
  EXPECT_NEAR(full.fireTime - pausedAt, 60.0, 1.0);
  EXPECT_EQ(day.fireTime, pausedAt + 82800.0) << "23 hours by the device clock";
  const nlohmann::json dumped = dumpScene(*scene)["notifications"];
  ASSERT_EQ(dumped.size(), 2u);
  EXPECT_EQ(dumped[1]["fire_time"].get<double>(), pausedAt + 82800.0);
  EXPECT_EQ(dumped[0]["message"], full.text);
  EXPECT_EQ(dumped[0]["channel"], "shelfshot_reminders");

  // They survive the game's exit: the phone's spool has them.
  NotificationService reread(NotificationService::Config{dir.path(), std::nullopt, true, {}}, sdk::makeLogNotifier());
  EXPECT_EQ(reread.scheduled().size(), 2u);

  // Minimised, the game only polls the phone: the bullets-full one shows when it falls due.
  DeviceTime::advance(full.fireTime - DeviceTime::now() - 0.5);
  phone->poll();
  EXPECT_TRUE(desktop->shown.empty());
  // The clock stood half a second before the due time; this puts it half a second after.
  DeviceTime::advance(1.0);
  phone->poll();
  ASSERT_EQ(desktop->shown.size(), 1u);
  EXPECT_EQ(desktop->shown[0].title, "Bullets full!");
  EXPECT_EQ(desktop->shown[0].number, 0) << "the desktop gets the game's number, not the service's id";
  EXPECT_EQ(phone->scheduled().size(), 1u);

  scene->appPause(false);
  EXPECT_TRUE(phone->scheduled().empty());
  EXPECT_EQ(desktop->closed.size(), 1u) << "the shown one is taken off the desktop";
  // Carries the clock past the 23-hour mark. The count staying at one shows that resuming
  // cancelled the second reminder and did not merely hide it.
  DeviceTime::advance(82800.0);
  phone->poll();
  EXPECT_EQ(desktop->shown.size(), 1u);
}

TEST_F(NotificationsTest, PausingWithNotificationsOffSchedulesNothing) {
  boot(PermissionState::Allowed);
  prefs->setInt("NotificationSetting", 2);
  // A recovery one minute ahead would give the bullets-full reminder something to announce, so the
  // empty schedule comes from the setting, not from full bullets.
  prefs->setInt(StaminaManager::FULL_RECOVERY_TIME_KEY, StaminaManager::currentServerTime + 60);
  scene->appPause(true);
  EXPECT_TRUE(phone->scheduled().empty());
  EXPECT_TRUE(phone->channels().empty()) << "no channel is registered either";
}

TEST_F(NotificationsTest, DamagedDeviceFilesAreMovedAsideAndTheDeviceStartsAfresh) {
  // Pairs of file name and content. Some are valid JSON with unusable values: 4294967297 is 2^32 +
  // 1 and would become 1 if cut to 32 bits, and 2.5 would become 2 as a whole number.
  const char* const damaged[][2] = {
      {NotificationService::kPermissionFile, "{\"permission\": \"maybe\"}"},
      {NotificationService::kPermissionFile, "{not json"},
      {NotificationService::kSpoolFile, "{\"channels\": [], \"scheduled\": [{\"id\": 1}]}"},
      // Numbers past what a double holds end the parse itself; numbers past an int's range or
      // times that are no time would be read as some other number.
      {NotificationService::kPermissionFile, "{\"permission\": \"allowed\", \"n\": 1e999}"},
      {NotificationService::kSpoolFile, "{\"channels\": [], \"scheduled\": [], \"x\": -1e999}"},
      {NotificationService::kSpoolFile,
       "{\"channels\": [], \"scheduled\": [{\"id\": 4294967297, \"channel\": \"c\", \"title\": \"t\", "
       "\"text\": \"x\", \"small_icon\": \"\", \"large_icon\": \"\", \"number\": 0, \"fire_time\": 1}]}"},
      {NotificationService::kSpoolFile,
       "{\"channels\": [], \"scheduled\": [{\"id\": 1, \"channel\": \"c\", \"title\": \"t\", "
       "\"text\": \"x\", \"small_icon\": \"\", \"large_icon\": \"\", \"number\": 2.5, \"fire_time\": 1}]}"},
      {NotificationService::kSpoolFile,
       "{\"channels\": [{\"id\": \"c\", \"name\": \"n\", \"description\": \"d\", \"importance\": "
       "99999999999}], \"scheduled\": []}"},
  };
  for (const auto& d : damaged) {
    SCOPED_TRACE(d[1]);
    // The whole directory is emptied, because a copy set aside in the previous case would be
    // counted again below.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    dir.write(d[0], d[1]);
    log.clear();
    startDevice(std::nullopt);
    // Also holds for the file that says "allowed" beside an overflowing number: one bad value
    // rejects the whole file, so no permission is taken from it.
    EXPECT_EQ(phone->permission().state(), PermissionState::Ask);
    EXPECT_TRUE(phone->scheduled().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / d[0]));
    int aside = 0;
    // A match at position 0 means the name starts with that prefix; each such file adds one.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      aside += e.path().filename().string().rfind(std::string(d[0]) + ".damaged-", 0) == 0;
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(log.countContaining("moved aside"), 1);
  }
}

}  // namespace
}  // namespace shelf::test

/*
 * Imitates Android's Java bridge: Java objects are entries of one table shared by the whole
 * process, reached through integer handles, and calls are matched by class and method name. The
 * supported path gets currentActivity from the player class, asks it for the package name, builds
 * an intent, adds the package as an extra and passes it to startActivity, which opens the
 * notification service's settings screen. Other methods and fields throw a BridgeError worded like
 * the Java exception.
 */
#include "sdk/notifications/AndroidBridge.h"

#include <fmt/format.h>

#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "sdk/notifications/NotificationService.h"

namespace shelf::sdk {
namespace {

constexpr const char* kIntent = "android.content.Intent";
constexpr const char* kAppNotificationSettings = "android.settings.APP_NOTIFICATION_SETTINGS";
constexpr const char* kExtraAppPackage = "android.provider.extra.APP_PACKAGE";

struct Bridged {
  std::string className;
  std::string action;                         // intents
  std::map<std::string, std::string> extras;  // intents
};

struct State {
  std::map<int, Bridged> objects;
  int classes = 0;
  // Handles start at 1 and are not reused, which leaves 0 to mark a wrapper that was moved from.
  int next = 1;
  std::vector<std::string> calls;
};
State& state() {
  static State s;
  return s;
}

void record(std::string call) {
  logDebug("android bridge: {}", call);
  state().calls.push_back(std::move(call));
}

int make(Bridged b) {
  const int h = state().next++;
  state().objects[h] = std::move(b);
  return h;
}

// The reference stays valid while other objects are added, as the table is a std::map, but not
// once this one is erased. Handle 0 is never in the table, so using a moved-from wrapper throws
// here.
Bridged& object(int handle) {
  auto it = state().objects.find(handle);
  if (it == state().objects.end()) throw BridgeError("java.lang.NullPointerException: the object was released");
  return it->second;
}

[[noreturn]] void noSuchMethod(const Bridged& o, const std::string& method) {
  throw BridgeError(fmt::format("java.lang.NoSuchMethodError: no method {} in class {}", method, o.className));
}

}  // namespace

AndroidJavaObject::AndroidJavaObject(const std::string& className, const std::string& argument) {
  // Recorded before the class is checked, so a failed attempt shows up in calls() as well; the
  // methods below do the same with their names.
  record(fmt::format("{}.<init>({})", className, argument));
  if (className != kIntent) throw BridgeError("java.lang.ClassNotFoundException: " + className);
  m_handle = make({className, argument, {}});
}

// The source is left with 0, so just one of the two wrappers erases the entry when destroyed.
AndroidJavaObject::AndroidJavaObject(AndroidJavaObject&& other) noexcept : m_handle(std::exchange(other.m_handle, 0)) {}

AndroidJavaObject::~AndroidJavaObject() {
  if (m_handle) state().objects.erase(m_handle);
}

std::string AndroidJavaObject::callString(const std::string& method) {
  Bridged& o = object(m_handle);
  record(fmt::format("{}.{}()", o.className, method));
  if (o.className != AndroidBridge::kPlayerActivityClass || method != "getPackageName") noSuchMethod(o, method);
  return AndroidBridge::kPackageName;
}

void AndroidJavaObject::call(const std::string& method, const std::string& a, const std::string& b) {
  Bridged& o = object(m_handle);
  record(fmt::format("{}.{}({}, {})", o.className, method, a, b));
  if (o.className != kIntent || method != "putExtra") noSuchMethod(o, method);
  o.extras[a] = b;
}

void AndroidJavaObject::call(const std::string& method, const AndroidJavaObject& argument) {
  Bridged& o = object(m_handle);
  const Bridged& arg = object(argument.m_handle);
  record(fmt::format("{}.{}({})", o.className, method, arg.className));
  if (o.className != AndroidBridge::kPlayerActivityClass || method != "startActivity") noSuchMethod(o, method);
  NotificationService& service = NotificationService::current();
  const auto pkg = arg.extras.find(kExtraAppPackage);
  // The extra's presence is tested before its value is read. An intent with the right action but
  // no package, or another app's, is turned down.
  const bool ours = arg.className == kIntent && arg.action == kAppNotificationSettings && pkg != arg.extras.end() &&
                    pkg->second == AndroidBridge::kPackageName;
  // A missing settings screen gives the same exception as an intent that nothing handles, so
  // callers need one fallback for both.
  if (!ours || !service.settingsScreenAvailable())
    throw BridgeError(
        fmt::format("android.content.ActivityNotFoundException: No Activity found to handle Intent "
                    "{{ act={} }}",
                    arg.action));
  service.openSettingsScreen();
}

// Classes have no handle or table entry, so they are merely counted; liveObjects adds that count
// to the objects and returns to 0 once every wrapper is gone.
AndroidJavaClass::AndroidJavaClass(std::string className) : m_className(std::move(className)) { ++state().classes; }

AndroidJavaClass::~AndroidJavaClass() { --state().classes; }

AndroidJavaObject AndroidJavaClass::getStaticObject(const std::string& field) {
  record(fmt::format("{}.{}", m_className, field));
  if (m_className != AndroidBridge::kPlayerActivityClass || field != "currentActivity")
    throw BridgeError(fmt::format("java.lang.NoSuchFieldError: no field {} in class {}", field, m_className));
  // Each request makes a new entry with its own handle, so releasing one activity wrapper leaves
  // the others usable.
  return AndroidJavaObject(make({m_className, {}, {}}));
}

const std::vector<std::string>& AndroidBridge::calls() { return state().calls; }

int AndroidBridge::liveObjects() { return int(state().objects.size()) + state().classes; }

void AndroidBridge::clearCalls() { state().calls.clear(); }

}  // namespace shelf::sdk

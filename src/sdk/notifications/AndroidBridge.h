#pragma once
// The engine's bridge to Android objects, as far as the game uses it: the player activity,
// an intent with an action and extras, getPackageName, putExtra and startActivity. Each call
// is recorded (calls()); every bridged object must be released, which the handles do when
// they go out of scope (liveObjects() counts the ones still held). A call the device cannot
// carry out throws BridgeError, as a Java exception crosses the bridge.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace shelf::sdk {

class BridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A reference to a bridged object; released when destroyed.
class AndroidJavaObject {
 public:
  /// A new object of `className` made with one string argument (an Intent and its action).
  AndroidJavaObject(const std::string& className, const std::string& argument);
  ~AndroidJavaObject();
  AndroidJavaObject(AndroidJavaObject&& other) noexcept;
  AndroidJavaObject& operator=(AndroidJavaObject&&) = delete;
  AndroidJavaObject(const AndroidJavaObject&) = delete;
  AndroidJavaObject& operator=(const AndroidJavaObject&) = delete;

  /// A method returning a string (getPackageName).
  std::string callString(const std::string& method);
  /// A method taking two strings (putExtra).
  void call(const std::string& method, const std::string& a, const std::string& b);
  /// A method taking an object (startActivity).
  void call(const std::string& method, const AndroidJavaObject& argument);

  int handle() const { return m_handle; }

 private:
  friend class AndroidJavaClass;
  explicit AndroidJavaObject(int handle) : m_handle(handle) {}
  int m_handle = 0;
};

/// A bridged class, for its static fields.
class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(std::string className);
  ~AndroidJavaClass();
  AndroidJavaClass(const AndroidJavaClass&) = delete;
  AndroidJavaClass& operator=(const AndroidJavaClass&) = delete;
  /// A static object field ("currentActivity" of the player activity class).
  AndroidJavaObject getStaticObject(const std::string& field);

 private:
  std::string m_className;
};

/// What the bridge has seen; for logs and tests.
class AndroidBridge {
 public:
  /// The engine's player-activity class.
  static constexpr const char* kPlayerActivityClass = "org.shelfshot.engine.PlayerActivity";
  /// The game's package name.
  static constexpr const char* kPackageName = "org.shelfshot.game";

  /// Every call in order, e.g. "android.content.Intent.<init>(android.settings.APP_NOTIFICATION_SETTINGS)".
  static const std::vector<std::string>& calls();
  /// Bridged objects and classes not released yet.
  static int liveObjects();
  /// Forgets the recorded calls.
  static void clearCalls();
};

}  // namespace shelf::sdk

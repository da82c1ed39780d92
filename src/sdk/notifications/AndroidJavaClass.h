#pragma once
// A bridged Android class (see AndroidBridge.h), for its static fields; released with the handle.
#include <string>

#include "sdk/notifications/AndroidJavaObject.h"

namespace shelf::sdk {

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

}  // namespace shelf::sdk

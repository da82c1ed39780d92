#pragma once
// A bridged Android object (see AndroidBridge.h): made, called, and released when the handle
// goes out of scope. A call the device cannot carry out throws BridgeError.
#include <string>

#include "sdk/notifications/BridgeError.h"

namespace shelf::sdk {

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

}  // namespace shelf::sdk

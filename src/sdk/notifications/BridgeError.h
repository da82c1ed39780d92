#pragma once
// A Java exception that crossed the bridge to Android objects (a missing activity, method or
// class); it goes on to the engine's error handler unless the caller catches it.
#include <stdexcept>

namespace shelf::sdk {

class BridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace shelf::sdk

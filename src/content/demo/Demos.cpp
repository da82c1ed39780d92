/*
 * Maps a demo name to its builder. A name added to demoNames() also needs a branch in buildDemo(),
 * which otherwise returns false with the scene untouched.
 */
#include "content/demo/Demos.h"

#include "content/demo/AdsDemo.h"
#include "content/demo/AudioDemo.h"
#include "content/demo/UiDemo.h"

namespace shelf {

std::vector<std::string> demoNames() { return {"ui", "audio", "ads"}; }

bool buildDemo(const std::string& name, Scene& scene) {
  if (name == "ui") {
    buildUiDemo(scene);
    return true;
  }
  if (name == "audio") {
    buildAudioDemo(scene);
    return true;
  }
  if (name == "ads") {
    buildAdsDemo(scene);
    return true;
  }
  return false;
}

}  // namespace shelf

// Bindings that must not compile. Built once as it stands (it must compile), and once per
// misuse below by a test that expects the build to fail.
#include "engine/core/Component.h"
#include "engine/ui/HandlerBinding.h"

namespace shelf {

struct Counter : Component {
  void Push() {}
  void PushNumber(int) {}
};
struct Other : Component {};

void bindAll(Button& button, Slider& slider, Counter& counter, Other& other) {
  onClick<&Counter::Push>(button, counter);
  onClick<&Counter::PushNumber>(button, counter, 2);
  onValueChanged<&Counter::PushNumber>(slider, counter, 0);
  (void)other;
#if defined(MISSPELT_HANDLER)
  onClick<&Counter::Psh>(button, counter);
#elif defined(WRONG_TARGET)
  onClick<&Counter::Push>(button, other);
#elif defined(WRONG_ARGUMENT_TYPE)
  onClick<&Counter::PushNumber>(button, counter, 2.0);
#elif defined(MISSING_ARGUMENT)
  onValueChanged<&Counter::PushNumber>(slider, counter);
#endif
}

}  // namespace shelf

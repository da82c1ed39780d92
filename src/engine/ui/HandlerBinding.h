#pragma once
// Binding a button or a slider to a component's handler, checked by the compiler:
//
//   onClick<&GameManager::PushHelpButton>(helpButton, gameManager);
//   onClick<&GameManager::PushHelpMenuButton>(topicButton, gameManager, 3);
//   onValueChanged<&GameManager::OnSliderValueChanged>(bgmSlider, gameManager, 0);
//
// A handler that does not exist, a target of another class, or arguments of other types than
// the handler's parameters do not compile. The target is kept by address: it must outlive the
// button (components of the same scene do).
#include <tuple>
#include <type_traits>

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace shelf {

namespace handler_detail {
template <typename F>
struct Handler;
template <typename C, typename R, typename... P>
struct Handler<R (C::*)(P...)> {
  using Target = C;
  using Params = std::tuple<std::remove_cvref_t<P>...>;
};

template <auto H, typename... A>
auto call(typename Handler<decltype(H)>::Target& target, A... args) {
  static_assert(std::is_same_v<std::tuple<A...>, typename Handler<decltype(H)>::Params>,
                "the handler takes other arguments than the ones bound");
  return [t = &target, args...] { (t->*H)(args...); };
}
}  // namespace handler_detail

/// Every click of `button` calls `target.*H(args...)`.
template <auto H, typename... A>
void onClick(Button& button, typename handler_detail::Handler<decltype(H)>::Target& target, A... args) {
  button.onClick.addListener(handler_detail::call<H>(target, args...));
}

/// Every change of `slider` calls `target.*H(args...)`; the handler reads the value itself.
template <auto H, typename... A>
void onValueChanged(Slider& slider, typename handler_detail::Handler<decltype(H)>::Target& target, A... args) {
  slider.onValueChanged.addListener([call = handler_detail::call<H>(target, args...)](float) { call(); });
}

}  // namespace shelf

#pragma once
// A list of handlers called in the order they were added: a button's onClick, a slider's
// onValueChanged. Handlers added while the event runs are called from the next invoke on.
#include <functional>
#include <utility>
#include <vector>

namespace shelf {

template <typename... Args>
class UiEvent {
 public:
  using Handler = std::function<void(Args...)>;

  /// Adds a handler; returns its id for removeListener.
  int addListener(Handler h) {
    m_handlers.push_back({++m_nextId, std::move(h)});
    return m_nextId;
  }
  void removeListener(int id) {
    for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it)
      if (it->first == id) {
        m_handlers.erase(it);
        return;
      }
  }
  void removeAllListeners() { m_handlers.clear(); }
  size_t listenerCount() const { return m_handlers.size(); }

  /// Calls every handler; a copy is walked so a handler may add or remove others.
  void invoke(Args... args) const {
    const auto snapshot = m_handlers;
    for (const auto& [id, h] : snapshot) h(args...);
  }

 private:
  std::vector<std::pair<int, Handler>> m_handlers;
  int m_nextId = 0;
};

}  // namespace shelf

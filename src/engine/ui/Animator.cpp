/*
 * Runs a state machine over animation clips. While enabled, the animator is registered with the
 * scene's AnimatorSystem, whose late update calls advance: it takes transitions whose conditions
 * hold, moves the time on and writes the current clip's tracks to their targets. Parameters steer
 * both the transitions and the playing speed. States are known by their index in m_states, and
 * m_current is -1 until the first is added, so a transition's target index must be valid by the
 * time it is taken.
 */
#include "engine/ui/Animator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/AnimatorSystem.h"

namespace shelf {

int Animator::addState(std::string name, AnimClip clip, float speed, std::string speedParameter) {
  AnimState s;
  s.name = std::move(name);
  s.clip = std::move(clip);
  s.speed = speed;
  s.speedParameter = std::move(speedParameter);
  // A missing float reads as 0, which would freeze the clip, so the speed parameter starts at 1
  // unless it already has a value.
  if (!s.speedParameter.empty() && !m_floats.count(s.speedParameter)) m_floats[s.speedParameter] = 1.0f;
  m_states.push_back(std::move(s));
  if (m_current < 0) m_current = 0;
  return static_cast<int>(m_states.size()) - 1;
}

void Animator::addTransition(AnimTransition t) { m_transitions.push_back(std::move(t)); }

void Animator::addBoolTransition(int from, int to, std::string parameter, bool value) {
  AnimTransition t;
  t.from = from;
  t.to = to;
  t.conditions.push_back(
      {std::move(parameter), value ? AnimCondition::Mode::IsTrue : AnimCondition::Mode::IsFalse, 0.0f});
  addTransition(std::move(t));
}

int Animator::stateIndex(std::string_view name) const {
  // If two states share a name, the one added first is found.
  for (size_t i = 0; i < m_states.size(); ++i)
    if (m_states[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::setBool(std::string_view name, bool v) { m_bools[std::string(name)] = v; }

bool Animator::getBool(std::string_view name) const {
  auto it = m_bools.find(std::string(name));
  return it != m_bools.end() && it->second;
}

void Animator::setFloat(std::string_view name, float v) { m_floats[std::string(name)] = v; }

float Animator::getFloat(std::string_view name) const {
  auto it = m_floats.find(std::string(name));
  return it == m_floats.end() ? 0.0f : it->second;
}

void Animator::play(std::string_view stateName) {
  const int i = stateIndex(stateName);
  // An unknown name leaves the current state running; naming the current state restarts it.
  if (i >= 0) enter(i);
}

std::string Animator::currentStateName() const {
  return m_current >= 0 ? m_states[static_cast<size_t>(m_current)].name : std::string();
}

float Animator::normalizedTime() const {
  if (m_current < 0) return 0.0f;
  const float len = m_states[static_cast<size_t>(m_current)].clip.length();
  // A clip without length counts as finished, so a state with an empty clip passes an exit time of
  // 1 at once.
  return len > 0.0f ? m_time / len : 1.0f;
}

bool Animator::conditionsHold(const AnimTransition& t) const {
  // An empty list passes, which leaves the decision to the exit time, if there is one.
  for (const AnimCondition& c : t.conditions) {
    switch (c.mode) {
      case AnimCondition::Mode::IsTrue:
        if (!getBool(c.parameter)) return false;
        break;
      case AnimCondition::Mode::IsFalse:
        if (getBool(c.parameter)) return false;
        break;
      case AnimCondition::Mode::Greater:
        if (!(getFloat(c.parameter) > c.threshold)) return false;
        break;
      case AnimCondition::Mode::Less:
        if (!(getFloat(c.parameter) < c.threshold)) return false;
        break;
    }
  }
  return true;
}

void Animator::enter(int state) {
  m_current = state;
  m_time = 0.0f;
}

void Animator::sampleCurrent() {
  if (m_current < 0) return;
  const AnimState& s = m_states[static_cast<size_t>(m_current)];
  float t = m_time;
  const float len = s.clip.length();
  // Only the sampling time wraps: 2.5 s into a 1 s loop samples 0.5 s, while m_time keeps growing
  // and normalizedTime reads 2.5.
  if (s.clip.loop && len > 0.0f) t = std::fmod(t, len);
  for (const AnimTrack& track : s.clip.tracks) {
    GameObject& target = track.target ? *track.target : gameObject();
    applyAnimValue(target, track.property, track.sample(t));
    if (!isActiveAndEnabled()) return;  // the clip switched this animator's object off
  }
}

void Animator::advance(float dt) {
  if (m_current < 0) return;
  // At most a few transitions a frame, so a cycle of true conditions cannot hang the frame.
  for (int hops = 0; hops < 4; ++hops) {
    const AnimTransition* taken = nullptr;
    // Transitions are tried in the order they were added, and the first that fits wins.
    for (const AnimTransition& t : m_transitions) {
      if (t.from >= 0 && t.from != m_current) continue;
      // Without this, an any-state transition whose condition stays true would restart its own
      // target on every hop.
      if (t.from < 0 && t.to == m_current) continue;
      // Each hop resets the time to 0, so a following transition with a positive exit time waits
      // until the new clip, if it has length, has played that far.
      if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
      if (!conditionsHold(t)) continue;
      taken = &t;
      break;
    }
    if (!taken) break;
    enter(taken->to);
  }
  const AnimState& s = m_states[static_cast<size_t>(m_current)];
  float speed = s.speed;
  if (!s.speedParameter.empty()) speed *= getFloat(s.speedParameter);
  m_time += dt * speed;
  // A negative speed plays the clip backwards and stops at its start.
  if (m_time < 0.0f) m_time = 0.0f;
  const float len = s.clip.length();
  // A clip that does not loop holds its last frame; keep the time there so exit times work.
  if (!s.clip.loop && m_time > len) m_time = len;
  sampleCurrent();
}

void Animator::onEnable() {
  // Like a freshly shown panel: its animation starts from the default state.
  if (!m_states.empty()) enter(0);
  scene().system<AnimatorSystem>().add(*this);
}

void Animator::onDisable() {
  if (auto* s = scene().findSystem<AnimatorSystem>()) s->remove(*this);
}

}  // namespace shelf

#pragma once
// A small state machine of clips driven by bool and float parameters. Each state plays a
// clip (or holds none) at a speed, optionally multiplied by a float parameter; transitions
// fire when all their conditions hold (from one state or from any), optionally only after
// the current clip has run to its exit time. Animators advance in the late phase of the
// frame (after updates, routines and physics), so code that sets a parameter sees the
// effect the same frame.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/AnimClip.h"

namespace shelf {

struct AnimCondition {
  enum class Mode { IsTrue, IsFalse, Greater, Less };
  std::string parameter;
  Mode mode = Mode::IsTrue;
  float threshold = 0.0f;
};

struct AnimTransition {
  int from = -1;  ///< state index; -1: from any state (except the target itself)
  int to = 0;
  std::vector<AnimCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  ///< normalised time of the current clip that must be reached
};

struct AnimState {
  std::string name;
  AnimClip clip;
  float speed = 1.0f;
  std::string speedParameter;  ///< float parameter multiplying speed; empty: none
};

class Animator : public Component {
 public:
  /// Adds a state; the first one added is the default. Returns its index.
  int addState(std::string name, AnimClip clip = {}, float speed = 1.0f, std::string speedParameter = {});
  /// Adds a transition between states (by index; -1 from any).
  void addTransition(AnimTransition transition);
  /// Shortcut: from `from` to `to` when bool `parameter` equals `value`.
  void addBoolTransition(int from, int to, std::string parameter, bool value);
  int stateIndex(std::string_view name) const;

  void setBool(std::string_view name, bool v);
  bool getBool(std::string_view name) const;
  void setFloat(std::string_view name, float v);
  float getFloat(std::string_view name) const;
  /// Declares a parameter with its default (reading an undeclared one gives false / 0).
  void declareBool(std::string name, bool v = false) { m_bools[std::move(name)] = v; }
  void declareFloat(std::string name, float v = 0.0f) { m_floats[std::move(name)] = v; }

  /// Jumps to a state at normalised time 0.
  void play(std::string_view stateName);
  /// Index and name of the current state (-1 / "" before any state exists).
  int currentState() const { return m_current; }
  std::string currentStateName() const;
  /// Seconds played in the current state.
  float stateTime() const { return m_time; }
  /// Time in the current state as a fraction of its clip's length (1 = its end; >1 when looping).
  float normalizedTime() const;

  /// Takes transitions and advances the current clip by dt seconds, writing its tracks.
  void advance(float dt);

  void onEnable() override;
  void onDisable() override;

 private:
  bool conditionsHold(const AnimTransition& t) const;
  void enter(int state);
  void sampleCurrent();

  std::vector<AnimState> m_states;
  std::vector<AnimTransition> m_transitions;
  std::unordered_map<std::string, bool> m_bools;
  std::unordered_map<std::string, float> m_floats;
  int m_current = -1;
  float m_time = 0.0f;
};

}  // namespace shelf

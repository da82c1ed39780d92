#pragma once
// An engine subsystem living in a scene (physics world, UI events, animators, renderer...).
// The scene calls its phases in the frame order of docs/architecture.md and tells it about
// objects that leave the live hierarchy.
namespace shelf {

class Scene;
class GameObject;
class Component;

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  /// Reads input for this frame (before any update).
  virtual void input(Scene&) {}
  /// Dispatches UI events: clicks, slider drags (after input, before updates).
  virtual void uiEvents(Scene&) {}
  /// One fixed physics step of `dt` seconds, contact events included.
  virtual void fixedStep(Scene&, float /*dt*/) {}
  /// After deferred destroys: animators, camera blends.
  virtual void lateUpdate(Scene&, float /*dt*/) {}
  /// Draws the frame.
  virtual void render(Scene&) {}
  /// An object is being destroyed: its components have stopped (onDisable) and it is still
  /// in the hierarchy; objectDeactivated follows, then onDestroy, then objectDestroyed.
  virtual void objectDestroying(GameObject&) {}
  /// An object stopped being active in the hierarchy, by deactivation or by destruction.
  virtual void objectDeactivated(GameObject&) {}
  /// An object is about to be freed.
  virtual void objectDestroyed(GameObject&) {}
  /// A component is about to be freed.
  virtual void componentDestroyed(Component&) {}
  /// Systems with lower order run first in each phase.
  virtual int order() const { return 0; }
};

}  // namespace shelf

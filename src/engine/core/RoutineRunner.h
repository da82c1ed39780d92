#pragma once
// What a scene asks of the routines of its components (engine/routine runs them): the routine
// phase of each frame, and cancelling and freeing as objects go.
namespace shelf {

class Component;

class RoutineRunner {
 public:
  virtual ~RoutineRunner() = default;
  /// Resumes every routine whose wait has elapsed (the routine phase of a frame).
  virtual void run() = 0;
  /// Cancels every routine owned by `owner`.
  virtual void cancelOwnedBy(const Component& owner) = 0;
  /// Cancels everything (scene teardown).
  virtual void cancelAll() = 0;
  /// Frees finished and cancelled frames unless a routine is running right now.
  virtual void collect() = 0;
};

}  // namespace shelf

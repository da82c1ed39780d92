#pragma once
// Runs the routines of one scene: resumes those whose wait has elapsed, cancels those whose
// owner went away, and frees finished or cancelled frames at safe points.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RoutineRunner.h"
#include "engine/routine/Routine.h"

namespace shelf {

class Scene;

class RoutineScheduler : public RoutineRunner {
 public:
  /// The scheduler of `scene`, made on first use.
  static RoutineScheduler& of(Scene& scene);

  explicit RoutineScheduler(Scene& scene) : m_scene(scene) {}
  ~RoutineScheduler() override;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Starts `r` for `owner` and runs it up to its first wait.
  RoutineId start(Component& owner, Routine r);
  /// Resumes every routine whose wait has elapsed (the routine phase of a frame).
  void run() override;
  /// Cancels one routine; it is never resumed again.
  void cancel(RoutineId id);
  /// Cancels every routine owned by `owner`.
  void cancelOwnedBy(const Component& owner) override;
  /// Cancels everything (scene teardown).
  void cancelAll() override;
  /// Frees finished and cancelled frames unless a routine is running right now.
  void collect() override;

  /// Routines started and not yet finished or cancelled.
  size_t liveCount() const;
  bool isRunning(RoutineId id) const;

  double now() const;
  unsigned long long frame() const;

 private:
  struct Entry {
    RoutineId id;
    const Component* owner;
    Routine::Handle root;
    bool cancelled = false;
    bool finished = false;
  };
  bool ready(Routine::promise_type& p) const;
  void resumeLeaf(size_t index);

  Scene& m_scene;
  std::vector<Entry> m_entries;
  uint64_t m_nextId = 1;
  int m_runningDepth = 0;
};

}  // namespace shelf

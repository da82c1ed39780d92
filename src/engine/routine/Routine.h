#pragma once
// Resumable routines: C++20 coroutines that run across frames on the main thread.
//
//   Routine blink(Image& img) {
//     co_await seconds(0.5f);
//     img.setActive(false);
//   }
//   startRoutine(blink(img));
//
// A routine suspends on seconds(t), nextFrame(), until(pred) or another routine, and is
// resumed by the scene after the frame's updates. A wait made in one frame is checked from
// the next frame on. Cancelled routines (their object deactivated or destroyed) are never
// resumed again; their frames are freed at a safe point, never while they run, and the
// OnCancel guards in scope run then. An exception that leaves a routine goes to the error
// handler with the routine's name and ends that routine.
#include "engine/routine/Coroutine.h"
#include <exception>
#include <functional>
#include <utility>

namespace shelf {

class Component;
class RoutineScheduler;

/// The name of the function a routine was made by, taken where its frame is made. Explicit, so
/// a routine's own const char* argument is never taken for its name.
struct RoutineName {
  explicit RoutineName(const char* made = __builtin_FUNCTION()) : text(made) {}
  const char* text;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class WaitKind { None, Time, Frame, Predicate, Child };

  struct promise_type {
    explicit promise_type(RoutineName made = RoutineName()) : name(made.text) {}

    const char* name;                  // the function the routine was made by, for error reports
    const Component* owner = nullptr;  // who started it (or the routine awaiting it)
    RoutineScheduler* scheduler = nullptr;
    WaitKind wait = WaitKind::None;
    double waitUntil = 0.0;            // game time, for WaitKind::Time
    unsigned long long waitFrame = 0;  // the frame in which the wait began
    std::function<bool()> predicate;   // for WaitKind::Predicate
    Handle child;                      // the routine being awaited, owned here
    Handle parent;                     // who awaits this one

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      FinalAwaiter() = default;
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept {
        // A finished child hands control straight back to the routine awaiting it.
        if (Handle p = h.promise().parent) return p;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(Handle h) : m_handle(h) {}
  Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      m_handle = std::exchange(o.m_handle, {});
    }
    return *this;
  }
  ~Routine() { reset(); }

  bool valid() const { return bool(m_handle); }
  /// Gives up ownership of the coroutine frame.
  Handle release() { return std::exchange(m_handle, {}); }

  // Awaiting a routine runs it at once and resumes the caller when it has finished.
  bool await_ready() const noexcept { return !m_handle; }
  std::coroutine_handle<> await_suspend(Handle parent);
  void await_resume() noexcept;

 private:
  void reset() {
    if (m_handle) m_handle.destroy();
    m_handle = {};
  }
  Handle m_handle;
  Handle m_awaiter;  // the routine suspended on this one, while it waits
};

/// Waits `t` seconds of game time.
class SecondsAwaiter {
 public:
  explicit SecondsAwaiter(double t) : m_seconds(t) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}

 private:
  double m_seconds;
};

/// Waits until the next frame.
class NextFrameAwaiter {
 public:
  NextFrameAwaiter() = default;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

/// Waits until `pred` returns true (checked once per frame).
class UntilAwaiter {
 public:
  explicit UntilAwaiter(std::function<bool()> pred) : m_pred(std::move(pred)) {}
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}

 private:
  std::function<bool()> m_pred;
};

/// Cleanup for a routine that does not get to the end of the guard's scope: runs `cleanup` when
/// the routine is cancelled (its object deactivated or destroyed, stopRoutine, the scene torn
/// down) or ended by an exception while the guard is in scope. Leaving the scope normally, or
/// dismiss(), drops it. For what a routine set before a wait and clears after it:
///   busy = true;
///   OnCancel notBusy([] { busy = false; });
///   co_await seconds(1.0);
///   notBusy.dismiss();
///   busy = false;
class OnCancel {
 public:
  explicit OnCancel(std::function<void()> cleanup);
  ~OnCancel();
  OnCancel(const OnCancel&) = delete;
  OnCancel& operator=(const OnCancel&) = delete;

  /// The routine got past the point the cleanup stands for: never run it.
  void dismiss() { m_cleanup = nullptr; }

 private:
  std::function<void()> m_cleanup;
  int m_exceptionsAtStart;
};

/// co_await seconds(1.5f): resume after 1.5 s of game time (at the earliest next frame).
inline SecondsAwaiter seconds(double t) { return SecondsAwaiter(t); }
/// co_await nextFrame(): resume in the next frame.
inline NextFrameAwaiter nextFrame() { return NextFrameAwaiter(); }
/// co_await until(pred): resume in the first frame where pred() is true.
inline UntilAwaiter until(std::function<bool()> pred) { return UntilAwaiter(std::move(pred)); }

}  // namespace shelf

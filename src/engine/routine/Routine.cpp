#include "engine/routine/Routine.h"

#include <algorithm>
#include <string>

#include "engine/core/ErrorHandler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/routine/RoutineScheduler.h"

namespace shelf {

namespace {
// Waits compare against game time with a little slack: frame times summed in floating
// point must not make a 0.4 s wait take one frame more than it should.
constexpr double kTimeSlack = 1e-5;

// Set while the frames of cancelled routines are destroyed: the OnCancel guards they still
// hold run then, and only then (a guard left normally is dropped).
int g_destroyingCancelled = 0;

// "a routine (GetGoods on floor)": the routine's name and the object it runs for.
std::string describe(const char* name, const Component* owner) {
  std::string where = std::string("a routine (") + (name && *name ? name : "unnamed");
  if (owner) where += " on " + owner->gameObject().name();
  return where + ")";
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
  reportUnhandledException(describe(name, owner), std::current_exception());
}

OnCancel::OnCancel(std::function<void()> cleanup)
    : m_cleanup(std::move(cleanup)), m_exceptionsAtStart(std::uncaught_exceptions()) {}

OnCancel::~OnCancel() {
  if (!m_cleanup) return;
  if (g_destroyingCancelled == 0 && std::uncaught_exceptions() <= m_exceptionsAtStart) return;
  try {
    m_cleanup();
  } catch (...) {
    // A destructor must not throw; the frame it belongs to is going anyway.
    reportUnhandledException("the cleanup of a cancelled routine", std::current_exception());
  }
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) {
  Handle child = release();
  child.promise().owner = parent.promise().owner;
  child.promise().scheduler = parent.promise().scheduler;
  child.promise().parent = parent;
  parent.promise().child = child;
  parent.promise().wait = WaitKind::Child;
  m_awaiter = parent;
  return child;  // run the child now, up to its first wait
}

void Routine::await_resume() noexcept {
  if (!m_awaiter) return;
  // The child finished and handed control back; its frame sits at its final suspension.
  if (Handle child = std::exchange(m_awaiter.promise().child, {})) child.destroy();
  m_awaiter.promise().wait = WaitKind::None;
  m_awaiter = {};
}

void SecondsAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = Routine::WaitKind::Time;
  p.waitUntil = p.scheduler->now() + m_seconds;
  p.waitFrame = p.scheduler->frame();
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = Routine::WaitKind::Frame;
  p.waitFrame = p.scheduler->frame();
}

void UntilAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = Routine::WaitKind::Predicate;
  p.predicate = std::move(m_pred);
  p.waitFrame = p.scheduler->frame();
}

RoutineScheduler& RoutineScheduler::of(Scene& scene) {
  if (!scene.m_routines) scene.m_routines = std::make_unique<RoutineScheduler>(scene);
  return static_cast<RoutineScheduler&>(*scene.m_routines);
}

RoutineScheduler::~RoutineScheduler() {
  cancelAll();
  m_runningDepth = 0;
  collect();
}

double RoutineScheduler::now() const { return m_scene.clock().time; }
unsigned long long RoutineScheduler::frame() const { return m_scene.clock().frameCount; }

RoutineId RoutineScheduler::start(Component& owner, Routine r) {
  if (!r.valid()) return {};
  Routine::Handle h = r.release();
  h.promise().scheduler = this;
  h.promise().owner = &owner;
  const RoutineId id{m_nextId++};
  m_entries.push_back(Entry{id, &owner, h});
  // Index, not reference: the routine may start others and grow the list.
  const size_t index = m_entries.size() - 1;
  ++m_runningDepth;
  h.resume();
  --m_runningDepth;
  Entry& e = m_entries[index];
  if (e.root.done()) e.finished = true;
  if (m_runningDepth == 0) collect();
  return id;
}

bool RoutineScheduler::ready(Routine::promise_type& p) const {
  if (frame() <= p.waitFrame) return false;  // never resumed in the frame it began waiting
  switch (p.wait) {
    case Routine::WaitKind::None: return true;
    case Routine::WaitKind::Frame: return true;
    case Routine::WaitKind::Time: return now() + kTimeSlack >= p.waitUntil;
    case Routine::WaitKind::Predicate: return p.predicate && p.predicate();
    case Routine::WaitKind::Child: return false;
  }
  return false;
}

void RoutineScheduler::resumeLeaf(size_t index) {
  Routine::Handle leaf = m_entries[index].root;
  while (leaf.promise().child) leaf = leaf.promise().child;
  if (!ready(leaf.promise())) return;
  leaf.promise().wait = Routine::WaitKind::None;
  leaf.promise().predicate = nullptr;
  ++m_runningDepth;
  // Resuming the leaf runs it and, through final suspension, every parent it completes.
  leaf.resume();
  --m_runningDepth;
  Entry& e = m_entries[index];  // the list may have grown while the routine ran
  if (e.root.done()) e.finished = true;
}

void RoutineScheduler::run() {
  const size_t n = m_entries.size();
  for (size_t i = 0; i < n; ++i) {
    if (m_entries[i].cancelled || m_entries[i].finished) continue;
    // Entries started by this one are appended (and may move the vector): index again.
    resumeLeaf(i);
  }
  collect();
}

void RoutineScheduler::cancel(RoutineId id) {
  for (Entry& e : m_entries)
    if (e.id.value == id.value) e.cancelled = true;
  if (m_runningDepth == 0) collect();
}

void RoutineScheduler::cancelOwnedBy(const Component& owner) {
  for (Entry& e : m_entries)
    if (e.owner == &owner) e.cancelled = true;
  if (m_runningDepth == 0) collect();
}

void RoutineScheduler::cancelAll() {
  for (Entry& e : m_entries) e.cancelled = true;
  if (m_runningDepth == 0) collect();
}

void RoutineScheduler::collect() {
  if (m_runningDepth > 0) return;
  std::vector<Routine::Handle> dead;
  auto it = std::remove_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
    if (!e.cancelled && !e.finished) return false;
    dead.push_back(e.root);
    return true;
  });
  m_entries.erase(it, m_entries.end());
  // Finished frames hold no guard any more; cancelled ones run theirs as they go.
  ++g_destroyingCancelled;
  for (Routine::Handle h : dead) {
    // Free the chain of awaited children bottom-up, then the root.
    std::vector<Routine::Handle> chain;
    for (Routine::Handle c = h; c; c = c.promise().child) chain.push_back(c);
    for (auto c = chain.rbegin(); c != chain.rend(); ++c) c->destroy();
  }
  --g_destroyingCancelled;
}

size_t RoutineScheduler::liveCount() const {
  return static_cast<size_t>(
      std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.cancelled && !e.finished; }));
}

bool RoutineScheduler::isRunning(RoutineId id) const {
  for (const Entry& e : m_entries)
    if (e.id.value == id.value) return !e.cancelled && !e.finished;
  return false;
}

RoutineId Component::startRoutine(Routine routine) {
  if (!gameObject().activeInHierarchy()) {
    // Like a phone engine: a routine cannot start on an inactive object.
    logError("cannot start a routine on inactive object \"{}\"", gameObject().name());
    return {};
  }
  return RoutineScheduler::of(scene()).start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) { RoutineScheduler::of(scene()).cancel(id); }
void Component::stopAllRoutines() { RoutineScheduler::of(scene()).cancelOwnedBy(*this); }

}  // namespace shelf

/*
 * Hands out review clients through a replaceable factory and holds their completions in a queue
 * that input() empties once the frame number has moved on.
 */
#include "sdk/review/ReviewService.h"

#include <utility>

#include "engine/core/Scene.h"
#include "sdk/review/NoStoreReviewClient.h"

namespace shelf::review {
namespace {
ReviewService* g_current = nullptr;
}

ReviewService::ReviewService()
    : m_factory([](ReviewService& service) { return std::make_unique<NoStoreReviewClient>(service); }) {
  g_current = this;
}

ReviewService::~ReviewService() {
  // A newer service may already have registered itself; destroying the older one must not clear
  // that pointer.
  if (g_current == this) g_current = nullptr;
}

ReviewService* ReviewService::current() { return g_current; }

std::unique_ptr<ReviewClient> ReviewService::createClient() {
  ReviewService* s = current();
  if (!s) return nullptr;
  ++s->m_clientsCreated;
  return s->m_factory(*s);
}

void ReviewService::setClientFactory(ClientFactory factory) { m_factory = std::move(factory); }

void ReviewService::completeNextFrame(std::function<void()> completion) {
  m_due.push_back({m_frame, std::move(completion)});
}

void ReviewService::input(Scene& scene) {
  m_frame = scene.clock().frameCount;
  // Completions may queue more (a launch after a request): run only those due now.
  std::vector<Due> due;
  for (auto it = m_due.begin(); it != m_due.end();) {
    // With m_frame at 7, a completion queued after input() is stamped 7 and runs in frame 8; one
    // queued while it runs is stamped 8 and waits for frame 9.
    if (it->afterFrame < m_frame) {
      due.push_back(std::move(*it));
      it = m_due.erase(it);
    } else {
      ++it;
    }
  }
  for (Due& d : due) d.completion();
}

}  // namespace shelf::review

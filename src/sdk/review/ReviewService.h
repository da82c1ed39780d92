#pragma once
// The device's review service for the running scene: makes review clients and completes their
// operations at the start of a later frame, never inside the call that started them (as a
// store's callbacks arrive). Without a store on the device the clients are NoStoreReviewClient.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "sdk/review/ReviewClient.h"

namespace shelf::review {

class ReviewService : public SceneSystem {
 public:
  using ClientFactory = std::function<std::unique_ptr<ReviewClient>(ReviewService&)>;

  ReviewService();
  ~ReviewService() override;

  /// The service of the running scene, or null when the scene has none.
  static ReviewService* current();
  /// A new client of the current service; null when there is no service.
  static std::unique_ptr<ReviewClient> createClient();

  /// Replaces what createClient makes (a real store's client).
  void setClientFactory(ClientFactory factory);
  /// Clients made so far.
  int clientsCreated() const { return m_clientsCreated; }

  /// Runs `completion` at the start of the next frame (clients call it to finish operations).
  void completeNextFrame(std::function<void()> completion);

  void input(Scene& scene) override;
  int order() const override { return -100; }

 private:
  struct Due {
    uint64_t afterFrame;
    std::function<void()> completion;
  };
  ClientFactory m_factory;
  std::vector<Due> m_due;
  uint64_t m_frame = 0;
  int m_clientsCreated = 0;
};

}  // namespace shelf::review

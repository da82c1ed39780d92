#pragma once
// Both advert networks side by side (`--demo ads`): network A as the booth uses it (consent,
// banner at the bottom, rewarded advert) and network B (banner at its set position, rewarded
// advert that can be skipped), with a button for every operation of their components, the
// boost offer, and a line of state per network.
namespace shelf {

class Scene;

void buildAdsDemo(Scene& scene);

}  // namespace shelf

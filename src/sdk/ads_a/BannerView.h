#pragma once
// A banner of network A: made with its unit, size and position, loaded with a request, then
// shown, hidden and destroyed by the app. A loaded banner is visible unless hidden. The handle
// belongs to one component of the network's scene and must not outlive that scene.
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace shelf::sdk::ads_a {

class AdNetworkA;

/// The network's standard sizes.
enum class AdSize { Banner };
/// Where a banner sits on the screen.
enum class AdPosition { Bottom, Top };
/// What a load asks for (no targeting in this game).
struct AdRequest {};

class BannerView {
 public:
  BannerView(AdNetworkA& network, std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  /// Asks for an advert; it appears when it arrives (unless hidden meanwhile). A load that
  /// gets none is logged and leaves the banner empty.
  void loadAd(const AdRequest& request);
  void show();
  void hide();
  /// Removes the banner for good; the handle does nothing afterwards.
  void destroy();

  bool isLoaded() const { return m_loaded; }
  /// The banner is on the screen.
  bool isVisible() const;
  const std::string& adUnitId() const { return m_unitId; }

 private:
  void present();
  AdNetworkA* m_network;
  std::string m_unitId;
  Vec2 m_anchor;
  Vec2 m_size;
  Handle<GameObject> m_view;
  bool m_loaded = false;
  bool m_hidden = false;
  bool m_destroyed = false;
};

}  // namespace shelf::sdk::ads_a

/*
 * Takes one banner from a delayed load to a view on the network's scene. loadAd posts a task under
 * this banner as owner; when it succeeds, present makes the view or reuses it and applies the
 * hidden flag. show and hide set that flag, so calling them before the advert arrives still
 * decides how it appears.
 */
#include "sdk/ads_a/BannerView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "sdk/ads_a/AdNetworkA.h"
#include "sdk/ads_common/AdViews.h"

namespace shelf::sdk::ads_a {

// The standard banner (320 x 50 on a phone) as it looks on a landscape phone at 1080 lines.
constexpr float kBannerWidth = 900.0f;
constexpr float kBannerHeight = 140.0f;

BannerView::BannerView(AdNetworkA& network, std::string adUnitId, AdSize, AdPosition position)
    : m_network(&network),
      m_unitId(std::move(adUnitId)),
      m_anchor(position == AdPosition::Top ? Vec2(0.5f, 1.0f) : Vec2(0.5f, 0.0f)),
      m_size(kBannerWidth, kBannerHeight) {
  network.countBanner();
}

BannerView::~BannerView() { destroy(); }

void BannerView::loadAd(const AdRequest&) {
  if (m_destroyed) return;
  AdNetworkA& net = *m_network;
  net.tasks().post(
      net.config().bannerLoadSeconds,
      [this] {
        // Checked when the delay is over, so a load asked for before initialisation still succeeds
        // if that finishes first.
        if (!m_network->isInitialized()) {
          logWarn("advert network A: banner {} failed to load: the SDK is not initialised", m_unitId);
          return;
        }
        if (!m_network->fills(m_network->config().bannerFill)) {
          logWarn("advert network A: banner {} failed to load: No fill.", m_unitId);
          return;
        }
        m_loaded = true;
        present();
      },
      this);
}

void BannerView::present() {
  if (m_destroyed || !m_loaded || !m_network->scene()) return;
  // A second load reuses the living view, so nextCreative advances only when a view is made.
  if (!m_view.get()) {
    GameObject& v = makeBanner(*m_network->scene(), "adBannerA", m_anchor, m_size, m_network->nextCreative());
    m_view = Handle<GameObject>::of(v, &v);
  }
  m_view->setActive(!m_hidden);
}

void BannerView::show() {
  m_hidden = false;
  present();
}

void BannerView::hide() {
  m_hidden = true;
  if (GameObject* v = m_view.get()) v->setActive(false);
}

bool BannerView::isVisible() const {
  const GameObject* v = m_view.get();
  return v && v->activeSelf();
}

void BannerView::destroy() {
  if (m_destroyed) return;
  m_destroyed = true;
  // The pending load captures this, so it must be dropped before the banner's memory goes.
  m_network->forget(this);
  if (GameObject* v = m_view.get(); v && m_network->scene()) m_network->scene()->destroy(*v);
  m_view = {};
}

}  // namespace shelf::sdk::ads_a

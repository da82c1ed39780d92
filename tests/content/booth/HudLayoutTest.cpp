// Nothing covers what a player needs, read from the same rectangles a script's dump reports:
// between shots no card, list or message lies over a button that can be pressed, nor the
// banner advert over a prize in the booth; while aiming none lies over a prize on the shelves;
// and nothing at all (the banner advert included) lies over the connection error or the notice
// of a damaged save. Checked at
// two window sizes and two phone screens in both languages, through a run of wins that fills
// the recent-prize list, shows the new-prize card and the point messages.
#include <fmt/format.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/adverts/AdvertBooth.h"
#include "engine/platform/ScriptUi.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/data/GoodsData.h"
#include "game/stamina/StaminaManager.h"

namespace shelf::test {
namespace {

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  // Overlap of more than a pixel each way: touching edges and rounding are not covering.
  bool overlaps(const Box& o) const {
    return std::min(x + w, o.x + o.w) - std::max(x, o.x) > 1.0f && std::min(y + h, o.y + o.h) - std::max(y, o.y) > 1.0f;
  }
};

struct Element {
  std::string path, name;
  Box rect;
  bool interactable = false;
};

bool within(const std::string& inner, const std::string& outer) {
  return inner == outer || inner.rfind(outer + "/", 0) == 0;
}
bool related(const Element& a, const Element& b) { return within(a.path, b.path) || within(b.path, a.path); }

// What the dump lists that can lie over something: boxes with an area, short of the whole
// canvas (the groups and the dimmers behind a dialog fill it), that draw something themselves:
// a place that only holds a card (`holders`) covers nothing while the card is away.
std::vector<Element> elements(const nlohmann::json& ui, const std::set<std::string>& holders) {
  std::vector<Element> out;
  for (const nlohmann::json& e : ui) {
    if (!e.contains("rect") || holders.count(e["path"])) continue;
    const auto& r = e["rect"];
    Element el{e["path"], e["name"], {r[0], r[1], r[2], r[3]}, e.value("interactable", false)};
    if (el.rect.w < 1 || el.rect.h < 1) continue;
    if (el.rect.w >= Canvas::kReferenceWidth - 2 && el.rect.h >= Canvas::kReferenceHeight - 2) continue;
    out.push_back(el);
  }
  return out;
}

// The rule, over one dump; each breach named. While aiming, a prize is the box of the height a
// player needs to see round its visible centre.
std::vector<std::string> coverings(const nlohmann::json& ui, const nlohmann::json& objects, bool aiming,
                                   const std::set<std::string>& holders) {
  const std::vector<Element> all = elements(ui, holders);
  std::vector<std::string> found;
  auto against = [&](const Element& kept, const char* what) {
    for (const Element& o : all)
      if (!related(o, kept) && o.rect.overlaps(kept.rect))
        found.push_back(fmt::format("{} covers {} {}", o.path, what, kept.path));
  };
  for (const Element& e : all) {
    if (e.name == "errorMessage") against(e, "the connection error");
    if (e.name == "damagedSaveNotice") against(e, "the damaged-save notice");
    if (!aiming && e.interactable) against(e, "the button");
  }
  // While aiming nothing covers a prize; between shots the banner advert covers none of the
  // booth's prizes (the HUD's own cards and messages may pass over the booth view).
  for (const nlohmann::json& o : objects) {
    if (o["tag"] != "Goods" || o["screen"].is_null()) continue;
    const float x = o["screen"][0], y = o["screen"][1];
    if (x < 0 || y < 0 || x > Canvas::kReferenceWidth || y > Canvas::kReferenceHeight) continue;
    const Box prize{x - 16, y - 16, 32, 32};
    for (const Element& e : all) {
      const bool counts = aiming ? !within(e.path, "shootingVcamera") : e.path.find("/adBanner") != std::string::npos;
      if (counts && e.rect.overlaps(prize))
        found.push_back(
            fmt::format("{} covers the prize {} at ({:.0f}, {:.0f})", e.path, std::string(o["name"]), x, y));
    }
  }
  return found;
}

class HudLayoutTest : public AdvertBooth {
 protected:
  std::map<std::string, std::string> breaches;  // each breach, with the first moment it was seen

  void check(const std::string& moment, bool aiming) {
    UiSystem& ui = scene->system<UiSystem>();
    ui.layout();
    std::set<std::string> holders;
    for (GameObject* o : ui.activeElements())
      if (!o->getComponent<Image>() && !o->getComponent<Label>()) holders.insert(o->path());
    for (const std::string& b : coverings(dumpUi(*scene), dumpObjects(*scene), aiming, holders))
      breaches.emplace(b, moment);
  }
  // Samples the rule every quarter second for `seconds`; `offline` keeps the connection error
  // up (the award's recomputation reads the test's working clock and would hide it).
  void watch(const std::string& moment, bool aiming, float seconds, bool offline = false) {
    for (float t = 0; t < seconds; t += 0.25f) {
      run(0.25f);
      if (offline) object("errorMessage").setActive(true);
      check(fmt::format("{} +{:.2f} s", moment, t), aiming);
    }
  }
  // Wins `count` prizes as the floor does when they land on it.
  void win(int count) {
    GameManager& gm = gameManager();
    int queued = 0;
    for (GameObject* p : prizes()) {
      GoodsData* data = p->getComponent<GoodsData>();
      if (queued == count || !data || data->isGet) continue;
      data->isGet = true;
      GameManager::getGoods.push_back(handleOf(*p));
      ++queued;
    }
    ASSERT_EQ(queued, count);
    gm.startRoutine(gm.GetGoods());
  }
};

TEST_F(HudLayoutTest, NoCardListOrAdvertCoversAButtonAPrizeWhileAimingOrTheConnectionError) {
  struct Size {
    int w, h;
  };
  // The desktop window's two sizes and a phone held upright and sideways (the browser build
  // lays out with this same code).
  for (const Size size : {Size{1280, 720}, Size{1920, 1080}, Size{390, 844}, Size{844, 390}}) {
    for (const char* locale : {"en", "ja"}) {
      SCOPED_TRACE(fmt::format("{}x{} {}", size.w, size.h, locale));
      breaches.clear();
      scene.reset();
      prefs = PrefsStore::inMemory();
      PrefsStore::setCurrent(prefs.get());
      prefs->setInt("IsCheckTerms", 1);
      strings.setLocale(locale);
      Screen::setSize(size.w, size.h);
      build(3);
      run(8.0f);  // the advert network starts and its banner loads
      ASSERT_TRUE(showing("adBannerA")) << "the banner advert is part of the picture";
      check("HUD at start", false);
      // A save found damaged is told at start, until the gun is readied at the latest.
      GameObject& damaged = object("damagedSaveNotice");
      damaged.setActive(true);
      check("HUD at start, the save found damaged", false);
      damaged.setActive(false);

      // Wins one at a time (a level-up may put new prizes on the shelves) until the recent-prize
      // list is full: the first of each kind shows its card, the later ones a row.
      for (int i = 0; i < 14 && gameManager().getItemGroup->children().size() < 5; ++i) {
        win(1);
        watch(fmt::format("HUD, win {}", i + 1), false, 2.5f);
      }
      ASSERT_EQ(gameManager().getItemGroup->children().size(), 5u) << "the recent-prize list is full";

      tap("bulletButton");
      run(1.1f);
      check("aiming", true);
      // Offline from here on: the connection error shows while aiming, through wins, and
      // between shots.
      GameObject& error = object("errorMessage");
      for (int i = 0; i < 2; ++i) {
        win(1);
        watch(fmt::format("aiming, win {}", i + 1), true, 2.5f, true);
      }
      win(4);  // more messages at once than one row holds
      watch("aiming, offline, four wins", true, 2.5f, true);
      check("aiming, offline", true);
      ASSERT_TRUE(error.activeSelf());
      // A shot into the floor: the HUD comes back a second later.
      Input& in = Input::instance();
      const Vec2 from(float(size.w) / 2, float(size.h) / 2);
      in.pointerDown(from);
      run(kDt);
      for (int i = 1; i <= 10; ++i) {
        in.pointerMove(from - Vec2(0, float(size.h) * 0.028f * float(i)));
        run(kDt);
      }
      in.pointerUp(from - Vec2(0, float(size.h) * 0.28f));
      ASSERT_TRUE(runUntil(5.0f, [&] { return gameManager().UIGroup->activeInHierarchy(); }));
      run(0.5f);
      error.setActive(true);  // the shot's recomputation read the (working) clock and hid it
      check("HUD, offline", false);
      for (const auto& [breach, moment] : breaches) ADD_FAILURE() << moment << ": " << breach;
    }
  }
  Screen::resetToVirtual();
}

}  // namespace
}  // namespace shelf::test

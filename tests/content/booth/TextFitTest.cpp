// Every text where it is shown: the booth with the points, levels and counters at their largest,
// every panel filled, the advert overlays made, and then in each label its text now and every
// string-table entry it shows at other times (Label::shows), in both languages at three window
// sizes. A glyph outside its label's rectangle, a line below it, a word cut at the smallest size
// or a break the line-breaking rules forbid fails; so does an entry that no label shows.
#include <fmt/format.h>

#include <map>
#include <optional>
#include <set>

#include "BoothFixture.h"
#include "content/booth/HelpPictures.h"
#include "content/booth/PixelCanvas.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDraw.h"
#include "game/stamina/RewardAdManager.h"
#include "sdk/ads_common/AdViews.h"

namespace shelf::test {
namespace {

struct WindowSize {
  int width, height;
  const char* name;
};
const WindowSize kSizes[] = {{1280, 720, "1280x720"}, {1920, 1080, "1920x1080"}, {844, 390, "phone844x390"}};
const char* const kLocales[] = {"en", "ja"};

constexpr int kMostPoints = 2000000000;  // the stored total's cap

// Texts that no label of the game shows: the system shows notifications in its own style.
bool shownOutsideTheGame(const Localization::Entry& e) {
  return e.table == "SystemStringTable" &&
         (e.key.rfind("NotificationTitle-", 0) == 0 || e.key.rfind("NotificationMessage-", 0) == 0);
}

bool isDigit(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９'); }
bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x200B || c == U'\r'; }

std::string utf8Of(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) out += utf8::encode(c);
  return out;
}

class TextFit : public BoothTest, public ::testing::WithParamInterface<std::tuple<const char*, WindowSize>> {
 protected:
  float m_scale = 1.0f;
  void TearDown() override {
    BoothTest::TearDown();
    Screen::resetToVirtual();
  }

  // Points, levels and win counters at their largest, so every number shown is as long as it gets.
  void fillTheSave() {
    PrefsStore& p = *prefs;
    p.setInt("PlayerPoint", kMostPoints);
    p.setInt("PlayerLevel", 50);
    p.setInt("PlayerEXP", kMostPoints - 1);
    // One level below the top, where the next level's price is the highest.
    p.setInt("NormalGunLevel", 14);
    p.setInt("ShotGunLevel", 9);
    p.setInt("MachineGunLevel", 9);
    p.setInt("ShotMachineGunLevel", 9);
    p.setInt("GoodsSpawnTimeReductionLevel", 29);
    p.setInt("DoubleChanceLevel", 29);
    p.setInt("TripleChanceLevel", 29);
    for (int n = 0; n < 24; ++n) p.setInt(fmt::format("NumberOfGoodsWon{}", n), kMostPoints);
  }

  void click(const std::string& name) {
    Button* b = object(name).getComponent<Button>();
    ASSERT_NE(b, nullptr) << name << " is no button";
    b->click();
    for (int i = 0; i < 3; ++i) frame();
  }

  // Opens every panel once so that each fills its labels, then leaves them open: a label's
  // rectangle does not depend on whether it shows.
  void fillEveryPanel() {
    click("upgradeButton");
    for (int w = 0; w < 4; ++w) {
      click(fmt::format("PushUpgradePanelWeaponButton{}", w));
      click("weaponUpgradePanelBackButton");
    }
    click("shopButton");
    click("collectionButton");
    click("goodsButtons0");
    click("helpButton");
    click("PushHelpMenuButton0");
    run(1.0f);
    // The refill offer, whose text is made of two entries round the number of bullets.
    forEachObject([](GameObject& o) {
      if (auto* ram = o.getComponent<RewardAdManager>()) ram->PushRecoveryAdButton();
    });
    frame();
  }

  void forEachObject(const std::function<void(GameObject&)>& visit) {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
      visit(o);
      for (GameObject* child : o.children()) walk(*child);
    };
    for (GameObject* root : scene->roots()) walk(*root);
  }

  // Lays out every object under every canvas, shown or not, as the UI system lays out shown ones.
  static void layOut(GameObject& obj, const RectTransform* parent, Vec2 canvasSize, std::vector<Label*>& labels) {
    RectTransform* rt = obj.getComponent<RectTransform>();
    if (rt) rt->layoutIn(parent, canvasSize);
    for (Label* l : obj.getComponents<Label>()) labels.push_back(l);
    for (GameObject* child : obj.children()) layOut(*child, rt ? rt : parent, canvasSize, labels);
  }

  std::string path(const GameObject& o) const {
    std::string p = o.name();
    for (const GameObject* q = o.parent(); q; q = q->parent()) p = q->name() + "/" + p;
    return p;
  }

  // What is wrong with `text` laid out in `label`, or empty.
  std::string check(Label& label, const std::string& text, float scale) {
    m_scale = scale;
    const std::string saved = label.text;
    label.text = text;
    const PlacedLabel placed = placeLabel(label, *label.rectTransform(), scale);
    std::string fault;
    if (placed.layout) fault = faultOf(label, text, *placed.layout, placed);
    label.text = saved;
    return fault;
  }

  // The rectangle, in the label's box's pixels (x right, y down from its top left), of the
  // picture the label stands on: the nearest one it is drawn over. Null when there is none, or the
  // label's box is turned.
  static std::optional<std::pair<Vec2, Vec2>> backdrop(const Label& label, float scale) {
    const RectTransform* rt = label.rectTransform();
    const Mat3& m = rt->localToCanvas();
    if (std::abs(m[0][1]) > 1e-6f || std::abs(m[1][0]) > 1e-6f) return std::nullopt;
    const float k = scale * glm::length(Vec2(m[1]));
    const Vec2 topLeft = Vec2(m * glm::vec3(rt->localMin() + Vec2(0, rt->size().y), 1.0f)) * scale;
    for (const GameObject* p = label.gameObject().parent(); p; p = p->parent()) {
      const Image* img = p->getComponent<Image>();
      const RectTransform* prt = p->getComponent<RectTransform>();
      if (!img || !prt || img->color.a < 0.05f) continue;
      const Mat3& pm = prt->localToCanvas();
      const Vec2 a = Vec2(pm * glm::vec3(prt->localMin(), 1.0f)) * scale;
      const Vec2 b = Vec2(pm * glm::vec3(prt->localMin() + prt->size(), 1.0f)) * scale;
      // Into the label's frame: x from its left edge, y down from its top, in screen pixels.
      const Vec2 lo(std::min(a.x, b.x) - topLeft.x, topLeft.y - std::max(a.y, b.y));
      const Vec2 hi(std::max(a.x, b.x) - topLeft.x, topLeft.y - std::min(a.y, b.y));
      (void)k;
      return std::make_pair(lo, hi);
    }
    return std::nullopt;
  }

  std::string faultOf(Label& label, const std::string& text, const TextLayoutResult& lay, const PlacedLabel& placed) {
    const Font& font = *label.resolvedFont();
    const Vec2 box = placed.box;
    const auto under = backdrop(label, m_scale);
    if (lay.cutRuns > 0) return fmt::format("a word is cut even at {:.0f} px", lay.pixelSize);
    if (lay.missingGlyphs > 0) return "the font lacks a character";
    for (const PlacedGlyph& g : lay.glyphs) {
      const Font::InkBox ink = font.inkBox(g.glyph, lay.pixelSize);
      if (ink.x1 <= ink.x0) continue;
      const float left = g.x + ink.x0, right = g.x + ink.x1;
      const float top = placed.top + g.baseline - ink.y1, bottom = placed.top + g.baseline - ink.y0;
      if (left < -1.0f || right > box.x + 1.0f || top < -1.0f || bottom > box.y + 1.0f)
        return fmt::format("'{}' lies outside the {:.0f}x{:.0f} px box (x {:.0f}..{:.0f}, y {:.0f}..{:.0f}) at {:.0f} px",
                           utf8::encode(g.codepoint), box.x, box.y, left, right, top, bottom, lay.pixelSize);
      if (under && (left < under->first.x - 1.0f || right > under->second.x + 1.0f ||
                    top < under->first.y - 1.0f || bottom > under->second.y + 1.0f))
        return fmt::format("'{}' runs off the picture it stands on ({:.0f}..{:.0f} x {:.0f}..{:.0f}; the glyph "
                           "x {:.0f}..{:.0f}, y {:.0f}..{:.0f})",
                           utf8::encode(g.codepoint), under->first.x, under->second.x, under->first.y,
                           under->second.y, left, right, top, bottom);
    }
    if (lay.height > box.y + 1.0f)
      return fmt::format("{} lines of {:.0f} px need {:.0f} px, the box has {:.0f}", lay.lines.size(), lay.pixelSize,
                         lay.height, box.y);

    // The breaks the layout made: where a line ends without a line break in the text.
    const std::vector<char32_t> cps = utf8::decode(text);
    size_t at = 0;
    std::vector<std::vector<std::u32string>> paragraphs;
    for (size_t li = 0; li < lay.lines.size(); ++li) {
      const TextLine& line = lay.lines[li];
      std::u32string s;
      bool newline = li == 0 || line.glyphCount == 0 || lay.lines[li - 1].glyphCount == 0;
      for (size_t gi = 0; gi < line.glyphCount; ++gi) {
        const char32_t c = lay.glyphs[line.firstGlyph + gi].codepoint;
        for (; at < cps.size() && cps[at] != c; ++at)
          if (gi == 0 && cps[at] == U'\n') newline = true;
        ++at;
        s += c;
      }
      if (newline) paragraphs.emplace_back();
      paragraphs.back().push_back(std::move(s));
    }
    for (const auto& lines : paragraphs) {
      if (lines.size() < 2) continue;
      for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<char32_t> v(lines[i].begin(), lines[i].end());
        if (baseCharacterCount(v) <= 1) return fmt::format("the line '{}' holds a single character", utf8Of(lines[i]));
        if (i == 0) continue;
        std::u32string prev = lines[i - 1];
        bool atSpace = false;  // the break took a word space, as English breaks
        while (!prev.empty() && isBlank(prev.back())) {
          prev.pop_back();
          atSpace = true;
        }
        if (prev.empty() || lines[i].empty()) continue;
        const char32_t a = prev.back(), b = lines[i].front();
        const std::string where = fmt::format("'{}' | '{}'", utf8Of(prev), utf8Of(lines[i]));
        if (isLineStartForbidden(b)) return "a line starts with a closing mark: " + where;
        if (isKatakana(a) && isKatakana(b)) return "a katakana word is broken: " + where;
        // "300000Pt" and "60 Pt" stay whole; "Lv15 | now." is an English line's word break.
        const bool unitFollows = lines[i].rfind(U"Pt", 0) == 0;
        if (isDigit(a) && (!atSpace || unitFollows)) return "a number is parted from what follows it: " + where;
      }
    }
    return {};
  }
};

TEST_P(TextFit, EveryTextLiesWholeInsideItsBoxAndBreaksWhereTheRulesAllow) {
  const auto& [locale, size] = GetParam();
  strings.setLocale(locale);
  Screen::setSize(size.width, size.height);
  fillTheSave();
  build();
  run(1.0f);
  fillEveryPanel();
  // The advert overlays, each house advert, and a row of the recent prizes.
  for (int c = 0; c < 3; ++c) {
    sdk::makeFullScreenAd(*scene, fmt::format("fullScreenAd{}", c), c, true);
    sdk::makeBanner(*scene, fmt::format("banner{}", c), Vec2(0.5f, 0.0f), Vec2(1280, 140), c);
  }
  sdk::makeConsentForm(*scene);
  GameManager& gm = gameManager();
  scene->instantiate(*gm.getItemRowTemplate, gm.getItemGroup);
  frame();

  const float scale = Canvas::scaleFor(Screen::size());
  std::vector<Label*> labels;
  forEachObject([&](GameObject& o) {
    Canvas* canvas = o.getComponent<Canvas>();
    if (!canvas) return;
    for (GameObject* p = o.parent(); p; p = p->parent())
      if (p->getComponent<Canvas>()) return;  // laid out with the canvas it is in
    if (auto* rt = o.getComponent<RectTransform>()) rt->stretch();
    layOut(o, nullptr, canvas->size(), labels);
  });
  ASSERT_GT(labels.size(), 100u);

  const std::vector<Localization::Entry> entries = [&] {
    std::vector<Localization::Entry> mine;
    for (Localization::Entry& e : strings.entries())
      if (e.locale == locale) mine.push_back(std::move(e));
    return mine;
  }();
  ASSERT_GT(entries.size(), 100u);

  int checked = 0;
  std::set<std::string> shown;  // "table:key" of the entries some label shows
  for (Label* label : labels) {
    std::vector<std::pair<std::string, std::string>> texts;  // what, text
    if (!label->text.empty()) texts.emplace_back("its text", label->text);
    for (const Localization::Entry& e : entries) {
      if (label->mayShow(e.table, e.key)) {
        texts.emplace_back(e.table + ":" + e.key, e.text);
        shown.insert(e.table + ":" + e.key);
      } else if (!label->text.empty() && label->text.find(e.text) != std::string::npos) {
        shown.insert(e.table + ":" + e.key);
      }
    }
    for (const auto& [what, text] : texts) {
      ++checked;
      const std::string fault = check(*label, text, scale);
      EXPECT_TRUE(fault.empty()) << path(label->gameObject()) << ", " << what << " \"" << text << "\": " << fault;
    }
  }
  // The words drawn into the help pictures shrink to the picture's width: not below the floor.
  const std::vector<std::string> notes = booth::helpPictureNoteKeys();
  for (const Localization::Entry& e : entries) {
    if (e.table != "SystemStringTable" || std::find(notes.begin(), notes.end(), e.key) == notes.end()) continue;
    ++checked;
    shown.insert(e.table + ":" + e.key);
    EXPECT_GE(booth::PixelCanvas::fittedSize(e.text, booth::kHelpNoteSize, booth::kHelpNoteWidth),
              booth::kHelpNoteSize * 0.6f)
        << e.key << " \"" << e.text << "\" is too long for its help picture";
  }
  for (const Localization::Entry& e : entries) {
    if (shownOutsideTheGame(e)) continue;
    EXPECT_TRUE(shown.count(e.table + ":" + e.key))
        << e.table << ":" << e.key << " (\"" << e.text << "\") is shown by no label: name it in the Label::shows of "
        << "the label that shows it";
  }
  RecordProperty("texts_checked", checked);
  std::printf("[ %s %s ] %d texts laid out in %zu labels\n", locale, size.name, checked, labels.size());
}

// At the top level a price reads "Level MAX": the coin that stands beside a number goes.
TEST_F(BoothTest, APointCoinStandsOnlyBesideANumber) {
  prefs->setInt("PlayerPoint", kMostPoints);
  prefs->setInt("NormalGunLevel", 15);
  prefs->setInt("ShotGunLevel", 1);
  prefs->setInt("DoubleChanceLevel", 30);
  build();
  run(1.0f);
  for (const char* name : {"upgradeButton", "PushUpgradePanelWeaponButton0", "weaponUpgradePanelBackButton",
                           "PushUpgradePanelWeaponButton1", "weaponUpgradePanelBackButton", "shopButton"}) {
    object(name).getComponent<Button>()->click();
    run(0.1f);
  }
  auto coinOf = [&](const std::string& button) { return object(button).findChild("pointIcon"); };
  auto priceOf = [&](const std::string& label) { return object(label).getComponent<Label>()->text; };
  EXPECT_EQ(priceOf("weaponLvUpPointTexts0"), "Level MAX");
  EXPECT_FALSE(coinOf("LvUpButtons0")->activeSelf());
  EXPECT_NE(priceOf("weaponLvUpPointTexts1"), "Level MAX");
  EXPECT_TRUE(coinOf("LvUpButtons1")->activeSelf());
  EXPECT_FALSE(coinOf("levelUpButton_DoubleChance")->activeSelf());
  EXPECT_TRUE(coinOf("levelUpButton_TripleChance")->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(BothLanguagesThreeSizes, TextFit,
                         ::testing::Combine(::testing::ValuesIn(kLocales), ::testing::ValuesIn(kSizes)),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param)) + "_" + std::get<1>(param.param).name;
                         });

}  // namespace
}  // namespace shelf::test

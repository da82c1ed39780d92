// A goal in sight: the weapons and shop buttons carry a mark exactly while something behind them
// can be bought, the line under the menu names the next purchase once the player has won, and
// each shop upgrade says what it does.
#include <fmt/format.h>

#include "MenuFixture.h"
#include "game/data/GoodsData.h"

namespace shelf::test {
namespace {

class NextGoalTest : public MenuTest {
 protected:
  bool marked(const std::string& button) const { return shown(button + "Mark"); }
  /// The goal line as a reader sees it: the zero-width spaces that mark its preferred breaks
  /// are never drawn.
  std::string goal() const {
    std::string text = shown("nextGoal") ? textOf("nextGoalText") : "";
    for (size_t at; (at = text.find("\u200b")) != std::string::npos;) text.erase(at, 3);
    return text;
  }
  std::string labelIn(const std::string& parent, const std::string& name) const {
    for (Label* l : object(parent).getComponentsInChildren<Label>(true))
      if (l->gameObject().name() == name) return l->text;
    return "(no label " + name + ")";
  }
};

TEST_F(NextGoalTest, MarksAndTheGoalLineFollowThePointsAgainstTheCheapestPurchases) {
  // The shipped tables: the shotgun costs 600, a normal-gun level 770, the machine gun 900, the
  // cheapest shop level 1400.
  struct Case {
    int points, exp;
    const char* locale;
    bool weapons, shop;
    const char* goal;
    const char* guns = "0000";  // the mark on each gun of the weapons list
  };
  const Case cases[] = {
      {0, 0, "en", false, false, ""},  // before the first win: nothing to point at yet
      {12, 6, "en", false, false, "Next goal: Shotgun for 600 Pt, 588 Pt to go"},
      {12, 6, "ja", false, false, "次の目標：ショットガン（600Pt・あと588Pt）"},
      {599, 30, "en", false, false, "Next goal: Shotgun for 600 Pt, 1 Pt to go"},
      {600, 30, "en", true, false, "You can buy Shotgun now. Open Weapons!", "0100"},
      {800, 30, "en", true, false, "You can buy Normal Gun Lv2 now. Open Weapons!", "1100"},  // Lv2 costs 770
      {1400, 30, "en", true, true, "You can buy Normal Gun Lv2 now. Open Weapons!", "1110"},
      {1400, 30, "ja", true, true, "ふつうの銃 Lv2が買えます！「武器」を開こう", "1110"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} Pt, {} EXP, {}", c.points, c.exp, c.locale));
    scene.reset();
    prefs = PrefsStore::inMemory();
    PrefsStore::setCurrent(prefs.get());
    strings.setLocale(c.locale);
    start({{"PlayerPoint", c.points}, {"PlayerEXP", c.exp}});
    EXPECT_EQ(marked("upgradeButton"), c.weapons);
    EXPECT_EQ(marked("shopButton"), c.shop);
    EXPECT_EQ(goal(), c.goal);
    ASSERT_TRUE(tap("upgradeButton"));
    std::string guns;
    for (int w = 0; w < 4; ++w) guns += shown(fmt::format("weaponCanBuyMarks{}", w)) ? '1' : '0';
    EXPECT_EQ(guns, c.guns);
  }
}

TEST_F(NextGoalTest, AWinLightsTheGoalAndBuyingTakesTheMarkAway) {
  // The guns' next levels (1450, 2300 and 6900 Pt) all cost more than the cheapest shop level.
  start({{"PlayerPoint", 1390}, {"PlayerEXP", 40}, {"NormalGunLevel", 5}, {"ShotGunLevel", 1}, {"MachineGunLevel", 1}});
  ASSERT_FALSE(marked("shopButton"));
  // A win brings the points over the cheapest shop level.
  GameManager& gm = gameManager();
  for (GameObject* p : prizes()) {
    p->getComponent<GoodsData>()->isGet = true;
    GameManager::getGoods.push_back(handleOf(*p));
    break;
  }
  gm.startRoutine(gm.GetGoods());
  ASSERT_TRUE(runUntil(5.0f, [&] { return prefs->getInt("PlayerPoint", 0) > 1390; }));
  run(0.5f);
  const int points = prefs->getInt("PlayerPoint", 0);
  EXPECT_TRUE(marked("shopButton")) << points << " Pt";
  EXPECT_EQ(goal().rfind("You can buy", 0), 0u) << goal();

  ASSERT_TRUE(tap("shopButton"));
  EXPECT_EQ(captionOf("levelUpButton_GoodsSpawnTimeReduction"), "1400Pt");
  ASSERT_TRUE(tap("levelUpButton_GoodsSpawnTimeReduction"));
  ASSERT_TRUE(tap("PushShopPanelCloseButton"));
  EXPECT_EQ(prefs->getInt("PlayerPoint", 0), points - 1400);
  EXPECT_FALSE(marked("shopButton")) << "nothing left the points can buy";
  EXPECT_NE(goal().find("to go"), std::string::npos) << goal();
}

TEST_F(NextGoalTest, EachShopUpgradeSaysWhatItDoesInBothLanguages) {
  for (const char* locale : {"en", "ja"}) {
    SCOPED_TRACE(locale);
    scene.reset();
    strings.setLocale(locale);
    start();
    ASSERT_TRUE(tap("shopButton"));
    for (const char* key : {"GoodsSpawnTimeReduction", "DoubleChance", "TripleChance"}) {
      const std::string shown = labelIn(fmt::format("shopRow_{}", key), "upgradeInfo");
      EXPECT_EQ(shown, strings.get("SystemStringTable", fmt::format("Shop-{}-Info", key)));
      EXPECT_FALSE(shown.empty());
    }
  }
}

}  // namespace
}  // namespace shelf::test

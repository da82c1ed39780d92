// The weapon upgrade panel through the real booth: the list, the lock cover, the pages, and
// buying, levelling and equipping with the shipped weapon tables.
#include <fmt/format.h>

#include "MenuFixture.h"
#include "content/booth/BoothAssets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiHitTest.h"
#include "engine/ui/UiSystem.h"
#include "game/stamina/StaminaManager.h"

namespace shelf::test {
namespace {

TEST_F(MenuTest, AFreshPlayerSeesTheNormalGunEquippedAndTheShotgunForSale) {
  // Nothing is stored, so the values below are the defaults: the normal gun owned at level 1 and
  // the other three weapons at level 0.
  start();
  ASSERT_TRUE(tap("upgradeButton"));
  EXPECT_TRUE(shown("upgradePanel"));
  EXPECT_TRUE(shown("weaponSelectScrollView"));
  EXPECT_TRUE(shown("upgradePanelCloseButton"));
  EXPECT_FALSE(shown("weaponUpgradePanelBackButton"));
  const char* levels[] = {"1", "0", "0", "0"};
  for (int w = 0; w < 4; ++w) {
    EXPECT_EQ(textOf(fmt::format("WeaponLvTextsInSelectScrollView{}", w)), levels[w]);
    // Exactly one mark may show, and with nothing stored it belongs to weapon 0.
    EXPECT_EQ(shown(fmt::format("weaponEquippedMarks{}", w)), w == 0) << w;
    EXPECT_FALSE(shown(fmt::format("weaponUpgradePanels{}", w)));
  }
  EXPECT_EQ(textOf("playerPointInUpgradePanel"), "0");
  EXPECT_TRUE(shown("shotmachineGunUnLockedButton"));
  EXPECT_EQ(probe().count("SE_OpenUpgradePanel"), 1);

  ASSERT_TRUE(tap("PushUpgradePanelWeaponButton0"));
  // A weapon's page takes the place of the list, and the back button takes the place of the close
  // button, so the panel can be closed only from the list.
  EXPECT_FALSE(shown("weaponSelectScrollView"));
  EXPECT_FALSE(shown("upgradePanelCloseButton"));
  EXPECT_TRUE(shown("weaponUpgradePanelBackButton"));
  EXPECT_TRUE(shown("weaponUpgradePanels0"));
  EXPECT_EQ(textOf("weaponLvTextsInWeaponUpgradePanel0"), "1");
  EXPECT_EQ(textOf("weaponPowerTexts0"), "50");
  EXPECT_EQ(textOf("weaponNumberOfShotTexts0"), "1");
  EXPECT_EQ(textOf("weaponLvUpPointTexts0"), "770");
  EXPECT_TRUE(shown("equipButtons0"));
  // For the weapon in use the equip button stays visible but cannot be pressed, and its caption
  // says why.
  EXPECT_FALSE(buttonOf("equipButtons0").interactable());
  EXPECT_EQ(captionOf("equipButtons0"), "Equipped");
  EXPECT_FALSE(shown("purchaseButtons0"));
  EXPECT_EQ(log.count("ふつうの銃 強化画面を開きます"), 1);
  EXPECT_EQ(log.count("ふつうの銃 現在のレベルは1"), 1);

  // The weapon buttons live in the list, which is hidden while a page is open, so another weapon
  // can be reached only by going back first.
  ASSERT_TRUE(tap("weaponUpgradePanelBackButton"));
  ASSERT_TRUE(tap("PushUpgradePanelWeaponButton1"));
  EXPECT_EQ(textOf("purchaseButtonPointText1"), "600");
  // At level 0 the page offers the purchase alone; levelling up and equipping appear once the
  // weapon is owned.
  EXPECT_TRUE(shown("purchaseButtons1"));
  EXPECT_FALSE(shown("LvUpButtons1"));
  EXPECT_FALSE(shown("equipButtons1"));
  EXPECT_EQ(textOf("weaponNumberOfShotTexts1"), "3");
  EXPECT_EQ(log.count("ショットガン 現在のレベルは0"), 1);
}

// Each weapon's page at level 3 (the normal gun at 2) reads that level's row of its own table:
// power = speed × 100 + weight × 1000, the shots of one trigger pull (the shot-machine gun's
// volleys times their shots), and the row's price of the next level.
struct PageCase {
  // The index that ends the names of the weapon's button, page and texts.
  int weapon;
  const char* key;
  int level;
  // Texts as the page prints them, so the number format is checked along with the value.
  const char* power;
  const char* shots;
  const char* price;
};

const PageCase kPages[] = {
    {0, "NormalGunLevel", 2, "59", "1", "920"},
    {1, "ShotGunLevel", 3, "52", "5", "5550"},
    {2, "MachineGunLevel", 3, "62", "7", "10100"},
    {3, "ShotMachineGunLevel", 3, "87", "12", "4660260"},  // 3 shots × 4 volleys
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.key; }

class WeaponPage : public MenuTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(WeaponPage, ShowsItsOwnRowsPowerShotsAndPrice) {
  const PageCase& c = GetParam();
  // The shotgun and the machine gun at their highest level lift the shot-machine gun's cover.
  prefs->setInt("ShotGunLevel", 10);
  prefs->setInt("MachineGunLevel", 10);
  // Must come after the two lines above: for the shotgun and machine gun rows it overwrites the 10
  // with the row's own level. Their pages open even though the cover is then still on.
  prefs->setInt(c.key, c.level);
  start();
  ASSERT_TRUE(tap("upgradeButton"));
  // For weapon 3 this tap gets through only because the cover is gone.
  ASSERT_TRUE(tap(fmt::format("PushUpgradePanelWeaponButton{}", c.weapon)));
  ASSERT_TRUE(shown(fmt::format("weaponUpgradePanels{}", c.weapon)));
  EXPECT_EQ(textOf(fmt::format("weaponLvTextsInWeaponUpgradePanel{}", c.weapon)), std::to_string(c.level));
  EXPECT_EQ(textOf(fmt::format("weaponPowerTexts{}", c.weapon)), c.power);
  EXPECT_EQ(textOf(fmt::format("weaponNumberOfShotTexts{}", c.weapon)), c.shots);
  EXPECT_EQ(textOf(fmt::format("weaponLvUpPointTexts{}", c.weapon)), c.price);
}

INSTANTIATE_TEST_SUITE_P(Weapons, WeaponPage, ::testing::ValuesIn(kPages),
                         [](const auto& row) { return std::string(row.param.key); });

TEST_F(MenuTest, TheLockCoverTakesTheTapsMeantForTheShotMachineGun) {
  start();
  tap("upgradeButton");
  // Positions are read straight from the rectangles below, so the layout has to be worked out
  // first.
  scene->system<UiSystem>().layout();
  const float scale = Canvas::scaleFor(Screen::size());
  // The centre is in canvas units while the hit test takes screen positions, hence the scale for
  // the current screen size.
  const Vec2 at = object("PushUpgradePanelWeaponButton3").getComponent<RectTransform>()->canvasCenter() * scale;
  const std::vector<GameObject*> hits = uiRaycastAll(*scene, at);
  ASSERT_FALSE(hits.empty());
  // The front hit is the one that would take the tap. It may be the cover itself or something
  // drawn inside it; either way the weapon's button lies behind.
  EXPECT_TRUE(hits.front()->isChildOf(object("shotmachineGunUnLockedButton")) ||
              hits.front() == &object("shotmachineGunUnLockedButton"))
      << hits.front()->path();
  // Set after the start, so the sound has to use the volume stored at the moment of the tap.
  prefs->setFloat("SEVolume", 0.5f);
  ASSERT_TRUE(tap("shotmachineGunUnLockedButton"));
  ASSERT_EQ(probe().count("SE_Unlocked"), 1);
  EXPECT_EQ(probe().playsOf("SE_Unlocked")[0].source, "SEManager");
  EXPECT_FLOAT_EQ(probe().playsOf("SE_Unlocked")[0].volume, 1.0f);  // the volume doubled
  // The tap ends at the cover: it plays the locked sound and opens no page.
  EXPECT_FALSE(shown("weaponUpgradePanels3"));
}

struct LockCase {
  int shotGunLevel, machineGunLevel;
  bool covered;
};

class LockCover : public MenuTest, public ::testing::WithParamInterface<LockCase> {};

// The 10 and 9 rows, in both orders, show that one maxed weapon is not enough, whichever of the
// two it is.
TEST_P(LockCover, GoesOnlyWhenTheShotgunAndTheMachineGunAreBothMaxed) {
  start({{"ShotGunLevel", GetParam().shotGunLevel}, {"MachineGunLevel", GetParam().machineGunLevel}});
  tap("upgradeButton");
  EXPECT_EQ(shown("shotmachineGunUnLockedButton"), GetParam().covered);
}

// Both tables top out at level 10 (row 11 closes them).
INSTANTIATE_TEST_SUITE_P(Levels, LockCover,
                         ::testing::Values(LockCase{0, 0, true}, LockCase{10, 9, true}, LockCase{9, 10, true},
                                           LockCase{10, 10, false}));

struct PriceCase {
  // The button under test; its name also decides which panel the test opens.
  const char* what;
  int points;
  bool pressable;
};

class PointsAgainstACost : public MenuTest, public ::testing::WithParamInterface<PriceCase> {};

// Shotgun price 600 (row 0), normal gun level 1 → 2 costs 770 (row 1), double chance 0 → 1 costs 1950.
TEST_P(PointsAgainstACost, EnoughWhenEqualNotOneLess) {
  // Each cost is tried with exactly that many points and with one fewer, for example 600 and 599,
  // to catch a comparison that is off by one.
  start({{"PlayerPoint", GetParam().points}});
  const std::string what = GetParam().what;
  // The upgrade button is in the shop, the purchase button on the shotgun's page, and the
  // remaining case, the level-up button, on the normal gun's page.
  if (what == "levelUpButton_DoubleChance") {
    tap("shopButton");
  } else {
    tap("upgradeButton");
    tap(what == "purchaseButtons1" ? "PushUpgradePanelWeaponButton1" : "PushUpgradePanelWeaponButton0");
  }
  // The results of the taps above are not checked, so this is what catches a panel that failed to
  // open.
  ASSERT_TRUE(shown(what));
  EXPECT_EQ(buttonOf(what).interactable(), GetParam().pressable);
}

INSTANTIATE_TEST_SUITE_P(Costs, PointsAgainstACost,
                         ::testing::Values(PriceCase{"purchaseButtons1", 600, true},
                                           PriceCase{"purchaseButtons1", 599, false},
                                           PriceCase{"LvUpButtons0", 770, true}, PriceCase{"LvUpButtons0", 769, false},
                                           PriceCase{"levelUpButton_DoubleChance", 1950, true},
                                           PriceCase{"levelUpButton_DoubleChance", 1949, false}),
                         [](const auto& row) { return fmt::format("{}_{}", row.param.what, row.param.points); });

// Weapons look one row ahead, the shop at the level's own row: the shipped tables are authored so.
struct MaxCase {
  const char* key;
  int level;
  const char* page;  ///< weapon page to open, or null for the shop
  // Null when the price is the button's own caption, as in the shop; weapon pages have a separate
  // label for it.
  const char* costLabel;
  const char* button;
  const char* shows;
  bool pressable;
};

class LevelMax : public MenuTest, public ::testing::WithParamInterface<MaxCase> {};

TEST_P(LevelMax, FollowsEachTableFamilysRule) {
  const MaxCase& c = GetParam();
  // A million points cover the dearest price in the table below, 356500, so a button that cannot
  // be pressed is due to the level and not to a lack of points.
  start({{c.key, c.level}, {"PlayerPoint", 1000000}});
  if (c.page) {
    tap("upgradeButton");
    ASSERT_TRUE(tap(c.page));
  } else {
    tap("shopButton");
  }
  // At the top level the same text that held the price reads Level MAX.
  EXPECT_EQ(c.costLabel ? textOf(c.costLabel) : captionOf(c.button), c.shows);
  EXPECT_EQ(buttonOf(c.button).interactable(), c.pressable);
}

// Each top level that has a partner row is paired with the level just below it, which must still
// sell. Names come out as ShotGunLevel_10.
INSTANTIATE_TEST_SUITE_P(
    Tables, LevelMax,
    ::testing::Values(
        // Shotgun: row 10 still prices 43200, but row 11 is the closing row, so level 10 is the top.
        MaxCase{"ShotGunLevel", 10, "PushUpgradePanelWeaponButton1", "weaponLvUpPointTexts1", "LvUpButtons1",
                "Level MAX", false},
        MaxCase{"ShotGunLevel", 9, "PushUpgradePanelWeaponButton1", "weaponLvUpPointTexts1", "LvUpButtons1", "31600",
                true},
        MaxCase{"NormalGunLevel", 15, "PushUpgradePanelWeaponButton0", "weaponLvUpPointTexts0", "LvUpButtons0",
                "Level MAX", false},
        // Double chance: row 30 itself has 0, row 29 still sells.
        MaxCase{"DoubleChanceLevel", 30, nullptr, nullptr, "levelUpButton_DoubleChance", "Level MAX", false},
        MaxCase{"DoubleChanceLevel", 29, nullptr, nullptr, "levelUpButton_DoubleChance", "356500Pt", true}),
    [](const auto& row) { return fmt::format("{}_{}", row.param.key, row.param.level); });

TEST_F(MenuTest, BuyingTheShotgunLeavesTheNormalGunEquippedUntilEquipMovesIt) {
  start({{"PlayerPoint", 1000}});
  tap("upgradeButton");
  tap("PushUpgradePanelWeaponButton1");
  ASSERT_TRUE(tap("purchaseButtons1"));
  EXPECT_EQ(prefs->getInt("ShotGunLevel", 0), 1);
  // 1000 - 600 = 400.
  EXPECT_EQ(prefs->getInt("PlayerPoint", 0), 400);
  EXPECT_EQ(gameManager().playerPoint, 400);
  EXPECT_FALSE(prefs->hasPending()) << "a purchase is saved at once";
  EXPECT_EQ(saveFile.unsaved(*prefs), "");
  // 0 is the normal gun's mode: buying a weapon does not equip it.
  EXPECT_EQ(prefs->getInt("ShotMode", 0), 0);
  EXPECT_EQ(textOf("pointText"), "400") << "the HUD follows a purchase";
  EXPECT_FALSE(shown("purchaseButtons1"));
  EXPECT_TRUE(shown("LvUpButtons1"));
  // The price of the step from level 1 to 2. The 400 points left do not cover it, yet the button
  // is shown all the same.
  EXPECT_EQ(textOf("weaponLvUpPointTexts1"), "1100");
  EXPECT_TRUE(pressable("equipButtons1"));
  EXPECT_EQ(captionOf("equipButtons1"), "Equip");
  EXPECT_EQ(probe().count("SE_Upgrade"), 1);

  // One bullet left and a shotgun that costs two (the shipped one costs one at its first
  // levels): equipping it takes the gun button away.
  object("BoothAssets").getComponent<booth::BoothAssets>()->tables.shotGunStatus.sheets[0].list[1].NumberOfDecrease = 2;
  // One bullet against a cost of two. It is set after the start and before equipping, because
  // equipping is what checks the gun button again.
  StaminaManager::amountOfCurrentStamina = 1;
  ASSERT_TRUE(tap("equipButtons1"));
  // Equipping stores the shotgun's mode and saves it at once, as a purchase does.
  EXPECT_EQ(prefs->getInt("ShotMode", 0), 1);
  EXPECT_FALSE(prefs->hasPending());
  EXPECT_EQ(saveFile.unsaved(*prefs), "");
  EXPECT_FALSE(buttonOf("equipButtons1").interactable());
  EXPECT_EQ(captionOf("equipButtons1"), "Equipped");
  EXPECT_FLOAT_EQ(probe().playsOf("SE_ChangeGun").at(0).volume, 1.1f);
  // With too few bullets for one shot, the gun button locks and the ad button is offered instead.
  EXPECT_FALSE(buttonOf("bulletButton").interactable());
  EXPECT_TRUE(object("showAdButton").activeSelf());
  // The list is hidden behind the page, so shown would be false here whatever the mark's state;
  // activeSelf reads the mark's own flag.
  EXPECT_TRUE(object("weaponEquippedMarks0").activeSelf()) << "the list mark moves when the list is shown again";

  // Showing the list again is what redraws the marks and levels from the stored values.
  ASSERT_TRUE(tap("weaponUpgradePanelBackButton"));
  EXPECT_FALSE(shown("weaponEquippedMarks0"));
  EXPECT_TRUE(shown("weaponEquippedMarks1"));
  EXPECT_EQ(textOf("WeaponLvTextsInSelectScrollView1"), "1");
  EXPECT_EQ(textOf("currentWeaponName"), "Normal Gun") << "the HUD changes when the panel closes";
  // Closing is the step that brings the weapon's name and its bullet cost on the HUD up to date,
  // so both are checked only after it.
  ASSERT_TRUE(tap("upgradePanelCloseButton"));
  EXPECT_FALSE(shown("upgradePanel"));
  EXPECT_EQ(textOf("currentWeaponName"), "Shotgun");
  EXPECT_EQ(textOf("currentNumberOfDecrease"), "2");
  EXPECT_FLOAT_EQ(probe().playsOf("SE_CloseUpgradePanel").back().volume, 0.6f);
}

TEST_F(MenuTest, APowerThatIsNotWholePrintsSevenDigits) {
  start();
  // A designer's table: a third of an impulse. 1/3 × 100 + 20 is 53.333336 in single precision.
  auto& row = object("BoothAssets").getComponent<booth::BoothAssets>()->tables.normalGunStatus.sheets[0].list[1];
  // The table is changed after the start but before the page opens, which works because the page
  // reads its row when it is opened.
  row.BulletSpeed = 1.0f / 3.0f;
  row.BulletWeight = 0.02f;
  tap("upgradeButton");
  tap("PushUpgradePanelWeaponButton0");
  // 53.333336 rounded to seven significant digits is 53.33334; printing it in full, or with fewer
  // digits, would fail here.
  EXPECT_EQ(textOf("weaponPowerTexts0"), "53.33334");
}

TEST_F(MenuTest, AShotgunLevelUpFromThreeSpendsItsCostAndLogsIt) {
  // 800 points would not cover the shipped price of this step, 5550, so the purchase relies on the
  // changed row below.
  start({{"ShotGunLevel", 3}, {"PlayerPoint", 800}});
  // A designer's table where level 3 → 4 costs 500.
  object("BoothAssets").getComponent<booth::BoothAssets>()->tables.shotGunStatus.sheets[0].list[3].NextLevelPoint = 500;
  tap("upgradeButton");
  tap("PushUpgradePanelWeaponButton1");
  EXPECT_EQ(textOf("weaponLvUpPointTexts1"), "500");
  ASSERT_TRUE(tap("LvUpButtons1"));
  // The log names the level reached, 4, and the cost of the row just left, 500, not the price of
  // the next step.
  EXPECT_EQ(log.count("ショットガン 4 へレベルアップしました 消費ポイントは500です"), 1);
  // 800 - 500 = 300.
  EXPECT_EQ(prefs->getInt("PlayerPoint", 0), 300);
  EXPECT_EQ(prefs->getInt("ShotGunLevel", 0), 4);
  EXPECT_FALSE(prefs->hasPending());
  EXPECT_EQ(saveFile.unsaved(*prefs), "");
  EXPECT_EQ(textOf("weaponLvTextsInWeaponUpgradePanel1"), "4");
  // Row 4 is untouched, so the next price is the shipped one.
  EXPECT_EQ(textOf("weaponLvUpPointTexts1"), "7000");
  EXPECT_FALSE(buttonOf("LvUpButtons1").interactable()) << "300 points do not cover 7000";
  EXPECT_EQ(textOf("pointText"), "300");
  // Opening the page at level 3 logs a 3, so a single line with 4 can come only from the redraw
  // after the purchase.
  EXPECT_EQ(log.count("ショットガン 現在のレベルは4"), 1) << "the page was redrawn";
}

}  // namespace
}  // namespace shelf::test

// The shop and the collection through the real booth.
#include <fmt/format.h>

#include "MenuFixture.h"
#include "engine/ui/Image.h"
#include "game/data/GoodsData.h"

namespace shelf::test {
namespace {

TEST_F(MenuTest, TheShopSellsLevelsAndTheHudCatchesUpWhenItCloses) {
  start({{"PlayerPoint", 10000}});
  ASSERT_TRUE(tap("shopButton"));
  EXPECT_TRUE(shown("shopPanel"));
  EXPECT_EQ(textOf("playerPointInShopPanel"), "10000");
  // The prices of level 0, the level of a player with no shop keys stored.
  const std::pair<const char*, const char*> fresh[] = {
      {"GoodsSpawnTimeReduction", "1400Pt"}, {"DoubleChance", "1950Pt"}, {"TripleChance", "2950Pt"}};
  for (const auto& [key, price] : fresh) {
    EXPECT_EQ(textOf(fmt::format("levelText_{}", key)), "Lv0");
    EXPECT_EQ(captionOf(fmt::format("levelUpButton_{}", key)), price);
  }

  ASSERT_TRUE(tap("levelUpButton_DoubleChance"));
  // One tap changes the level, the points, the save, the memory and the shop's own texts together:
  // 10000 - 1950 = 8050.
  EXPECT_EQ(prefs->getInt("DoubleChanceLevel", 0), 1);
  EXPECT_EQ(prefs->getInt("PlayerPoint", 0), 8050);
  EXPECT_FALSE(prefs->hasPending());
  EXPECT_EQ(saveFile.unsaved(*prefs), "");
  EXPECT_EQ(gameManager().playerPoint, 8050) << "the in-memory points never lag";
  EXPECT_EQ(textOf("playerPointInShopPanel"), "8050");
  EXPECT_EQ(textOf("levelText_DoubleChance"), "Lv1");
  // The caption moves on to the price of the level after the one just bought.
  EXPECT_EQ(captionOf("levelUpButton_DoubleChance"), "2200Pt");
  EXPECT_EQ(textOf("pointText"), "10000") << "the HUD keeps the old total while the shop is open";
  EXPECT_FLOAT_EQ(probe().playsOf("SE_Upgrade").at(0).volume, 0.8f);

  ASSERT_TRUE(tap("PushShopPanelCloseButton"));
  EXPECT_FALSE(shown("shopPanel"));
  EXPECT_EQ(textOf("pointText"), "8050");
  EXPECT_FLOAT_EQ(probe().playsOf("SE_CloseUpgradePanel").at(0).volume, 0.6f);
}

// Each upgrade from level 2: its price comes from its own table's row, the purchase raises its
// own key and no other, and the saved points and its next price follow.
struct UpgradeCase {
  const char* name;  // as in levelUpButton_<name>, levelText_<name> and the key <name>Level
  // The prices shown at level 2, before the purchase, and at level 3, after it.
  int price, nextPrice;
};

const UpgradeCase kUpgrades[] = {
    {"GoodsSpawnTimeReduction", 1850, 2100},
    {"DoubleChance", 2400, 2950},
    {"TripleChance", 4650, 5750},
};

// GoogleTest finds this by its name and argument type and prints the row's name in failure
// messages; without it, the raw bytes of the struct would appear.
void PrintTo(const UpgradeCase& c, std::ostream* os) { *os << c.name; }

class ShopUpgrade : public MenuTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(ShopUpgrade, BuysItsOwnLevelAtItsOwnTablesPrice) {
  const UpgradeCase& c = GetParam();
  // All three start at the same level, so a purchase that raised a neighbour's key would show as a
  // 3 in the wrong place.
  start({{"PlayerPoint", 10000},
         {"GoodsSpawnTimeReductionLevel", 2},
         {"DoubleChanceLevel", 2},
         {"TripleChanceLevel", 2}});
  ASSERT_TRUE(tap("shopButton"));
  EXPECT_EQ(captionOf(fmt::format("levelUpButton_{}", c.name)), fmt::format("{}Pt", c.price));

  ASSERT_TRUE(tap(fmt::format("levelUpButton_{}", c.name)));
  for (const UpgradeCase& other : kUpgrades) {
    const std::string key = fmt::format("{}Level", other.name);
    // This compares pointers, not text. It holds because the parameter is a copy of a kUpgrades
    // row and carries the same name pointer; names built separately would need a string
    // comparison.
    EXPECT_EQ(saveFile.savedInt(key, -1), other.name == c.name ? 3 : 2) << key;
  }
  // For the spawn time row, 10000 - 1850 = 8150. The value is read from the save file, so the
  // purchase must already be written out.
  EXPECT_EQ(saveFile.savedInt("PlayerPoint", -1), 10000 - c.price);
  EXPECT_EQ(textOf(fmt::format("levelText_{}", c.name)), "Lv3");
  EXPECT_EQ(captionOf(fmt::format("levelUpButton_{}", c.name)), fmt::format("{}Pt", c.nextPrice));
  EXPECT_EQ(textOf("playerPointInShopPanel"), std::to_string(10000 - c.price));
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Shop, ShopUpgrade, ::testing::ValuesIn(kUpgrades),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MenuTest, TheCollectionShowsOnlyPrizesWonAtLeastOnce) {
  // Three kinds of count: 1 is won, while a stored 0 and a negative number both count as not won.
  // The other prizes have no key at all.
  start({{"NumberOfGoodsWon5", 1}, {"NumberOfGoodsWon7", 0}, {"NumberOfGoodsWon8", -3}});
  ASSERT_TRUE(tap("collectionButton"));
  EXPECT_TRUE(shown("collectionPanel"));
  const GameManager& gm = gameManager();
  // Stops here if the grid has another size, as the loop and the lookups of entry 5 rely on these
  // indexes.
  ASSERT_EQ(gm.goodsButtons.size(), 24u);
  for (int i = 0; i < 24; ++i) {
    GameObject& entry = object(fmt::format("goodsButtons{}", i));
    // The picture is the second Image found under the entry, so adding another Image ahead of it
    // in the entry would shift this index.
    const Image* picture = entry.getComponentsInChildren<Image>(true).at(1);
    // The one prize that was won is checked on its own after the loop.
    if (i == 5) continue;
    EXPECT_EQ(captionOf(entry.name()), "???") << i;
    EXPECT_EQ(picture->texture, gm.questionMark) << i;
    EXPECT_FALSE(buttonOf(entry.name()).interactable()) << i;
  }
  // The expected picture comes from the prize's own template, so replacing the artwork does not
  // break the test.
  const GoodsData& juice = *gm.goodsTemplates[5]->prototype().getComponent<GoodsData>();
  EXPECT_EQ(captionOf("goodsButtons5"), "Can of Juice");
  EXPECT_EQ(object("goodsButtons5").getComponentsInChildren<Image>(true).at(1)->texture, juice.GOODSIMAGE);

  ASSERT_TRUE(tap("goodsButtons5"));
  EXPECT_TRUE(shown("GoodsInfoPanel"));
  EXPECT_EQ(textOf("goodsInfoTotalValueText"), "1");
  EXPECT_EQ(textOf("goodsInfoGetExpValueText"), "13");
  EXPECT_EQ(textOf("goodsInfoGetPointValueText"), "26");
  EXPECT_EQ(textOf("goodsInfoName"), "Can of Juice");
  EXPECT_EQ(object("goodsInfoImage").getComponent<Image>()->texture, juice.GOODSIMAGE);
  // One for opening the collection and one for the prize's page; the two closings below are
  // counted the same way.
  EXPECT_EQ(probe().count("SE_OpenUpgradePanel"), 2);

  ASSERT_TRUE(tap("PushGoodsInfoCloseButton"));
  EXPECT_FALSE(shown("GoodsInfoPanel"));
  EXPECT_TRUE(shown("collectionPanel")) << "back to the grid";
  ASSERT_TRUE(tap("PushCloseCollectionButton"));
  EXPECT_FALSE(shown("collectionPanel"));
  EXPECT_EQ(probe().count("SE_CloseUpgradePanel"), 2);
}

}  // namespace
}  // namespace shelf::test

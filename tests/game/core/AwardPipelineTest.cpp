// The award of one won prize: EXP and points, repeat-win bonus, chances, boost, messages,
// sounds, the new-prize panel or a recent-prize row, and the order of several awards.
#include "AwardFixture.h"

#include "engine/data/TempDir.h"

#include <tuple>
#include <vector>

#include "game/stamina/RewardAdManager.h"

namespace shelf::test {
namespace {

struct AwardCase {
  // Also serves as the suffix of the generated test, so it must be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  int goodsNumber;
  int wonBefore;
  bool boosting;
  float tripleRoll, doubleRoll;  // probabilities at shop level 0: triple 1 %, double 5 %
  // The repeat-win bonus is kept apart from the plain gain, and all four figures already include
  // the boost and the chance multiplier.
  int exp, bonusExp, points, bonusPoints;
  const char* badge;  // "" when no badge shows
  const char* sound;
  float soundFactor;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// AwardCase. A failing case then prints its name instead of raw bytes.
void PrintTo(const AwardCase& c, std::ostream* os) { *os << c.name; }

class AwardValues : public AwardFixture, public ::testing::WithParamInterface<AwardCase> {};

TEST_P(AwardValues, PaysEXPAndPointsWithBonusChanceAndBoost) {
  const AwardCase& c = GetParam();
  prefs->setInt(PlayerRecord::goodsWonKey(c.goodsNumber), c.wonBefore);
  prefs->setFloat("SEVolume", 0.5f);
  RewardAdManager::isBoosting = c.boosting;
  build();
  rolls(c.tripleRoll, c.doubleRoll);
  landPrize(c.goodsNumber);

  EXPECT_EQ(gm->getEXP, c.exp);
  EXPECT_EQ(gm->getBonusEXP, c.bonusExp);
  EXPECT_EQ(gm->getPoint, c.points);
  EXPECT_EQ(gm->getBonusPoint, c.bonusPoints);
  EXPECT_EQ(activeText(gm->getPointMessageGroup, pointLabels),
            fmt::format("{}{}\nGET!", c.points, loc.get("SystemStringTable", "Point")));
  EXPECT_EQ(activeSlots(gm->chanceTextGroups), std::string(c.badge).empty() ? 0 : 1);
  if (*c.badge) {
    EXPECT_EQ(activeText(gm->chanceTextGroups, gm->chanceRateTexts), c.badge);
  }
  ASSERT_EQ(probe().count(c.sound), 1);
  EXPECT_FLOAT_EQ(probe().playsOf(c.sound)[0].volume, 0.5f * c.soundFactor);
  // A first win opens the new-prize panel, a repeat win adds a row instead.
  EXPECT_EQ(gm->getItemPanel->activeSelf(), c.wonBefore == 0);
  EXPECT_EQ(gm->getItemGroup->children().size(), c.wonBefore == 0 ? 0u : 1u);

  run(0.45f);
  EXPECT_EQ(prefs->getInt("PlayerPoint", -1), c.points + c.bonusPoints);
  EXPECT_EQ(prefs->getInt(PlayerRecord::goodsWonKey(c.goodsNumber), -1), c.wonBefore + 1);
  // Saved with the points, not only waiting in the store: the next start finds both.
  EXPECT_EQ(saveFile.savedInt("PlayerPoint", -1), c.points + c.bonusPoints);
  EXPECT_EQ(saveFile.savedInt(PlayerRecord::goodsWonKey(c.goodsNumber), -1), c.wonBefore + 1);
  EXPECT_EQ(activeSlots(gm->getBonusPointMessageGroup), c.bonusPoints > 0 ? 1 : 0);
  if (c.bonusPoints > 0) {
    EXPECT_EQ(activeText(gm->getBonusPointMessageGroup, bonusLabels),
              fmt::format("{}\n{}Pt\nGET!", loc.get("SystemStringTable", "Bonus"), c.bonusPoints));
  }
  run(1.6f);
  EXPECT_EQ(activeSlots(gm->getPointMessageGroup), 0) << "messages go after 1.9 s";
  EXPECT_EQ(activeSlots(gm->getBonusPointMessageGroup), 0);
}

// Every full 50 earlier wins add a step, and the steps are summed: 49 wins give no bonus, 100 give
// (1 + 2) × 10 = 30 EXP. A chance hits when its roll is below the percentage, so 4.9 hits the 5 %
// double and 5.0 misses. When both rolls hit, the triple alone counts: 10 × 3 = 30 EXP, not 60.
INSTANTIATE_TEST_SUITE_P(
    Cases, AwardValues,
    ::testing::Values(
        AwardCase{"FirstWin", 0, 0, false, 50, 50, 10, 0, 20, 0, "", "SE_GetGoods", 0.8f},
        AwardCase{"Won49", 0, 49, false, 50, 50, 10, 0, 20, 0, "", "SE_GetGoods", 0.8f},
        AwardCase{"Won50", 0, 50, false, 50, 50, 10, 10, 20, 20, "", "SE_GetGoods", 0.8f},
        AwardCase{"Won100", 0, 100, false, 50, 50, 10, 30, 20, 60, "", "SE_GetGoods", 0.8f},
        AwardCase{"Boost", 0, 0, true, 50, 50, 20, 0, 40, 0, "", "SE_GetGoods", 0.8f},
        AwardCase{"TripleWhateverDouble", 0, 50, false, 0.5f, 0.0f, 30, 30, 60, 60, "3", "SE_TripleChance", 0.6f},
        AwardCase{"Double", 0, 0, false, 50, 4.9f, 20, 0, 40, 0, "2", "SE_DoubleChance", 0.9f},
        AwardCase{"RollEqualToChanceMisses", 0, 0, false, 1.0f, 5.0f, 10, 0, 20, 0, "", "SE_GetGoods", 0.8f},
        // 100000 × (1 + … + 10) passes both caps; the triple multiplies the capped bonus.
        AwardCase{"CappedBonusThenTriple", 1, 500, false, 0.0f, 50, 300000, 3000000, 600000, 6000000, "3",
                  "SE_TripleChance", 0.6f}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AwardFixture, PrizesLandingTogetherAreAwardedInOrderFourTenthsApart) {
  build();
  LogCapture log;
  rolls(50, 50);
  rolls(50, 50);
  GameObject& first = landPrize(0);
  GameObject& second = landPrize(2);
  const Handle<GameObject> firstHandle = handleOf(first), secondHandle = handleOf(second);
  step();
  EXPECT_FALSE(firstHandle.get()) << "the first award destroys its prize at once";
  EXPECT_TRUE(secondHandle.get()) << "the second waits its turn";
  EXPECT_EQ(gm->getEXP, 10);
  run(0.4f);
  EXPECT_FALSE(secondHandle.get());
  EXPECT_EQ(gm->getEXP, 7);
  EXPECT_EQ(log.count("続けて表示します"), 1);
  EXPECT_EQ(log.count("パネルを表示します"), 2) << "the second landing's own routine ends at once, unlogged";
  run(0.5f);
  EXPECT_EQ(prefs->getInt("PlayerPoint", 0), 34);
  EXPECT_EQ(saveFile.unsaved(*prefs), "") << "both awards are saved";
  EXPECT_FALSE(GameManager::isGetGoodsProcessing);
}

// What another process finds in the file while the award's messages still run: the state a
// kill at that moment leaves.
TEST_F(AwardFixture, TheWholeAwardIsOnDiskAtOnceWhileThePointsShowAfterTheirWait) {
  test::TempDir dir;
  std::unique_ptr<PrefsStore> file = PrefsStore::open(dir.path());
  file->setInt("PlayerPoint", 100);
  file->setInt("PlayerEXP", 5);
  ASSERT_TRUE(file->save());
  ASSERT_TRUE(file->flush());
  PrefsStore::setCurrent(file.get());
  build();
  EXPECT_EQ(gm->pointText->text, "100");
  // What the file holds after each commit: a kill right after any of them leaves that.
  std::vector<std::tuple<int, int, int>> commits;
  PrefsStore::setSavedHook([&] {
    std::unique_ptr<PrefsStore> disk = PrefsStore::open(dir.path());
    commits.emplace_back(disk->getInt("PlayerEXP", -1), disk->getInt("PlayerPoint", -1),
                         disk->getInt(PlayerRecord::goodsWonKey(0), 0));
  });
  rolls(50, 50);
  landPrize(0);
  step(3);
  file->flush();
  PrefsStore::setSavedHook({});
  EXPECT_EQ(commits, (std::vector<std::tuple<int, int, int>>{{15, 120, 1}})) << "one commit, holding the whole award";
  {
    std::unique_ptr<PrefsStore> disk = PrefsStore::open(dir.path());
    EXPECT_EQ(disk->getInt("PlayerEXP", -1), 15);
    EXPECT_EQ(disk->getInt("PlayerPoint", -1), 120);
    EXPECT_EQ(disk->getInt(PlayerRecord::goodsWonKey(0), -1), 1);
  }
  EXPECT_FALSE(file->hasPending());
  EXPECT_EQ(gm->pointText->text, "100") << "the points show with their message's second line";
  EXPECT_EQ(gm->playerPoint, 100);
  run(0.45f);
  EXPECT_EQ(gm->pointText->text, "120");
  EXPECT_EQ(gm->playerPoint, 120);

  // A purchase between an award and its shown points keeps both: stored and shown agree again
  // once the message has run.
  rolls(50, 50);
  landPrize(2);
  step();
  gm->PushUpgradeForDoubleChance();  // 100 Pt at level 0
  EXPECT_EQ(file->getInt("PlayerPoint", 0), 34);
  EXPECT_EQ(gm->playerPoint, 20);
  run(0.45f);
  EXPECT_EQ(gm->playerPoint, 34);
  EXPECT_EQ(gm->pointText->text, "34");
  PrefsStore::setCurrent(prefs.get());
}

TEST_F(AwardFixture, ASixthRepeatRowRemovesTheOldest) {
  // Three earlier wins make each landing a repeat win, which adds a row instead of opening the
  // new-prize panel, yet stay far below the 50 needed for a bonus.
  prefs->setInt(PlayerRecord::goodsWonKey(0), 3);
  build();
  for (int i = 0; i < 6; ++i) {
    rolls(50, 50);
    landPrize(0);
    // Longer than the 0.4 s between awards, so one award is through before the next prize lands.
    run(0.5f);
  }
  // A removed row can still be listed among the children, so rows already marked as destroyed are
  // left out of the count.
  std::vector<GameObject*> live;
  for (GameObject* row : gm->getItemGroup->children())
    if (!row->destroyed()) live.push_back(row);
  EXPECT_EQ(live.size(), 5u);
  // The picture images get the prize's picture, the row's own background keeps its own.
  EXPECT_EQ(live.back()->getComponentInChildren<Label>()->text, "Caramel Box");
}

TEST_F(AwardFixture, WithEverySlotBusyThePointsAreStillAdded) {
  build(1);
  gm->getPointMessageGroup[0]->setActive(true);
  gm->startRoutine(gm->GetPoint(50, 0, 0, false, false));
  run(0.5f);
  EXPECT_EQ(gm->playerPoint, 50);
  EXPECT_EQ(saveFile.savedInt("PlayerPoint", 0), 50);
}

TEST_F(AwardFixture, PointsAreCappedAtTheUpperLimitEvenWhenAlreadyAbove) {
  prefs->setInt("PlayerPoint", 2000000500);
  build();
  gm->startRoutine(gm->GetPoint(20, 0, 0, false, false));
  run(0.5f);
  EXPECT_EQ(saveFile.savedInt("PlayerPoint", 0), GameManager::POINT_UPPER_LIMIT);
  EXPECT_EQ(gm->pointText->text, "2000000000");
}

}  // namespace
TEST_F(AwardFixture, AnAwardCutShortLeavesTheNextOneFree) {
  // The floor starts each award on itself; deactivating it mid-award cancels the routine.
  struct Floor : Component {};
  Floor* floor = nullptr;
  build(5, [&] { floor = &scene->createObject("Floor").addComponent<Floor>(); });
  rolls(50, 50);
  rolls(50, 50);
  GameObject& first = scene->createObject("prize0");
  first.setTag("Goods");
  auto& data = first.addComponent<GoodsData>();
  data.GOODSNAMEKEY = "CaramelBox";
  data.isGet = true;
  GameManager::getGoods.push_back(handleOf(first));
  floor->startRoutine(gm->GetGoods());
  step();
  ASSERT_TRUE(GameManager::isGetGoodsProcessing);
  floor->gameObject().setActive(false);
  EXPECT_FALSE(GameManager::isGetGoodsProcessing);

  const Handle<GameObject> second = handleOf(landPrize(2));
  step();
  EXPECT_FALSE(second.get()) << "the next award ran";
  EXPECT_EQ(gm->getEXP, 7);
  run(0.5f);
  EXPECT_FALSE(GameManager::isGetGoodsProcessing);
}

}  // namespace shelf::test

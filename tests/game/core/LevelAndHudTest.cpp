// Levelling up through awards, and the HUD's figures.
#include "AwardFixture.h"

namespace shelf::test {
namespace {

TEST_F(AwardFixture, AGainCrossingTwoThresholdsLevelsUpOnceAndTheNextAwardAgain) {
  build();
  ASSERT_EQ(gm->nextLevelEXP, 100);
  LogCapture log;
  // The routine runs up to its first wait inside startRoutine(), so level and EXP can be checked
  // before time advances. Of the 350 EXP, 100 pay for level 2 and 250 remain. That is more than
  // the 200 needed for level 3, but one award raises the level by one.
  gm->startRoutine(gm->GetEXP(350, 0));  // level 1 needs 100, level 2 needs 200
  EXPECT_EQ(GameManager::playerLevel, 2);
  EXPECT_EQ(prefs->getInt("PlayerLevel", 0), 2);
  EXPECT_EQ(gm->playerEXP, 250);
  run(1.6f);
  EXPECT_TRUE(gm->lvUpMessage->activeSelf());
  run(1.3f);
  EXPECT_FALSE(gm->lvUpMessage->activeSelf());
  EXPECT_EQ(log.count("新たな景品が開放されました"), 0) << "levels 1 and 2 unlock the same prizes";
  EXPECT_EQ(gm->levelText->text, "2");
  EXPECT_EQ(gm->expText->text, "250/200");

  // A gain of 0 is enough to trigger the next level-up from the EXP left over: 250 - 200 = 50,
  // shown against the 300 that level 3 needs.
  gm->startRoutine(gm->GetEXP(0, 0));
  EXPECT_EQ(GameManager::playerLevel, 3);
  // The new-prize message comes after the level-up message, so this wait is longer than the 2.9 s
  // in which the first one has come and gone.
  run(3.0f);
  EXPECT_EQ(log.count("新たな景品が開放されました"), 1);
  EXPECT_TRUE(gm->newGoodsMessage->activeSelf());
  run(2.0f);
  EXPECT_FALSE(gm->newGoodsMessage->activeSelf());
  EXPECT_EQ(gm->expText->text, "50/300");
}

TEST_F(AwardFixture, TheHighestLevelAddsNoEXPAndShowsMax) {
  // Level 4 is the highest in the fixture's table. The EXP in memory is held at 0 there while the
  // stored 77 must survive, so both are checked.
  prefs->setInt("PlayerLevel", 4);
  prefs->setInt("PlayerEXP", 77);
  build();
  EXPECT_EQ(gm->levelText->text, "MAX");
  EXPECT_EQ(gm->expText->text, "0/0");
  gm->startRoutine(gm->GetEXP(500, 0));
  run(0.1f);
  EXPECT_EQ(gm->playerEXP, 0);
  EXPECT_EQ(prefs->getInt("PlayerEXP", 0), 77) << "the stored EXP is left alone";
}

TEST_F(AwardFixture, ReachingLevelThirtyAsksForAReviewOnce) {
  playerStatus.sheets[0].list.clear();
  // The list is indexed by level. Its closing row with Exp 0 makes 32 the highest level, which
  // leaves room to go on from 30 to 31. The unlocked prizes stay at 3 throughout, so no new-prize
  // message mixes in.
  for (int i = 0; i <= 32; ++i) playerStatus.sheets[0].list.push_back({i, i == 32 ? 0 : 10, 3, 10});
  prefs->setInt("PlayerLevel", 29);
  build();
  gm->startRoutine(gm->GetEXP(10, 0));
  run(2.9f);
  EXPECT_TRUE(gm->reviewRequestPanel->activeSelf());
  EXPECT_TRUE(gm->untouchableScreen->activeSelf());
  // The screen that blocks input goes away by 4.0 s, while the request has to stay open until it
  // is answered.
  run(1.1f);
  EXPECT_FALSE(gm->untouchableScreen->activeSelf());
  EXPECT_TRUE(gm->reviewRequestPanel->activeSelf()) << "the request stays up for the player";
  EXPECT_EQ(prefs->getInt("PlayerLevel", 0), 30);

  // Stands in for the player closing the request. The next level-up then shows that level 31 does
  // not open it again.
  gm->reviewRequestPanel->setActive(false);
  gm->startRoutine(gm->GetEXP(10, 0));
  run(4.0f);
  EXPECT_EQ(GameManager::playerLevel, 31);
  EXPECT_FALSE(gm->reviewRequestPanel->activeSelf());
}

struct HudCase {
  int exp, next;
  const char* text;
};

void PrintTo(const HudCase& c, std::ostream* os) { *os << c.exp << "/" << c.next; }

class HudFigures : public AwardFixture, public ::testing::WithParamInterface<HudCase> {};

TEST_P(HudFigures, ShowPlainOrMillionsWithHalvesToEven) {
  // Row 1 belongs to level 1, the level of a player with nothing stored, so its Exp becomes the
  // figure after the slash.
  playerStatus.sheets[0].list[1].Exp = GetParam().next;
  prefs->setInt("PlayerEXP", GetParam().exp);
  // The points stay written out in full even above a million, unlike the EXP figures.
  prefs->setInt("PlayerPoint", 1234567);
  build();
  EXPECT_EQ(gm->expText->text, GetParam().text);
  EXPECT_EQ(gm->pointText->text, "1234567");
  EXPECT_EQ(gm->levelText->text, "1");
}

// 1000000 is still written out, while 1000001 turns into 1.00M. The last two cases are exact
// halves at the third decimal: 1.235 goes up to the even 1.24, and 1.225 goes down to the even
// 1.22.
INSTANTIATE_TEST_SUITE_P(Cases, HudFigures,
                         ::testing::Values(HudCase{523, 1500, "523/1500"}, HudCase{999999, 1000000, "999999/1000000"},
                                           HudCase{1234567, 1000001, "1.23M/1.00M"},
                                           HudCase{1235000, 1500000, "1.24M/1.50M"},
                                           HudCase{1225000, 1500000, "1.22M/1.50M"}));

TEST_F(AwardFixture, AnOutOfRangeStoredLevelIsLoggedAndClamped) {
  prefs->setInt("PlayerLevel", 99);
  // Capturing starts before build(), because the stored level is read and clamped during it.
  LogCapture log;
  build();
  EXPECT_EQ(GameManager::playerLevel, 4);
  // Key and value must appear in the same log line, so two unrelated lines with one of them each
  // do not count.
  bool named = false;
  for (const std::string& line : log.texts())
    named = named || (line.find("PlayerLevel") != std::string::npos && line.find("99") != std::string::npos);
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace shelf::test

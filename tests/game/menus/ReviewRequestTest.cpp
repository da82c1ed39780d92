// The review request: agreeing starts the store's flow and, 2.5 s later, the 300000 points;
// declining gives nothing. The review service of a device without a store, and one that has it.
#include <climits>
#include <memory>
#include <tuple>

#include "MenuFixture.h"
#include "game/services/InAppReviewManager.h"
#include "sdk/review/ReviewService.h"

namespace shelf::test {
namespace {

// The request shows on reaching level 30; until it is declined, or agreed and rewarded, every
// start at level 30 or above shows it again.
TEST_F(MenuTest, TheReviewRequestComesBackAtEachStartUntilAnsweredAndRewarded) {
  // The rows sit around the threshold: 29 is one short, 30 is on it, and 31 shows the request is
  // not tied to the moment of levelling up. The last row differs from the second in its stored
  // answer alone, so that answer is what hides the panel.
  const std::tuple<int, int, bool> atStart[] = {{29, 0, false}, {30, 0, true}, {31, 0, true}, {30, 1, false}};
  for (const auto& [level, answered, expected] : atStart) {
    SCOPED_TRACE(fmt::format("level {}, answered {}", level, answered));
    scene.reset();
    // The prefs outlive the scene, so the previous row's answer is removed before this row's
    // values go in.
    prefs->deleteKey("ReviewRequestAnswered");
    start({{"PlayerLevel", level}, {"ReviewRequestAnswered", answered}});
    EXPECT_EQ(shown("reviewRequestPanel"), expected);
  }

  // Agreed, but closed before the reward came: asked again, and the reward is still owed.
  scene.reset();
  start({{"PlayerLevel", 30}, {"ReviewRequestAnswered", 0}, {"PlayerPoint", 10}});
  ASSERT_TRUE(tap("PushReviewOKButton"));
  // About one second at 60 frames a second, well short of the 2.5 s wait, so the scene goes down
  // with the reward still unpaid.
  for (int i = 0; i < 60; ++i) frame();
  scene.reset();
  // Unlike start with values, this builds the booth on the prefs exactly as the closed scene left
  // them.
  build();
  frame();
  EXPECT_TRUE(shown("reviewRequestPanel"));
  EXPECT_EQ(prefs->getInt("PlayerPoint", 0), 10);
  ASSERT_TRUE(tap("PushReviewOKButton"));
  for (int i = 0; i < 160; ++i) frame();
  // 10 + 300000: the interrupted agreement adds nothing of its own, so the two agreements together
  // pay once.
  EXPECT_EQ(prefs->getInt("PlayerPoint", 0), 300010);
  EXPECT_FALSE(prefs->hasPending()) << "the answer is saved with the reward";
  scene.reset();
  build();
  frame();
  EXPECT_FALSE(shown("reviewRequestPanel")) << "rewarded: never again";

  // Declined: saved at once, never asked again.
  scene.reset();
  start({{"PlayerLevel", 30}, {"ReviewRequestAnswered", 0}});
  ASSERT_TRUE(tap("PushReviewNoButton"));
  EXPECT_FALSE(prefs->hasPending());
  scene.reset();
  build();
  frame();
  EXPECT_FALSE(shown("reviewRequestPanel"));
}

TEST_F(MenuTest, AgreeingPaysThreeHundredThousandPointsAfterTwoAndAHalfSeconds) {
  start({{"PlayerPoint", 1234}, {"PlayerLevel", 30}});
  object("reviewRequestPanel").setActive(true);  // as the award shows it at level 30
  GameObject* title = object("reviewRequestPanel").findChild("card/titleBand/title");
  ASSERT_TRUE(title) << "the title band every panel has";
  EXPECT_EQ(title->getComponent<Label>()->text, "Rate the game");
  // Forgets the sounds of the start, so the count below covers the agreement alone.
  probe().clear();
  ASSERT_TRUE(tap("PushReviewOKButton"));
  EXPECT_FALSE(shown("reviewRequestPanel"));
  // The wait says it is one: a line whose dots move.
  EXPECT_TRUE(shown("reviewWaitPanel"));
  // Taken right after the tap, to compare with the same line half a second later.
  const std::string first = textOf("reviewWaitText");
  // rfind with position 0 is a prefix test; the dots after these words vary from frame to frame.
  EXPECT_EQ(first.rfind("Opening the store", 0), 0u) << first;
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_NE(textOf("reviewWaitText"), first) << "the dots move";
  // The notice's text is already filled in here, long before its panel shows at 2.5 s.
  EXPECT_EQ(textOf("reviewRewardText"), "You got 300000 Pt!") << "in the player's language";
  EXPECT_EQ(probe().count("SE_OpenUpgradePanel"), 1);
  // The click's frame plus 148 more: 2.48 s.
  for (int i = 0; i < 118; ++i) frame();
  EXPECT_FALSE(shown("reviewRewardPanel"));
  EXPECT_TRUE(shown("reviewWaitPanel"));
  EXPECT_EQ(prefs->getInt("PlayerPoint", 0), 1234);
  // The tap's own frame, 30, 118 and this one make 150 frames, which is 2.5 s at 60 a second. One
  // frame earlier the points were still 1234.
  frame();  // 2.5 s
  EXPECT_TRUE(shown("reviewRewardPanel"));
  EXPECT_FALSE(shown("reviewWaitPanel")) << "the notice takes the wait's place";
  // 1234 + 300000. The prefs, the save file, the points in memory and the HUD must all agree
  // within this same frame.
  EXPECT_EQ(prefs->getInt("PlayerPoint", 0), 301234);
  EXPECT_FALSE(prefs->hasPending());
  EXPECT_EQ(saveFile.unsaved(*prefs), "");
  EXPECT_EQ(gameManager().playerPoint, 301234);
  EXPECT_EQ(textOf("pointText"), "301234");
  EXPECT_EQ(review::ReviewService::current()->clientsCreated(), 1);

  ASSERT_TRUE(tap("reviewRewardPanelOKButton"));
  EXPECT_FALSE(shown("reviewRewardPanel"));
  EXPECT_TRUE(pressable("upgradeButton")) << "the game goes on";
}

TEST_F(MenuTest, TheRewardNoticeReadsInJapaneseInAJapaneseGame) {
  // The language is chosen before the booth is built; a change in the middle of a game is not
  // covered here.
  strings.setLocale("ja");
  start({{"PlayerLevel", 30}});
  object("reviewRequestPanel").setActive(true);
  ASSERT_TRUE(tap("PushReviewOKButton"));
  EXPECT_EQ(textOf("reviewRewardText"), "300000Pt獲得しました");
}

TEST_F(MenuTest, DecliningGivesNothingAndPlaysNothing) {
  start({{"PlayerPoint", 1234}});
  // Opened by hand, so the test does not depend on the player's level.
  object("reviewRequestPanel").setActive(true);
  probe().clear();
  ASSERT_TRUE(tap("PushReviewNoButton"));
  EXPECT_FALSE(shown("reviewRequestPanel"));
  // Runs past the 2.5 s mark, so a reward scheduled by mistake would have shown and paid by now.
  run(3.0f);
  EXPECT_FALSE(shown("reviewRewardPanel"));
  EXPECT_EQ(prefs->getInt("PlayerPoint", 0), 1234);
  // The fireworks over the booth go on launching; nothing else may sound.
  for (const AudioPlay& p : probe().plays()) EXPECT_EQ(p.clip.rfind("FireWork", 0), 0u) << "a decline plays " << p.clip;
  // No client means the store's flow was not even begun.
  EXPECT_EQ(review::ReviewService::current()->clientsCreated(), 0);
}

TEST_F(MenuTest, TheRewardIsUncappedButNeverWrapsNegative) {
  // 2000000000 + 300000 = 2000300000 still fits below INT_MAX (2147483647), so the full reward is
  // expected.
  start({{"PlayerPoint", 2000000000}});
  object("reviewRequestPanel").setActive(true);
  tap("PushReviewOKButton");
  // 2.6 s leaves a few frames of margin after the 2.5 s wait.
  run(2.6f);
  EXPECT_EQ(prefs->getInt("PlayerPoint", 0), 2000300000) << "past the awards' cap";

  object("reviewRequestPanel").setActive(true);
  // Adding 300000 here would overflow, so the total must stop at INT_MAX. The sum also has to
  // start from the stored points: from the 2000300000 of the first reward it would reach only
  // 2000600000.
  prefs->setInt("PlayerPoint", INT_MAX - 100);
  tap("PushReviewOKButton");
  run(2.6f);
  EXPECT_EQ(prefs->getInt("PlayerPoint", 0), INT_MAX);
}

// A stand-in for a store that has the dialog: requests succeed, launches are counted.
class StoreClient : public review::ReviewClient {
 public:
  // Both arguments are kept by reference, so the service and the counter must outlive the client.
  StoreClient(review::ReviewService& service, int& launches) : m_service(service), m_launches(launches) {}
  review::ReviewOperationPtr<review::ReviewInfo> requestReviewFlow() override {
    auto op = std::make_shared<review::ReviewOperation<review::ReviewInfo>>();
    // The lambda holds its own share of the operation, which keeps it alive until the next frame.
    // Completing later rather than inside the call lets the caller start waiting on it first.
    m_service.completeNextFrame([op] { op->complete(review::ReviewErrorCode::NoError, review::ReviewInfo{7}); });
    return op;
  }
  review::ReviewOperationPtr<review::NoResult> launchReviewFlow(const review::ReviewInfo& info) override {
    // The token set by requestReviewFlow has to arrive here unchanged, which shows that the launch
    // uses the result of its own request.
    EXPECT_EQ(info.token, 7u);
    // Counted when the launch is asked for, not when it completes.
    ++m_launches;
    auto op = std::make_shared<review::ReviewOperation<review::NoResult>>();
    m_service.completeNextFrame([op] { op->complete(review::ReviewErrorCode::ErrorLaunchingFlow); });
    return op;
  }

 private:
  review::ReviewService& m_service;
  int& m_launches;
};

class ReviewFlow : public ::testing::Test {
 protected:
  Scene scene{3};
  // Members are initialised in declaration order, so the scene must stay above the two that are
  // taken from it. Asking for the system is what gives ReviewService::current() something to
  // return.
  review::ReviewService& service = scene.system<review::ReviewService>();
  Component& owner = scene.createObject("owner").addComponent<Component>();
  void SetUp() override { scene.start(); }
};

TEST_F(ReviewFlow, WithoutAStoreTheRequestFailsOnTheNextFrameAndNothingIsLaunched) {
  // No client factory is set in this test, so this is the default client, the one for a device
  // without a store.
  std::unique_ptr<review::ReviewClient> client = review::ReviewService::createClient();
  ASSERT_NE(client, nullptr);
  auto request = client->requestReviewFlow();
  EXPECT_FALSE(request->isDone()) << "never inside the call";
  scene.frame(1.0f / 60.0f);
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->error(), review::ReviewErrorCode::PlayStoreNotFound);

  bool ended = false;
  // The flag is passed as a parameter and not captured: a coroutine keeps its parameters, while
  // the temporary lambda and its captures are gone once this statement ends.
  owner.startRoutine([](bool& done) -> Routine {
    co_await InAppReviewManager::RequestReview();
    done = true;
  }(ended));
  EXPECT_FALSE(ended);
  scene.frame(1.0f / 60.0f);
  EXPECT_TRUE(ended) << "the routine ends after the failed request";
}

TEST_F(ReviewFlow, TwoStartsRunTwoIndependentRequestsEachWithItsOwnClient) {
  int launches = 0;
  // Each createClient call goes through this factory and gets a new StoreClient, while all of them
  // add to the one launch counter.
  service.setClientFactory([&](review::ReviewService& s) { return std::make_unique<StoreClient>(s, launches); });
  int ended = 0;
  auto flow = [](int& done) -> Routine {
    co_await InAppReviewManager::RequestReview();
    ++done;
  };
  owner.startRoutine(flow(ended));
  owner.startRoutine(flow(ended));
  // Both clients exist before any frame has run: each routine goes as far as its first wait inside
  // startRoutine.
  EXPECT_EQ(service.clientsCreated(), 2);
  scene.frame(1.0f / 60.0f);  // both requests succeed, both launch
  EXPECT_EQ(launches, 2);
  EXPECT_EQ(ended, 0);
  scene.frame(1.0f / 60.0f);  // the launches end (their error is not looked at)
  EXPECT_EQ(ended, 2);
}

// This scene never asks for the ReviewService system, so there is no current service to create a
// client from.
TEST(ReviewServiceGone, NoServiceMeansTheRequestEndsAtOnce) {
  Scene scene(1);
  Component& owner = scene.createObject("owner").addComponent<Component>();
  scene.start();
  ASSERT_EQ(review::ReviewService::current(), nullptr);
  bool ended = false;
  owner.startRoutine([](bool& done) -> Routine {
    co_await InAppReviewManager::RequestReview();
    done = true;
  }(ended));
  // Checked without running a frame: with nothing to wait for, the routine runs to its end inside
  // startRoutine.
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace shelf::test

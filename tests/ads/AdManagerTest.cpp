/*
 * Runs AdManager against the test world's ad network and checks what callers are told, what is
 * logged and when the next video loads. Each test calls Start with an AdMode that sets how the
 * network behaves, then moves time on with Step and RunFor. Tests of a played video wait for a
 * loaded one first, because a request made earlier is dropped. Answers keeps true and false
 * results in separate counts, which lets a test demand exactly one answer or none.
 */
#include <gmock/gmock.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/services/AttributionService.h"
#include "tests/ads/AdWorld.h"
#include "tests/support/CaseName.h"

namespace ads_test {
namespace {

using engine::AdMode;
using engine::Log;
using engine::LogLevel;

// Adds nothing to AdWorld; it gives the suite its name and PlayerClosesTest a base.
class AdManagerTest : public AdWorld {};

// ---------------------------------------------------------------------------------------------
// Start-up

TEST_F(AdManagerTest, StartsTheThreeServicesAndKeepsAVideoLoaded) {
  Start(AdMode::Watch);
  AdManager* ads = Ads();
  // The keys are checked by length alone, so the test keeps no copy of their values.
  EXPECT_EQ(ads->adSdkKey.size(), 86u);
  EXPECT_EQ(ads->RewardedAdUnitId.size(), 16u);
  EXPECT_EQ(ads->attributionAppToken.size(), 12u);
  EXPECT_TRUE(engine::AttributionService::Of(*engine).started());
  EXPECT_EQ(engine::AttributionService::Of(*engine).logLevel(),
            engine::AttributionLogLevel::Suppress);
  Step();
  EXPECT_EQ(ads->dependencyStatus, engine::DependencyStatus::Available);
  EXPECT_TRUE(engine::AnalyticsCollectionService::Of(*engine).collectionEnabled());

  EXPECT_FALSE(ads->IsRewardedVideoReady()) << "the network is still initialising";
  ASSERT_TRUE(WaitForVideo());
  const int initialised = IndexOf("Ad mediation SDK initialized");
  const int loading = IndexOf("Loading rewarded ad");
  const int loaded = IndexOf("Rewarded ad loaded");
  // With this index known not to be negative, the two comparisons below force the other two above
  // it, so a negative index cannot slip through as a correct order.
  ASSERT_GE(initialised, 0);
  EXPECT_LT(initialised, loading);
  EXPECT_LT(loading, loaded);
  EXPECT_EQ(Network().loadRequests(), 1);
}

TEST_F(AdManagerTest, AFailedDependencyCheckIsAnErrorAndCollectionIsLeftAsItWas) {
  // The answer is set through Start's hook, so it is in place by the step after which the status
  // is read.
  Start(AdMode::Watch, false, [this](engine::AdNetwork&) {
    engine::AnalyticsCollectionService::Of(*engine).SetDependencyAnswer(
        engine::DependencyStatus::UnavailableMissing);
  });
  Step();
  EXPECT_EQ(Ads()->dependencyStatus, engine::DependencyStatus::UnavailableMissing);
  EXPECT_TRUE(Log::Contains(LogLevel::Error,
                            "Could not resolve all analytics dependencies: UnavailableMissing"));
  EXPECT_TRUE(engine::AnalyticsCollectionService::Of(*engine).collectionEnabled());
}

// ---------------------------------------------------------------------------------------------
// Showing

TEST_F(AdManagerTest, ShowingWithNoVideoShowsNothingAndNeverAnswers) {
  Start(AdMode::Watch);
  Answers answers;
  Ads()->ShowRewardedVideo(answers.Callback());  // the network has not initialised yet
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Ad not ready"));
  // The callback is not kept as pending, so a video that loads during the next 12 seconds has
  // nobody to answer.
  EXPECT_TRUE(Ads()->successRewardedVideo.empty());
  RunFor(12);
  EXPECT_EQ(answers.yes + answers.no, 0);
  EXPECT_FALSE(Network().showing());
  EXPECT_EQ(engine->FindByPath("AdVideo"), nullptr);
}

TEST_F(AdManagerTest, AWatchedVideoAnswersTrueOnceThenReloads) {
  Start(AdMode::Watch);
  ASSERT_TRUE(WaitForVideo());
  // Shared by both showings and never cleared, so the last check would reveal a listener of the
  // first showing being called again.
  std::vector<std::string> order;
  Ads()->RegisterDisplayedRewardedEvent([&] { order.push_back("displayed"); });
  Ads()->RegisterRewardedVideoAdWatchedEvent([&] { order.push_back("watched"); });
  // Despite its name, this list is also raised when a fully watched video closes, so it is
  // expected last in the order.
  Ads()->RegisterRewardedVideoAdCanceledEvent([&] { order.push_back("canceled"); });
  Answers answers;
  // The request itself is traced as a debug line, which a run writes when it asks for them.
  Log::SetLevel(LogLevel::Debug);
  Ads()->ShowRewardedVideo(answers.Callback());
  EXPECT_EQ(Lines("ShowRewardedVideo"), 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Debug, "ShowRewardedVideo"));
  EXPECT_EQ(Lines("Show rewarded ad"), 1);
  Step();
  EXPECT_TRUE(Network().showing());
  EXPECT_NE(engine->FindByPath("AdVideo"), nullptr) << "the player covers the screen";
  EXPECT_EQ(Lines("Rewarded ad displayed"), 1);

  // The two runs straddle the end of the video: the first stops about 0.2 s short of it, the
  // second about 0.1 s past it.
  RunFor(Network().videoLength() - 0.2f);
  EXPECT_EQ(answers.yes, 0) << "the reward comes at the end of the video";
  RunFor(0.3f);
  EXPECT_EQ(answers.yes, 1);
  EXPECT_EQ(Lines("Rewarded ad received reward"), 1);
  RunFor(1);
  EXPECT_FALSE(Network().showing());
  EXPECT_EQ(Lines("Rewarded ad dismissed"), 1);
  EXPECT_EQ(answers.yes, 1);
  EXPECT_EQ(answers.no, 0) << "the hidden notification finds nothing pending";
  EXPECT_THAT(order, ::testing::ElementsAre("displayed", "watched", "canceled"));
  EXPECT_EQ(engine->FindByPath("AdVideo"), nullptr);

  // The lists were one-shot, and the next video loads at once.
  EXPECT_TRUE(Ads()->displayRewardedVideo.empty());
  EXPECT_TRUE(Ads()->OnRewardedVideoAdWatched.empty());
  EXPECT_TRUE(Ads()->OnRewardedVideoCanceled.empty());
  // The count runs from the start: one load at start-up and one after the video closed.
  EXPECT_EQ(Lines("Loading rewarded ad"), 2);
  ASSERT_TRUE(WaitForVideo(1.5f));
  Answers second;
  Ads()->ShowRewardedVideo(second.Callback());
  RunFor(Network().videoLength() + 1);
  EXPECT_EQ(second.yes, 1);
  EXPECT_THAT(order, ::testing::ElementsAre("displayed", "watched", "canceled"))
      << "listeners of the first showing are not called again";
}

TEST_F(AdManagerTest, ClosingBeforeTheRewardAnswersFalseAndReloads) {
  Start(AdMode::Close);
  ASSERT_TRUE(WaitForVideo());
  Answers answers;
  Ads()->ShowRewardedVideo(answers.Callback());
  RunFor(Network().videoLength() + 1);
  EXPECT_EQ(answers.no, 1);
  EXPECT_EQ(answers.yes, 0);
  EXPECT_EQ(Lines("Rewarded ad received reward"), 0);
  EXPECT_EQ(Lines("Rewarded ad dismissed"), 1);
  EXPECT_EQ(Network().loadRequests(), 2);
  EXPECT_TRUE(WaitForVideo(1.5f));
}

// The player mode: the player's own presses on the video player decide.
class PlayerClosesTest : public AdManagerTest, public ::testing::WithParamInterface<float> {};

// Each case closes the video at another moment. A close before the end must answer false once; a
// close after it must leave the true answer already given as the only one.
TEST_P(PlayerClosesTest, TheFirstOfRewardAndCloseDecides) {
  const float closeAt = GetParam();
  Start(AdMode::Player, false, [](engine::AdNetwork& network) {
    // The settings are copied, changed and handed back, since changing the copy alone would not
    // reach the network. A fill rate of 1 keeps a load from failing by chance.
    engine::AdNetworkSettings s = network.settings();
    s.fillRate = 1;
    network.SetSettings(s);
  });
  ASSERT_TRUE(WaitForVideo());
  Answers answers;
  Ads()->ShowRewardedVideo(answers.Callback());
  RunFor(closeAt);
  // The expected result comes from the network's own video length. Were that 5 s, closing at 0.5
  // or 3 s would be early, and at 6.5 or 20 s late.
  const bool rewarded = closeAt > Network().videoLength();
  EXPECT_EQ(answers.yes, rewarded ? 1 : 0);
  EXPECT_TRUE(Network().showing()) << "the player stays until the player closes it";
  Tap("AdVideo/Close");
  Step();
  EXPECT_FALSE(Network().showing());
  EXPECT_EQ(answers.yes, rewarded ? 1 : 0);
  EXPECT_EQ(answers.no, rewarded ? 0 : 1);
  EXPECT_EQ(Lines("Rewarded ad dismissed"), 1);
  EXPECT_EQ(Lines("Loading rewarded ad"), 2);
}

// GoogleTest accepts only letters, digits and underscores in these names, so text such as "after
// 0.5 s" has to go through CaseName first.
INSTANTIATE_TEST_SUITE_P(CloseMoments, PlayerClosesTest, ::testing::Values(0.5f, 3.0f, 6.5f, 20.0f),
                         [](const auto& info) {
                           std::ostringstream words;
                           words << "after " << info.param << " s";
                           return testing_support::CaseName(words.str());
                         });

TEST_F(AdManagerTest, AClickOnTheVideoRaisesTheClickListenersOnce) {
  Start(AdMode::Watch);
  ASSERT_TRUE(WaitForVideo());
  int clicks = 0;
  Ads()->OnRewardedVideoAdClickedEvent.AddListener(nullptr, [&] { ++clicks; });
  Ads()->ShowRewardedVideo([](bool) {});
  Step();
  Tap("AdVideo/Picture");
  Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Lines("Rewarded ad clicked"), 1);
  EXPECT_TRUE(Ads()->OnRewardedVideoAdClickedEvent.empty());
  // The second click is still logged, but the listener list was emptied by the first, so the
  // counter stays at 1.
  Tap("AdVideo/Picture");
  Step();
  EXPECT_EQ(Lines("Rewarded ad clicked"), 2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(AdManagerTest, RegisteringReplacesTheListenersOfAList) {
  Start(AdMode::Watch);
  ASSERT_TRUE(WaitForVideo());
  int first = 0, second = 0;
  Ads()->displayRewardedVideo.AddListener(nullptr, [&] { ++first; });
  Ads()->displayRewardedVideo.AddListener(nullptr, [&] { ++first; });
  // Registering clears the list before adding, unlike AddListener, so both earlier listeners are
  // lost and only this one runs.
  Ads()->RegisterDisplayedRewardedEvent([&] { ++second; });
  Ads()->ShowRewardedVideo([](bool) {});
  Step();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(AdManagerTest, OfTwoShowingsBeforeTheVideoEndsOnlyTheSecondIsAnswered) {
  Start(AdMode::Watch);
  ASSERT_TRUE(WaitForVideo());
  Answers first, second;
  Ads()->ShowRewardedVideo(first.Callback());
  // No step lies between the two requests, so the video has not opened yet. The second callback
  // takes the place of the first, which then gets neither true nor false.
  Ads()->ShowRewardedVideo(second.Callback());
  EXPECT_EQ(Lines("Show rewarded ad"), 2) << "the video still counts as ready until it opens";
  RunFor(Network().videoLength() + 1);
  EXPECT_EQ(first.yes + first.no, 0);
  EXPECT_EQ(second.yes, 1);
  EXPECT_EQ(second.no, 0);
}

TEST_F(AdManagerTest, ACallbackWhoseOwnerIsGoneIsSkipped) {
  Start(AdMode::Watch);
  ASSERT_TRUE(WaitForVideo());
  engine::GameObject& caller = Make("Caller");
  Answers answers;
  Ads()->ShowRewardedVideo(caller, answers.Callback());
  // Lets the video open while the caller still exists, so that the caller goes away in the middle
  // of a showing.
  Step();
  engine->DestroyImmediate(caller);
  RunFor(Network().videoLength() + 1);
  EXPECT_EQ(answers.yes + answers.no, 0);
  // The reward itself still arrives; only the callback is dropped. The win and skin popups rely on
  // this rule, as their callbacks capture a plain this and pass the popup as owner.
  EXPECT_EQ(Lines("Rewarded ad received reward"), 1);
}

// ---------------------------------------------------------------------------------------------
// Failures

TEST_F(AdManagerTest, AFailedLoadIsRetriedEveryThreeSeconds) {
  Start(AdMode::FailLoad);
  // Just past initialisation, when the first load has been requested.
  RunFor(Network().settings().initialiseSeconds + 0.05f);
  ASSERT_EQ(Network().loadRequests(), 1);
  for (int failure = 1; failure <= 3; ++failure) {
    const char* line = "Rewarded ad failed to load with error code: -1009";
    // The limit of 200 frames keeps a failure line that never comes from hanging the test; the
    // assertion below then reports it.
    for (int frame = 0; frame < 200 && LinesStartingWith(line) < failure; ++frame) Step();
    ASSERT_EQ(LinesStartingWith(line), failure);
    EXPECT_TRUE(Ads()->IsInvoking("LoadRewardedAd"));
    // 2.95 s stops just short of the retry and the next 0.1 s passes it. After failure n the
    // requests go from n to n + 1, so the third round ends with four.
    RunFor(2.95f);
    EXPECT_EQ(Network().loadRequests(), failure) << "no new load before 3 seconds";
    RunFor(0.1f);
    EXPECT_EQ(Network().loadRequests(), failure + 1);
  }
  EXPECT_TRUE(
      Log::Contains(LogLevel::Warning, "Rewarded ad failed to load with error code: -1009"));
  EXPECT_FALSE(Ads()->IsRewardedVideoReady());
}

TEST_F(AdManagerTest, AFailedDisplayReloadsAtOnceAndAnswersNotWatched) {
  Start(AdMode::FailShow);
  ASSERT_TRUE(WaitForVideo());
  Answers answers;
  Ads()->ShowRewardedVideo(answers.Callback());
  Step(2);
  EXPECT_TRUE(
      Log::Contains(LogLevel::Warning, "Rewarded ad failed to display with error code: -23"));
  EXPECT_EQ(Network().loadRequests(), 2) << "the next video is asked for at once";
  EXPECT_TRUE(Ads()->successRewardedVideo.empty());
  EXPECT_EQ(answers.no, 1) << "answered once, as not watched";
  // Time enough to show that the reload brings no second answer for the same request.
  RunFor(5);
  EXPECT_EQ(answers.yes, 0);
  EXPECT_EQ(answers.no, 1);
  EXPECT_FALSE(Network().showing());
}

TEST_F(AdManagerTest, ANetworkThatNeverInitialisesNeverLoads) {
  Start(AdMode::None);
  RunFor(10);
  EXPECT_EQ(Lines("Ad mediation SDK initialized"), 0);
  EXPECT_EQ(Network().loadRequests(), 0);
  EXPECT_FALSE(Ads()->IsRewardedVideoReady());
  Answers answers;
  // A request to a network that never initialised ends like one made too early: a warning and no
  // answer.
  Ads()->ShowRewardedVideo(answers.Callback());
  RunFor(6);
  EXPECT_EQ(answers.yes + answers.no, 0);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Ad not ready"));
}

// ---------------------------------------------------------------------------------------------
// The editor

TEST_F(AdManagerTest, InTheEditorEveryVideoIsReadyAndWatchedAtOnce) {
  // AdMode::None leaves the network without any video, so the readiness and the true answer below
  // can only come from the editor path.
  Start(AdMode::None, true);
  // At a quieter level the missing line would prove nothing, because the request is logged at
  // Debug.
  Log::SetLevel(LogLevel::Debug);  // not even the request is traced
  EXPECT_TRUE(Ads()->IsRewardedVideoReady());
  Answers answers;
  Ads()->ShowRewardedVideo(answers.Callback());
  EXPECT_EQ(answers.yes, 1) << "answered within the call";
  EXPECT_EQ(Lines("ShowRewardedVideo"), 0);
  EXPECT_FALSE(Network().showing());
}

}  // namespace
}  // namespace ads_test

// The between-scenes interstitial offer, asked by the framework's scene loader.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/scenes/scene_manager.h"
#include "engine/time/time.h"

#include "ads/AdsTypes.h"
#include "ads/InterstitialAdsOffer.h"
#include "framework/ads_facade/AdsLayerHooks.h"
#include "framework/core/NextFrameCall.h"
#include "framework/scenes/InitializeSceneOffer.h"
#include "framework/scenes/LoadResources.h"
#include "framework/scenes/LoadingIndicator.h"
#include "framework/scenes/LoadingPercent.h"
#include "framework/scenes/LoadingProgressRect.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/settings/NuvikSettings.h"
#include "tests/ads/ads_fixture.h"

namespace zp_tests {
namespace {

namespace SM = Nuvik::SceneManagement;
using SM::OfferReply;
using SM::SceneLoaderBase;

/// The game's offer, noting the frame it was last asked at.
class NotingInterstitialOffer : public SM::InterstitialAdsOffer {
public:
    // The loader is given a class to mark, not an object, so the tests hold no instance they could
    // ask. These static members carry the result out, and SetUp sets them back because they
    // outlive a single test.
    static inline int askedFrame = -1;
    static inline int asked = 0;
    // Notes the frame and the count before the real rule runs, so a skipped or refused change is
    // counted as well as a shown ad. The base class still decides the reply.
    OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override {
        askedFrame = engine::Time::frameCount();
        ++asked;
        return InterstitialAdsOffer::TryShow(current_scene, target_scene);
    }
};

/// A manager whose interstitial closes the frame after it is shown, as a back end reports it
/// (restarting the interval first).
class ClosingAdsManager : public FakeAdsManager {
public:
    // The base call comes first because its answer decides whether a close is due. A refused show
    // or another ad type queues nothing here, so a close can't be reported for an interstitial
    // that was not accepted.
    bool ShowAd(AdType type, const std::string& network) override {
        const bool shown = FakeAdsManager::ShowAd(type, network);
        if (shown && type == AdType::Interstitial) Nuvik::NextFrameCall::Add(engine::Action(&Close));
        return shown;
    }
    // Restarting the interval before the event means that whoever reacts to the close already sees
    // the new interval. With the 30 s interval, a change asked for right after the close is
    // therefore too early.
    static void Close() {
        AdsManager::ResetLastInterstitialTime();
        AdsInterop::InterstitialClosed();
    }
};

class InterstitialOfferTest : public AdsTest {
protected:
    engine::TestWorldOptions Options() const override {
        engine::TestWorldOptions o;
        o.contentDir = std::string(ZP_TEST_DATA_DIR) + "/content/loader";
        return o;
    }

    void SetUp() override {
        AdsTest::SetUp();
        Nuvik::NuvikSettings::SetForTests(std::make_shared<Nuvik::NuvikSettingsData>());
        auto& registry = engine::TypeRegistry::Instance();
        SM::SceneLoaderBase::Register(registry);  // the loader's start-up hook and offer mark, again after a clear
        for (auto* registerTypes :
             {&LoadingIndicator::Register, &LoadingPercent::Register, &LoadingProgressRect::Register})
            registry.RegisterOnce(registerTypes);
        // The marks are cleared twice for different reasons. This first clear makes the copy in
        // `marked` hold just what RegisterAdsTypes adds. The second, after the copy is taken,
        // leaves the noting subclass as the one marked offer, so the real offer isn't asked beside
        // it and `asked` counts one per change.
        SM::InitializeSceneOffer::Clear();
        Nuvik::ADS::RegisterAdsTypes();
        marked = SM::InitializeSceneOffer::MarkedClasses();
        SM::InitializeSceneOffer::Clear();
        SM::InitializeSceneOffer::Mark<NotingInterstitialOffer>();
        // A static pointer would carry over from the test before, so it starts as null for each
        // test.
        SceneLoaderBase::LoadResources::currentLanguage = nullptr;
        NotingInterstitialOffer::askedFrame = -1;
        NotingInterstitialOffer::asked = 0;
        // Stores the frame of the latest close, whether a real ad or a refusal raised it. The
        // value stays -1 until then, which lets a test prove that no close was reported.
        AdsInterop::OnInterstitialClosed += engine::Action(this, [this] { closedFrame = engine::Time::frameCount(); });
    }
    // The marks and the hooks are static and would reach the next test, so they are emptied before
    // the base fixture takes down its own state.
    void TearDown() override {
        SM::InitializeSceneOffer::Clear();
        Nuvik::ADS::AdsLayerHooks::showInterstitial = nullptr;
        Nuvik::ADS::AdsLayerHooks::smallBannerLifecycle = nullptr;
        AdsTest::TearDown();
    }

    // The scene has to be active before StaticAwake runs, and one frame then lets the start-up
    // work take effect. A failed ASSERT here leaves this helper but not the calling test.
    void Start(const std::string& scene) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        SceneLoaderBase::StaticAwake();
        StepFrames(1);
    }
    /// Switches to `target` and steps until the change is over; the frames it took.
    int SwitchAndWait(const std::string& target, int maxFrames = 600) {
        SceneLoaderBase::SwitchToScene(target);
        // The state is checked before each step, so a change that is already over gives 0 and no
        // frame is spent.
        for (int i = 0; i < maxFrames; ++i) {
            if (!SceneLoaderBase::IsLoadingLevel()) return i;
            StepFrames(1);
        }
        // ASSERT macros can't be used in a function that returns a value, so the failure is added
        // by hand and the frame limit is returned.
        ADD_FAILURE() << "the change to " << target << " did not end";
        return maxFrames;
    }
    static std::string Active() { return engine::SceneManager::GetActiveScene().name(); }

    std::vector<SM::InitializeSceneOffer::MarkedClass> marked;
    int closedFrame = -1;
};

TEST_F(InterstitialOfferTest, TheAdLayerMarksTheGamesOfferAndItIsAlwaysKept) {
    ASSERT_EQ(marked.size(), 1u);
    // The full name may carry its namespaces, so the class name is searched for within it.
    EXPECT_NE(marked[0].fullName.find("InterstitialAdsOffer"), std::string::npos);
    SM::InterstitialAdsOffer offer;
    EXPECT_FALSE(offer.IsEmpty());
    EXPECT_TRUE(offer.IsValid());
    EXPECT_EQ(offer.priority(), -300);
    EXPECT_FALSE(offer.OfferScene());
    EXPECT_EQ(offer.not_allowed_interstitial, (SM::SceneNames{"None", "MainMenu", "RateMeScene", "HomeADSBox"}));
    EXPECT_FALSE(offer.IsForceShow("menu"));
}

TEST_F(InterstitialOfferTest, LeavingAListedSceneSkipsWithoutARequest) {
    CollectAdShows();
    // With the interval already passed, the scene list is the one reason left for skipping.
    AdsManager::SetInterDelayDone();
    SM::InterstitialAdsOffer offer;
    for (const char* scene : {"None", "MainMenu", "RateMeScene", "HomeADSBox"}) {
        EXPECT_EQ(offer.TryShow(scene, "menu"), OfferReply::Skipped) << scene;
    }
    Start("RateMeScene");
    // Both changes leave a listed scene, RateMeScene and then MainMenu, so the offer is asked
    // twice and skips twice. A skip also raises no closed event, unlike a refusal for being too
    // early.
    SwitchAndWait("MainMenu");
    SwitchAndWait("menu");
    EXPECT_EQ(Active(), "menu");
    EXPECT_EQ(NotingInterstitialOffer::asked, 2);
    EXPECT_TRUE(fake->shows.empty());
    EXPECT_TRUE(adShows.empty());
    EXPECT_EQ(closedFrame, -1);
}

TEST_F(InterstitialOfferTest, TooEarlyTheChangeGoesOnOneFrameLater) {
    Start("menu");
    SwitchAndWait("Painter");
    EXPECT_EQ(Active(), "Painter");
    EXPECT_TRUE(fake->shows.empty());
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "Ovra It not time to show interstitial"));
    // The refusal still queues a closed event for the next frame. The loader waits for that event,
    // so without it the change would stay held.
    EXPECT_EQ(closedFrame, NotingInterstitialOffer::askedFrame + 1);
}

TEST_F(InterstitialOfferTest, AShownAdHoldsTheChangeUntilItCloses) {
    auto closing = std::make_shared<ClosingAdsManager>();
    // The closing manager has to be in place before the change is asked for, since the fixture's
    // fake reports no close by itself.
    AdsInterop::manager = closing;
    Start("menu");
    StepFor(30);
    SwitchAndWait("gallery");
    EXPECT_EQ(Active(), "gallery");
    EXPECT_EQ(closing->shows, std::vector<std::string>{"Interstitial"});
    EXPECT_EQ(closedFrame, NotingInterstitialOffer::askedFrame + 1);
    // The interval starts again from the close.
    EXPECT_FALSE(AdsManager::IsInterDelayPassed());
    // This change comes well inside the new 30 s, so it is refused and released by the queued
    // close. The count of shows stays at 1 while the scene still changes.
    SwitchAndWait("Painter");
    EXPECT_EQ(closing->shows.size(), 1u);
    EXPECT_EQ(Active(), "Painter");
}

TEST_F(InterstitialOfferTest, AnAdThatNeverClosesKeepsTheChangeHeld) {
    Start("menu");
    AdsManager::SetInterDelayDone();
    SceneLoaderBase::SwitchToScene("Painter");
    // A refusal would release the change after one frame, so 300 frames show that it really waits
    // for the ad. The offer isn't asked again during the wait.
    StepFrames(300);
    EXPECT_EQ(NotingInterstitialOffer::asked, 1);
    EXPECT_TRUE(SceneLoaderBase::IsLoadingLevel());
    EXPECT_EQ(Active(), "menu");
    EXPECT_TRUE(AdsManager::IsDisplayedInterstitial());
    // Raising the close by hand stands for the back end's report and lets the held change finish.
    AdsInterop::InterstitialClosed();
    for (int i = 0; i < 600 && SceneLoaderBase::IsLoadingLevel(); ++i) StepFrames(1);
    EXPECT_EQ(Active(), "Painter");
}

TEST_F(InterstitialOfferTest, LeavingTheBootSceneAsksTooEarlyAndTheFirstSceneLoadsAFrameLater) {
    Start("InitScene");
    // No switch is requested here: the loader leaves the boot scene on its own, so the loop
    // watches for the target scene instead of using SwitchAndWait.
    for (int i = 0; i < 600 && Active() != "MainMenu"; ++i) StepFrames(1);
    EXPECT_EQ(Active(), "MainMenu");
    EXPECT_EQ(NotingInterstitialOffer::asked, 1);
    EXPECT_TRUE(fake->shows.empty());
    EXPECT_EQ(closedFrame, NotingInterstitialOffer::askedFrame + 1);
}

}  // namespace
}  // namespace zp_tests

// The diagnostics window: its four build steps, the information text, the test controls and "Close".

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/data/date_time.h"
#include "engine/io/player_prefs.h"
#include "engine/native/stand_ins.h"
#include "engine/testing/render_testing.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"

#include "audio/AudioController.h"
#include "audio/AudioStreamContainer.h"
#include "diagnostics/TestHelper.h"
#include "framework/core/ConstSettings.h"
#include "framework/core/ServiceContainer.h"
#include "framework/scenes/InitializeSceneOffer.h"
#include "framework/scenes/SceneOfferBase.h"
#include "promo/NativeNotifications.h"
#include "promo/NotificationStandIn.h"
#include "promo/RateMeOffer.h"
#include "tests/diagnostics/diagnostics_fixture.h"

namespace zp_tests {
namespace {

namespace SM = Nuvik::SceneManagement;

int LineBreaks(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// A missing object gives NAN, which equals no number, so the position check fails instead of the
// test crashing on a null pointer.
float Top(engine::GameObject* go) { return go != nullptr ? go->rectTransform()->anchoredPosition().y : NAN; }

class WindowTest : public DiagnosticsTest {
protected:
    /// Android with the notification class's stand-in.
    NotificationStandIn* OnAndroid() {
        // The platform is switched before the notification class is fetched. The shared pointer
        // ends with this method, so the returned raw pointer is usable only as long as the bridge
        // holds the object.
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        auto standIn = engine::StandInBridge::Current()->Get<NotificationStandIn>(NotificationStandIn::kClassName);
        return standIn.get();
    }
    const std::string& InfoText() const {
        // The method returns a reference, so the empty result needs a string that outlives the
        // call. It is returned when the window has no content yet or the content has no child
        // called "Text".
        static const std::string none;
        engine::GameObject* content = window->mainContentTran ? &window->mainContentTran->gameObject() : nullptr;
        engine::GameObject* text = content != nullptr ? Child(content->transform(), "Text") : nullptr;
        return text != nullptr ? text->GetComponent<engine::Text>()->text() : none;
    }
};

TEST_F(WindowTest, TheFourStepsBuildOneAFrameBelowAnInformationTextOfAnyLength) {
    // The saved notifications make the text longer: each line moves everything below it by 30.
    for (bool withNotifications : {false, true}) {
        // The round without notifications has to come first, since those built in the second round
        // are saved and would lengthen its text too.
        SCOPED_TRACE(withNotifications);
        if (withNotifications) {
            OnAndroid();
            Nuvik::NativeNotifications::Builder("A", "a").DelaySeconds(5).Build();
            Nuvik::NativeNotifications::Builder("B", "b").DelaySeconds(5).Build();
        }
        window = Window::Show("Push");
        ASSERT_NE(window, nullptr);
        const int breaks = LineBreaks(InfoText());
        EXPECT_EQ(breaks, withNotifications ? 7 : 5);
        // The text area is 5 plus 30 for each line, and there is one line more than there are
        // breaks: 5 breaks give 185, 7 give 245. Every later position is this height plus a fixed
        // distance.
        const float text = 5 + 30.0f * static_cast<float>(breaks + 1);
        EXPECT_EQ(Find("Vertical"), nullptr);  // step 2 waits for the next frame

        // Show has already done the first step, so three frames are left for the other three.
        // After each, one object of that step must be there and one of the next must not.
        StepFrames(1);
        EXPECT_FLOAT_EQ(Top(Find("Vertical")), -text);
        EXPECT_EQ(Find("Last Ad Info"), nullptr);

        StepFrames(1);
        EXPECT_FLOAT_EQ(Top(Find("Last Ad Info")), -(text + 400));
        EXPECT_FLOAT_EQ(Top(Find("Last rewarded Info")), -(text + 432));
        EXPECT_NE(window->mediationToggles[2], nullptr);
        EXPECT_EQ(window->mediationToggles[3], nullptr);
        EXPECT_EQ(Find("AdsHeader"), nullptr);

        StepFrames(1);
        EXPECT_FLOAT_EQ(Top(Find("AdsHeader")), -(text + 528));
        // The last step leaves the running position at the end of what was built, and the
        // content's height must equal it or the scroll view would cut off or overshoot. Without
        // notifications that is 185 + 578 = 763.
        EXPECT_FLOAT_EQ(window->mediationPosition, text + 578);
        EXPECT_EQ(window->mainContentTran->sizeDelta(), engine::Vector2(-25, text + 578));
        EXPECT_NE(Find("BannerPlace"), nullptr);
        EXPECT_EQ(window->adsEnabledInfo->text(), "ADS: Everything");
        EXPECT_EQ(window->lastInterstitialInfo->text(), "Last Interstitial information not found");
        EXPECT_EQ(window->lastRewardedInfo->text(), "Last Rewarded: ");
        // Destruction takes effect at the end of the frame, so a frame is stepped before the next
        // round. Otherwise lookups by name could find objects of the old window.
        engine::Object::Destroy(window->baseTran->parent()->gameObject());
        StepFrames(1);
    }
}

TEST_F(WindowTest, TheProjectAndAdsLinesReadTheDeviceAndTheSettings) {
    engine::Application::SetVersion("2.5");
    engine::SystemInfo::SetProcessorFrequency(2400);
    engine::SystemInfo::SetOperatingSystem("TestOS 1");
    engine::SystemInfo::SetSystemMemorySize(3072);
    engine::SystemInfo::SetGraphicsMemorySize(512);
    // The settings hold numbers where the text shows words: 0 must read as False here and 1 for
    // the consent below as True.
    record->children_tagged = 0;
    record->interstitial_delay = 45.5f;
    record->banner_refresh = 20;
    record->loadingMode = Nuvik::ADS::Core::LoadingManagerMode::FastRequests;
    record->ask_consent = 1;

    std::ostringstream text;
    // Both methods append to one stream. The project part ends without a line feed and the ads
    // part begins with one, so calling them in this order gives the line break between them.
    Window::AddProjectInfo(text);
    Window::AddAdsInfo(text);
    // The alias, engine version and processor count are read at run time because this test does
    // not set them. The remaining device and ads values were set above and are written out.
    EXPECT_EQ(text.str(), Nuvik::ConstSettings::GetApplicationAlias() + ": <b>2.5</b>\nKelvo: <b>" +
                              engine::Application::engineVersion() + "</b> Brevan: <b>6.3.6</b>\nCore: " +
                              std::to_string(engine::SystemInfo::processorCount()) +
                              "x2400hz TestOS 1 RAM: 3072 GPU: 512"
                              "\nChildren:<b>False</b>|Inter delay:<b>45.5</b>|Banner refresh:<b>20</b>"
                              "|LoadMode:<b>FastRequests</b>|Consent:<b>True</b>");
}

/// A rating offer under the real offer's name, asked as the window asks it.
class OfferUnderTest : public SM::SceneOfferBase {
public:
    // The offer is created by the registered factory, out of the test's reach, so its answers are
    // static. They carry over from one case to the next, which is why each case sets all three.
    static inline bool empty = false;
    static inline bool throws = false;
    static inline float interval = 0;
    SM::SceneNames scenes{"Painter", "Painter_Fun"};
    bool IsEmpty() override {
        // Throwing comes before the answer, so a broken offer fails at the first question,
        // whatever `empty` says.
        if (throws) throw std::runtime_error("offer broke");
        return empty;
    }
    const SM::SceneNames* ScenesList() override { return &scenes; }
    std::optional<std::string> OfferScene() override { return std::string("RateMeScene"); }
    float Interval(const std::string&) override { return interval; }
    int priority() override { return 50; }
};

TEST_F(WindowTest, TheRatingOfferLineTellsHowTheOfferIsSetUpOrThatItCannotBeAsked) {
    struct Case {
        const char* name;
        bool marked, empty, throws;
        float interval;
        const char* ending;
        const char* error;
    };
    // The largest float is the interval that stands for "once per session"; it must be recognised
    // before the interval is cut to whole seconds, as 240.7 is to 240.
    const float once = std::numeric_limits<float>::max();
    const Case cases[] = {
        {"empty", true, true, false, 240.7f, "is <b>disabled!</b>", nullptr},
        {"cut to seconds", true, false, false, 240.7f,
         "after: <b>Painter Painter_Fun </b>scenes. With interval: <b>240</b> sec", nullptr},
        {"once per session", true, false, false, once,
         "after: <b>Painter Painter_Fun </b>scenes. <b>Once per session</b>", nullptr},
        {"throws", true, false, true, 0, "is <b>not defined!</b>", "offer broke"},
        {"missing", false, false, false, 0, "is <b>not defined!</b>", "RateMePlugin.RateMeOffer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list of offers is shared by the whole program. Removing the entry first keeps the
        // game's own offer, or the last case's, from answering, and leaves the "missing" case with
        // none.
        SM::InitializeSceneOffer::Remove("RateMePlugin.RateMeOffer");
        if (c.marked)
            SM::InitializeSceneOffer::Add(
                {"RateMePlugin.RateMeOffer",
                 [] { return std::shared_ptr<SM::ISceneOffer>(std::make_shared<OfferUnderTest>()); }, true});
        OfferUnderTest::empty = c.empty;
        OfferUnderTest::throws = c.throws;
        OfferUnderTest::interval = c.interval;
        std::ostringstream text;
        Window::AddSceneOffersInfo(text);
        EXPECT_EQ(text.str(), std::string("\nRate Me ") + c.ending);
        // An offer that throws and one that is missing read the same in the text. The logged
        // exception tells them apart: the first carries the offer's message, the second the name
        // that was looked up.
        if (c.error != nullptr) {
            EXPECT_TRUE(tw().ExpectLog(engine::LogType::Exception, c.error));
        }
    }
    // The loop uses checks that don't end the test, so a failed case still gets here and later
    // tests find the usual offer.
    SM::InitializeSceneOffer::Mark<RateMePlugin::RateMeOffer>();  // the game's own mark again
}

TEST_F(WindowTest, TheTextEndsWithTheSavedNotificationsAsTheNativeClassTellsThem) {
    OnAndroid();
    Nuvik::NativeNotifications::Builder("Hello", "there").DelaySeconds(60).Build();
    OpenWindow();
    const std::string& text = InfoText();
    const std::string listing = Nuvik::NativeNotifications::CallNative<std::string>("getAllSavedNotificationsString");
    // An empty listing would reduce the comparison below to a lone line feed, so it must not pass
    // unnoticed.
    ASSERT_FALSE(listing.empty());
    // The tail is one character longer than the listing, to include the line feed that sets it off
    // from the text above.
    EXPECT_EQ(text.substr(text.size() - listing.size() - 1), "\n" + listing);
}

TEST_F(WindowTest, TheFirstRowOpensTheStorePageAndAddsAndRemovesTheOverlay) {
    OpenWindow();
    Click("Rate app");
    EXPECT_EQ(engine::Application::LastOpenedURL(), Nuvik::ConstSettings::GetApplicationMarketURL());

    // The overlay sits on the persistent service object and not on the window, so it is looked for
    // there and can outlast a closed window.
    engine::GameObject* services = Nuvik::ServiceContainer::gameObject();
    Switch("Test Helper", true);
    EXPECT_NE(services->GetComponent<HiddenInformation::TestHelper>(), nullptr);
    Switch("Test Helper", false);
    // The component is removed at the end of the frame, so it would still be found without this
    // step.
    StepFrames(1);
    EXPECT_EQ(services->GetComponent<HiddenInformation::TestHelper>(), nullptr);

    // A window opened while an overlay exists starts with the toggle on.
    (void)Nuvik::ServiceContainer::AddComponent<HiddenInformation::TestHelper>();
    // The toggle gets its starting state while the window is built. The old window must therefore
    // go and a new one open for the existing overlay to show.
    engine::Object::Destroy(window->baseTran->parent()->gameObject());
    StepFrames(1);
    OpenWindow();
    EXPECT_TRUE(Control<engine::Toggle>("Test Helper")->isOn());
}

TEST_F(WindowTest, MusicIsMutedForThisRunOnlyAndDebugAdsFollowsItsToggle) {
    Nuvik::Audio::AudioStreamContainer* music = Nuvik::AudioController::GetGroup(Nuvik::StreamGroup::MUSIC);
    ASSERT_NE(music, nullptr);
    OpenWindow();
    EXPECT_TRUE(Control<engine::Toggle>("Enable Music")->isOn());
    Switch("Enable Music", false);
    EXPECT_TRUE(music->IsMuted());
    // The group stores its mute under this prefix plus its own stream name. No such key may
    // appear, or the music would stay muted after a restart.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(std::string(Nuvik::Audio::AudioStreamContainer::settings_muted_pref) +
                                             music->stream_type_name));
    Switch("Enable Music", true);
    EXPECT_FALSE(music->IsMuted());

    EXPECT_TRUE(Control<engine::Toggle>("Debug Ads")->isOn());  // the fixture's settings have it on
    Switch("Debug Ads", false);
    EXPECT_FALSE(record->debugMode);
    Switch("Debug Ads", true);
    EXPECT_TRUE(record->debugMode);
}

TEST_F(WindowTest, TestPushSchedulesANotificationTenSecondsAheadAndQuits) {
    // The Android platform has to be in place before the button is pressed, so that the
    // notification reaches the object this test reads.
    NotificationStandIn* standIn = OnAndroid();
    ASSERT_NE(standIn, nullptr);
    OpenWindow();
    Click("Test Push");
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    const auto stored = standIn->Notifications();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].title, "Test Title");
    EXPECT_EQ(stored[0].message, "Test message");
    EXPECT_EQ(stored[0].style, 1);
    // The clock is read after the click, so the distance can come out slightly under 10000
    // milliseconds; a second either way is allowed.
    const std::int64_t now = Nuvik::NativeNotifications::UnixMillis(engine::DateTime::UtcNow());
    EXPECT_NEAR(static_cast<double>(stored[0].targetTime - now), 10000.0, 1000.0);
}

TEST_F(WindowTest, AFullScreenAdTestHidesTheWindowUntilTheAdClosesAndWritesItsLine) {
    OpenWindow();
    // The network's name is taken when the ad closes, so it has to be set before the closed event.
    manager->lastNet = "TestNet";
    Click("Interstitial");
    EXPECT_FALSE(window->baseObject->activeSelf());
    AdsInterop::InterstitialClosed();
    EXPECT_TRUE(window->baseObject->activeSelf());
    EXPECT_EQ(window->lastInterstitialInfo->text(), "Last Interstitial: TestNet");

    // A refused ad leaves the window as it is.
    manager->accept[AdType::Interstitial] = false;
    // With the name cleared, a refusal that wrote the line would lose "TestNet". The unchanged
    // text after the next frame therefore shows that its closed event left the line alone.
    manager->lastNet = "";
    Click("Interstitial");
    EXPECT_TRUE(window->baseObject->activeSelf());
    StepFrames(1);  // the refusal's closed event
    EXPECT_EQ(window->lastInterstitialInfo->text(), "Last Interstitial: TestNet");

    struct Case {
        bool completes;
        const char* net;
        const char* line;
    };
    for (const Case& c :
         {Case{true, "RewNet", "Last Rewarded: Success RewNet"}, Case{false, "", "Last Rewarded: Fail"}}) {
        manager->lastNet = c.net;
        Click("Rewarded");
        EXPECT_FALSE(window->baseObject->activeSelf());
        // Completion is reported before closing, as the result must be known when the closed event
        // writes the line. Without it the same closed events give "Fail" with no network name.
        if (c.completes) {
            AdsManager::RewardedComplete();
            AdsInterop::RewardedCompleted();
        }
        AdsManager::RewardedClosed();
        AdsInterop::RewardedClosed();
        // A rewarded test is judged a frame after closing, unlike the interstitial above, whose
        // window is back at once.
        StepFrames(1);
        EXPECT_TRUE(window->baseObject->activeSelf());
        EXPECT_EQ(window->lastRewardedInfo->text(), c.line);
    }
}

TEST_F(WindowTest, SmallBannerShowsAndHidesTheBannerAndTheBannerPlaceStandsInWhileItIsHidden) {
    // The banner is installed before the window opens because the toggle and the banner place take
    // their first state from it.
    RecordingBanner& b = InstallBanner();
    OpenWindow();
    engine::GameObject* place = Find("BannerPlace");
    ASSERT_NE(place, nullptr);
    EXPECT_FALSE(Control<engine::Toggle>("Small Banner")->isOn());
    EXPECT_TRUE(place->activeSelf());

    Switch("Small Banner", true);
    EXPECT_TRUE(b.visible);
    // Showing through this toggle names no edge: the refresh carries Undefined rather than a
    // position picked by the window.
    EXPECT_EQ(b.refreshes.back(), AdPosition::Undefined);
    EXPECT_FALSE(place->activeSelf());
    Switch("Small Banner", false);
    EXPECT_FALSE(b.visible);
    EXPECT_TRUE(place->activeSelf());

    // The banner's own events move the place too.
    b.visible = true;
    // The banner's flag is set directly and the toggle is not touched, so the place can only have
    // been hidden by the event's handler.
    AdsInterop::OnShowBannerAd.Invoke(false);
    EXPECT_FALSE(place->activeSelf());
}

TEST_F(WindowTest, AdBotTopFlipsTheBannerOnlyWhenItIsOnTheOtherEdgeAndKeepsItsStripFree) {
    struct Case {
        AdPosition from;
        bool isBot;
        std::optional<AdPosition> to;
    };
    // A flip keeps left, centre or right and changes just the edge. Undefined counts as top
    // centred: asked for the bottom it moves to Bottom_Centered, asked for the top it stays.
    const Case cases[] = {
        {AdPosition::Top_Left, true, AdPosition::Bottom_Left},
        {AdPosition::Top_Right, true, AdPosition::Bottom_Right},
        {AdPosition::Top_Centered, true, AdPosition::Bottom_Centered},
        {AdPosition::Undefined, true, AdPosition::Bottom_Centered},
        {AdPosition::Top_Centered, false, std::nullopt},
        {AdPosition::Undefined, false, std::nullopt},
        {AdPosition::Bottom_Centered, false, AdPosition::Top_Centered},
        {AdPosition::Bottom_Left, false, AdPosition::Top_Left},
        {AdPosition::Bottom_Right, false, AdPosition::Top_Right},
        {AdPosition::Bottom_Right, true, std::nullopt},
    };
    RecordingBanner& b = InstallBanner();
    OpenWindow();
    engine::RectTransform* view = window->mainScrollRect->gameObject().rectTransform();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from) * 10 + c.isBot);
        b.pos = c.from;
        b.refreshes.clear();
        // Neither edge uses 0.5 as the lower anchor, so finding it again proves that the view was
        // not laid out anew in the cases without a flip.
        view->SetAnchorMin({0.5f, 0.5f});
        window->MoveBannerTopBot(nullptr, c.isBot);
        if (!c.to) {
            EXPECT_TRUE(b.refreshes.empty());
            EXPECT_EQ(view->anchorMin(), engine::Vector2(0.5f, 0.5f));
            continue;
        }
        ASSERT_EQ(b.refreshes.size(), 1u);
        EXPECT_EQ(b.refreshes[0], *c.to);
        // The view gives up 17% of the height on the banner's side: it spans 0.17 to 1 with the
        // banner at the bottom and 0 to 0.83 with it at the top.
        EXPECT_EQ(view->anchorMin(), engine::Vector2(0, c.isBot ? 0.17f : 0.0f));
        EXPECT_EQ(view->anchorMax(), engine::Vector2(1, c.isBot ? 1.0f : 0.83f));
    }
}

TEST_F(WindowTest, LeftCenterAndRightPlaceTheBannerOnTheEdgeThatAdBotTopChose) {
    struct Case {
        const char* button;
        bool bottom;
        AdPosition to;
        float x;
    };
    const Case cases[] = {
        {"Ad Left", true, AdPosition::Bottom_Left, 0.0f},     {"Ad Center", true, AdPosition::Bottom_Centered, 0.5f},
        {"Ad Right", true, AdPosition::Bottom_Right, 1.0f},   {"Ad Left", false, AdPosition::Top_Left, 0.0f},
        {"Ad Center", false, AdPosition::Top_Centered, 0.5f}, {"Ad Right", false, AdPosition::Top_Right, 1.0f},
    };
    RecordingBanner& b = InstallBanner();
    OpenWindow();
    engine::RectTransform* place = Find("BannerPlace")->rectTransform();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.bottom ? " bottom" : " top"));
        // Set without notifying, so the edge toggle's own handler does not move the banner first.
        // The buttons read the toggle when clicked, and the refresh found below is theirs.
        window->bannerDownToggle->SetIsOnWithoutNotify(c.bottom);
        Click(c.button);
        EXPECT_EQ(b.refreshes.back(), c.to);
        // The place covers 15% of the height, a little less than the 17% the scroll view leaves
        // free. Using the same x for both anchors and the pivot puts it flush left, centred or
        // flush right, with a fixed width of 350.
        EXPECT_EQ(place->anchorMin(), engine::Vector2(c.x, c.bottom ? 0.0f : 0.85f));
        EXPECT_EQ(place->anchorMax(), engine::Vector2(c.x, c.bottom ? 0.15f : 1.0f));
        EXPECT_EQ(place->pivot(), engine::Vector2(c.x, c.bottom ? 0.0f : 1.0f));
        // The height of 0 is relative to the anchors, so the place is exactly as high as its
        // strip.
        EXPECT_EQ(place->sizeDelta(), engine::Vector2(350, 0));
    }
}

TEST_F(WindowTest, CloseRestartsTheIntervalGoesBackAndAppliesTheBannerRuleASecondLater) {
    RecordingBanner& b = InstallBanner();
    OpenWindow();
    // Time has to move on from the opening, or a restarted interval could not be told from one
    // that was never touched.
    StepSeconds(2);
    Click("Close");
    EXPECT_FLOAT_EQ(AdsManager::last_interstitial_time, static_cast<float>(engine::Time::unscaledTime()));
    StepFrames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Push");
    EXPECT_EQ(engine::GameObject::Find("HiddenInfo"), nullptr);
    // The frame above plus 0.9 seconds is still under a second, and 0.2 more passes it. The rule
    // must run once even though the window is gone by then, so the delay can't depend on the
    // window's objects.
    StepSeconds(0.9);
    EXPECT_EQ(b.sceneRules, 0);
    StepSeconds(0.2);
    EXPECT_EQ(b.sceneRules, 1);
}

TEST_F(WindowTest, NoHandlerOutlivesTheWindowWhetherItClosesOrItsSceneEnds) {
    for (bool close : {true, false}) {
        SCOPED_TRACE(close ? "Close" : "scene ends");
        // The inspector needs a row to show. Switching its toggle on is what adds the status
        // handler, and the count of 1 proves there is something to remove.
        manager->SetRows(AdType::Small, {"a"});
        OpenWindow();
        window->mediationToggles[0]->SetIsOn(true);
        EXPECT_EQ(AdsManager::statusChanged.Count(), 1);
        if (close)
            window->CloseWindow();
        else
            ASSERT_TRUE(engine::SceneManager::LoadScene("HomeADSBox"));
        // Both ways out finish within a frame. The events are static and outlive any scene, so a
        // handler left on them would be called for a destroyed window.
        StepFrames(1);
        EXPECT_EQ(engine::GameObject::Find("HiddenInfo"), nullptr);
        EXPECT_EQ(AdsManager::statusChanged.Count(), 0);
        EXPECT_EQ(AdsInterop::OnShowBannerAd.Count(), 0);
        EXPECT_EQ(AdsInterop::OnHideBannerAd.Count(), 0);
        // The ad events and the 10-second check find nobody.
        AdsManager::ChangeAdStatus(std::make_shared<FakeStatus>(AdType::Small, "a"));
        AdsInterop::EnableAdTypes(AdTypeFlags::Small);
        // Eleven seconds is enough for the repeating check to come due once if it were still
        // running.
        StepSeconds(11);
        // The object is gone, so the fixture's pointer is cleared before the next round or the
        // teardown can use it.
        window = nullptr;
    }
}

TEST_F(WindowTest, AWindowThatEndsWhileItIsBuiltBuildsNoFurther) {
    for (bool close : {true, false}) {
        SCOPED_TRACE(close ? "Close" : "scene ends");
        // Show returns with just the first step done, so the window ends here while three steps
        // are still to come.
        window = Window::Show("Push");
        if (close)
            window->CloseWindow();
        else
            ASSERT_TRUE(engine::SceneManager::LoadScene("HomeADSBox"));
        // Four frames are one more than the remaining steps need. A build that carried on would
        // have added its banner handlers by then.
        StepFrames(4);
        EXPECT_EQ(engine::GameObject::Find("HiddenInfo"), nullptr);
        EXPECT_EQ(AdsInterop::OnShowBannerAd.Count(), 0);
        // Closing goes back to the scene named in Show, while a scene loaded from outside stays
        // active and is not replaced by that return.
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), close ? "Push" : "HomeADSBox");
    }
}

TEST_F(WindowTest, TheBuiltWindowIsLegible) {
    engine::EnableRendering(tw(), 960, 540);
    if (engine::GameObject* label = engine::GameObject::Find("SceneName"))
        engine::Object::Destroy(label);  // the placeholder's name
    InstallBanner();
    manager->SetRows(AdType::Interstitial, {"AdMob", "Unity", "Vungle"});
    // The three rows get three different states, ready, pending and failed with a message, so the
    // inspector shows them side by side in the picture.
    StatusOf(AdType::Interstitial, 0)->ready = true;
    StatusOf(AdType::Interstitial, 1)->s = AdStatus::Pending;
    StatusOf(AdType::Interstitial, 2)->error = "No fill";
    OpenWindow();
    window->mediationToggles[1]->SetIsOn(true);
    // Frames are stepped after the toggle so that the pixels read below come from a picture with
    // the inspector in it.
    StepFrames(2);
    // The background's colour beside the scroll view, the banner place in the banner's strip.
    EXPECT_EQ(engine::ReadPixel(tw(), 2, 2), engine::Color32(0, 53, 53, 255));
    EXPECT_EQ(engine::ReadPixel(tw(), 480, 2), engine::Color32(133, 64, 64, 255));
    // The variable names the folder for the pictures. Without it nothing is written and the pixel
    // checks still run.
    const char* dir = std::getenv("ZP_DIAGNOSTICS_SCREENSHOT");
    if (dir != nullptr) {
        EXPECT_TRUE(engine::SaveScreenshot(tw(), std::string(dir) + "/diagnostics_window.png"));
    }
    window->mainScrollRect->SetNormalizedPosition({0, 0});  // scrolled down to the inspector
    // The scroll position shows up only in frames drawn after it was set, so the second picture
    // needs these steps.
    StepFrames(2);
    if (dir != nullptr) {
        EXPECT_TRUE(engine::SaveScreenshot(tw(), std::string(dir) + "/diagnostics_inspector.png"));
    }
}

}  // namespace
}  // namespace zp_tests

/*
 * Checks the on-screen diagnostics overlay by driving it in a simulated world with taps, drags,
 * log calls and stepped time. Each test starts from a helper freshly added in SetUp. Input goes in
 * through screen points derived from the helper's own rectangles, and results come back from its
 * fields, from the global time scale and sound groups, or from the GUI commands drawn in the last
 * frame. State drawn on screen changes only when a frame runs, so tests step one after an input
 * before they look for text.
 */
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/world_test.h"
#include "engine/time/time.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui.h"

#include "audio/AudioControllerBase.h"
#include "audio/AudioStreamContainer.h"
#include "diagnostics/TestHelper.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/ServiceContainer.h"

namespace zp_tests {

using namespace engine;
using Helper = HiddenInformation::TestHelper;

/// An 800 x 480 screen with the overlay on the persistent service object. The main button is then
/// at (8, 240) and 52 x 28.8; the slider at (65.2, 240), 156 wide, with a thumb as wide as it is high.
class TestHelperTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        RegisterUiTypes();
        // The size has to be set before the helper is added: it places its rectangles on being
        // enabled and does not move them when the screen changes later.
        EnableRendering(tw(), 800, 480);
        helper = Nuvik::ServiceContainer::AddComponent<Helper>();
    }

    // GUI rectangles count y from the top, input points from the bottom. The main button's centre
    // at y 254.4 becomes 225.6. The 480 must match the height given in SetUp.
    static Vector2 P(float x, float y) { return {x, 480.0f - y}; }

    /// Taps the slider where the thumb's centre stands for `value` (0 to 6).
    void TapSlider(float value) {
        const Rect m = helper->mainBtnRect;
        // The thumb's centre can't reach the slider's ends, so its travel is 156 - 28.8 = 127.2.
        // Value 0 is tapped at x 65.2 + 14.4 = 79.6, value 3 at 143.2 and value 6 at 206.8.
        const float thumb = m.height;
        const float travel = 3 * m.width - thumb;
        Tap(tw(), P(m.x + 1.1f * m.width + thumb / 2 + value / 6 * travel, m.y + m.height / 2));
    }

    // Finds the first command whose text matches in full, or null. A label wrapped in colour tags
    // or followed by more text does not match.
    const GUIDrawCommand* Drawn(const std::string& text) const {
        for (const GUIDrawCommand& c : GUI::drawnThisFrame()) {
            if (c.text == text) return &c;
        }
        return nullptr;
    }

    Helper* helper = nullptr;
};

TEST_F(TestHelperTest, RectsArePlacedWhenEnabledAndStayWhenTheScreenChanges) {
    EXPECT_FLOAT_EQ(helper->mainBtnRect.x, 8.0f);
    EXPECT_FLOAT_EQ(helper->mainBtnRect.y, 240.0f);
    EXPECT_FLOAT_EQ(helper->mainBtnRect.width, 52.0f);
    EXPECT_FLOAT_EQ(helper->mainBtnRect.height, 28.8f);
    EXPECT_FLOAT_EQ(helper->systemInfoRect.width, 400.0f);
    const Rect before = helper->mainBtnRect;
    // Width and height are swapped, so a helper that laid itself out again would get different
    // rectangles.
    Screen::SetSize(480, 800);
    StepFrames(2);
    EXPECT_EQ(helper->mainBtnRect, before);
}

TEST_F(TestHelperTest, TheSliderSetsTheTimeScaleInHalfStepsRoundedDown) {
    struct Case {
        float slider;
        float scale;
    };
    // The scale is half the slider's whole part: 2.9 gives 2 and so 1.0, 1.2 gives 1 and so 0.5.
    // Zero comes last because the checks after the loop need the game stopped.
    for (const Case c : {Case{2.9f, 1.0f}, Case{6.0f, 3.0f}, Case{1.2f, 0.5f}, Case{0.0f, 0.0f}}) {
        TapSlider(c.slider);
        EXPECT_FLOAT_EQ(Time::timeScale(), c.scale) << c.slider;
    }
    EXPECT_TRUE(helper->firstChange);
    // At 0 the game stands still while the overlay still ticks on unscaled time.
    const float gameTime = Time::time();
    const float nextTick = helper->nextUpdateTime;
    StepSeconds(2.5);
    EXPECT_FLOAT_EQ(Time::time(), gameTime);
    EXPECT_GT(helper->nextUpdateTime, nextTick + 1.5f);
    EXPECT_NE(helper->totalSystemInfo.find("Time: 00:0"), std::string::npos);
    StepFrames(1);
    EXPECT_NE(Drawn("Scale x0"), nullptr);
}

TEST_F(TestHelperTest, TheFirstSliderChangeMakesEverySoundGroupFollowTheTimeScale) {
    using Nuvik::Audio::AudioControllerBase;
    // With no group at all, the final comparison would be 0 with 0 and prove nothing, so one is
    // added.
    if (AudioControllerBase::GetGroups().empty()) {
        AudioControllerBase::groups.push_back(
            std::make_shared<Nuvik::Audio::AudioStreamContainer>(Nuvik::Audio::AudioGroupSettings{}, "Sounds"));
    }
    const auto following = [] {
        return std::count_if(AudioControllerBase::GetGroups().begin(), AudioControllerBase::GetGroups().end(),
                             [](const auto& g) { return g->HandleTimeScale(); });
    };
    const auto all = static_cast<long>(AudioControllerBase::GetGroups().size());
    StepFrames(3);
    EXPECT_EQ(following(), 0);  // drawing alone changes nothing
    TapSlider(4.0f);
    EXPECT_EQ(following(), all);
}

TEST_F(TestHelperTest, TheFrameRateIsColouredBelowFiftyAndRedBelowFifteen) {
    struct Case {
        double fps;  // the frame delta is 1 / fps; the rate shown is its whole part
        const char* text;
    };
    const Case cases[] = {
        {14.5, "<color=red> FPS: 14</color>"},
        {15.5, "<color=orange> FPS: 15</color>"},
        {49.5, "<color=orange> FPS: 49</color>"},
        {50.5, "\nTime: 00:0"},
    };
    for (const Case& c : cases) {
        // The half in each rate keeps the whole part clear of rounding: 1 / 14.5 still reads as
        // 14, where a delta of 1 / 15 might fall to either side of the limit.
        tw().SetDeltaTime(1.0 / c.fps);
        StepSeconds(1.2);
        EXPECT_NE(helper->totalSystemInfo.find(c.text), std::string::npos) << c.fps << ": " << helper->totalSystemInfo;
    }
    // Relies on the 50.5 case having run last: its text has no colour tag around the rate.
    EXPECT_EQ(helper->totalSystemInfo.find("<color"), std::string::npos);
    EXPECT_NE(helper->totalSystemInfo.find(" FPS: 50"), std::string::npos);
}

TEST_F(TestHelperTest, TheInformationTextReadsAsTheOverlayShowsIt) {
    tw().SetDeltaTime(0.25);
    Nuvik::ADS::Core::AdsInterop::OnInterstitialShown.Invoke();
    Nuvik::ADS::Core::AdsInterop::OnRewardedShown.Invoke();
    // At 0.25 a frame the clock ends a little past 125 seconds, which reads as 125 sec and 02:05,
    // and the rate is 1 / 0.25 = 4. The count of 2 is one interstitial plus one rewarded ad.
    StepSeconds(125.3);
    const std::string& s = helper->totalSystemInfo;
    EXPECT_EQ(s.rfind("Scene: <b>", 0), 0u) << s;
    EXPECT_NE(s.find("</b> : 125 sec\nInter: "), std::string::npos) << s;
    EXPECT_NE(s.find(" (Count 2) "), std::string::npos) << s;
    EXPECT_NE(s.find("\nBanner: HIDDEN (Total 0 sec)"), std::string::npos) << s;
    EXPECT_NE(s.find("\nTime: 02:05<color=red> FPS: 4</color>"), std::string::npos) << s;
}

TEST_F(TestHelperTest, OnlyErrorsAreCapturedWithAtMostThreeLinesOfTheirStackTrace) {
    Debug::Log("plain");
    Debug::LogWarning("careful");
    EXPECT_EQ(helper->errorsCount, 0);
    // The empty line in the trace is skipped and does not use up one of the three places, so
    // "three" is kept and "four" is dropped.
    helper->HandleLog("boom", "one\ntwo\n\nthree\nfour\nfive", LogType::Exception);
    EXPECT_EQ(helper->errorsList, "-- boom\n > one\n > two\n > three\n\n");
    // Goes through the engine's log rather than a direct call, which shows that the helper listens
    // to it. The count of 2 includes "boom".
    Debug::LogError("broken");
    EXPECT_TRUE(ExpectLog(LogType::Error, "broken"));
    EXPECT_EQ(helper->errorsCount, 2);
    EXPECT_NE(helper->errorsList.find("-- broken\n"), std::string::npos);
}

TEST_F(TestHelperTest, TheErrorListKeepsTheLastTwoHundredEntriesWhileTheCountGoesOn) {
    // Entries e0 to e204 are added and the oldest five fall out, so the list must begin with e5.
    for (int i = 0; i < 205; ++i) helper->HandleLog("e" + std::to_string(i), "", LogType::Error);
    EXPECT_EQ(helper->errorsCount, 205);
    EXPECT_EQ(helper->errorsList.rfind("-- e5\n", 0), 0u);
    std::size_t entries = 0;
    // The traces are empty, so "-- " occurs just at the head of an entry and counting it counts
    // entries.
    for (std::size_t at = helper->errorsList.find("-- "); at != std::string::npos;
         at = helper->errorsList.find("-- ", at + 1))
        ++entries;
    EXPECT_EQ(entries, 200u);
}

TEST_F(TestHelperTest, DraggingTheMainButtonCarriesTheSliderLabelAndErrorsButtonButNotTheBlock) {
    helper->HandleLog("boom", "", LogType::Error);
    StepFrames(1);
    const Rect start = helper->mainBtnRect;
    // Dragging up lowers the GUI's y, so the button goes from (8, 240) to (208, 140).
    Drag(tw(), P(start.center().x, start.center().y), P(start.center().x + 200, start.center().y - 100), 4);
    StepFrames(1);
    const Rect m = helper->mainBtnRect;
    EXPECT_NEAR(m.x, start.x + 200, 0.01);
    EXPECT_NEAR(m.y, start.y - 100, 0.01);
    EXPECT_TRUE(helper->open);  // a drag is not a press
    const GUIDrawCommand* errors = Drawn("ERRORS: 1");
    const GUIDrawCommand* scale = Drawn("Scale x1");
    ASSERT_TRUE(errors && scale);
    // The expected areas are worked out from the moved button: errors at (208, 171.8), 104 wide,
    // and the scale label at (265.2, 111.2), 156 wide. Testing centres leaves room for padding.
    EXPECT_TRUE(Rect(m.x, m.y + m.height + 3, 2 * m.width, m.height).Contains(errors->rect.center()));
    EXPECT_TRUE(Rect(m.x + 1.1f * m.width, m.y - m.height, 3 * m.width, m.height).Contains(scale->rect.center()));
    EXPECT_FLOAT_EQ(helper->systemInfoRect.x, 5.0f);
    EXPECT_FLOAT_EQ(helper->systemInfoRect.y, 0.0f);
}

TEST_F(TestHelperTest, TheMainButtonClosesAndOpensTheBlockAndShowsTheFrameRateWhileClosed) {
    StepSeconds(1.1);
    const Rect m = helper->mainBtnRect;
    Tap(tw(), P(m.center().x, m.center().y));
    EXPECT_FALSE(helper->open);
    StepFrames(1);
    // While closed, the button's own label is the last measured frame rate, and the slider's label
    // is not drawn.
    EXPECT_NE(Drawn(std::to_string(helper->lastFPS)), nullptr);
    EXPECT_EQ(Drawn("Scale x1"), nullptr);
    Tap(tw(), P(m.center().x, m.center().y));
    EXPECT_TRUE(helper->open);
    StepFrames(1);
    EXPECT_NE(Drawn("Hide"), nullptr);
}

TEST_F(TestHelperTest, TheErrorListOpensAtItsEndWithTheEventSystemOffAndClosesOnATap) {
    if (EventSystem::current() == nullptr) GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    EventSystem* es = EventSystem::current();
    helper->HandleLog("first", "a\nb", LogType::Error);
    helper->HandleLog("second", "", LogType::Assert);
    StepFrames(1);
    const Rect m = helper->mainBtnRect;
    // The errors button starts 3 below the main one, so the tap lands at y 240 + 28.8 + 3 + 14.4 =
    // 286.2.
    Tap(tw(), P(m.x + 10, m.yMax() + 3 + m.height / 2));
    ASSERT_TRUE(helper->openErrorsLog);
    EXPECT_TRUE(ExpectLog(LogType::Log, "Font size = 14"));
    EXPECT_FALSE(es->enabled());
    EXPECT_EQ(helper->errorContent, helper->errorsList);
    // "first" with two trace lines takes four line feeds and "second" without a trace takes two,
    // giving 96.
    EXPECT_FLOAT_EQ(helper->errorContentRect.height, 16.0f * 6);  // six line feeds
    EXPECT_FLOAT_EQ(helper->errorContentRect.width, 760.0f);
    StepFrames(1);
    EXPECT_EQ(Drawn("Hide"), nullptr);  // only the list is drawn
    // Closing must also switch the event system back on and drop the helper's reference to it, or
    // the game's own UI would stay without input.
    Tap(tw(), P(100, 50));
    EXPECT_FALSE(helper->openErrorsLog);
    EXPECT_TRUE(helper->errorContent.empty());
    EXPECT_TRUE(es->enabled());
    EXPECT_FALSE(helper->eventSystem.get());
}

}  // namespace zp_tests

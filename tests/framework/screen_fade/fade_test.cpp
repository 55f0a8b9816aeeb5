/*
 * Exercises the screen fade through its static interface: timing, receiver events, callbacks,
 * interruption, errors and the overlay built from its template. A test usually starts a fade,
 * steps frames until it should have ended, then compares the alpha and a shared string log in
 * which receivers and callbacks record their order. The service's state is static, so values such
 * as the alpha carry over from one fade to the next within a test, and several tests reset them
 * explicitly. The last fixture runs the same interface where the template cannot be found.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"

#include "framework/core/ServiceContainer.h"
#include "framework/screen/ServiceFade.h"
#include "framework/screen/ServiceMessage.h"
#include "tests/framework/screen_fade/screen_fixture.h"

namespace zp_tests {
namespace {

using Nuvik::ServiceFade;
using Strings = std::vector<std::string>;

// Has to match the logged warning byte for byte, odd spelling included. If the two drifted apart,
// the checks that expect zero warnings would still pass and prove nothing.
constexpr const char* kInterrupted =
    "ServieFade \xE2\x96\xBA The current dimming operation is interrupted to start a new one.";

// The helpers read through ServiceFade::agent, so a test must first make a call that creates the
// overlay, such as SetAlpha or FadeScreen.
class Fade : public ScreenTest {
protected:
    static float Alpha() { return ServiceFade::agent->fade_group->alpha(); }
    static bool OverlayActive() { return RecordingReceiver::OverlayActive(); }
    static engine::Color Background() { return ServiceFade::agent->background->color(); }
    /// Back to a hidden, clear overlay, without a trace in `log`.
    void Uncover(Strings& log) {
        // Without a duration the fade ends inside the call, so its events are already in the log
        // when it is cleared.
        ServiceFade::FadeScreen(0.0f, 0.0f);
        log.clear();
    }
};

TEST_F(Fade, CoversInItsDurationOfRealTimeWhateverTheTimeScale) {
    // Scale 0 is a paused game: a fade driven by scaled time would never move there, and at 3 it
    // would end in a third of the time.
    for (const float scale : {1.0f, 0.25f, 0.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        engine::Time::SetTimeScale(scale);
        StepFrames(1);
        // The previous pass left the alpha at 1. Without this reset the next fade would start at
        // its target, finish at once and return an empty handle.
        ServiceFade::SetAlpha(0.0f);
        int calls = 0;
        const engine::RoutineHandle handle = ServiceFade::FadeScreen(1.0f, 0.5f, [&calls] { ++calls; });
        EXPECT_TRUE(handle);
        int frames = 0;
        int arrived = -1;
        // The frame limit turns a fade that never ends into a failed check instead of a hanging
        // test.
        while (calls == 0 && frames < 200) {
            StepFrames(1);
            ++frames;
            if (arrived < 0 && Alpha() == 1.0f) arrived = frames;
        }
        EXPECT_EQ(calls, 1);
        // The callback runs one frame after the alpha arrives, half a second of frames after the start.
        EXPECT_EQ(frames, arrived + 1);
        // The margin of one and a half frames covers the callback's extra frame and the rounding
        // of half a second to whole frames.
        EXPECT_NEAR(frames * tw().deltaTime(), 0.5, 1.5 * tw().deltaTime());
        EXPECT_EQ(ServiceFade::fadeJob, nullptr);
    }
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(Fade, ReceiversHearDarkBeforeTheOverlayShowsAndVisibleOnceItIsHidden) {
    Strings log;
    RecordingReceiver first("a", log);
    RecordingReceiver second("b", log);
    ServiceFade::AddReceiver(&first);
    ServiceFade::AddReceiver(&second);
    ServiceFade::AddReceiver(&first);  // already registered

    ServiceFade::FadeScreen(1.0f, 0.5f, [&log] { log.push_back("covered"); });
    // Dark is sent during the FadeScreen call, before any frame is stepped, and in order of
    // registration. The second registration of `first` adds no further entry.
    EXPECT_EQ(log, (Strings{"a:dark", "b:dark"}));
    EXPECT_FALSE(first.overlayActiveWhenDark);
    EXPECT_FALSE(second.overlayActiveWhenDark);
    EXPECT_TRUE(OverlayActive());
    StepSeconds(0.6);
    EXPECT_EQ(log, (Strings{"a:dark", "b:dark", "covered"}));
    EXPECT_EQ(Alpha(), 1.0f);

    log.clear();
    ServiceFade::FadeScreen(0.0f, 0.5f, [&log] {
        log.push_back("uncovered");
        EXPECT_FALSE(OverlayActive());
    });
    // Uncovering is announced at the end, not the start: while the alpha is still falling, the
    // overlay stays active and receivers hear nothing.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(OverlayActive());
    StepSeconds(0.6);
    EXPECT_EQ(log, (Strings{"a:visible", "b:visible", "uncovered"}));
    EXPECT_FALSE(OverlayActive());
    ExpectNoUnexpectedErrors();
}

TEST_F(Fade, TargetThresholdsDecideTheEventsAndWhetherTheOverlayShows) {
    struct Case {
        float target;
        Strings events;
        bool overlayShown;
    };
    // On a timed fade the limit for dark lies between 0.9 and 0.95, and the one for visible
    // between 0.005 and 0.05. Targets in between move the alpha without any event and leave the
    // hidden overlay hidden, so 0.5 reaches its alpha but shows nothing.
    const Case cases[] = {
        {1.0f, {"r:dark"}, true},
        {0.95f, {"r:dark"}, true},
        {0.9f, {}, false},
        {0.5f, {}, false},
        {0.05f, {}, false},
        {0.005f, {"r:visible"}, false},
        {0.0f, {"r:visible"}, false},
    };
    Strings log;
    RecordingReceiver receiver("r", log);
    ServiceFade::AddReceiver(&receiver);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Each case starts from a hidden overlay at alpha 0, so an active overlay afterwards can
        // only come from the fade under test.
        Uncover(log);
        ServiceFade::FadeScreen(c.target, 0.25f, nullptr);
        StepSeconds(0.4);
        EXPECT_EQ(log, c.events);
        EXPECT_FLOAT_EQ(Alpha(), c.target);
        EXPECT_EQ(OverlayActive(), c.overlayShown);
    }
}

TEST_F(Fade, WithoutDurationTheAlphaJumpsAndTheCallbackRunsBeforeReturning) {
    Strings log;
    RecordingReceiver receiver("r", log);
    ServiceFade::AddReceiver(&receiver);

    bool covered = false;
    EXPECT_FALSE(ServiceFade::FadeScreen(1.0f, 0.0f, [&covered] { covered = true; }));
    EXPECT_TRUE(covered);
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_TRUE(OverlayActive());
    EXPECT_EQ(log, (Strings{"r:dark"}));

    log.clear();
    // A negative duration behaves like zero. The order in the log matters too: receivers hear of
    // the visible screen before the callback runs.
    EXPECT_FALSE(ServiceFade::FadeScreen(0.0f, -1.0f, [&log] { log.push_back("done"); }));
    EXPECT_EQ(log, (Strings{"r:visible", "done"}));
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(OverlayActive());
}

TEST_F(Fade, AFadeThatStartsAtItsTargetEndsInItsFirstStep) {
    ServiceFade::SetAlpha(1.0f);
    bool done = false;
    // The returned handle is empty because the fade is already over when the call returns, even
    // though a duration was given.
    EXPECT_FALSE(ServiceFade::FadeScreen(1.0f, 0.5f, [&done] { done = true; }));
    EXPECT_TRUE(done);
    EXPECT_EQ(ServiceFade::fadeJob, nullptr);
    EXPECT_EQ(Logs(engine::LogType::Warning, kInterrupted), 0);
}

TEST_F(Fade, ANewFadeInterruptsTheRunningOneAndRunsItsCallbackFirst) {
    Strings log;
    RecordingReceiver receiver("r", log);
    // These start with values the callback must change, so the checks below also fail if it never
    // runs.
    bool jobSeenByCallback = true;
    engine::Color colourSeenByCallback;
    float alphaSeenByCallback = -1;
    ServiceFade::FadeScreen(1.0f, 1.0f, [&] {
        log.push_back("first done");
        jobSeenByCallback = ServiceFade::fadeJob != nullptr;
        colourSeenByCallback = Background();
        alphaSeenByCallback = Alpha();
    });
    StepSeconds(0.5);
    // Registered only now, so that the dark event of the first fade, sent when it started, stays
    // out of the log.
    ServiceFade::AddReceiver(&receiver);
    const float reached = Alpha();
    ASSERT_GT(reached, 0.3f);
    ASSERT_LT(reached, 0.7f);

    const engine::Color red{1, 0, 0, 1};
    ServiceFade::FadeScreen(
        0.0f, 1.0f, [&log] { log.push_back("second done"); }, red);

    EXPECT_EQ(Logs(engine::LogType::Warning, kInterrupted), 1);
    // The old callback ran before anything of the new fade happened, and no receiver heard of it.
    EXPECT_EQ(log, (Strings{"first done"}));
    EXPECT_FALSE(jobSeenByCallback);
    EXPECT_EQ(colourSeenByCallback, engine::Color::black());
    EXPECT_EQ(alphaSeenByCallback, reached);
    EXPECT_EQ(Background(), red);

    // The new fade starts where the old one stopped and covers that distance in its duration.
    StepSeconds(0.5);
    // Half of the new duration covers half of the remaining distance: from 0.5 the alpha should be
    // near 0.25. At a fixed rate of 1 per second it would already be 0.
    EXPECT_NEAR(Alpha(), reached * 0.5f, 0.05f);
    StepSeconds(0.6);
    EXPECT_EQ(log, (Strings{"first done", "r:visible", "second done"}));
    EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(Fade, ACallbackThatStartsANewFadeRunsOnce) {
    // At the end of a fade.
    int first = 0;
    int second = 0;
    ServiceFade::FadeScreen(1.0f, 0.2f, [&] {
        ++first;
        // The finished fade no longer counts as running when its callback is called, so starting
        // another from here interrupts nothing and logs no warning.
        ServiceFade::FadeScreen(0.0f, 0.2f, [&second] { ++second; });
    });
    StepSeconds(1.0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(Logs(engine::LogType::Warning, kInterrupted), 0);

    // When a new fade interrupts it: the callback runs once, and the fade it starts is finished in
    // turn by the interrupting fade, which is the one that runs on.
    int interrupted = 0;
    int startedByCallback = 0;
    int last = 0;
    ServiceFade::FadeScreen(1.0f, 1.0f, [&] {
        ++interrupted;
        ServiceFade::FadeScreen(0.5f, 1.0f, [&startedByCallback] { ++startedByCallback; });
    });
    StepSeconds(0.2);
    // Two interruptions happen inside this one call. The fade to 1.0 is stopped at an alpha near
    // 0.2, and its callback starts one to 0.5; that one is still running, so it is stopped as well
    // and its callback runs. Only then does the fade to 0.0 begin, which is why two warnings are
    // counted.
    ServiceFade::FadeScreen(0.0f, 0.5f, [&last] { ++last; });
    EXPECT_EQ(interrupted, 1);
    EXPECT_EQ(startedByCallback, 1);
    EXPECT_EQ(Logs(engine::LogType::Warning, kInterrupted), 2);
    StepSeconds(1.0);
    EXPECT_EQ(interrupted, 1);
    EXPECT_EQ(startedByCallback, 1);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(ServiceFade::fadeJob, nullptr);
}

TEST_F(Fade, ACallbackThatThrowsIsLoggedAndLeavesNoFadeRunning) {
    ServiceFade::FadeScreen(1.0f, 0.1f, [] { throw std::runtime_error("covered badly"); });
    StepSeconds(0.3);
    EXPECT_TRUE(ExpectLog(engine::LogType::Exception, "Service Fade Callback"));
    EXPECT_EQ(Logs(engine::LogType::Exception, "covered badly"), 1);
    EXPECT_EQ(ServiceFade::fadeJob, nullptr);

    // An interrupted callback that throws is logged the same way; the new fade goes on.
    ServiceFade::FadeScreen(0.0f, 1.0f, [] { throw std::runtime_error("interrupted badly"); });
    bool done = false;
    ServiceFade::FadeScreen(1.0f, 0.1f, [&done] { done = true; });
    EXPECT_EQ(Logs(engine::LogType::Exception, "interrupted badly"), 1);
    StepSeconds(0.3);
    EXPECT_TRUE(done);
    EXPECT_EQ(Logs(engine::LogType::Warning, kInterrupted), 1);
    ExpectNoUnexpectedErrors();
}

class ThrowingReceiver : public Nuvik::IFadeCallbackReceiver {
public:
    void OnScreenBeganToGetDark() override { throw std::runtime_error("receiver failed"); }
    void OnScreenBecameFullyVisible() override {}
};

// Removes itself from within the event, so the set of receivers changes while the service is still
// notifying them.
class LeavingReceiver : public RecordingReceiver {
public:
    using RecordingReceiver::RecordingReceiver;
    void OnScreenBeganToGetDark() override {
        // Recorded before leaving, so the log proves that the receiver was told once.
        RecordingReceiver::OnScreenBeganToGetDark();
        ServiceFade::RemoveReceiver(this);
    }
};

TEST_F(Fade, ReceiversThatThrowOrLeaveDoNotStopTheOthers) {
    Strings log;
    ThrowingReceiver throwing;
    LeavingReceiver leaving("leaving", log);
    RecordingReceiver staying("staying", log);
    // The order matters: the throwing and the leaving receiver come before `staying`, so an
    // aborted or shifted walk over the receivers would skip it.
    ServiceFade::AddReceiver(&throwing);
    ServiceFade::AddReceiver(&leaving);
    ServiceFade::AddReceiver(&staying);

    ServiceFade::FadeScreen(1.0f, 0.0f);
    EXPECT_TRUE(ExpectLog(engine::LogType::Exception, "ServiceFade"));
    EXPECT_EQ(Logs(engine::LogType::Exception, "receiver failed"), 1);
    EXPECT_EQ(log, (Strings{"leaving:dark", "staying:dark"}));

    log.clear();
    // Dark is sent again although the screen is already covered. The leaver is gone, while the
    // throwing receiver is still registered and raises the exception count to 2.
    ServiceFade::FadeScreen(1.0f, 0.0f);
    EXPECT_EQ(log, (Strings{"staying:dark"}));
    EXPECT_EQ(Logs(engine::LogType::Exception, "receiver failed"), 2);
}

/// Receivers that count as equal when they share a key; the comparison itself may throw.
class KeyedReceiver : public Nuvik::IFadeCallbackReceiver {
public:
    explicit KeyedReceiver(int key_, bool throwOnCompare_ = false) : key(key_), throwOnCompare(throwOnCompare_) {}
    void OnScreenBeganToGetDark() override { ++dark; }
    void OnScreenBecameFullyVisible() override {}
    // The cast yields null for a receiver of another class, so it compares as unequal. The throw
    // depends on this object's own flag, not on that of `other`.
    bool Equals(const IFadeCallbackReceiver& other) const override {
        if (throwOnCompare) throw std::runtime_error("cannot compare");
        const auto* keyed = dynamic_cast<const KeyedReceiver*>(&other);
        return keyed != nullptr && keyed->key == key;
    }
    int key;
    bool throwOnCompare;
    int dark = 0;
};

TEST_F(Fade, ReceiversAreFoundAndRemovedByEqualityAndType) {
    Strings log;
    KeyedReceiver broken(0, true);
    KeyedReceiver one(1);
    KeyedReceiver sameKey(1);
    RecordingReceiver recording("r", log);

    // Comes first so that searches by equality meet the failing comparison before they reach
    // `one`. A failure must count as "not equal" and let the search go on.
    ServiceFade::AddReceiver(&broken);
    ServiceFade::AddReceiver(&one);
    ServiceFade::AddReceiver(&sameKey);  // the broken comparison is logged, `one` equals it
    ServiceFade::AddReceiver(&recording);
    EXPECT_TRUE(ExpectLog(engine::LogType::Exception, "cannot compare"));
    EXPECT_EQ(ServiceFade::LiveReceivers(), (std::vector<Nuvik::IFadeCallbackReceiver*>{&broken, &one, &recording}));

    EXPECT_EQ(ServiceFade::FindReceiver<RecordingReceiver>(), &recording);
    // Lookup by type returns the first registered match and works for `broken` even though its
    // comparison throws.
    EXPECT_EQ(ServiceFade::FindReceiver<KeyedReceiver>(), &broken);
    ServiceFade::RemoveReceiver(&sameKey);  // removes `one`, the first equal one
    EXPECT_EQ(ServiceFade::LiveReceivers(), (std::vector<Nuvik::IFadeCallbackReceiver*>{&broken, &recording}));
    ServiceFade::RemoveReceiver<KeyedReceiver>();
    EXPECT_EQ(ServiceFade::LiveReceivers(), (std::vector<Nuvik::IFadeCallbackReceiver*>{&recording}));
    EXPECT_EQ(ServiceFade::FindReceiver<KeyedReceiver>(), nullptr);
    ServiceFade::RemoveReceiver(&sameKey);  // none equal: nothing
    EXPECT_EQ(ServiceFade::LiveReceivers().size(), 1u);
}

/// A receiver that is a scene component.
class ReceiverComponent : public engine::Behaviour, public Nuvik::IFadeCallbackReceiver {
public:
    void OnScreenBeganToGetDark() override { ++*darkCount; }
    void OnScreenBecameFullyVisible() override {}
    // Points to a counter owned by the test, which can therefore still be read after the component
    // is destroyed. It must be set before the first dark event, which dereferences it.
    int* darkCount = nullptr;
};

TEST_F(Fade, AReceiverComponentDestroyedWithoutLeavingIsDropped) {
    int dark = 0;
    engine::GameObject* holder = engine::GameObject::Create("Banner");
    auto* receiver = holder->AddComponent<ReceiverComponent>();
    receiver->darkCount = &dark;
    ServiceFade::AddReceiver(receiver);
    ServiceFade::FadeScreen(1.0f, 0.0f);
    EXPECT_EQ(dark, 1);

    engine::Object::Destroy(holder);
    // The stepped frame lets the destruction be carried out. The receiver never unregisters, so
    // the service itself has to notice that it is gone.
    StepFrames(1);
    ServiceFade::FadeScreen(1.0f, 0.0f);
    EXPECT_EQ(dark, 1);
    EXPECT_TRUE(ServiceFade::LiveReceivers().empty());
}

TEST_F(Fade, TheOverlayComesFromItsTemplateHiddenWithItsLoadingElements) {
    // Made after the service message, the overlay still goes beneath it.
    Nuvik::ServiceMessage::Show("above", 0.0f);
    // Creates the overlay as a side effect, which the checks below depend on.
    ServiceFade::SetAlpha(0.25f);
    ServiceFade* fade = ServiceFade::agent;
    ASSERT_NE(fade, nullptr);
    engine::RectTransform* canvas = Nuvik::ServiceContainer::canvas_container.get();
    ASSERT_NE(canvas, nullptr);
    // The lower child index is the one beneath, so the message at index 1 stays readable over a
    // covered screen.
    EXPECT_EQ(&canvas->GetChild(0)->gameObject(), &fade->gameObject());
    EXPECT_EQ(&canvas->GetChild(1)->gameObject(), &Nuvik::ServiceMessage::agent->gameObject());

    EXPECT_FALSE(fade->gameObject().activeSelf());  // SetAlpha does not show the overlay
    EXPECT_FLOAT_EQ(Alpha(), 0.25f);
    EXPECT_EQ(fade->default_color, engine::Color::black());
    ASSERT_EQ(fade->children.size(), 3u);
    const Strings names{"LoadingIndicator", "LoadingProgress", "LoadingPercent"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The order of the children is part of the contract: the component checks below pick the
        // image by index 0 and the text by index 2.
        ASSERT_TRUE(fade->children[i]);
        EXPECT_EQ(fade->children[i]->name(), names[i]);
        EXPECT_FALSE(fade->children[i]->activeSelf());
    }
    ASSERT_NE(fade->children[0]->GetComponent<engine::Image>(), nullptr);
    ASSERT_NE(fade->children[2]->GetComponent<engine::Text>(), nullptr);

    ServiceFade::ShowLoadingUI();
    for (const auto& child : fade->children) EXPECT_TRUE(child->activeSelf());
    ServiceFade::HideLoadingUI();
    for (const auto& child : fade->children) EXPECT_FALSE(child->activeSelf());
    // Both templates read cleanly: every type, field and reference is known.
    EXPECT_EQ(Logs(engine::LogType::Warning, "FadeScreen"), 0);
    EXPECT_EQ(Logs(engine::LogType::Warning, "ServiceMessage"), 0);
    ExpectNoUnexpectedErrors();
}

TEST_F(Fade, AFadeColourLastsUntilTheNextFadeWhichBringsBackTheTemplateColour) {
    const engine::Color blue{0, 0, 1, 1};
    ServiceFade::FadeScreen(1.0f, 0.0f, nullptr, blue);
    EXPECT_EQ(Background(), blue);
    ServiceFade::SetAlpha(0.5f);
    EXPECT_EQ(Background(), blue);
    // No colour is passed, so the overlay falls back to its template colour even when uncovering.
    ServiceFade::FadeScreen(0.0f, 0.0f);
    EXPECT_EQ(Background(), engine::Color::black());
}

TEST_F(Fade, SceneTransitionsCoverAndUncover) {
    int calls = 0;
    // The flag tells the direction: false covers the screen, true uncovers it.
    ServiceFade::SceneTransition(
        false, [&calls] { ++calls; }, 0.2f);
    StepSeconds(0.4);
    EXPECT_EQ(Alpha(), 1.0f);
    ServiceFade::SceneTransition(
        true, [&calls] { ++calls; }, 0.2f);
    StepSeconds(0.4);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(calls, 2);

    // The per-group form is kept for old callers and does nothing at all.
    ServiceFade::SceneTransition(
        false, [&calls] { ++calls; }, ServiceFade::agent->fade_group.get(), 0.0f);
    StepFrames(2);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(calls, 2);
}

using FadeWithoutTemplate = EmptyContentTest;

// Without a template there is no overlay to animate, yet callers waiting for a callback must not
// get stuck and receivers must still be told.
TEST_F(FadeWithoutTemplate, OnlyTheEventsHappenAndCallbacksRunAtOnce) {
    Strings log;
    RecordingReceiver receiver("r", log);
    ServiceFade::AddReceiver(&receiver);
    struct Case {
        float target;
        Strings events;
    };
    // The limits differ from those of a timed fade: here 0.99 is not yet dark, and 0.05 already
    // counts as visible.
    const Case cases[] = {
        {0.995f, {"r:dark", "cb"}}, {0.99f, {"cb"}}, {0.5f, {"cb"}}, {0.1f, {"cb"}}, {0.05f, {"r:visible", "cb"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        log.clear();
        // The requested half second is ignored: the callback runs inside the call, after the
        // events, and the handle is empty.
        EXPECT_FALSE(ServiceFade::FadeScreen(c.target, 0.5f, [&log] { log.push_back("cb"); }));
        EXPECT_EQ(log, c.events);
    }
    EXPECT_EQ(ServiceFade::agent, nullptr);
    // Every attempt warns. (The template loader also reports the missing file.)
    ExpectLog(engine::LogType::Error, "FadeScreen.json");
    // Five cases give five warnings, because a failed creation is not remembered and each fade
    // tries again.
    EXPECT_EQ(Logs(engine::LogType::Warning, "Nuvik.ServiceFade: Prefab not found to path FadeScreen"), 5);

    ServiceFade::SetAlpha(1.0f);
    ServiceFade::ShowLoadingUI();
    ServiceFade::HideLoadingUI();
    EXPECT_EQ(ServiceFade::agent, nullptr);
    // The count is cumulative and rises by just one, so of the three calls above a single one
    // reports the missing template.
    EXPECT_EQ(Logs(engine::LogType::Warning, "Prefab not found to path FadeScreen"), 6);
    ExpectLog(engine::LogType::Error, "FadeScreen.json");
    ExpectNoUnexpectedErrors();
}

}  // namespace
}  // namespace zp_tests

/*
 * Tests loadables, pieces of work that a scene transition completes before it loads its target.
 * StepLoadable makes such work measurable, one step per frame, and notes which scene was active
 * when it ended. Most tests queue one in the static loaddable_list, start it in the background or
 * tie it to certain scenes as an offer, then call SwitchToScene and step frames until the loader
 * is idle. Two tests take the pass from LoadResourcesAction() instead, one of them advancing it by
 * hand. Progress reports and log counts come from the shared LoaderTest fixture.
 */
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scenes/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/text.h"

#include "framework/scenes/LoadableAsyncOperation.h"
#include "framework/scenes/LoadableObject.h"
#include "framework/screen/ServiceMessage.h"
#include "loader_fixture.h"

namespace zp_tests {
namespace {

using SM::LoadableObject;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A loadable whose routine takes `steps` frames, reporting step / steps as progress. It can fail
/// before its routine exists, or inside a nested routine at a given step.
class StepLoadable : public LoadableObject {
public:
    StepLoadable(std::string id, int steps_) : LoadableObject(std::move(id)), steps(steps_) {}

    int steps;
    // Steps completed so far, and also the index of the next step, which is what failAtStep is
    // compared with.
    int ran = 0;
    // Counts routines successfully created; a value above 1 would mean that the same work was
    // started twice.
    int routinesMade = 0;
    float value = 0.0f;
    bool failCreating = false;
    // ran starts at 0 and only grows, so -1 never matches and no step fails.
    int failAtStep = -1;
    // Shows whether the work ended before the target scene replaced the old one. It stays empty
    // until Work reaches its end.
    std::string sceneWhenDone;

    float progress() const override { return value; }

protected:
    std::shared_ptr<engine::Enumerator> GetInstruction() override {
        if (failCreating) throw std::runtime_error("no routine");
        ++routinesMade;
        return engine::ToEnumerator(Work(this));
    }

private:
    // The routine keeps a plain pointer, so the loadable has to outlive it; a shared_ptr in the
    // test or in the queue sees to that.
    static engine::Routine Step(StepLoadable* self) {
        // Thrown before the counter moves, so a failed step leaves ran as it was, which Work
        // checks for.
        if (self->ran == self->failAtStep) throw std::runtime_error("step failed");
        ++self->ran;
        // Work calls this only while ran < steps, so steps is at least 1 here and the division is
        // defined. With 10 steps, the third one gives 3 / 10 = 0.3.
        self->value = static_cast<float>(self->ran) / static_cast<float>(self->steps);
        co_await engine::WaitNextFrame();
    }
    static engine::Routine Work(StepLoadable* self) {
        while (self->ran < self->steps) {
            const int before = self->ran;
            co_await Step(self);             // nested: the pass runs it on its own stack
            // Without this exit, a Work resumed after a failed step would ask for the same step
            // again without end.
            if (self->ran == before) break;  // the step failed
        }
        self->sceneWhenDone = engine::SceneManager::GetActiveScene().name();
    }
};

class LoadableTest : public LoaderTest {};

TEST_F(LoadableTest, AWaitingLoadableIsFinishedWithProgressBeforeTheSceneLoads) {
    auto loadable = std::make_shared<StepLoadable>("texts", 20);
    loadable->LoadForNextScene();
    EXPECT_EQ(SceneLoaderBase::loaddable_list.size(), 1u);

    SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle();
    EXPECT_EQ(Active(), "menu");
    EXPECT_TRUE(loadable->isDone());
    EXPECT_EQ(loadable->ran, 20);
    EXPECT_EQ(loadable->sceneWhenDone, "MainMenu") << "finished before the target loads";
    EXPECT_EQ(loadable->loadMode(), LoadableObject::modeLoadForNextScene);
    EXPECT_TRUE(SceneLoaderBase::loaddable_list.empty());

    // The 20 steps take a frame each, so together with the opening 0.01 and the closing 1.0 at
    // least 22 reports are due.
    ASSERT_GE(progress.size(), 22u);
    EXPECT_FLOAT_EQ(progress[0], 0.01f);
    EXPECT_LE(progress[1], engine::Time::deltaTime() + 1e-6f) << "the pass starts from 0";
    // Starts at 2 because the pass begins again from 0 after the opening 0.01, so the first two
    // reports need not be in rising order.
    for (std::size_t i = 2; i < 21; ++i) EXPECT_GE(progress[i], progress[i - 1]) << i;
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    for (const char* line :
         {"Load resources for scene count: 1", "Load resources for scene: texts", "Load resources for scene done!"}) {
        EXPECT_TRUE(Debug(line)) << line;
    }
    EXPECT_THAT(UnexpectedErrors(), IsEmpty());
}

TEST_F(LoadableTest, ALoadableStartedInTheBackgroundIsWaitedForNotStartedAgain) {
    auto loadable = std::make_shared<StepLoadable>("background", 30);
    loadable->LoadAsync();
    EXPECT_EQ(loadable->loadMode(), LoadableObject::modeLoadAsync);
    loadable->LoadAsync();  // already started: nothing
    StepFrames(5);
    EXPECT_GT(loadable->ran, 3);
    EXPECT_TRUE(loadable->loadPrepared);
    // Queued while its routine is already running: the pass has to wait for that routine and not
    // make a second one, which routinesMade == 1 confirms below.
    loadable->LoadForNextScene();
    SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle();
    EXPECT_TRUE(loadable->isDone());
    EXPECT_EQ(loadable->routinesMade, 1);
    EXPECT_EQ(loadable->ran, 30);
    EXPECT_EQ(loadable->sceneWhenDone, "MainMenu");
}

TEST_F(LoadableTest, LoadOnZeroSceneWaitsForTheFirstTransitionInTheBootSceneAndStartsAtOnceElsewhere) {
    engine::SceneManager::LoadScene("InitScene");
    auto boot = std::make_shared<StepLoadable>("boot", 3);
    boot->LoadOnZeroScene();
    // In the boot scene the call only queues the work, so five idle frames must leave it
    // untouched.
    StepFrames(5);
    EXPECT_EQ(boot->ran, 0);
    EXPECT_EQ(boot->loadMode(), LoadableObject::modeNotLoad);
    SceneLoaderBase::SwitchToScene("MainMenu");
    StepUntilIdle();
    EXPECT_TRUE(boot->isDone());
    EXPECT_EQ(boot->sceneWhenDone, "InitScene");

    auto elsewhere = std::make_shared<StepLoadable>("elsewhere", 3);
    elsewhere->LoadOnZeroScene();
    EXPECT_EQ(elsewhere->loadMode(), LoadableObject::modeLoadAsync);
    // Although it started at once, it is also listed, so a transition beginning now would wait for
    // it. The boot loadable has already left the list.
    EXPECT_EQ(SceneLoaderBase::loaddable_list.size(), 1u);
    StepFrames(5);
    EXPECT_TRUE(elsewhere->isDone());
}

TEST_F(LoadableTest, ALoadableNeededByCertainScenesWaitsAsAnOfferUntilATransitionHeadsThere) {
    auto loadable = std::make_shared<StepLoadable>("painter only", 4);
    // Naming scenes does not start or queue the work; it becomes an offer that each transition can
    // weigh against its target.
    loadable->SetNecessaryFor({"Painter"});
    ASSERT_NE(SceneLoaderBase::FindOffer<StepLoadable>(), nullptr);
    EXPECT_TRUE(loadable->IsValid());
    EXPECT_EQ(loadable->priority(), 40);

    SceneLoaderBase::SwitchToScene("gallery");
    StepUntilIdle();
    EXPECT_EQ(loadable->ran, 0) << "gallery does not need it";
    SceneLoaderBase::SwitchToScene("Painter");
    StepUntilIdle();
    EXPECT_TRUE(loadable->isDone());
    EXPECT_EQ(loadable->sceneWhenDone, "gallery");

    // One more transition is run before the offer is looked for again; by its end the finished
    // loadable must be gone.
    SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle();
    EXPECT_EQ(SceneLoaderBase::FindOffer<StepLoadable>(), nullptr) << "done: removed as invalid";
}

TEST_F(LoadableTest, AnEmptySetMeansEveryScene) {
    auto loadable = std::make_shared<StepLoadable>("all", 2);
    loadable->SetNecessaryFor({});
    SceneLoaderBase::SwitchToScene("gallery");
    StepUntilIdle();
    EXPECT_TRUE(loadable->isDone());
}

TEST_F(LoadableTest, DeclaringScenesDuringATransitionThatNeedsItJoinsTheWaitingList) {
    auto loadable = std::make_shared<StepLoadable>("late", 2);
    loadable->SetNecessaryFor({"menu"});
    SceneLoaderBase::SwitchToScene("gallery");
    // The transition to gallery is registered but no frame has run. The new set matches its
    // target, so the loadable moves from the offers to the waiting list in time for this same
    // transition.
    loadable->SetNecessaryFor({"gallery"});
    EXPECT_EQ(SceneLoaderBase::FindOffer<StepLoadable>(), nullptr) << "it leaves the offers";
    EXPECT_EQ(SceneLoaderBase::loaddable_list.size(), 1u);
    StepUntilIdle();
    EXPECT_TRUE(loadable->isDone());

    auto cleared = std::make_shared<StepLoadable>("cleared", 2);
    cleared->SetNecessaryFor({});
    // Now it is both an offer and a queue entry, so clearing has to remove it from two places.
    cleared->LoadForNextScene();
    cleared->ClearNecessaryAll();
    EXPECT_EQ(SceneLoaderBase::FindOffer<StepLoadable>(), nullptr);
    EXPECT_TRUE(SceneLoaderBase::loaddable_list.empty());
    // An empty set and no set are different things: the empty one means every scene, so clearing
    // must reset the optional and not merely empty the set.
    EXPECT_FALSE(cleared->dependent_scenes.has_value());
}

TEST_F(LoadableTest, WithTwoWaitingLoadablesTheSecondReportsFromHalfWay) {
    auto first = std::make_shared<StepLoadable>("first", 1);
    auto second = std::make_shared<StepLoadable>("second", 90);
    first->LoadForNextScene();
    second->LoadForNextScene();
    // Finishes the first loadable before the transition, yet it still counts as one of the two and
    // supplies the first half of the bar.
    first->LoadAsync();
    StepFrames(3);
    ASSERT_TRUE(first->isDone());
    std::vector<std::pair<float, float>> reports;  // (report, second's progress)
    SceneLoaderBase::OnLoadProgressChange += [&](float p) {
        // Keeps only reports made while the second loadable is under way, leaving out the opening
        // report and the closing 1.0.
        if (second->ran > 0 && !second->isDone()) reports.emplace_back(p, second->value);
    };
    SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle();
    ASSERT_GT(reports.size(), 40u);
    // The reported value may lag behind the real one but must not run ahead of it. With 45 of 90
    // steps done the limit is 0.5 + 0.5 / 2 = 0.75.
    for (const auto& [report, value] : reports) EXPECT_LE(report, 0.5f + value / 2.0f + 1e-5f);
    const auto& [lastReport, lastValue] = reports.back();
    EXPECT_NEAR(lastReport, 0.5f + lastValue / 2.0f, 1e-5f) << "caught up with 0.5 + p / 2";
}

TEST_F(LoadableTest, BytesToStringUsesTheLargestFittingUnitAndTwoDecimals) {
    struct Case {
        std::int64_t current;
        std::int64_t total;
        const char* text;
    };
    // The total picks the unit and the current count is divided by the same one: 1536 bytes of 3
    // Mb is about 0.001 and prints as 0, while 1536 of 3072 prints as 1.5 of 3 Kb. A total of 1000
    // is below 1024 and stays in bytes. The Gb case exceeds a signed 32-bit integer, hence the
    // 64-bit fields.
    const Case cases[] = {
        {1536, 3 * 1024 * 1024, "0/3 Mb"}, {512, 1000, "512/1000 b"}, {1536, 3072, "1.5/3 Kb"},
        {1572864, 3365929, "1.5/3.21 Mb"}, {0, 0, "0/0 b"},           {1610612736, 3221225472LL, "1.5/3 Gb"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadableObject::BytesToString(c.current, c.total), c.text);

    auto loadable = std::make_shared<StepLoadable>("sized", 1);
    // No content_length has been set, so there is no size to show.
    EXPECT_EQ(loadable->GetProgressBytesString(), "");
    loadable->content_length = 3 * 1024 * 1024;
    // The current count is derived from the progress: 0.5 * 3 Mb = 1.5 Mb.
    loadable->value = 0.5f;
    EXPECT_EQ(loadable->GetProgressBytesString(), "1.5/3 Mb");
}

TEST_F(LoadableTest, RemovingByIdentifierDisposesEveryEntryWithIt) {
    auto a = std::make_shared<StepLoadable>("same", 1);
    auto b = std::make_shared<StepLoadable>("same", 1);
    auto other = std::make_shared<StepLoadable>("other", 1);
    a->LoadForNextScene();
    b->LoadForNextScene();
    a->LoadForNextScene();  // listed twice
    other->LoadForNextScene();
    // The cast picks the overload that takes a loadable. Matching goes by identifier, so three
    // entries leave the list (a twice, b once) and b is disposed as well, though only a was
    // passed.
    SceneLoaderBase::RemoveLoadable(std::shared_ptr<SM::ILoadable>(a));
    EXPECT_TRUE(a->isDone());
    EXPECT_TRUE(b->isDone());
    EXPECT_EQ(SceneLoaderBase::loaddable_list.size(), 1u);
    EXPECT_EQ(SceneLoaderBase::FindLoadable<StepLoadable>(), other);
    SceneLoaderBase::RemoveLoadable(std::string());
    EXPECT_EQ(SceneLoaderBase::loaddable_list.size(), 1u);
}

TEST_F(LoadableTest, ALoadableWhoseRoutineCannotStartCountsAsDoneAndTheTransitionGoesOn) {
    auto broken = std::make_shared<StepLoadable>("broken", 3);
    broken->failCreating = true;
    // Queued behind the broken one to show that the failure does not hold up the rest of the
    // queue.
    auto next = std::make_shared<StepLoadable>("next", 3);
    broken->LoadForNextScene();
    next->LoadForNextScene();
    SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle(300);
    EXPECT_EQ(Active(), "menu");
    EXPECT_TRUE(broken->isDone());
    EXPECT_TRUE(next->isDone());
    EXPECT_EQ(Errors("SceneLoader ► Loadable broken could not start loading and counts as done."), 1);
    // The log names the exception's type and then its message, and must appear once, not once per
    // frame.
    EXPECT_EQ(tw().CountLogs(engine::LogType::Exception, "SceneLoader ► Loadable runtime_error - no routine"), 1);

    auto background = std::make_shared<StepLoadable>("broken in background", 3);
    background->failCreating = true;
    background->LoadAsync();
    // No frame is stepped in between: a routine that cannot be created marks the loadable done
    // within LoadAsync itself.
    EXPECT_TRUE(background->isDone());
}

TEST_F(LoadableTest, AFailingNestedRoutineIsLoggedAndEndsItsLoaderWhichMarksTheLoadableDone) {
    auto failing = std::make_shared<StepLoadable>("failing", 10);
    // Steps count from 0, so steps 0 and 1 complete and the third throws, leaving ran at 2.
    failing->failAtStep = 2;
    failing->LoadForNextScene();
    SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle(300);
    EXPECT_EQ(Active(), "menu");
    EXPECT_TRUE(failing->isDone());
    EXPECT_EQ(failing->ran, 2);
    // Counted before the background case below runs, so this one entry belongs to the transition's
    // pass.
    EXPECT_EQ(tw().CountLogs(engine::LogType::Exception, "SceneLoader ► Loadable runtime_error - step failed"), 1);

    auto background = std::make_shared<StepLoadable>("failing in background", 10);
    background->failAtStep = 1;
    background->LoadAsync();
    StepFrames(5);
    EXPECT_TRUE(background->isDone()) << "the background loader ends too instead of hanging";
}

TEST_F(LoadableTest, ADownloadShowsItsByteCountsInTheServiceMessageWhileItRuns) {
    auto download = std::make_shared<StepLoadable>("download", 10);
    download->content_length = 2 * 1024 * 1024;
    download->LoadForNextScene();
    std::vector<std::string> texts;
    SceneLoaderBase::OnLoadProgressChange += [&](float) {
        // Progress is also reported when no message object exists or it is hidden; those reports
        // are skipped.
        auto* message = Nuvik::ServiceMessage::agent;
        if (message != nullptr && message->gameObject().activeSelf() && message->message) {
            texts.push_back(message->message->text());
        }
    };
    SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle();
    ASSERT_FALSE(texts.empty());
    // The text follows each resumed step: 0.2 MB steps of a 2 MB download.
    EXPECT_EQ(texts.front(), "0.2/2 Mb Please wait, the update is downloading.");
    // Nine of ten steps: 0.9 * 2 Mb = 1.8 Mb. The last text captured is not the full 2/2.
    EXPECT_EQ(texts.back(), "1.8/2 Mb Please wait, the update is downloading.");
    ASSERT_NE(Nuvik::ServiceMessage::agent, nullptr);
    EXPECT_FALSE(Nuvik::ServiceMessage::agent->gameObject().activeSelf()) << "hidden when the pass ends";
    EXPECT_THAT(UnexpectedErrors(), IsEmpty());
}

TEST_F(LoadableTest, TheDownloadMessageFollowsTheCurrentLanguage) {
    using Lang = Languages::Language;
    EXPECT_EQ(SceneLoaderBase::LoadResources::LoadingMessageFor(Lang::Russian),
              " Пожалуйста, подождите, скачивается обновление.");
    // German has no text of its own here and falls back to the English one.
    EXPECT_EQ(SceneLoaderBase::LoadResources::LoadingMessageFor(Lang::German),
              " Please wait, the update is downloading.");
    // A static hook that replaces the language source. LoaderTest sets it back to null in its
    // set-up, so the choice does not reach the next loader test.
    SceneLoaderBase::LoadResources::currentLanguage = [] { return Lang::Russian; };
    (std::make_shared<StepLoadable>("ru", 1))->LoadForNextScene();
    // The pass needs something in the queue, which is why a loadable is added first; the queue
    // keeps it alive once the temporary pointer is gone. The message is already chosen when the
    // pass is created, before its first step.
    auto pass = SceneLoaderBase::LoadResourcesAction();
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->loading_message, " Пожалуйста, подождите, скачивается обновление.");
}

TEST_F(LoadableTest, APassStepWithNothingLeftToWaitOnYieldsOneFrameThenEnds) {
    auto loadable = std::make_shared<StepLoadable>("gone", 3);
    loadable->LoadForNextScene();
    auto pass = SceneLoaderBase::LoadResourcesAction();
    ASSERT_NE(pass, nullptr);
    // Disposed after the pass was made, so the pass finds its only entry already done.
    loadable->Dispose();  // finished meanwhile
    // The first step still yields, with an empty instruction, and clears continueLoad. The second
    // ends the pass with the list emptied, and a further call must go on returning false.
    ASSERT_TRUE(pass->MoveNext());
    EXPECT_TRUE(pass->Current().IsNothing());
    EXPECT_FALSE(pass->continueLoad);
    EXPECT_FALSE(pass->MoveNext());
    EXPECT_TRUE(SceneLoaderBase::loaddable_list.empty());
    EXPECT_FALSE(pass->MoveNext());
}

TEST_F(LoadableTest, AFinishedLoadableRefusesFurtherScheduling) {
    auto done = std::make_shared<StepLoadable>("done", 1);
    // Dispose marks a loadable done even if its work never ran.
    done->Dispose();
    done->LoadForNextScene();
    done->LoadOnZeroScene();
    // Refused as well: it must neither list the loadable nor make it valid, but only the two calls
    // above have an error expected below.
    done->SetNecessaryFor({"menu"});
    EXPECT_EQ(Errors("LoadableObject already loaded, but you try call LoadForNextScene()."), 1);
    EXPECT_EQ(Errors("LoadableObject already loaded, but you try call LoadOnZeroScene()."), 1);
    EXPECT_TRUE(SceneLoaderBase::loaddable_list.empty());
    EXPECT_FALSE(done->IsValid());
    EXPECT_FALSE(SceneLoaderBase::IsResourcesAreWaiting());
}

TEST_F(LoadableTest, AnEngineOperationCanWaitAsALoadable) {
    // Additive, so gallery is loaded beside the current scene and does not replace it while the
    // test is still setting up.
    auto operation = engine::SceneManager::LoadSceneAsync("gallery", engine::LoadSceneMode::Additive);
    ASSERT_NE(operation, nullptr);
    auto loadable = std::make_shared<SM::LoadableAsyncOperation>(operation);
    EXPECT_FALSE(loadable->identifier().empty());
    int completed = 0;
    // Adds 1 for the right operation and 100 for a wrong one, so a total of 1 proves one call with
    // the right argument.
    loadable->OnComplete([&](engine::AsyncOperation* op) { completed += op == operation.get() ? 1 : 100; });
    loadable->LoadForNextScene();
    SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle();
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(loadable->isDone());
    EXPECT_EQ(Active(), "menu");

    // Without an operation there is nothing to wait for: the loadable is done from the start, and
    // its callback runs at once with a null operation.
    auto none = std::make_shared<SM::LoadableAsyncOperation>(nullptr);
    EXPECT_TRUE(none->isDone());
    EXPECT_EQ(none->identifier(), "");
    int immediate = 0;
    none->OnComplete([&](engine::AsyncOperation* op) { immediate += op == nullptr ? 1 : 100; });
    EXPECT_EQ(immediate, 1);
    EXPECT_THROW(none->OnComplete(nullptr), engine::ArgumentNullException);
    EXPECT_THROW(SM::LoadableExtensions::OnComplete(operation, nullptr), engine::ArgumentNullException);
    // The operation finished during the transition above, so the callback runs within this call,
    // taking immediate from 1 to 2, and the returned loadable is already disposed.
    auto already = SM::LoadableExtensions::OnComplete(operation, [&](engine::AsyncOperation*) { ++immediate; });
    EXPECT_EQ(immediate, 2);
    EXPECT_TRUE(already->disposed);
}

TEST_F(LoadableTest, IsValidUrlAcceptsWellFormedHttpsAddressesOnly) {
    struct Case {
        const char* identifier;
        bool valid;
    };
    // The scheme must be https in either letter case. Port 8443 is accepted but 99999 is above the
    // limit of 65535; a host label may not be empty or begin with a hyphen, and a space is refused
    // in host and path alike.
    const Case cases[] = {
        {"https://example.com/LanguageText/Texten.json", true},
        {"https://cdn.example.com:8443/a?b=c#d", true},
        {"http://example.com/x", false},
        {"example.com/x", false},
        {"https://", false},
        {"https://bad host/x", false},
        {"HTTPS://EXAMPLE.COM", true},
        {"https://example.com:99999/x", false},
        {"https://-example.com/x", false},
        {"https://example..com/x", false},
        {"https://example.com/a b", false},
        {"", false},
    };
    for (const Case& c : cases) {
        StepLoadable loadable(c.identifier, 1);
        EXPECT_EQ(loadable.IsValidURL(), c.valid) << c.identifier;
    }
}

TEST_F(LoadableTest, ARoutineLoadableShowsASawtoothProgress) {
    auto wrapped = std::make_shared<LoadableObject::LoadableEnumerator>(nullptr, "plain");
    StepFrames(30);
    // A plain routine cannot tell how far it is, so the value follows the clock: it climbs by 0.3
    // a second and wraps at 1, about every 3.3 s. At 5 s, 5 * 0.3 = 1.5 gives 0.5.
    const float expected = std::fmod(engine::Time::time() * 0.3f, 1.0f);
    EXPECT_FLOAT_EQ(wrapped->progress(), expected);
    // There is no routine inside, yet the transition must still end and mark the loadable done.
    wrapped->LoadForNextScene();
    SceneLoaderBase::SwitchToScene("menu");
    StepUntilIdle();
    EXPECT_TRUE(wrapped->isDone());
}

}  // namespace
}  // namespace zp_tests

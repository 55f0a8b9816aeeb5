/*
 * Tests how a service type keeps a single instance, how services and overlays hang below one
 * persistent container, and how some timer and preference helpers behave over frames. The fixture
 * writes small JSON templates into the sandbox and then builds a test world that reads them. Tests
 * create services through CheckAgent, CheckUIAgent or AddComponent and step frames before they
 * look at the outcome. Destruction, scene unloading and queued saves take effect during those
 * steps, so a check made too early would see the former state.
 */
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/io/player_prefs.h"
#include "engine/scenes/scene_manager.h"
#include "engine/scenes/template.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

#include "framework/core/AgentObject.h"
#include "framework/core/ServiceContainer.h"
#include "framework/core/UtilityComponents.h"
#include "framework/core/Utils.h"
#include "tests/support/sandbox.h"

namespace zp_tests {

/// A service that counts the instances that claimed the single instance.
class CountingService : public Nuvik::AgentObject<CountingService> {
public:
    // Static, so the count outlives a test's world and has to be set back to zero in SetUp.
    static inline int claims = 0;
    bool claimed = false;

protected:
    void Awake() override {
        // A later instance gets false here and leaves before counting, so claims grows by one for
        // each instance that won and not for each one created.
        if (!ClaimAgent()) return;
        claimed = true;
        ++claims;
    }
};

// Every type derives from its own instantiation of AgentObject, so the overlays and services do
// not compete for one agent.
class OverlayA : public Nuvik::AgentObject<OverlayA> {};
class OverlayB : public Nuvik::AgentObject<OverlayB> {};
class MissingService : public Nuvik::AgentObject<MissingService> {};

// The names given here are the ones the templates use in their "type" fields, so a change on one
// side must be made on the other. SetUp calls this before each test, which means the registrations
// are repeated within one process.
void RegisterTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<CountingService>("fwtest.CountingService");
    r.Register<OverlayA>("fwtest.OverlayA");
    r.Register<OverlayB>("fwtest.OverlayB");
    r.RegisterOnce(&Nuvik::Utility::DestroyWithDelay::Register);
    r.RegisterOnce(&Nuvik::Utility::ObsoletedPrefabComponent::Register);
}

class Services : public ::testing::Test {
protected:
    zp_tests::Sandbox sandbox;
    std::unique_ptr<engine::TestWorld> tw;

    // The order matters: component types are registered and template files written before the
    // world is built on the content folder.
    void SetUp() override {
        RegisterTypes();
        CountingService::claims = 0;
        sandbox.WriteContent("Overlays/A.json",
                             R"({"name": "OverlayA", "rectTransform": {"anchoredPosition": [12, -34]},
            "components": [{"type": "fwtest.OverlayA"}]})");
        sandbox.WriteContent("Overlays/B.json", R"({"name": "OverlayB", "rectTransform": {},
            "components": [{"type": "fwtest.OverlayB"}]})");
        sandbox.WriteContent("Services/Counting.json", R"({"name": "Counting",
            "components": [{"type": "fwtest.CountingService"}]})");
        engine::TestWorldOptions options;
        options.contentDir = sandbox.content();
        tw = std::make_unique<engine::TestWorld>(options);
    }
    // Drops the world while the sandbox still exists, so its objects are torn down before the
    // folders and the global state are reset.
    void TearDown() override { tw.reset(); }

    bool ExpectLog(engine::LogType type, const std::string& text) { return tw->ExpectLog(type, text); }
    // The list of errors is printed with the failure, since a bare "not empty" would not tell
    // which log entry caused it.
    void NoUnexpectedErrors() {
        EXPECT_TRUE(tw->UnexpectedErrors().empty()) << ::testing::PrintToString(tw->UnexpectedErrors());
    }
};

TEST_F(Services, TheContainerIsPersistentWithItsEventSystem) {
    engine::GameObject* container = Nuvik::ServiceContainer::gameObject();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->name(), "ServiceContainer");
    EXPECT_EQ(container->scene().name(), "DontDestroyOnLoad");
    // An assertion and not an expectation, because the next line takes child 0 and would be
    // invalid on a childless container.
    ASSERT_EQ(container->transform().childCount(), 1);
    engine::GameObject& events = container->transform().GetChild(0)->gameObject();
    EXPECT_EQ(events.name(), "EventSystem");
    EXPECT_NE(events.GetComponent<engine::EventSystem>(), nullptr);
    auto* module = events.GetComponent<engine::StandaloneInputModule>();
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->forceModuleActive());
    // Asking again returns the same object: the container is made on the first request and then
    // reused.
    EXPECT_EQ(Nuvik::ServiceContainer::gameObject(), container);
    NoUnexpectedErrors();
}

TEST_F(Services, TheServiceCanvasIsAnOverlayJustBelowTheTopOrder) {
    Nuvik::ServiceContainer::CheckCanvas();
    engine::RectTransform* canvasRect = Nuvik::ServiceContainer::canvas_container.get();
    ASSERT_NE(canvasRect, nullptr);
    EXPECT_EQ(canvasRect->gameObject().name(), "ServiceCanvas");
    EXPECT_EQ(canvasRect->parent(), &Nuvik::ServiceContainer::gameObject()->transform());
    auto* canvas = canvasRect->gameObject().GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode(), engine::RenderMode::ScreenSpaceOverlay);
    // 32767 is the largest signed 16-bit value, so 32766 leaves exactly one order above the
    // service canvas.
    EXPECT_EQ(canvas->sortingOrder(), 32766);
    // A repeated check must keep the existing canvas, as overlays already parented to it would
    // otherwise be split over two canvases.
    Nuvik::ServiceContainer::CheckCanvas();
    EXPECT_EQ(Nuvik::ServiceContainer::canvas_container.get(), canvasRect);
    NoUnexpectedErrors();
}

TEST_F(Services, AContainerDestroyedBehindItsBackIsMadeAgain) {
    engine::GameObject* first = Nuvik::ServiceContainer::gameObject();
    engine::Object::Destroy(first);
    // Destroy is deferred, so a frame has to pass before the container is gone and the next
    // request has to build another.
    tw->StepFrames(1);
    engine::GameObject* second = Nuvik::ServiceContainer::gameObject();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->name(), "ServiceContainer");
    // The old event system was a child and went with its parent; a count of 2 would mean that it
    // had been left behind.
    EXPECT_EQ(engine::Object::FindObjectsOfType<engine::EventSystem>().size(), 1u);
}

TEST_F(Services, CheckAgentMakesOneInstanceOnTheContainer) {
    CountingService::CheckAgent();
    ASSERT_NE(CountingService::agent, nullptr);
    EXPECT_EQ(&CountingService::agent->gameObject(), Nuvik::ServiceContainer::gameObject());
    // The second call finds the agent in place and adds nothing, which the claim count and the
    // component count below both confirm.
    CountingService::CheckAgent();
    EXPECT_EQ(CountingService::claims, 1);
    EXPECT_EQ(Nuvik::ServiceContainer::gameObject()->GetComponents<CountingService>().size(), 1u);
    EXPECT_TRUE(CountingService::IsPresent(CountingService::agent));
}

TEST_F(Services, ASecondInstanceInASceneDestroysItselfOnly) {
    CountingService::CheckAgent();
    CountingService* first = CountingService::agent;
    engine::GameObject* sceneObject = engine::GameObject::Create("Level Object");
    auto* second = sceneObject->AddComponent<CountingService>();
    // Awake runs inside AddComponent, so the lost claim is visible at once, while the component
    // itself stays until the next frame.
    EXPECT_FALSE(second->claimed);
    EXPECT_EQ(CountingService::agent, first);
    tw->StepFrames(1);
    EXPECT_EQ(sceneObject->GetComponent<CountingService>(), nullptr);
    // The duplicate removes its own component and leaves the host object active, because a level
    // object may carry other things as well.
    EXPECT_TRUE(sceneObject->activeSelf());
    EXPECT_EQ(engine::GameObject::Find("Level Object"), sceneObject);
    EXPECT_EQ(CountingService::agent, first);
    EXPECT_EQ(CountingService::claims, 1);
    NoUnexpectedErrors();
}

TEST_F(Services, AServiceLivingInASceneIsTheInstanceOnlyUntilTheSceneUnloads) {
    engine::Scene level = engine::SceneManager::CreateScene("Level");
    // New objects go into the active scene, so the level must be active before the holder is
    // created or unloading it would not take the service along.
    ASSERT_TRUE(engine::SceneManager::SetActiveScene(level));
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    auto* inScene = holder->AddComponent<CountingService>();
    EXPECT_EQ(CountingService::agent, inScene);
    ASSERT_NE(engine::SceneManager::UnloadSceneAsync(level), nullptr);
    // Unloading is asynchronous; the frames give it time to finish and to destroy the holder with
    // its service.
    tw->StepFrames(2);
    EXPECT_EQ(CountingService::agent, nullptr);
    CountingService::CheckAgent();
    ASSERT_NE(CountingService::agent, nullptr);
    EXPECT_EQ(&CountingService::agent->gameObject(), Nuvik::ServiceContainer::gameObject());
    // One claim came from the scene instance and one from its replacement on the container, which
    // makes 2.
    EXPECT_EQ(CountingService::claims, 2);
}

TEST_F(Services, ServicesOnTheContainerSurviveSceneLoads) {
    CountingService::CheckAgent();
    CountingService* service = CountingService::agent;
    engine::Scene level = engine::SceneManager::CreateScene("Next");
    engine::SceneManager::SetActiveScene(level);
    // The new scene is made active first, so the world still has an active scene when the one at
    // index 0 is unloaded.
    engine::SceneManager::UnloadSceneAsync(engine::SceneManager::GetSceneAt(0));
    tw->StepFrames(2);
    EXPECT_EQ(CountingService::agent, service);
}

TEST_F(Services, TemplateServicesAreMadeOnceAndMissingTemplatesAreWarned) {
    EXPECT_TRUE(CountingService::CheckAgent("Services/Counting"));
    ASSERT_NE(CountingService::agent, nullptr);
    engine::GameObject& made = CountingService::agent->gameObject();
    EXPECT_EQ(made.transform().parent(), &Nuvik::ServiceContainer::gameObject()->transform());
    // This path has no template, yet the result is true: an existing agent settles the call before
    // the template is looked up.
    EXPECT_TRUE(CountingService::CheckAgent("Services/NotThere"));
    EXPECT_EQ(CountingService::claims, 1);

    EXPECT_FALSE(MissingService::CheckAgent("Services/NotThere"));
    EXPECT_FALSE(MissingService::CheckUIAgent("Services/NotThere", false));
    EXPECT_EQ(MissingService::agent, nullptr);
    // The two failed calls, one plain and one for the UI, log one warning each. The text includes
    // the type name, so a warning from another service would not be counted.
    EXPECT_EQ(
        tw->CountLogs(engine::LogType::Warning, "zp_tests.MissingService: Prefab not found to path Services/NotThere"),
        2);
}

TEST_F(Services, CheckUIAgentTwiceMakesOneOverlayFromTheTemplate) {
    EXPECT_TRUE(OverlayA::CheckUIAgent("Overlays/A", false));
    ASSERT_NE(OverlayA::agent, nullptr);
    // No template was written under this path, so true together with a single child on the canvas
    // shows that the existing overlay was reused.
    EXPECT_TRUE(OverlayA::CheckUIAgent("Overlays/Removed", false));
    engine::RectTransform* canvas = Nuvik::ServiceContainer::canvas_container.get();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->childCount(), 1);
    engine::RectTransform* rect = OverlayA::agent->gameObject().rectTransform();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->parent(), canvas);
    // The position comes from the template's anchoredPosition of [12, -34]; parenting the overlay
    // to the canvas must not shift it.
    EXPECT_EQ(rect->anchoredPosition().x, 12.0f);
    EXPECT_EQ(rect->anchoredPosition().y, -34.0f);
    EXPECT_FALSE(tw->CountLogs(engine::LogType::Warning, "Prefab not found") > 0);
}

TEST_F(Services, InstantiateUIPutsOverlaysBeneathOrOnTop) {
    auto a = engine::Template::Load("Overlays/A");
    auto b = engine::Template::Load("Overlays/B");
    ASSERT_TRUE(a && b);
    engine::GameObject* first = Nuvik::ServiceContainer::InstantiateUI(*a, false);
    engine::GameObject* top = Nuvik::ServiceContainer::InstantiateUI(*b, false);
    // Passing true inserts at the front. The canvas held first at 0 and top at 1, so both move up
    // by one and the order becomes beneath, first, top.
    engine::GameObject* beneath = Nuvik::ServiceContainer::InstantiateUI(*b, true);
    ASSERT_TRUE(first && top && beneath);
    EXPECT_EQ(beneath->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(first->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(top->transform().GetSiblingIndex(), 2);
    // Overlays of the same kind: the later copies destroy their service component only.
    tw->StepFrames(1);
    EXPECT_EQ(beneath->GetComponent<OverlayB>(), nullptr);
    // Being the agent depends on who woke first and not on sibling order: top was created before
    // beneath and therefore keeps the claim.
    EXPECT_EQ(OverlayB::agent, top->GetComponent<OverlayB>());
}

TEST_F(Services, TheContainerCannotBeDestroyedThroughAServiceButOtherObjectsCan) {
    engine::GameObject* container = Nuvik::ServiceContainer::gameObject();
    // The request is refused with an error entry, and the container is still the same object a
    // frame later.
    CountingService::Destroy(container);
    tw->StepFrames(1);
    EXPECT_TRUE(ExpectLog(engine::LogType::Error, "It is impossible to destroy a service container!"));
    EXPECT_EQ(Nuvik::ServiceContainer::container.get(), container);

    engine::GameObject* other = engine::GameObject::Create("Other");
    // The reference turns false once the object is destroyed, whereas the raw pointer would be
    // left dangling and could not be tested.
    engine::Ref<engine::GameObject> otherRef(other);
    CountingService::Destroy(other, 0.5f);
    tw->StepFrames(1);
    EXPECT_TRUE(otherRef);
    // One frame is well short of the 0.5 second delay; another 0.6 seconds carries the clock past
    // it.
    tw->StepSeconds(0.6);
    EXPECT_FALSE(otherRef);
    // A component of the container is no scene object: it can go.
    CountingService::CheckAgent();
    CountingService::Destroy(CountingService::agent);
    tw->StepFrames(1);
    EXPECT_EQ(CountingService::agent, nullptr);
    // Still one error in total, so destroying the component on the container was not mistaken for
    // destroying the container.
    EXPECT_EQ(tw->CountLogs(engine::LogType::Error, "It is impossible"), 1);
}

TEST_F(Services, AnInstanceOfAnEarlierWorldIsForgotten) {
    CountingService::CheckAgent();
    EXPECT_NE(CountingService::agent, nullptr);
    tw.reset();
    // The agent must read as null once its world is gone, or CheckAgent in the next world would
    // trust a pointer to a dead object.
    EXPECT_EQ(CountingService::agent, nullptr);
    engine::TestWorldOptions options;
    options.contentDir = sandbox.content();
    tw = std::make_unique<engine::TestWorld>(options);
    CountingService::CheckAgent();
    ASSERT_NE(CountingService::agent, nullptr);
    EXPECT_EQ(&CountingService::agent->gameObject(), Nuvik::ServiceContainer::gameObject());
}

TEST_F(Services, SetCurrentTimeToPrefStoresAndQueuesOneSave) {
    // Taken as a baseline, because the check below concerns the increase and not the absolute
    // count.
    const auto saves = engine::PlayerPrefs::SaveCount();
    Nuvik::Utils::SetCurrentTimeToPref("dateFirstRequereUpdate");
    Nuvik::Utils::SetCurrentTimeToPref("dateVersLastCheck");
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("dateFirstRequereUpdate"));
    // The fallback passed here is true, so false can only come from a stored stamp that was read
    // and found to be recent.
    EXPECT_FALSE(Nuvik::Utils::HasTimePassed("dateFirstRequereUpdate", 1, true));
    tw->StepFrames(2);
    // Two stamps were stored in the same frame but the count rises by one, so the queued saves are
    // merged.
    EXPECT_EQ(engine::PlayerPrefs::SaveCount(), saves + 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasUnsavedChanges());
}

TEST_F(Services, DestroyWithDelayRemovesItsObjectAfterTheSeconds) {
    engine::GameObject* go = engine::GameObject::Create("Temporary");
    auto* timer = go->AddComponent<Nuvik::Utility::DestroyWithDelay>();
    EXPECT_EQ(timer->seconds, 3.0f);
    timer->seconds = 1.0f;
    engine::Ref<engine::GameObject> ref(go);
    // Two seconds exceed the one set above and nothing happens, which shows that adding the
    // component does not start the countdown.
    tw->StepSeconds(2.0);
    EXPECT_TRUE(ref);
    timer->OnStart();
    tw->StepSeconds(0.9);
    EXPECT_TRUE(ref);
    // 0.9 seconds stay below the limit of 1.0, and 0.2 more bring the total to 1.1.
    tw->StepSeconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(Services, AnObsoletedObjectReportsItselfAndSwitchesOff) {
    engine::GameObject* go = engine::GameObject::Create("OldPanel");
    auto* marker = go->AddComponent<Nuvik::Utility::ObsoletedPrefabComponent>();
    marker->comment = "use the new panel";
    tw->StepFrames(1);
    // Read from the running world because the expected message contains the scene name.
    const std::string scene = engine::SceneManager::GetActiveScene().name();
    EXPECT_TRUE(ExpectLog(engine::LogType::Error,
                          "Game object OldPanel on scene " + scene + " are obsoleted: use the new panel"));
    EXPECT_FALSE(go->activeSelf());
}

}  // namespace zp_tests

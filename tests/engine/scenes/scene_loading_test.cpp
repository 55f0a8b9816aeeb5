/*
 * Checks how scene and template data become live objects, and how scenes replace, join and leave
 * one another. The Scenes fixture registers the component types under the names the data uses and
 * points the world at the test content folder. Tests then load, copy or unload something and
 * compare the resulting objects, event order and log. Where a test provokes an error, it usually
 * matches the text with ExpectLog or CountLogs, so the wording of messages is part of what is
 * checked. Work that completes only in a frame, such as asynchronous loads and Destroy, is
 * followed by StepFrames before its result is read.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/routines/routine.h"
#include "engine/scenes/scene_manager.h"
#include "engine/scenes/template.h"
#include "engine/testing/world_test.h"

#include "tests/engine/testing/recorder.h"

using namespace engine;
using zp_tests::Recorder;
using zp_tests::RecorderLog;

namespace {

// Serves as a target for references and persistent calls. The label tells one instance from
// another, and hits shows which instance a call reached, for example the copy's child at 1 while
// the original child stays at 0.
class Probe : public Behaviour {
public:
    std::string label;
    Ref<GameObject> link;
    int hits = 0;
    void Hit() { ++hits; }
};

// Holds one field for each kind of value the data must fill: numbers, text, color, vector, single
// references, a list of references and a call list. Its results, total and resolvedAtAwake, are
// not registered as fields, so they change only when Add or Awake runs.
class Linker : public Behaviour {
public:
    // The defaults of speed, count and title differ from the values in the Main scene (2.5, 3 and
    // "hello"), so a field that was skipped shows up. The bad-field test also relies on 1.0 and 0
    // staying here.
    float speed = 1.0f;
    int count = 0;
    std::string title = "default";
    Color tint = Color::white();
    Vector2 offset;
    Ref<GameObject> target;
    Ref<Probe> probe;
    Ref<Transform> later;
    std::vector<Ref<GameObject>> targets;
    PersistentCallList onClick;
    int total = 0;
    bool resolvedAtAwake = false;

    void Add(int n) { total += n; }

protected:
    // Takes its snapshot during Awake, so references filled in later could not make the test pass.
    // The size check must come before targets[1]: && stops at the first false operand, and an
    // index into a shorter vector would be undefined behavior.
    void Awake() override { resolvedAtAwake = target && probe && later && targets.size() == 2 && targets[1]; }
};

// The strings are the names that scene files, persistent calls and error messages such as
// "Linker.speed" use, so renaming one here means changing the test data and the expected logs too.
// It runs again before each test of the fixture.
void RegisterTypes() {
    zp_tests::RegisterRecorder();
    auto& r = TypeRegistry::Instance();
    r.Register<Probe>("Probe").Field("label", &Probe::label).Field("link", &Probe::link).Method("Hit", &Probe::Hit);
    r.Register<Linker>("Linker")
        .Field("speed", &Linker::speed)
        .Field("count", &Linker::count)
        .Field("title", &Linker::title)
        .Field("tint", &Linker::tint)
        .Field("offset", &Linker::offset)
        .Field("target", &Linker::target)
        .Field("probe", &Linker::probe)
        .Field("later", &Linker::later)
        .Field("targets", &Linker::targets)
        .Field("onClick", &Linker::onClick)
        .Method("Add", &Linker::Add);
}

class Scenes : public WorldTest {
protected:
    TestWorldOptions Options() const override {
        TestWorldOptions o;
        // The macro must expand to a string literal, because the two parts are joined at compile
        // time as adjacent literals.
        o.contentDir = ZP_TEST_DATA_DIR "/content";
        return o;
    }
    // Types are registered and the recorder's log is cleared before the base SetUp, so whatever
    // the base sets up already finds both in place.
    void SetUp() override {
        RegisterTypes();
        RecorderLog::Reset();
        WorldTest::SetUp();
    }
};

TEST_F(Scenes, ASceneLoadsWithItsReferencesResolvedBeforeAwake) {
    ASSERT_TRUE(SceneManager::LoadScene("Main"));
    const Scene s = SceneManager::GetActiveScene();
    EXPECT_EQ(s.name(), "Main");
    EXPECT_EQ(s.buildIndex(), 2);
    EXPECT_TRUE(s.isLoaded());
    ASSERT_EQ(s.rootCount(), 3);

    GameObject* controller = GameObject::Find("Controller");
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->CompareTag("GameController"));
    auto* linker = controller->GetComponent<Linker>();
    ASSERT_NE(linker, nullptr);
    // Covers all the references at once, as they stood when Awake ran; the checks below look at
    // what each one points to after the load.
    EXPECT_TRUE(linker->resolvedAtAwake);
    EXPECT_EQ(linker->speed, 2.5f);
    EXPECT_EQ(linker->count, 3);
    EXPECT_EQ(linker->title, "hello");
    // Comparing as 8-bit channels avoids asking for an exact float: an alpha of 128 is about 0.502
    // as a fraction.
    EXPECT_EQ(Color32(linker->tint), Color32(255, 0, 0, 128));
    EXPECT_EQ(linker->offset, (Vector2{1, 2}));
    EXPECT_EQ(linker->target.get(), GameObject::Find("Canvas/ColorPanel/Button_Color_Red"));
    // An inactive object's component is still a valid reference target.
    ASSERT_TRUE(linker->probe);
    EXPECT_EQ(linker->probe->label, "blue");
    EXPECT_FALSE(linker->probe->enabled());
    EXPECT_EQ(linker->later->position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(linker->later->localScale(), (Vector3{2, 2, 1}));
    ASSERT_EQ(linker->targets.size(), 2u);
    EXPECT_EQ(linker->targets[1]->name(), "ColorPanel");

    // Layout from data.
    RectTransform* red = linker->target->rectTransform();
    ASSERT_NE(red, nullptr);
    Vector3 corners[4];
    red->GetWorldCorners(corners);
    // The canvas's own top-left corner is therefore (-400, 300), and 10 right and 10 down from it
    // gives (-390, 290).
    EXPECT_EQ(corners[1], (Vector3{-390, 290, 0}));  // top-left: 10 in from the canvas's top-left corner

    // Editor-set calls reach their methods with their arguments.
    linker->onClick.Invoke();
    linker->onClick.Invoke();
    // Two invocations make 10, so each one passes 5 in total to Add, while Hit takes no argument
    // and counts 1 per invocation.
    EXPECT_EQ(linker->total, 10);
    EXPECT_EQ(linker->target->GetComponent<Probe>()->hits, 2);
    // The streamed front() is evaluated only if the check fails, and then the list has an element,
    // so an empty list is never read.
    EXPECT_TRUE(tw().UnexpectedErrors().empty()) << tw().UnexpectedErrors().front();
}

TEST_F(Scenes, TemplateInstancesInAScenePickUpOverridesAndKeepTheirOwnReferences) {
    ASSERT_TRUE(SceneManager::LoadScene("Main"));
    GameObject* panel = GameObject::Find("Canvas/PanelInstance");
    ASSERT_NE(panel, nullptr);
    // The template's internal reference (written as "Panel/Label") survives the rename.
    auto* panelProbe = panel->GetComponent<Probe>();
    ASSERT_TRUE(panelProbe->link);
    EXPECT_EQ(panelProbe->link->name(), "Label");
    // The override's reference resolves in the scene's file.
    auto* labelProbe = panel->transform().Find("Label")->gameObject().GetComponent<Probe>();
    EXPECT_EQ(labelProbe->label, "overridden");
    EXPECT_EQ(labelProbe->link.get(), GameObject::Find("Controller"));
    // Half of 780 is 390 and half of 580 is 290, so the pivot lies in the middle of the rectangle.
    EXPECT_EQ(panel->rectTransform()->rect(), Rect(-390, -290, 780, 580));
}

// Three kinds of failed load, each with its own message: unreadable JSON, a missing file and a
// name outside the build list. A failure must come before anything is unloaded, which is why the
// object "S" from the first scene is looked up after the broken load.
TEST_F(Scenes, AMalformedSceneIsAClearErrorAndTheCurrentSceneStays) {
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    EXPECT_FALSE(SceneManager::LoadScene("Broken"));
    EXPECT_TRUE(ExpectLog(LogType::Error, "Scenes/Broken.json: malformed JSON"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    EXPECT_NE(GameObject::Find("S"), nullptr);

    EXPECT_FALSE(SceneManager::LoadScene("Missing"));
    EXPECT_TRUE(ExpectLog(LogType::Error, "Scene 'Missing' couldn't be loaded because its file is missing"));
    EXPECT_FALSE(SceneManager::LoadScene("NotInBuild"));
    EXPECT_TRUE(
        ExpectLog(LogType::Error, "Scene 'NotInBuild' couldn't be loaded because it is not in the build's scene list"));
    // CanLoad also answers false for a scene whose file is missing, so a true result means more
    // than a well-formed name.
    EXPECT_FALSE(SceneManager::CanLoad("Missing"));
    EXPECT_TRUE(SceneManager::CanLoad("Second"));
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

// One bad field must not cost the rest of the component: speed, count and target fall back to the
// values set in Linker, while the good title beside them is still applied. The unknown component
// type is likewise reported without losing the object or its Linker.
TEST_F(Scenes, BadFieldsNameTheFileAndFieldAndKeepTheirDefaults) {
    ASSERT_TRUE(SceneManager::LoadScene("BadField"));
    auto* linker = GameObject::Find("Controller")->GetComponent<Linker>();
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(linker->speed, 1.0f);
    EXPECT_EQ(linker->count, 0);
    EXPECT_FALSE(linker->target);
    EXPECT_EQ(linker->title, "kept");
    EXPECT_TRUE(
        ExpectLog(LogType::Error, "Scenes/BadField.json: 'Controller' Linker.speed: expected a number, got a string"));
    EXPECT_TRUE(ExpectLog(LogType::Error, "Scenes/BadField.json: 'Controller' Linker.count: expected an integer"));
    EXPECT_TRUE(ExpectLog(LogType::Error,
                          "Scenes/BadField.json: 'Controller' Linker.target: no object at path 'Nowhere/Thing'"));
    EXPECT_TRUE(ExpectLog(LogType::Error, "Scenes/BadField.json: 'Controller': unknown component type 'NoSuchType'"));
    // The four errors matched above do not count as unexpected, so a fifth error from the same
    // file would fail here.
    EXPECT_TRUE(tw().UnexpectedErrors().empty()) << tw().UnexpectedErrors().front();
}

// The nesting limit ends the recursion, yet the load as a whole still succeeds and the outer
// object "Loop" is there.
TEST_F(Scenes, ATemplateThatContainsItselfStopsWithAnError) {
    ASSERT_TRUE(SceneManager::LoadScene("Looping"));
    EXPECT_TRUE(ExpectLog(LogType::Error, "templates nested too deeply"));
    EXPECT_NE(GameObject::Find("Loop"), nullptr);
}

TEST_F(Scenes, InstancesOfATemplateAreNamedCloneAndKeepTheirLocalLayout) {
    auto tpl = Template::Load("Templates/Panel");
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->name(), "Panel");
    EXPECT_EQ(Template::Load("Templates/Panel"), tpl);  // parsed once per world

    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->rectTransform()->SetSizeDelta({100, 50});
    GameObject* a = Object::Instantiate(*tpl, &canvas->transform(), false);
    GameObject* b = Object::Instantiate(*tpl, &canvas->transform(), false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Panel(Clone)");
    EXPECT_EQ(b->name(), "Panel(Clone)");
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform().Find("Label")->gameObject().name(), "Label");  // only the root is renamed
    // The rectangle stretches with its parent: 100 by 50 less 10 on each side is 80 by 30, and a
    // centered pivot puts its lower-left corner at (-40, -15).
    EXPECT_EQ(a->rectTransform()->rect(), Rect(-40, -15, 80, 30));
    EXPECT_EQ(a->rectTransform()->anchoredPosition(), (Vector2{0, 0}));
    // Each copy's internal references point into that copy.
    EXPECT_EQ(a->GetComponent<Probe>()->link->transform().parent(), &a->transform());
    EXPECT_EQ(b->GetComponent<Probe>()->link->transform().parent(), &b->transform());

    GameObject* free = Object::Instantiate(*tpl);
    EXPECT_EQ(free->transform().parent(), nullptr);
    EXPECT_EQ(free->scene(), SceneManager::GetActiveScene());
}

// The first and third paths would lead back into the content folder and are still refused, so the
// decision rests on the form of the path and not on where it ends up.
TEST_F(Scenes, TemplatePathsStayInsideTheContentFolder) {
    EXPECT_FALSE(Template::Load("../content/Templates/Panel"));
    EXPECT_FALSE(Template::Load("/etc/passwd"));
    EXPECT_FALSE(Template::Load("Templates/../Templates/Panel"));
    EXPECT_EQ(tw().CountLogs(LogType::Error, "Template path refused"), 3);
    // A missing template is for the caller to report.
    EXPECT_FALSE(Template::Load("Templates/Nothing"));
    EXPECT_EQ(tw().CountLogs(LogType::Error, "Nothing"), 0);
}

// References to objects inside the copied hierarchy must point to their copies, while a reference
// to something outside keeps its original target. The child is made inactive before copying to
// show that this state is copied as well.
TEST_F(Scenes, CopyingAnObjectCopiesRegisteredComponentsAndRemapsInnerReferences) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child");
    child->transform().SetParent(&root->transform(), false);
    child->transform().SetLocalPosition({3, 4, 0});
    root->transform().SetLocalPosition({10, 0, 0});
    auto* linker = root->AddComponent<Linker>();
    linker->speed = 7;
    linker->target = child;
    linker->probe = child->AddComponent<Probe>();
    linker->later = &outside->transform();
    // The call names its component type and method as text and its target as an object. Only the
    // target has to be remapped for the copy's call to land on the copied child, which it reaches
    // even though that child is inactive.
    linker->onClick.calls.push_back({child, "Probe", "Hit", nullptr});
    child->GetComponent<Probe>()->label = "copied";
    child->SetActive(false);

    GameObject* copy = Object::Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Root(Clone)");
    EXPECT_EQ(copy->transform().position(), (Vector3{10, 0, 0}));
    auto* copied = copy->GetComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, linker);
    EXPECT_EQ(copied->speed, 7.0f);
    GameObject* copiedChild = &copy->transform().GetChild(0)->gameObject();
    EXPECT_FALSE(copiedChild->activeSelf());
    EXPECT_EQ(copiedChild->transform().localPosition(), (Vector3{3, 4, 0}));
    EXPECT_EQ(copied->target.get(), copiedChild);
    EXPECT_EQ(copied->probe.get(), copiedChild->GetComponent<Probe>());
    EXPECT_EQ(copied->probe->label, "copied");
    EXPECT_EQ(copied->later.get(), &outside->transform());  // outside the copy: the same object
    copied->onClick.Invoke();
    EXPECT_EQ(copiedChild->GetComponent<Probe>()->hits, 1);
    EXPECT_EQ(child->GetComponent<Probe>()->hits, 0);

    // The component form returns the matching component of the copy.
    Probe* p = Object::Instantiate(*child->GetComponent<Probe>());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->gameObject().name(), "Child(Clone)");
    EXPECT_EQ(p->label, "copied");
}

// The throwing handler is added first, so the second one runs only if the exception is caught for
// each handler separately. The expected list also fixes the order on a load: the active scene
// changes before sceneLoaded is raised.
TEST_F(Scenes, ActiveSceneChangedReachesEveryHandlerEvenWhenOneThrows) {
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    std::vector<std::string> seen;
    auto throwing = [](Scene, Scene) { throw std::runtime_error("handler failed"); };
    SceneManager::activeSceneChanged() += throwing;
    SceneManager::activeSceneChanged() += [&seen](Scene, Scene now) { seen.push_back(now.name()); };
    SceneManager::sceneLoaded() += [&seen](Scene s, LoadSceneMode) { seen.push_back("loaded " + s.name()); };
    ASSERT_TRUE(SceneManager::LoadScene("Second"));
    EXPECT_EQ(seen, (std::vector<std::string>{"Second", "loaded Second"}));
    EXPECT_TRUE(ExpectLog(LogType::Exception, "handler failed"));

    // Additive: the active scene stays; SetActiveScene changes it and notifies.
    ASSERT_TRUE(SceneManager::LoadScene("First", LoadSceneMode::Additive));
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
    EXPECT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByName("First")));
    EXPECT_EQ(seen.back(), "First");
    // One exception comes from loading "Second" and one from SetActiveScene. The additive load in
    // between adds none, because it leaves the active scene alone.
    EXPECT_EQ(tw().CountLogs(LogType::Exception, "handler failed"), 2);
    // New objects go to the active scene.
    EXPECT_EQ(GameObject::Create("New")->scene().name(), "First");
}

TEST_F(Scenes, ASingleLoadKeepsPersistentObjectsAndUnloadsTheRest) {
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    GameObject* keep = GameObject::Create("Keep");
    GameObject* child = GameObject::Create("KeepChild");
    // The parent has to be set before DontDestroyOnLoad, since the call works on the hierarchy the
    // child belongs to at that moment.
    child->transform().SetParent(&keep->transform());
    Object::DontDestroyOnLoad(child);  // keeps the whole hierarchy from its root
    EXPECT_EQ(keep->scene().name(), "DontDestroyOnLoad");
    // A Ref turns false once its object is destroyed, whereas a raw pointer would dangle and could
    // not be tested after the load.
    Ref<GameObject> s = GameObject::Find("S");
    ASSERT_TRUE(SceneManager::LoadScene("Second"));
    EXPECT_FALSE(s);
    EXPECT_EQ(GameObject::Find("Keep"), keep);
    EXPECT_EQ(GameObject::Find("Keep/KeepChild"), child);
    // The scene that holds persistent objects is not counted, so only "Second" remains although
    // "Keep" is still alive.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetSceneAt(0).name(), "Second");
}

// Looks at the operation once per frame and ends when it is done. Holding the shared_ptr by value
// keeps the operation alive while the coroutine is suspended; frames is a plain pointer, so the
// caller's counter must outlive the routine.
Routine WaitForLoad(std::shared_ptr<AsyncOperation> op, int* frames) {
    while (!op->isDone()) {
        ++*frames;
        co_await WaitNextFrame();
    }
}

TEST_F(Scenes, AnAsynchronousLoadReportsProgressAndWaitsForActivation) {
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    auto op = SceneManager::LoadSceneAsync("Second");
    ASSERT_TRUE(op);
    // Set before the first frame so that the load cannot activate early. Progress then goes from 0
    // to 0.9 in one frame and the operation stays unfinished until activation is allowed.
    op->SetAllowSceneActivation(false);
    int completed = 0;
    op->completed += [&completed](AsyncOperation&) { ++completed; };
    EXPECT_EQ(op->progress(), 0.0f);
    StepFrames(1);
    EXPECT_EQ(op->progress(), 0.9f);
    StepFrames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    op->SetAllowSceneActivation(true);
    int frames = 0;
    (void)world().routines().Start(WaitForLoad(op, &frames));
    StepFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
    EXPECT_EQ(op->scene().name(), "Second");
    // One more frame lets the waiting routine see isDone and return, whichever of the two came
    // first in the frame before.
    StepFrames(1);
    EXPECT_EQ(world().routines().Count(), 0u);

    EXPECT_FALSE(SceneManager::LoadSceneAsync("NotInBuild"));
}

TEST_F(Scenes, AnAdditiveSceneCanBeUnloadedAsynchronously) {
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    ASSERT_TRUE(SceneManager::LoadScene("Second", LoadSceneMode::Additive));
    EXPECT_FALSE(SceneManager::UnloadSceneAsync("Nope"));
    auto op = SceneManager::UnloadSceneAsync("Second");
    ASSERT_TRUE(op);
    // The request alone removes nothing: "T" is still found here and is gone after the next frame.
    EXPECT_NE(GameObject::Find("T"), nullptr);
    StepFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(GameObject::Find("T"), nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_FALSE(SceneManager::UnloadSceneAsync("First"));  // the last scene stays
}

TEST_F(Scenes, TheBuildListGivesIndicesAndCreatedScenesHaveNone) {
    // Counts the entries of the build list in the test content, so adding a scene there changes
    // this number, and inserting one early also shifts indices such as the 1 expected for
    // "Second".
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 7);
    EXPECT_EQ(SceneManager::BuildIndexOf("Second"), 1);
    EXPECT_EQ(SceneManager::BuildIndexOf("Nope"), -1);
    ASSERT_TRUE(SceneManager::LoadScene(1));
    EXPECT_EQ(SceneManager::GetSceneByBuildIndex(1).name(), "Second");
    const Scene made = SceneManager::CreateScene("Made");
    EXPECT_TRUE(made.isLoaded());
    EXPECT_EQ(made.buildIndex(), -1);
    // A refused name gives back a Scene that is not valid, so callers must test IsValid before
    // using the result.
    EXPECT_FALSE(SceneManager::CreateScene("Made").IsValid());
    EXPECT_TRUE(ExpectLog(LogType::Error, "a loaded scene is already named 'Made'"));
}

TEST_F(Scenes, AServiceThatFindsAnotherInstanceDestroysOnlyItself) {
    // The single-instance pattern the framework's services use: a second component of the type
    // destroys itself (the component, not its object) when it wakes.
    struct Service : public Behaviour {
        // A local class cannot have static data members, so the shared pointer lives in a static
        // inside this function. Returning a reference to it lets callers assign as well as read.
        static Service*& Agent() {
            static Service* agent = nullptr;
            return agent;
        }
        void Awake() override {
            if (Agent() != nullptr)
                Destroy(this);
            else
                Agent() = this;
        }
        // The check matters for the duplicate: it is destroyed too, and without the comparison it
        // would clear the entry that belongs to the first instance.
        void OnDestroy() override {
            if (Agent() == this) Agent() = nullptr;
        }
    };
    // The static outlives a single run of the test, so it is cleared in case the test is repeated
    // in the same process.
    Service::Agent() = nullptr;
    GameObject* first = GameObject::Create("First");
    auto* a = first->AddComponent<Service>();
    GameObject* second = GameObject::Create("Second");
    second->AddComponent<Service>();
    StepFrames(1);
    EXPECT_EQ(Service::Agent(), a);
    EXPECT_EQ(second->GetComponent<Service>(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(second));
    Object::Destroy(first);
    StepFrames(1);
    EXPECT_EQ(Service::Agent(), nullptr);
}

}  // namespace

// The same key can be valid in one block and unknown in the other: "position" sets the local
// position under "transform" but only draws a warning under "rectTransform". There, "z" supplies
// the third part of the anchored position, giving (5, 6, -2).
TEST_F(Scenes, TransformKeysSetTheirFieldsAndUnknownOnesAreWarnedOf) {
    const nlohmann::json root = nlohmann::json::parse(R"({
        "name": "Root",
        "transform": {"position": [1, 2, 3], "scale": [2, 2, 2], "size": 4},
        "children": [{
            "name": "Panel",
            "rectTransform": {"anchorMin": [0.1, 0.2], "anchorMax": [0.9, 0.8], "pivot": [0, 1],
                              "anchoredPosition": [5, 6], "sizeDelta": [7, 8], "z": -2,
                              "rotation": {"x": 0, "y": 0, "z": 0, "w": 1}, "localScale": [3, 3, 1],
                              "position": [9, 9, 9]}
        }]
    })");
    auto tpl = Template::FromJson(root, "Templates/Keys.json");
    ASSERT_TRUE(tpl);
    GameObject* go = Object::Instantiate(*tpl);
    ASSERT_TRUE(go);
    EXPECT_EQ(go->transform().localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(go->transform().localScale(), (Vector3{2, 2, 2}));
    const RectTransform* r = go->transform().Find("Panel")->gameObject().rectTransform();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->anchorMin(), (Vector2{0.1f, 0.2f}));
    EXPECT_EQ(r->anchorMax(), (Vector2{0.9f, 0.8f}));
    EXPECT_EQ(r->pivot(), (Vector2{0, 1}));
    EXPECT_EQ(r->anchoredPosition3D(), (Vector3{5, 6, -2}));
    EXPECT_EQ(r->sizeDelta(), (Vector2{7, 8}));
    EXPECT_EQ(r->localScale(), (Vector3{3, 3, 1}));
    EXPECT_EQ(tw().CountLogs(LogType::Warning, "size: unknown field"), 1);
    EXPECT_EQ(tw().CountLogs(LogType::Warning, "position: unknown field"), 1) << "a rectangle has no plain position";
}

namespace {

// Unloads the scene "First" from a frame and notes what is left right after the call.
struct UnloadProbe {
    bool returned = false;
    // Starts as true, the opposite of the expected result, so the test fails if the routine never
    // gets to write it.
    bool sLeft = true;
    std::string active;
};

// Reads the state on the lines right after the unload, with no wait between, so cleanup put off
// until later would be noticed. The co_return is what makes this function a coroutine, as it
// awaits nothing. The probe must outlive the routine.
Routine UnloadFirstInAFrame(UnloadProbe* probe) {
    probe->returned = SceneManager::UnloadScene("First");
    probe->sLeft = GameObject::Find("S") != nullptr;
    probe->active = SceneManager::GetActiveScene().name();
    co_return;
}

}  // namespace

TEST_F(Scenes, AnUnloadDuringAFrameEndsTheSceneAtOnceAndHandsTheActiveSceneOn) {
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    const Scene made = SceneManager::CreateScene("Made");
    // Created while "First" is active, so it belongs to that scene and would go with it if it were
    // not made persistent.
    GameObject* keep = GameObject::Create("Keep");
    Object::DontDestroyOnLoad(keep);
    std::vector<std::string> events;
    SceneManager::sceneUnloaded() += [&events](Scene s) { events.push_back("unloaded " + s.name()); };
    SceneManager::activeSceneChanged() += [&events](Scene, Scene to) { events.push_back("active " + to.name()); };

    UnloadProbe probe;
    (void)world().routines().Start(UnloadFirstInAFrame(&probe));
    StepFrames(1);
    EXPECT_TRUE(probe.returned);
    EXPECT_FALSE(probe.sLeft);  // gone before the call returned, not at the end of the frame
    EXPECT_EQ(probe.active, "Made");
    // Unloading raises sceneUnloaded first and then the change of active scene. "Made" appears
    // only now because creating it did not make it active.
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded First", "active Made"}));
    EXPECT_EQ(GameObject::Find("Keep"), keep);
    EXPECT_EQ(GameObject::Create("New")->scene(), made);

    // The last loaded scene, a name nobody loaded and the persistent scene are refused.
    EXPECT_FALSE(SceneManager::UnloadScene("Made"));
    EXPECT_TRUE(ExpectLog(LogType::Error, "unloading the last loaded scene 'Made' is not supported"));
    EXPECT_FALSE(SceneManager::UnloadScene("Nope"));
    EXPECT_TRUE(ExpectLog(LogType::Error, "no loaded scene is named 'Nope'"));
    // An object's scene can be the persistent one, which is passed here as a Scene value and
    // refused with a general message that names no scene.
    EXPECT_FALSE(SceneManager::UnloadScene(keep->scene()));
    EXPECT_TRUE(ExpectLog(LogType::Error, "UnloadScene: the scene is not loaded (or cannot be unloaded)"));
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

/*
 * Pins down when the engine calls awake, enable, start, update, late, disable and destroy, and how
 * destruction, references, delegates, routines and scene loads fit around those calls. Recorder
 * components write each call to the shared RecorderLog, tests inject behaviour through its Actions
 * map under keys such as "A.update", and the resulting list is compared whole. Awake and enable
 * run as an object becomes active, start waits for the next frame, and Destroy only marks its
 * target until a flush late in the frame. Filters and actions therefore have to be set before the
 * calls they should affect.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/routines/routine.h"
#include "engine/scenes/scene_manager.h"
#include "engine/scenes/template.h"
#include "engine/testing/world_test.h"
#include "engine/time/time.h"

#include "tests/engine/testing/recorder.h"

using namespace engine;
using zp_tests::Recorder;
using zp_tests::RecorderLog;

namespace {

using Lines = std::vector<std::string>;

class Lifecycle : public WorldTest {
protected:
    TestWorldOptions Options() const override {
        TestWorldOptions o;
        o.contentDir = ZP_TEST_DATA_DIR "/content";
        return o;
    }
    void SetUp() override {
        // Templates and scene files refer to the component by its type name, so it has to be
        // registered before a test builds anything from data.
        zp_tests::RegisterRecorder();
        RecorderLog::Reset();
        WorldTest::SetUp();
    }
    void TearDown() override {
        WorldTest::TearDown();
        // Reset after the world is gone, so that calls made while it is torn down do not reach the
        // next test's log.
        RecorderLog::Reset();
    }
};

GameObject* Make(const std::string& name, Transform* parent = nullptr, bool active = true) {
    GameObject* go = GameObject::Create(name);
    // The parent and the active state are settled before the Recorder is added, since adding it to
    // an active object runs awake and enable at once. An object made inactive therefore records
    // nothing until it is activated.
    if (parent != nullptr) go->transform().SetParent(parent, false);
    go->SetActive(active);
    go->AddComponent<Recorder>();
    return go;
}

// One scenario with the complete list of log entries it must leave behind.
struct Row {
    const char* name;
    std::function<void(TestWorld&)> scenario;
    Lines expected;
};

// Each row runs a scenario (building objects and stepping frames) and compares the whole list of
// lifecycle calls, so a failure shows the full order.
TEST_F(Lifecycle, CallsHappenInTheDocumentedOrder) {
    const std::vector<Row> rows = {
        {"object created in an active parent",
         [](TestWorld& tw) {
             GameObject* p = Make("P");
             Make("C", &p->transform());
             tw.StepFrames(2);
         },
         {"P.awake", "P.enable", "C.awake", "C.enable",                      // at creation
          "P.start", "C.start", "P.update", "C.update", "P.late", "C.late",  // frame 1
          "P.update", "C.update", "P.late", "C.late"}},                      // frame 2
        {"object created in an inactive parent, activated later, then deactivated",
         [](TestWorld& tw) {
             GameObject* p = Make("P", nullptr, false);
             // C is active itself but sits under an inactive parent, so the first frame records
             // nothing and the list opens with the "activate" mark.
             Make("C", &p->transform());
             tw.StepFrames(1);
             RecorderLog::Mark("activate");
             p->SetActive(true);
             tw.StepFrames(1);
             RecorderLog::Mark("deactivate");
             // Disabling goes from the children up, the reverse of enabling: C.disable comes
             // before P.disable.
             p->SetActive(false);
             tw.StepFrames(1);
         },
         {"activate", "P.awake", "P.enable", "C.awake", "C.enable", "P.start", "C.start", "P.update", "C.update",
          "P.late", "C.late", "deactivate", "C.disable", "P.disable"}},
        {"a component disabled before its first frame starts when enabled",
         [](TestWorld& tw) {
             GameObject* a = Make("A");
             // Awake and enable have already run inside Make, but start has not. It is put off
             // until the component is enabled again and a frame begins.
             a->GetComponent<Recorder>()->SetEnabled(false);
             tw.StepFrames(1);
             RecorderLog::Mark("enable");
             a->GetComponent<Recorder>()->SetEnabled(true);
             tw.StepFrames(1);
         },
         {"A.awake", "A.enable", "A.disable", "enable", "A.enable", "A.start", "A.update", "A.late"}},
        {"a sibling destroyed during another's update",
         [](TestWorld& tw) {
             Make("A");
             GameObject* b = Make("B");
             RecorderLog::Actions()["A.update"] = [b](Behaviour&) {
                 // B stays in memory until the flush but is skipped from this moment: it gets no
                 // update or late in frame 1, and its disable and destroy follow A.late.
                 Object::Destroy(b);
                 RecorderLog::Actions().erase("A.update");
             };
             tw.StepFrames(2);
         },
         {"A.awake", "A.enable", "B.awake", "B.enable", "A.start", "B.start", "A.update", "A.late", "B.disable",
          "B.destroy", "A.update", "A.late"}},
        {"destroy called twice",
         [](TestWorld& tw) {
             GameObject* a = Make("A");
             Object::Destroy(a);
             // The second request changes nothing, so there is one disable and one destroy. Being
             // pending before the first frame, A gets no start or update either.
             Object::Destroy(a);
             tw.StepFrames(2);
         },
         {"A.awake", "A.enable", "A.disable", "A.destroy"}},
        {"a parent destroyed with its children: children first",
         [](TestWorld& tw) {
             // Recorded limits the log to the named calls. Entries written with Mark are kept
             // whatever the filter says.
             RecorderLog::Recorded() = {"disable", "destroy"};
             GameObject* p = Make("P");
             Make("C", &p->transform());
             Object::Destroy(p);
             tw.StepFrames(1);
         },
         {"C.disable", "C.destroy", "P.disable", "P.destroy"}},
        {"destroy with a delay at time scale 1 (game time)",
         [](TestWorld& tw) {
             RecorderLog::Recorded() = {"destroy"};
             // Adds the frame number to each recorded call, as in "A.destroy@3". Marks stay
             // without one.
             RecorderLog::WithFrames() = true;
             GameObject* a = Make("A");
             Object::Destroy(a, 0.05f);  // three frames of 1/60 s
             tw.StepFrames(5);
         },
         {"A.destroy@3"}},
        {"destroy with a delay at time scale 0 waits for game time",
         [](TestWorld& tw) {
             RecorderLog::Recorded() = {"destroy"};
             RecorderLog::WithFrames() = true;
             GameObject* a = Make("A");
             Time::SetTimeScale(0.0f);
             Object::Destroy(a, 0.05f);
             // Ten frames at scale 0 add no game time to the delay. The three frames it needs are
             // counted from frame 11, which gives A.destroy@13.
             tw.StepFrames(10);
             RecorderLog::Mark("scale 1");
             Time::SetTimeScale(1.0f);
             tw.StepFrames(5);
         },
         {"scale 1", "A.destroy@13"}},
        {"a component added during start starts in the next frame",
         [](TestWorld& tw) {
             Make("A");
             // N wakes and is enabled inside A.start, but its own start waits for frame 2, where
             // it runs before any update of that frame.
             RecorderLog::Actions()["A.start"] = [](Behaviour&) { GameObject::Create("N")->AddComponent<Recorder>(); };
             tw.StepFrames(2);
         },
         {"A.awake", "A.enable", "A.start", "N.awake", "N.enable", "A.update", "A.late",  // frame 1
          "N.start", "A.update", "N.update", "A.late", "N.late"}},                        // frame 2
        {"a component destroying itself in awake gets no enable, only its destroy",
         [](TestWorld& tw) {
             // The component was not yet enabled when it asked to be destroyed, so there is no
             // disable to match either.
             RecorderLog::Actions()["A.awake"] = [](Behaviour& self) { Object::Destroy(&self); };
             Make("A");
             tw.StepFrames(1);
         },
         {"A.awake", "A.destroy"}},
        {"an object kept across a scene load",
         [](TestWorld& tw) {
             // Scene "First" holds a recorder on S, and "Second" one on T.
             ASSERT_TRUE(SceneManager::LoadScene("First"));
             GameObject* k = Make("K");
             Object::DontDestroyOnLoad(k);
             tw.StepFrames(1);
             // The filter changes halfway: entries already written stay, while update and late
             // calls of the frame after the load are left out.
             RecorderLog::Recorded() = {"awake", "enable", "start", "disable", "destroy"};
             RecorderLog::Mark("load");
             ASSERT_TRUE(SceneManager::LoadScene("Second"));
             tw.StepFrames(1);
             // Compares the pointer itself, so K has to be the same object and not a new one with
             // the same name.
             RecorderLog::Mark(GameObject::Find("K") == k ? "K kept" : "K lost");
             RecorderLog::Mark(GameObject::Find("S") == nullptr ? "S gone" : "S kept");
         },
         {"S.awake", "S.enable", "K.awake", "K.enable", "S.start", "K.start", "S.update", "K.update", "S.late",
          "K.late", "load", "S.disable", "S.destroy", "T.awake", "T.enable", "T.start", "K kept", "S gone"}},
        {"a scene loaded during a frame: the old scene is destroyed before the new one wakes",
         [](TestWorld& tw) {
             RecorderLog::Recorded() = {"awake", "start", "destroy"};
             RecorderLog::WithFrames() = true;
             ASSERT_TRUE(SceneManager::LoadScene("First"));
             RecorderLog::Actions()["S.update"] = [](Behaviour&) {
                 // A load requested inside an update is carried out later in the same frame. The
                 // active scene is still "First" right after the call, then S is destroyed and T
                 // wakes in frame 1, and T starts in frame 2.
                 SceneManager::LoadScene("Second");
                 RecorderLog::Mark(SceneManager::GetActiveScene().name());
             };
             tw.StepFrames(2);
         },
         {"S.awake@0", "S.start@1", "First", "S.destroy@1", "T.awake@1", "T.start@2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Gives every row a fresh world with an empty log, no filters or actions and a frame count
        // that starts at 0. The first pass tears down the world the framework set up, and the
        // framework tears down the last one.
        TearDown();
        SetUp();
        row.scenario(tw());
        EXPECT_EQ(RecorderLog::Entries(), row.expected);
    }
}

TEST_F(Lifecycle, AThrowingAwakeIsLoggedAndTheSiblingsStillRun) {
    // Siblings built from data: all three get their calls although the middle one throws.
    auto tpl = Template::FromJson(nlohmann::json::parse(R"({"name": "Root", "children": [
        {"name": "A", "components": [{"type": "Recorder"}]},
        {"name": "B", "components": [{"type": "Recorder"}]},
        {"name": "C", "components": [{"type": "Recorder"}]}]})"),
                                  "inline");
    ASSERT_TRUE(tpl);
    // The recorder logs the call before it runs the action, so B.awake appears although it throws.
    // The exception does not cost B its enable or start.
    RecorderLog::Actions()["B.awake"] = [](Behaviour&) { throw std::runtime_error("awake failed"); };
    RecorderLog::Recorded() = {"awake", "enable", "start"};
    Object::Instantiate(*tpl);
    StepFrames(1);
    EXPECT_EQ(RecorderLog::Entries(), (Lines{"A.awake", "A.enable", "B.awake", "B.enable", "C.awake", "C.enable",
                                             "A.start", "B.start", "C.start"}));
    const auto logs = tw().Logs();
    ASSERT_EQ(tw().CountLogs(LogType::Exception, "awake failed"), 1);
    for (const LogEntry& e : logs) {
        if (e.type != LogType::Exception) continue;
        // The logged trace names the component's method and the path of its object. An
        // instantiated root carries "(Clone)" after its name.
        EXPECT_NE(e.stackTrace.find("Recorder.Awake"), std::string::npos) << e.stackTrace;
        EXPECT_NE(e.stackTrace.find("'Root(Clone)/B'"), std::string::npos) << e.stackTrace;
    }
}

// Recorders of a lower and a higher execution order than ordinary components.
class EarlyRecorder : public Recorder {
public:
    int executionOrder() const override { return -50; }
};
class LateRecorder : public Recorder {
public:
    int executionOrder() const override { return 10; }
};

TEST_F(Lifecycle, ExecutionOrderPutsLowerOrdersFirstInAFileAndInEveryPass) {
    TypeRegistry::Instance().Register<EarlyRecorder>("EarlyRecorder");
    TypeRegistry::Instance().Register<LateRecorder>("LateRecorder");
    // The early one is last in the file and the late one first; a child's early component still
    // wakes before its parent's ordinary one.
    auto tpl = Template::FromJson(nlohmann::json::parse(R"({"name": "Root", "children": [
        {"name": "L", "components": [{"type": "LateRecorder"}]},
        {"name": "A", "components": [{"type": "Recorder"}],
         "children": [{"name": "E", "components": [{"type": "EarlyRecorder"}]}]},
        {"name": "B", "components": [{"type": "Recorder"}]}]})"),
                                  "inline");
    ASSERT_TRUE(tpl);
    RecorderLog::Recorded() = {"awake", "start", "update", "late"};
    Object::Instantiate(*tpl);
    // E wakes first although it is the last in its branch and its parent A has not woken yet.
    // Equal orders keep the file order, A before B, and L comes last although the file lists it
    // first.
    EXPECT_EQ(RecorderLog::Entries(), (Lines{"E.awake", "A.awake", "B.awake", "L.awake"}));
    RecorderLog::Entries().clear();
    // Made in code, in an order the passes do not follow.
    GameObject::Create("C")->AddComponent<LateRecorder>();
    GameObject::Create("D")->AddComponent<EarlyRecorder>();
    // C and D woke as they were added; dropping those entries leaves just the frame's passes to
    // compare.
    RecorderLog::Entries().clear();
    StepFrames(1);
    // Within one order the older component goes first: E before D, and L before C. Across orders
    // the creation time does not count, so D runs ahead of A.
    EXPECT_EQ(RecorderLog::Entries(), (Lines{"E.start", "D.start", "A.start", "B.start", "L.start", "C.start",        //
                                             "E.update", "D.update", "A.update", "B.update", "L.update", "C.update",  //
                                             "E.late", "D.late", "A.late", "B.late", "L.late", "C.late"}));
}

TEST_F(Lifecycle, AThrowingUpdateIsLoggedEveryFrameAndOthersStillUpdate) {
    RecorderLog::Recorded() = {"update"};
    Make("A");
    Make("B");
    RecorderLog::Actions()["A.update"] = [](Behaviour&) { throw InvalidOperationException("bad state"); };
    StepFrames(2);
    EXPECT_EQ(RecorderLog::Entries(), (Lines{"A.update", "B.update", "A.update", "B.update"}));
    // One entry per frame: the component is not switched off after throwing. The text starts with
    // the exception's type name.
    EXPECT_EQ(tw().CountLogs(LogType::Exception, "InvalidOperationException: bad state"), 2);
}

TEST_F(Lifecycle, ARefReadsEmptyAfterTheFlushNotBefore) {
    GameObject* go = Make("A");
    Ref<GameObject> obj = go;
    Ref<Recorder> comp = go->GetComponent<Recorder>();
    Object::Destroy(go);
    EXPECT_TRUE(go->IsPendingDestroy());
    // A pending object can still be read through its references. Code that must tell it apart has
    // to ask IsPendingDestroy.
    EXPECT_TRUE(obj);
    EXPECT_TRUE(comp);
    EXPECT_EQ(obj.get(), go);
    StepFrames(1);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(comp);
    EXPECT_TRUE(obj == nullptr);
    // Using an empty reference throws instead of reaching freed memory.
    EXPECT_THROW((void)obj->name(), MissingReferenceException);
}

TEST_F(Lifecycle, ARefToAReusedSlotStaysEmpty) {
    GameObject* a = GameObject::Create("A");
    Ref<GameObject> old = a;
    const ObjectId oldId = old.id();
    Object::DestroyImmediate(a);
    GameObject* b = GameObject::Create("B");
    // The freed slot is taken again (most recently freed first) ...
    EXPECT_EQ(b->id().index, oldId.index);
    // ... but the old handle never sees the new object.
    EXPECT_FALSE(old);
    EXPECT_NE(old, Ref<GameObject>(b));
    Object::DestroyImmediate(b);
    // Runs through many more creations and removals to show that reuse does not bring the old
    // reference back to life.
    for (int i = 0; i < 100; ++i) Object::DestroyImmediate(GameObject::Create("X"));
    EXPECT_FALSE(old);
}

TEST_F(Lifecycle, ARefFromAnotherWorldReadsEmpty) {
    Ref<GameObject> fromThisWorld = GameObject::Create("A");
    TearDown();
    SetUp();
    // The new world numbers its objects afresh, so B may get the slot A had. The old reference
    // still must not resolve to it.
    GameObject::Create("B");
    EXPECT_FALSE(fromThisWorld);
}

TEST_F(Lifecycle, OwningTypesAreNotCopyableAndHandlesAreCheap) {
    static_assert(!std::is_copy_constructible_v<GameObject>);
    static_assert(!std::is_copy_assignable_v<Object>);
    static_assert(!std::is_copy_constructible_v<Recorder>);
    static_assert(!std::is_copy_constructible_v<World>);
    static_assert(!std::is_copy_constructible_v<Routine>);
    static_assert(std::is_trivially_copyable_v<Ref<GameObject>>);
    // Small enough to pass by value and trivially copyable, so copying one involves no ownership
    // or counting.
    static_assert(sizeof(Ref<Transform>) == 8);
    // A reference converts to one of a base type by itself, but not the other way round, just as
    // raw pointers do.
    static_assert(std::is_convertible_v<Ref<RectTransform>, Ref<Transform>>);
    static_assert(!std::is_convertible_v<Ref<Transform>, Ref<RectTransform>>);
    SUCCEED();
}

TEST_F(Lifecycle, DelegatesBoundToAComponentDieWithIt) {
    GameObject* go = Make("A");
    auto* r = go->GetComponent<Recorder>();
    int calls = 0;
    Action bound(r, [&calls]() { ++calls; });
    bound();
    Object::Destroy(r);
    bound();  // still alive until the flush
    StepFrames(1);
    EXPECT_FALSE(bound.IsAlive());
    bound();
    // Counted are the first call and the one between Destroy and the flush. The last call finds
    // its component gone and does nothing.
    EXPECT_EQ(calls, 2);
}

// Routines: destroying the owner or deactivating its object stops them; disabling does not.
Routine CountFrames(int* counter) {
    // The loop has no way out, so it runs until the engine stops the routine. It counts before it
    // waits: n frames after the start the counter reads n + 1.
    for (;;) {
        ++*counter;
        co_await WaitNextFrame();
    }
}

TEST_F(Lifecycle, RoutinesStopWithTheirOwnerButNotWhenDisabled) {
    GameObject* go = Make("A");
    auto* r = go->GetComponent<Recorder>();
    int count = 0;
    const RoutineHandle h = r->StartCoroutine(CountFrames(&count));
    EXPECT_EQ(count, 1);  // the first step runs at once
    StepFrames(2);
    EXPECT_EQ(count, 3);
    r->SetEnabled(false);
    // Disabling the component does not hold its routine, so the count goes from 3 to 4.
    StepFrames(1);
    EXPECT_EQ(count, 4);
    go->SetActive(false);
    // Deactivation stops the routine at once, with no frame in between; destroying the owner below
    // is checked after a flush.
    EXPECT_FALSE(world().routines().IsRunning(h));
    StepFrames(2);
    EXPECT_EQ(count, 4);

    go->SetActive(true);
    r->SetEnabled(true);
    const RoutineHandle h2 = r->StartCoroutine(CountFrames(&count));
    Object::Destroy(r);
    StepFrames(1);
    EXPECT_FALSE(world().routines().IsRunning(h2));
}

TEST_F(Lifecycle, StartingARoutineOnAnInactiveObjectIsRefused) {
    GameObject* go = Make("A", nullptr, false);
    int count = 0;
    const RoutineHandle h = go->GetComponent<Recorder>()->StartCoroutine(CountFrames(&count));
    // A refused start gives an empty handle, and the body does not even run its first step, so the
    // count stays 0.
    EXPECT_FALSE(h);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(ExpectLog(LogType::Error, "Coroutine couldn't be started because the game object 'A' is inactive!"));
}

TEST_F(Lifecycle, ReparentingDuringDeactivationIsRefusedWithAnError) {
    GameObject* p = Make("P");
    GameObject* c = Make("C", &p->transform());
    GameObject* other = GameObject::Create("Other");
    // This runs while P is being deactivated, in the middle of the walk over its children. The
    // move is refused, so C stays under P, and the error names the path of the child.
    RecorderLog::Actions()["C.disable"] = [other](Behaviour& self) { self.transform().SetParent(&other->transform()); };
    p->SetActive(false);
    EXPECT_EQ(c->transform().parent(), &p->transform());
    EXPECT_TRUE(ExpectLog(LogType::Error, "Cannot change the parent of 'P/C'"));
}

TEST_F(Lifecycle, DestroyingATransformIsRefused) {
    GameObject* go = Make("A");
    Object::Destroy(&go->transform());
    StepFrames(1);
    // The request is dropped and not passed on to the whole object, which survives the flush.
    EXPECT_TRUE(Ref<GameObject>(go));
    EXPECT_TRUE(ExpectLog(LogType::Error, "Destroying the Transform of 'A' is not allowed"));
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsItsObject) {
    GameObject* go = Make("A");
    auto* first = go->GetComponent<Recorder>();
    auto* second = go->AddComponent<Recorder>();
    Object::Destroy(first);
    // GetComponent gives the first of several components of a type, even while that one is
    // pending; second takes its place after the flush.
    EXPECT_EQ(go->GetComponent<Recorder>(), first);  // still there until the flush
    StepFrames(1);
    EXPECT_EQ(go->GetComponent<Recorder>(), second);
    EXPECT_EQ(go->ComponentCount(), 2);  // transform + second
}

TEST_F(Lifecycle, ADestroyRequestedDuringTheFlushWaitsForTheNextFlush) {
    RecorderLog::Recorded() = {"destroy"};
    RecorderLog::WithFrames() = true;
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    // The action runs inside the flush of frame 1. B is queued for the following flush, which
    // gives B.destroy@2.
    RecorderLog::Actions()["A.destroy"] = [b](Behaviour&) { Object::Destroy(b); };
    Object::Destroy(a);
    StepFrames(3);
    EXPECT_EQ(RecorderLog::Entries(), (Lines{"A.destroy@1", "B.destroy@2"}));
}

TEST_F(Lifecycle, ObjectsAreMadeOnTheMainThreadOnly) {
    bool threw = false;
    std::thread t([&threw]() {
        try {
            GameObject::Create("FromThread");
        } catch (const InvalidOperationException&) {
            threw = true;
        }
    });
    // Joining first makes it valid to read the flag, which the other thread wrote without a lock.
    t.join();
    EXPECT_TRUE(threw);
    EXPECT_EQ(GameObject::Find("FromThread"), nullptr);
}

TEST_F(Lifecycle, QueriesSeeActiveObjectsUnlessAskedForInactiveOnes) {
    GameObject* root = Make("Root");
    GameObject* off = Make("Off", &root->transform(), false);
    // Deep is active itself but hidden by its inactive parent, so the plain queries treat it as
    // inactive.
    GameObject* deep = Make("Deep", &off->transform());
    EXPECT_EQ(GameObject::Find("Root"), root);
    EXPECT_EQ(GameObject::Find("Deep"), nullptr);
    EXPECT_EQ(GameObject::Find("Root/Off"), nullptr);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 3u);
    // Inactive objects on the way up are passed over.
    EXPECT_EQ(deep->GetComponentInParent<Recorder>(), root->GetComponent<Recorder>());
    // The search begins at the object itself, so with inactive objects included Deep finds its own
    // recorder.
    EXPECT_EQ(deep->GetComponentInParent<Recorder>(true), deep->GetComponent<Recorder>());
    EXPECT_EQ(Object::FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(Object::FindObjectsOfType<Recorder>(true).size(), 3u);
    off->SetActive(true);
    EXPECT_EQ(GameObject::Find("Root/Off/Deep"), deep);
    Object::Destroy(root);
    EXPECT_EQ(GameObject::Find("Root"), nullptr);  // pending destruction hides it at once
}

TEST_F(Lifecycle, FixedUpdateRunsOncePerDueStepAfterStart) {
    RecorderLog::Recorded() = {"start", "fixed", "update"};
    RecorderLog::WithFrames() = true;
    Make("A");
    Time::SetFixedDeltaTime(0.02f);
    // Frame 1 runs two steps of 0.02 s and keeps 0.01 s. Frame 2 then has 0.06 s to spend and runs
    // three.
    tw().SetDeltaTime(0.05);  // 2.5 fixed steps per frame
    StepFrames(2);
    EXPECT_EQ(RecorderLog::Entries(), (Lines{"A.start@1", "A.fixed@1", "A.fixed@1", "A.update@1", "A.fixed@2",
                                             "A.fixed@2", "A.fixed@2", "A.update@2"}));
}

}  // namespace

namespace {

TEST_F(Lifecycle, AnAwakeMayMoveItsObjectAndEveryBuiltObjectStillWakes) {
    // During the creation calls of a built tree, an Awake moves a sibling out of the tree before
    // the walk reaches it: the moved object still gets its calls, once.
    GameObject* elsewhere = GameObject::Create("Elsewhere");
    auto tpl = Template::FromJson(nlohmann::json::parse(R"({"name": "Root", "children": [
        {"name": "A", "components": [{"type": "Recorder"}]},
        {"name": "B", "components": [{"type": "Recorder"}]}]})"),
                                  "inline");
    RecorderLog::Recorded() = {"awake", "enable"};
    RecorderLog::Actions()["A.awake"] = [elsewhere](Behaviour& self) {
        Transform* b = self.transform().parent()->Find("B");
        b->SetParent(&elsewhere->transform(), false);
    };
    GameObject* root = Object::Instantiate(*tpl);
    // Moving B under an active object wakes and enables it on the spot, inside A.awake, so both
    // its calls come before A.enable. The walk does not call them a second time.
    EXPECT_EQ(RecorderLog::Entries(), (Lines{"A.awake", "B.awake", "B.enable", "A.enable"}));
    EXPECT_EQ(root->transform().childCount(), 1);
    EXPECT_EQ(elsewhere->transform().childCount(), 1);
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(Lifecycle, DontDestroyOnLoadInAwakeKeepsASceneObject) {
    // Marking S while the scene is still waking it moves it out of "First" before the next load
    // clears that scene.
    RecorderLog::Actions()["S.awake"] = [](Behaviour& self) { Object::DontDestroyOnLoad(&self.gameObject()); };
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    // Held as a reference because the load may destroy S; a raw pointer could not be tested
    // afterwards.
    Ref<GameObject> s = GameObject::Find("S");
    ASSERT_TRUE(SceneManager::LoadScene("Second"));
    StepFrames(1);
    EXPECT_TRUE(s);
    EXPECT_EQ(s->scene().name(), "DontDestroyOnLoad");
    EXPECT_NE(GameObject::Find("T"), nullptr);
}

}  // namespace

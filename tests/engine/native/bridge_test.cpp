#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/native/android.h"
#include "engine/native/stand_ins.h"

#include "tests/support/next_run.h"

namespace {

using engine::AndroidJavaClass;
using engine::AndroidJavaException;
using engine::AndroidJavaObject;
using engine::AndroidJavaProxy;
using engine::JavaArgs;
using engine::JavaValue;
using engine::NativeCall;
using engine::StandInBridge;

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        zp_tests::StartNextRun();
        // Fetched after StartNextRun, so that the test holds the same bridge that its Java handles
        // will reach.
        bridge = StandInBridge::Current();
    }
    void TearDown() override {
        // Removes the bridge with everything a test changed in it, such as answers, failures and
        // removed classes.
        engine::NativeBridge::Install(nullptr);
        zp_tests::StartNextRun();
    }
    std::shared_ptr<StandInBridge> bridge;
};

/// Expects `f` to throw AndroidJavaException of the Java class.
template <class F>
void ExpectJavaException(F&& f, const std::string& javaClass) {
    // Only AndroidJavaException is caught. An exception of another type leaves the helper and
    // fails the test as unexpected.
    try {
        f();
        ADD_FAILURE() << "no exception, expected " << javaClass;
    } catch (const AndroidJavaException& e) {
        EXPECT_EQ(e.JavaClassName(), javaClass) << e.Message();
    }
}

TEST_F(BridgeTest, ConvertDpToPixelUsesTheScreenDpiAndIsRecorded) {
    // Android's baseline is 160 dpi, so 50 dp at 320 dpi gives 50 × 320 / 160 = 100 pixels.
    engine::Screen::SetDpi(320);
    auto utils = bridge->Get<engine::UtilsStandIn>(engine::UtilsStandIn::kClassName);
    ASSERT_TRUE(utils);
    {
        AndroidJavaClass cls("com.zeruduruzeve.utility.Utils");
        EXPECT_EQ(cls.CallStatic<float>("convertDpToPixel", 50.0f), 100.0f);
        utils->SetDpi(480.0f);
        EXPECT_EQ(cls.CallStatic<float>("convertDpToPixel", 50.0f), 150.0f);
    }
    ASSERT_EQ(utils->CallCount("convertDpToPixel"), 2);
    const auto last = utils->LastCall("convertDpToPixel");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->kind, NativeCall::Kind::CallStatic);
    // Recorded arguments keep their Java type, so this checks for a float and not just for the
    // number 50.
    EXPECT_EQ(last->args, (JavaArgs{JavaValue::Float(50.0f)}));
}

TEST_F(BridgeTest, FilterInstalledAppsAnswersTheIndicesOfInstalledIds) {
    auto utils = bridge->Get<engine::UtilsStandIn>(engine::UtilsStandIn::kClassName);
    utils->SetInstalledApps({"com.a", "com.c"});
    AndroidJavaClass cls("com.zeruduruzeve.utility.Utils");
    // The ids are separated by newlines and the answer holds their positions: com.a is at 0 and
    // com.c at 2, while com.b at 1 is not installed.
    EXPECT_EQ(cls.CallStatic<std::vector<int>>("filterInstalledApps", std::string("com.a\ncom.b\ncom.c\n")),
              (std::vector<int>{0, 2}));
    EXPECT_EQ(cls.CallStatic<std::vector<int>>("filterInstalledApps", std::string("")), std::vector<int>{});
    // A test can make the native side answer anything, unsorted included.
    utils->SetAnswer("filterInstalledApps", JavaValue::IntArray({2, 0}));
    EXPECT_EQ(cls.CallStatic<std::vector<int>>("filterInstalledApps", std::string("x\n")), (std::vector<int>{2, 0}));
}

TEST_F(BridgeTest, TheSdkLevelIsAStaticIntFieldTestsCanChange) {
    AndroidJavaClass version("android.os.Build$VERSION");
    EXPECT_EQ(version.GetStatic<int>("SDK_INT"), 33);
    bridge->Get<engine::BuildVersionStandIn>(engine::BuildVersionStandIn::kClassName)->SetSdkInt(21);
    EXPECT_EQ(version.GetStatic<int>("SDK_INT"), 21);
    version.SetStatic("SDK_INT", 30);
    EXPECT_EQ(version.GetStatic<int>("SDK_INT"), 30);
    // A field is found by name and type together, as in JNI. Reading the int as a long or writing
    // a float to it fails just like the unknown name RELEASE.
    ExpectJavaException([&] { (void)version.GetStatic<long>("SDK_INT"); }, "java.lang.NoSuchFieldError");
    ExpectJavaException([&] { version.SetStatic("SDK_INT", 1.5f); }, "java.lang.NoSuchFieldError");
    ExpectJavaException([&] { (void)version.GetStatic<int>("RELEASE"); }, "java.lang.NoSuchFieldError");
}

TEST_F(BridgeTest, WrongNamesAndSignaturesFailAsOnADevice) {
    // An unknown class already fails when the handle is constructed, before any call is made.
    ExpectJavaException([] { AndroidJavaClass cls("com.example.Missing"); }, "java.lang.ClassNotFoundException");
    AndroidJavaClass cls("com.zeruduruzeve.utility.Utils");
    ExpectJavaException([&] { cls.CallStatic("noSuchMethod"); }, "java.lang.NoSuchMethodError");
    // The argument is a double here and the method takes a float. The lines after it vary the
    // return type, drop it, and call the static method on an instance. Each gives a different
    // signature, and none is converted to fit.
    ExpectJavaException([&] { (void)cls.CallStatic<float>("convertDpToPixel", 50.0); }, "java.lang.NoSuchMethodError");
    ExpectJavaException([&] { (void)cls.CallStatic<int>("convertDpToPixel", 50.0f); }, "java.lang.NoSuchMethodError");
    ExpectJavaException([&] { cls.CallStatic("convertDpToPixel", 50.0f); }, "java.lang.NoSuchMethodError");
    ExpectJavaException([&] { (void)cls.Call<float>("convertDpToPixel", 50.0f); }, "java.lang.NoSuchMethodError");
    bridge->RemoveClass("com.zeruduruzeve.utility.Utils");
    ExpectJavaException([] { AndroidJavaClass again("com.zeruduruzeve.utility.Utils"); },
                        "java.lang.ClassNotFoundException");
}

TEST_F(BridgeTest, ANativeExceptionReachesTheCallerAsAnEngineException) {
    auto utils = bridge->Get<engine::UtilsStandIn>(engine::UtilsStandIn::kClassName);
    // Makes the next call throw the given Java class and message instead of answering.
    utils->SetFailure("convertDpToPixel", "java.lang.IllegalStateException", "no display");
    AndroidJavaClass cls("com.zeruduruzeve.utility.Utils");
    try {
        (void)cls.CallStatic<float>("convertDpToPixel", 1.0f);
        FAIL();
    } catch (const engine::Exception& e) {
        // Caught through the engine's base exception, so code that knows nothing of Java can still
        // handle it. The message joins the Java class name and its text.
        EXPECT_EQ(e.TypeName(), "AndroidJavaException");
        EXPECT_EQ(e.Message(), "java.lang.IllegalStateException: no display");
    }
    EXPECT_EQ(utils->CallCount("convertDpToPixel"), 1);  // recorded although it failed
}

TEST_F(BridgeTest, EveryHandleIsReleasedOnceAndUnusableAfterwards) {
    // The count covers the whole process, so the test compares against its starting value and not
    // against zero.
    const int before = AndroidJavaObject::LiveHandleCount();
    {
        AndroidJavaClass cls("android.os.Build$VERSION");
        EXPECT_EQ(AndroidJavaObject::LiveHandleCount(), before + 1);
        // A move hands over the one handle: the source becomes null and the live count does not
        // change.
        AndroidJavaClass moved = std::move(cls);
        EXPECT_TRUE(cls.IsNull());
        EXPECT_EQ(AndroidJavaObject::LiveHandleCount(), before + 1);
        moved.Dispose();
        // A second Dispose does nothing. Releasing the same handle twice would lower the count
        // below its start.
        moved.Dispose();
        EXPECT_EQ(AndroidJavaObject::LiveHandleCount(), before);
        // Using a disposed handle is an error of the caller, so it is reported as an engine
        // exception and not as a Java one.
        EXPECT_THROW((void)moved.GetStatic<int>("SDK_INT"), engine::InvalidOperationException);
    }
    // A call that throws still releases its handle when the handle's scope ends.
    try {
        AndroidJavaClass cls("com.zeruduruzeve.utility.Utils");
        cls.CallStatic("noSuchMethod");
    } catch (const AndroidJavaException&) {
    }
    EXPECT_EQ(AndroidJavaObject::LiveHandleCount(), before);
    // One release for the class that was moved and disposed, and one for the class whose call
    // threw. The moved-from handle adds none.
    EXPECT_EQ(bridge->ReleaseCount(), 2);
}

TEST_F(BridgeTest, ObjectsPassBetweenCallsAndFieldsFillThem) {
    engine::Screen::SetSize(2400, 1080);
    engine::Screen::SetDpi(420);
    AndroidJavaClass player("com.unity3d.player.UnityPlayer");
    AndroidJavaObject activity = player.GetStatic<AndroidJavaObject>("currentActivity");
    ASSERT_FALSE(activity.IsNull());
    EXPECT_EQ(activity.ClassName(), "android.app.Activity");
    // The window manager is a temporary handle that lives only until the end of this statement,
    // while the display obtained from it stays usable.
    AndroidJavaObject display =
        activity.Call<AndroidJavaObject>("getWindowManager").Call<AndroidJavaObject>("getDefaultDisplay");
    AndroidJavaObject metrics("android.util.DisplayMetrics");
    EXPECT_EQ(metrics.Get<int>("widthPixels"), 0);
    // The metrics object is passed as an argument and filled in place, so the same handle reads 0
    // before the call and the screen's size after it.
    display.Call("getMetrics", metrics);
    EXPECT_EQ(metrics.Get<int>("widthPixels"), 2400);
    EXPECT_EQ(metrics.Get<int>("heightPixels"), 1080);
    EXPECT_EQ(metrics.Get<int>("densityDpi"), 420);
    // Density is relative to 160 dpi: 420 / 160 = 2.625.
    EXPECT_FLOAT_EQ(metrics.Get<float>("density"), 2.625f);

    // The bridge keeps one list across all classes in call order. Creating an object appears in it
    // as <init>, while making the class handle for UnityPlayer does not.
    std::vector<std::pair<NativeCall::Kind, std::string>> seen;
    for (const auto& c : bridge->Calls()) seen.emplace_back(c.kind, c.member);
    EXPECT_EQ(seen, (std::vector<std::pair<NativeCall::Kind, std::string>>{
                        {NativeCall::Kind::GetStatic, "currentActivity"},
                        {NativeCall::Kind::Call, "getWindowManager"},
                        {NativeCall::Kind::Call, "getDefaultDisplay"},
                        {NativeCall::Kind::New, "<init>"},
                        {NativeCall::Kind::Get, "widthPixels"},
                        {NativeCall::Kind::Call, "getMetrics"},
                        {NativeCall::Kind::Get, "widthPixels"},
                        {NativeCall::Kind::Get, "heightPixels"},
                        {NativeCall::Kind::Get, "densityDpi"},
                        {NativeCall::Kind::Get, "density"},
                    }));
}

/// A native class that keeps a listener and calls it from a thread of its own, as SDKs do.
class NotifierStandIn : public engine::StandInClass {
public:
    NotifierStandIn() : StandInClass("com.example.Notifier") {}
    // Each thread must be joined before the vector is destroyed, because destroying a joinable
    // std::thread ends the program.
    ~NotifierStandIn() override {
        for (auto& t : threads_) t.join();
    }

protected:
    // A method is matched by name and argument types together. Anything else falls through to the
    // error that a missing Java method gives.
    JavaValue OnCall(const std::string& method, const JavaArgs& args) override {
        if (method == "setListener" && ArgsAre(args, {engine::JavaType::Object})) {
            listener_ = args[0];
            return {};
        }
        if (method == "fire" && ArgsAre(args, {engine::JavaType::Int})) {
            // The thread gets its own copies of the listener and the number, so it does not touch
            // listener_ or args after this call has returned. It sends onEvent first, then a
            // method the proxy lacks, and reports the resulting exception through onError.
            const JavaValue listener = listener_;
            const int n = *args[0].Get<std::int32_t>();
            threads_.emplace_back([listener, n] {
                (void)engine::InvokeProxy(listener, "onEvent", {JavaValue::Int(n), JavaValue::String("done")});
                try {
                    (void)engine::InvokeProxy(listener, "onUnknown", {});
                } catch (const AndroidJavaException& e) {
                    (void)engine::InvokeProxy(listener, "onError", {JavaValue::String(e.JavaClassName())});
                }
            });
            return {};
        }
        ThrowNoSuchMethod(method, args);
    }

private:
    JavaValue listener_;
    std::vector<std::thread> threads_;
};

// The handlers run on the notifier's thread while the test reads the results on its own, so events
// and thread are used under the mutex. Only onError signals, because it is the last callback of
// the sequence.
class RecordingListener : public AndroidJavaProxy {
public:
    RecordingListener() : AndroidJavaProxy("com.example.Notifier$Listener") {
        Register("onEvent", [this](const JavaArgs& args) {
            std::lock_guard lock(mutex);
            events.push_back(std::to_string(*args[0].Get<std::int32_t>()) + " " + *args[1].Get<std::string>());
            thread = std::this_thread::get_id();
            return JavaValue();
        });
        Register("onError", [this](const JavaArgs& args) {
            std::lock_guard lock(mutex);
            events.push_back("error " + *args[0].Get<std::string>());
            changed.notify_all();
            return JavaValue();
        });
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    std::thread::id thread;
};

TEST_F(BridgeTest, AProxyIsCalledByNameFromAnotherThread) {
    bridge->RegisterClass(std::make_shared<NotifierStandIn>());
    auto listener = std::make_shared<RecordingListener>();
    {
        AndroidJavaClass notifier("com.example.Notifier");
        // A shared pointer to a proxy can be passed like any other argument and arrives as a Java
        // object.
        notifier.CallStatic("setListener", listener);
        notifier.CallStatic("fire", 7);
    }
    // The wait checks its condition before sleeping, so it also works when both events arrived
    // before the lock was taken. The time limit turns a missing callback into a failure.
    std::unique_lock lock(listener->mutex);
    ASSERT_TRUE(
        listener->changed.wait_for(lock, std::chrono::seconds(10), [&] { return listener->events.size() == 2; }));
    EXPECT_EQ(listener->events, (std::vector<std::string>{"7 done", "error java.lang.NoSuchMethodError"}));
    EXPECT_NE(listener->thread, std::this_thread::get_id());
    // The lock is given up before the join below, since the thread being joined takes the same
    // mutex in its handlers.
    lock.unlock();
    bridge->RemoveClass("com.example.Notifier");  // joins the notifier's thread
    bridge.reset();
    engine::NativeBridge::Install(nullptr);
}

// The listener registers none of these methods, so the answers come from the proxy base. Equality
// is by identity: the handle made for this listener matches, and null does not.
TEST_F(BridgeTest, ProxiesAnswerTheObjectMethods) {
    auto listener = std::make_shared<RecordingListener>();
    const auto handle = bridge->CreateProxy(listener);
    EXPECT_EQ(listener->Invoke("toString", {}), JavaValue::String("<proxy com.example.Notifier$Listener>"));
    EXPECT_EQ(listener->Invoke("equals", {JavaValue::Object(handle)}), JavaValue::Bool(true));
    EXPECT_EQ(listener->Invoke("equals", {JavaValue::Null()}), JavaValue::Bool(false));
}

TEST_F(BridgeTest, StandInsAddedByFactoryAppearInEveryNewBridge) {
    StandInBridge::AddFactory("com.example.Extra", [] {
        auto c = std::make_shared<engine::StandInClass>("com.example.Extra");
        c->SetAnswer("ping", JavaValue::Bool(true));
        return c;
    });
    // The factory runs for bridges made after it was added, so a new one is installed and the
    // class handle below finds the class there.
    auto fresh = StandInBridge::InstallFresh();
    AndroidJavaClass extra("com.example.Extra");
    EXPECT_TRUE(extra.CallStatic<bool>("ping"));
    // Factories outlive any single bridge. Without this removal the class would also appear in the
    // bridges of later tests.
    StandInBridge::RemoveFactory("com.example.Extra");
    EXPECT_FALSE(StandInBridge::InstallFresh()->FindStandIn("com.example.Extra"));
}

TEST_F(BridgeTest, AFactoryAddedAfterTheBridgeWasMadeReachesItWithoutReplacingAClassItHolds) {
    // This local bridge hides the fixture's member of the same name. Its own class is registered
    // before the factories are added, so the second name is already taken.
    auto bridge = StandInBridge::InstallFresh();
    auto own = std::make_shared<engine::StandInClass>("com.example.Held");
    bridge->RegisterClass(own);
    int made = 0;
    for (const char* name : {"com.example.Late", "com.example.Held"})
        StandInBridge::AddFactory(name, [name, &made] {
            ++made;
            return std::make_shared<engine::StandInClass>(name);
        });
    EXPECT_TRUE(bridge->FindStandIn("com.example.Late")) << "the app registers its modules after making its world";
    EXPECT_EQ(bridge->FindStandIn("com.example.Held"), own);
    // Only the factory for Late has run. The one for Held is not called at all, so no instance is
    // made and then thrown away.
    EXPECT_EQ(made, 1);
    // Both factories hold a reference to the local made and must be removed before it goes out of
    // scope.
    StandInBridge::RemoveFactory("com.example.Late");
    StandInBridge::RemoveFactory("com.example.Held");
}

TEST(NativeBridge, BackEndsAreChosenByName) {
    engine::LogCapture log;
    EXPECT_TRUE(engine::NativeBridge::Make("standin"));
    // The known but unavailable name and the unknown one both give null and log one error each,
    // which makes the 2 counted below.
    EXPECT_FALSE(engine::NativeBridge::Make("jni"));
    EXPECT_FALSE(engine::NativeBridge::Make("other"));
    EXPECT_EQ(log.Count(engine::LogType::Error, "NativeBridge"), 2);
    engine::NativeBridge::Install(nullptr);
    EXPECT_EQ(engine::NativeBridge::Current()->Name(), "standin");
}

}  // namespace

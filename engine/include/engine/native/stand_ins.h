#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/native/android.h"

namespace engine {

/// One recorded crossing of the bridge.
struct NativeCall {
    enum class Kind { New, CallStatic, Call, GetStatic, SetStatic, Get, Set };
    Kind kind = Kind::Call;
    std::string className;
    /// Method or field name ("<init>" for New).
    std::string member;
    /// The arguments (Set/SetStatic: the one value written).
    JavaArgs args;
    std::thread::id thread;
};

/// An in-process stand-in for a Java class or object on the desktop: it records every call made on it,
/// and tests can set answers and failures per member. Subclasses play the real class's behaviour in
/// `OnCall`; fields are declared with `DefineField` and typed by their first value.
///
/// Order of a call: record it; a failure set for the member throws; an answer set for the member is
/// returned; else `OnCall` (methods) or the field table (fields). Unknown members throw
/// AndroidJavaException with "java.lang.NoSuchMethodError" / "java.lang.NoSuchFieldError", as JNI
/// reports them. Thread-safe; `OnCall` runs without the stand-in's lock held.
class StandInObject : public NativeHandle {
public:
    using AnswerFn = std::function<JavaValue(const JavaArgs&)>;

    explicit StandInObject(std::string className);
    std::string ClassName() const override { return className_; }

    /// Every call of `member` returns this value (methods) or reads as it (fields).
    void SetAnswer(const std::string& member, JavaValue value);
    /// Every call of `member` returns what the function gives for the arguments.
    void SetAnswer(const std::string& member, AnswerFn answer);
    /// Every call of `member` throws AndroidJavaException(javaExceptionClass, message).
    void SetFailure(const std::string& member, std::string javaExceptionClass, std::string message);
    /// Drops every answer and failure.
    void ClearAnswers();

    /// Declares (or overwrites) a field with its value; the value's type becomes the field's type.
    void DefineField(const std::string& name, JavaValue value);
    /// A field's value (null when undeclared).
    JavaValue FieldValue(const std::string& name) const;

    std::vector<NativeCall> Calls() const;
    /// Calls of one member.
    int CallCount(const std::string& member) const;
    std::optional<NativeCall> LastCall(const std::string& member) const;
    void ClearCalls();

    /// Entry points for the bridge.
    JavaValue DispatchCall(NativeCall::Kind kind, const std::string& method, const JavaArgs& args);
    JavaValue DispatchGet(NativeCall::Kind kind, const std::string& field);
    void DispatchSet(NativeCall::Kind kind, const std::string& field, const JavaValue& value);

protected:
    /// The class's own behaviour for a method. Default: NoSuchMethodError.
    virtual JavaValue OnCall(const std::string& method, const JavaArgs& args);
    [[noreturn]] void ThrowNoSuchMethod(const std::string& method, const JavaArgs& args) const;

    /// Argument checks for OnCall implementations: true when the arguments have exactly these types.
    static bool ArgsAre(const JavaArgs& args, std::initializer_list<JavaType> types);

private:
    void Record(NativeCall::Kind kind, const std::string& member, JavaArgs args);
    bool TakeAnswer(const std::string& member, const JavaArgs& args, JavaValue& out);

    std::string className_;
    mutable std::mutex mutex_;
    std::vector<NativeCall> calls_;
    std::map<std::string, AnswerFn, std::less<>> answers_;
    std::map<std::string, std::pair<std::string, std::string>, std::less<>> failures_;
    std::map<std::string, JavaValue, std::less<>> fields_;
};

/// A stand-in for a Java class: static methods and fields, and (through `OnNew`) its instances.
class StandInClass : public StandInObject {
public:
    using StandInObject::StandInObject;
    /// Makes an instance for `new`. Default: a plain StandInObject of this class with no methods
    /// (subclasses override; a class without public constructors throws NoSuchMethodError).
    virtual std::shared_ptr<StandInObject> OnNew(const JavaArgs& args);
};

/// The native side of an AndroidJavaProxy on the desktop.
class StandInProxy : public NativeHandle {
public:
    explicit StandInProxy(std::shared_ptr<AndroidJavaProxy> proxy) : proxy_(std::move(proxy)) {}
    std::string ClassName() const override { return proxy_->InterfaceName(); }
    const std::shared_ptr<AndroidJavaProxy>& Proxy() const { return proxy_; }

private:
    std::shared_ptr<AndroidJavaProxy> proxy_;
};

/// For stand-ins that receive a callback object: calls a method of the proxy the value holds, in the
/// calling thread. Throws AndroidJavaException when the value is not a proxy.
JavaValue InvokeProxy(const JavaValue& proxyArgument, const std::string& method, const JavaArgs& args);
/// The stand-in object a value holds (null when it holds none, or another kind of handle).
std::shared_ptr<StandInObject> StandInOf(const JavaValue& value);

/// The desktop back end of the bridge: a registry of stand-in classes by Java class name.
/// A new bridge holds the shipped stand-ins (the classes below) and every class added with AddFactory.
/// It records every call, bridge-wide, in order. Thread-safe.
class StandInBridge : public NativeBridge {
public:
    using Factory = std::function<std::shared_ptr<StandInClass>()>;

    StandInBridge();

    /// Process-wide: every StandInBridge made afterwards also holds this class, and so does the
    /// current stand-in bridge when it has no class of that name yet. Modules with native classes of
    /// their own register their stand-ins here once at start-up (or per test).
    static void AddFactory(const std::string& className, Factory factory);
    /// Takes a class out of the process-wide list (bridges already made keep it).
    static void RemoveFactory(const std::string& className);

    /// Adds or replaces a class in this bridge.
    void RegisterClass(std::shared_ptr<StandInClass> standIn);
    /// Takes a class out (later lookups throw ClassNotFoundException, as on a device without it).
    void RemoveClass(const std::string& className);
    std::shared_ptr<StandInClass> FindStandIn(const std::string& className) const;
    template <class T>
    std::shared_ptr<T> Get(const std::string& className) const {
        return std::dynamic_pointer_cast<T>(FindStandIn(className));
    }

    std::vector<NativeCall> Calls() const;
    void ClearCalls();
    /// Handles released through this bridge.
    int ReleaseCount() const;

    /// The installed bridge when it is a StandInBridge, else null.
    static std::shared_ptr<StandInBridge> Current();
    /// Installs a fresh StandInBridge and returns it (every new world does, when the installed bridge
    /// is a stand-in).
    static std::shared_ptr<StandInBridge> InstallFresh();

    std::string Name() const override { return "standin"; }
    NativeHandlePtr FindClass(const std::string& className) override;
    NativeHandlePtr NewObject(const std::string& className, const JavaArgs& args) override;
    JavaValue CallMethod(const NativeHandlePtr& target, bool isStatic, const std::string& method, const JavaArgs& args,
                         JavaType returnType) override;
    JavaValue GetField(const NativeHandlePtr& target, bool isStatic, const std::string& field, JavaType type) override;
    void SetField(const NativeHandlePtr& target, bool isStatic, const std::string& field,
                  const JavaValue& value) override;
    NativeHandlePtr CreateProxy(std::shared_ptr<AndroidJavaProxy> proxy) override;
    void Release(const NativeHandlePtr& handle) override;

private:
    StandInObject& Target(const NativeHandlePtr& target, bool isStatic, const std::string& member) const;
    void RecordBridge(NativeCall call);

    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<StandInClass>, std::less<>> classes_;
    std::vector<NativeCall> calls_;
    int releases_ = 0;
};

// ---- shipped stand-ins ------------------------------------------------------------------------------

/// "com.zeruduruzeve.utility.Utils", the maker's utility class.
/// - `static float convertDpToPixel(float dp)`: dp × dpi / 160, with the screen's dpi (Screen::dpi)
///   unless SetDpi set one;
/// - `static int[] filterInstalledApps(String ids)`: `ids` holds package ids each followed by a line
///   feed; the result is the indices (ascending) of the ids that are in the installed set.
class UtilsStandIn : public StandInClass {
public:
    static constexpr const char* kClassName = "com.zeruduruzeve.utility.Utils";
    UtilsStandIn();
    void SetDpi(std::optional<float> dpi);
    void SetInstalledApps(std::set<std::string> packageIds);

protected:
    JavaValue OnCall(const std::string& method, const JavaArgs& args) override;

private:
    std::mutex stateMutex_;
    std::optional<float> dpi_;
    std::set<std::string> installed_;
};

/// "com.zeruduruzeve.nativevibration.Vibration", the maker's vibration class.
/// - `static void Vibrate(long milliseconds)`: vibrates the device; here it only adds the duration to
///   `Durations()` (the bridge records the call too).
class VibrationStandIn : public StandInClass {
public:
    static constexpr const char* kClassName = "com.zeruduruzeve.nativevibration.Vibration";
    VibrationStandIn();
    std::vector<std::int64_t> Durations() const;

protected:
    JavaValue OnCall(const std::string& method, const JavaArgs& args) override;

private:
    mutable std::mutex stateMutex_;
    std::vector<std::int64_t> durations_;
};

/// "android.os.Build$VERSION": the static int field "SDK_INT" (33 unless set).
class BuildVersionStandIn : public StandInClass {
public:
    static constexpr const char* kClassName = "android.os.Build$VERSION";
    static constexpr int kDefaultSdkInt = 33;
    BuildVersionStandIn();
    void SetSdkInt(int sdk) { DefineField("SDK_INT", JavaValue::Int(sdk)); }
};

/// "android.util.DisplayMetrics": `new DisplayMetrics()` gives an object with the int fields
/// "widthPixels", "heightPixels", "densityDpi" and the float field "density", all 0 until a display
/// fills them.
class DisplayMetricsStandIn : public StandInClass {
public:
    static constexpr const char* kClassName = "android.util.DisplayMetrics";
    DisplayMetricsStandIn();
    std::shared_ptr<StandInObject> OnNew(const JavaArgs& args) override;
};

/// The app's activity ("android.app.Activity"): `getWindowManager()` gives a window manager
/// ("android.view.WindowManager") whose `getDefaultDisplay()` gives a display ("android.view.Display")
/// whose `getMetrics(DisplayMetrics)` fills the metrics from Screen (width, height, dpi) at call time.
class ActivityStandIn : public StandInObject {
public:
    static constexpr const char* kClassName = "android.app.Activity";
    ActivityStandIn();

protected:
    JavaValue OnCall(const std::string& method, const JavaArgs& args) override;

private:
    std::shared_ptr<StandInObject> windowManager_;
};

/// The engine's player class "com.unity3d.player.UnityPlayer": the static object field
/// "currentActivity", the app's activity (an ActivityStandIn).
class PlayerStandIn : public StandInClass {
public:
    static constexpr const char* kClassName = "com.unity3d.player.UnityPlayer";
    PlayerStandIn();
    std::shared_ptr<ActivityStandIn> Activity() const { return activity_; }

private:
    std::shared_ptr<ActivityStandIn> activity_;
};

}  // namespace engine

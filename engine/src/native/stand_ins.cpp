#include "engine/native/stand_ins.h"

#include <algorithm>

#include "engine/app/application.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// There is no widening: an Int does not fit a Long. Null fits strings, arrays and objects but no
// primitive, so it is refused where an Int or Float is expected.
bool Fits(const JavaValue& v, JavaType type) {
    if (v.Type() == type) return true;
    // Null stands for any reference type.
    return v.IsNull() && (type == JavaType::String || type == JavaType::IntArray || type == JavaType::StringArray ||
                          type == JavaType::Object || type == JavaType::Void);
}

// Builds the signature part of error messages, such as (int, null, String). Null is tested first
// because its own type would print as void.
std::string ArgTypes(const JavaArgs& args) {
    std::string s = "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) s += ", ";
        s += args[i].IsNull() ? std::string("null") : std::string(JavaTypeName(args[i].Type()));
    }
    return s + ")";
}

}  // namespace

// ---- StandInObject -------------------------------------------------------------------------------------

StandInObject::StandInObject(std::string className) : className_(std::move(className)) {}

// Wraps the fixed value in a function, so both forms share one table and one path in TakeAnswer().
void StandInObject::SetAnswer(const std::string& member, JavaValue value) {
    SetAnswer(member, [value](const JavaArgs&) { return value; });
}

// The key is the member name alone: one answer covers all argument lists, and a method and a field
// of the same name share it.
void StandInObject::SetAnswer(const std::string& member, AnswerFn answer) {
    std::lock_guard lock(mutex_);
    answers_[member] = std::move(answer);
}

// A failure takes precedence over an answer for the same member and stays until ClearAnswers().
void StandInObject::SetFailure(const std::string& member, std::string javaExceptionClass, std::string message) {
    std::lock_guard lock(mutex_);
    failures_[member] = {std::move(javaExceptionClass), std::move(message)};
}

void StandInObject::ClearAnswers() {
    std::lock_guard lock(mutex_);
    answers_.clear();
    failures_.clear();
}

// Creates the field or overwrites it with no type check, unlike a write that comes through
// DispatchSet().
void StandInObject::DefineField(const std::string& name, JavaValue value) {
    std::lock_guard lock(mutex_);
    fields_[name] = std::move(value);
}

// Reads the stored value directly: nothing is recorded, set answers are ignored, and a missing
// field gives an empty value where DispatchGet() would throw.
JavaValue StandInObject::FieldValue(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = fields_.find(name);
    return it == fields_.end() ? JavaValue() : it->second;
}

// Returns a copy, so the caller can walk through it while other threads go on recording.
std::vector<NativeCall> StandInObject::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

int StandInObject::CallCount(const std::string& member) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const NativeCall& c) { return c.member == member; }));
}

// Searches from the newest call backwards and returns a copy, which outlives ClearCalls().
std::optional<NativeCall> StandInObject::LastCall(const std::string& member) const {
    std::lock_guard lock(mutex_);
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->member == member) return *it;
    return std::nullopt;
}

void StandInObject::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// The id of the calling thread is kept with the call, so a check can tell which thread made it.
void StandInObject::Record(NativeCall::Kind kind, const std::string& member, JavaArgs args) {
    std::lock_guard lock(mutex_);
    calls_.push_back(NativeCall{kind, className_, member, std::move(args), std::this_thread::get_id()});
}

// Looks up what was set for a member and copies it under the lock. The answer then runs unlocked,
// so it may call back into this object. Nothing is removed, so the same answer serves the next
// call as well. False means that no answer was set, and out is then untouched.
bool StandInObject::TakeAnswer(const std::string& member, const JavaArgs& args, JavaValue& out) {
    AnswerFn answer;
    std::pair<std::string, std::string> failure;
    bool failed = false;
    {
        std::lock_guard lock(mutex_);
        if (auto f = failures_.find(member); f != failures_.end()) {
            failure = f->second;
            failed = true;
        } else if (auto a = answers_.find(member); a != answers_.end()) {
            answer = a->second;
        }
    }
    if (failed) throw AndroidJavaException(failure.first, failure.second);
    if (!answer) return false;
    out = answer(args);
    return true;
}

// Recording comes first, so a call that goes on to throw still shows up in Calls().
JavaValue StandInObject::DispatchCall(NativeCall::Kind kind, const std::string& method, const JavaArgs& args) {
    Record(kind, method, args);
    JavaValue answer;
    if (TakeAnswer(method, args, answer)) return answer;
    if (kind == NativeCall::Kind::New) return {};  // the class's OnNew makes the instance
    return OnCall(method, args);
}

JavaValue StandInObject::DispatchGet(NativeCall::Kind kind, const std::string& field) {
    Record(kind, field, {});
    JavaValue answer;
    if (TakeAnswer(field, {}, answer)) return answer;
    // The lock is taken only now because Record() and TakeAnswer() lock the same mutex themselves.
    std::lock_guard lock(mutex_);
    auto it = fields_.find(field);
    if (it == fields_.end())
        throw AndroidJavaException("java.lang.NoSuchFieldError", "no field '" + field + "' in class " + className_);
    return it->second;
}

void StandInObject::DispatchSet(NativeCall::Kind kind, const std::string& field, const JavaValue& value) {
    Record(kind, field, {value});
    JavaValue ignored;
    // An answer set for the field takes over the write: its function gets the new value as its one
    // argument, its result is dropped, and the stored field does not change.
    if (TakeAnswer(field, {value}, ignored)) return;
    std::lock_guard lock(mutex_);
    auto it = fields_.find(field);
    if (it == fields_.end())
        throw AndroidJavaException("java.lang.NoSuchFieldError", "no field '" + field + "' in class " + className_);
    // Fields have no declared type, so the value held now decides what may be written. A field
    // holding an Int accepts only an Int; one holding null counts as Object and accepts an object
    // or null.
    const JavaType type = it->second.IsNull() ? JavaType::Object : it->second.Type();
    if (!Fits(value, type) && !(it->second.IsNull() && value.Type() == JavaType::Object))
        throw AndroidJavaException("java.lang.NoSuchFieldError", "field '" + field + "' of class " + className_ +
                                                                     " is " + std::string(JavaTypeName(type)) +
                                                                     ", not " +
                                                                     std::string(JavaTypeName(value.Type())));
    it->second = value;
}

// The base object knows no methods. Subclasses override this and end with ThrowNoSuchMethod() for
// names or argument lists they do not handle.
JavaValue StandInObject::OnCall(const std::string& method, const JavaArgs& args) { ThrowNoSuchMethod(method, args); }

void StandInObject::ThrowNoSuchMethod(const std::string& method, const JavaArgs& args) const {
    throw AndroidJavaException("java.lang.NoSuchMethodError",
                               "no method '" + method + ArgTypes(args) + "' in class " + className_);
}

// Matches the count and then each type by the rules of Fits(). Null therefore passes for a String
// or Object parameter, and the caller must still check for it before using the value. Void is no
// parameter type and never matches.
bool StandInObject::ArgsAre(const JavaArgs& args, std::initializer_list<JavaType> types) {
    if (args.size() != types.size()) return false;
    std::size_t i = 0;
    for (JavaType t : types) {
        if (!Fits(args[i], t) || (t == JavaType::Void)) return false;
        ++i;
    }
    return true;
}

// By default any argument list is accepted and gives a plain object with no fields. An override
// returns null to refuse a constructor.
std::shared_ptr<StandInObject> StandInClass::OnNew(const JavaArgs&) {
    return std::make_shared<StandInObject>(ClassName());
}

// ---- helpers -------------------------------------------------------------------------------------------

JavaValue InvokeProxy(const JavaValue& proxyArgument, const std::string& method, const JavaArgs& args) {
    auto p = proxyArgument.Get<NativeHandlePtr>();
    auto proxy = p ? std::dynamic_pointer_cast<StandInProxy>(*p) : nullptr;
    if (!proxy)
        throw AndroidJavaException("java.lang.ClassCastException",
                                   proxyArgument.ToString() + " is not a callback proxy");
    return proxy->Proxy()->Invoke(method, args);
}

// Gives null both for a value that holds no handle and for a handle of some other kind, so callers
// must check the result.
std::shared_ptr<StandInObject> StandInOf(const JavaValue& value) {
    auto p = value.Get<NativeHandlePtr>();
    return p ? std::dynamic_pointer_cast<StandInObject>(*p) : nullptr;
}

// ---- StandInBridge -------------------------------------------------------------------------------------

namespace {
// The mutex and the table are function-local statics, so a module can add a factory during static
// initialization, whatever order the source files are initialized in.
std::mutex& FactoryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, StandInBridge::Factory>& Factories() {
    static std::map<std::string, StandInBridge::Factory> f;
    return f;
}
}  // namespace

// Built-in classes go in first and factories run after them, so a factory with the name of a
// built-in class replaces it.
StandInBridge::StandInBridge() {
    RegisterClass(std::make_shared<UtilsStandIn>());
    RegisterClass(std::make_shared<BuildVersionStandIn>());
    RegisterClass(std::make_shared<VibrationStandIn>());
    RegisterClass(std::make_shared<DisplayMetricsStandIn>());
    RegisterClass(std::make_shared<PlayerStandIn>());
    // The table is copied so that FactoryMutex is not held while foreign factory code runs.
    std::map<std::string, Factory> factories;
    {
        std::lock_guard lock(FactoryMutex());
        factories = Factories();
    }
    for (auto& [name, factory] : factories) {
        auto standIn = factory ? factory() : nullptr;
        // An empty factory, or one that returns null, costs only its own class; the others are
        // still registered.
        if (!standIn) {
            Debug::LogError("StandInBridge: the factory of '" + name + "' made nothing");
            continue;
        }
        RegisterClass(std::move(standIn));
    }
}

void StandInBridge::AddFactory(const std::string& className, Factory factory) {
    {
        // This lock must end before Current() below, which may build a bridge whose constructor
        // takes the same mutex.
        std::lock_guard lock(FactoryMutex());
        Factories()[className] = factory;
    }
    // The bridge of the running world may have been made before a module registered its classes (the
    // app makes its world first): it gets the class too, unless it holds one of that name already.
    auto bridge = Current();
    if (!bridge || bridge->FindStandIn(className) || !factory) return;
    if (auto standIn = factory()) bridge->RegisterClass(std::move(standIn));
}

// Affects only bridges made later. One that already has the class keeps it until RemoveClass().
void StandInBridge::RemoveFactory(const std::string& className) {
    std::lock_guard lock(FactoryMutex());
    Factories().erase(className);
}

void StandInBridge::RegisterClass(std::shared_ptr<StandInClass> standIn) {
    if (!standIn) return;
    std::lock_guard lock(mutex_);
    // A class of the same name is replaced, but handles already given out keep the old one alive.
    classes_[standIn->ClassName()] = std::move(standIn);
}

void StandInBridge::RemoveClass(const std::string& className) {
    std::lock_guard lock(mutex_);
    classes_.erase(className);
}

// The returned pointer shares ownership, so it stays usable after the class is removed or
// replaced.
std::shared_ptr<StandInClass> StandInBridge::FindStandIn(const std::string& className) const {
    std::lock_guard lock(mutex_);
    auto it = classes_.find(className);
    return it == classes_.end() ? nullptr : it->second;
}

// This list holds the calls on all targets of the bridge in one sequence, while
// StandInObject::Calls() covers a single object.
std::vector<NativeCall> StandInBridge::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void StandInBridge::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

int StandInBridge::ReleaseCount() const {
    std::lock_guard lock(mutex_);
    return releases_;
}

std::shared_ptr<StandInBridge> StandInBridge::Current() {
    return std::dynamic_pointer_cast<StandInBridge>(NativeBridge::Current());
}

// Wrappers made earlier hold on to their old bridge, so their releases are counted there and not
// on the new one.
std::shared_ptr<StandInBridge> StandInBridge::InstallFresh() {
    auto bridge = std::make_shared<StandInBridge>();
    NativeBridge::Install(bridge);
    return bridge;
}

void StandInBridge::RecordBridge(NativeCall call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

NativeHandlePtr StandInBridge::FindClass(const std::string& className) {
    auto standIn = FindStandIn(className);
    if (!standIn) throw AndroidJavaException("java.lang.ClassNotFoundException", className);
    return standIn;
}

NativeHandlePtr StandInBridge::NewObject(const std::string& className, const JavaArgs& args) {
    auto standIn = FindStandIn(className);
    if (!standIn) throw AndroidJavaException("java.lang.ClassNotFoundException", className);
    // An unknown class has thrown before this point and leaves no record; a known class is
    // recorded even if its constructor then fails.
    RecordBridge(NativeCall{NativeCall::Kind::New, className, "<init>", args, std::this_thread::get_id()});
    JavaValue made = standIn->DispatchCall(NativeCall::Kind::New, "<init>", args);
    // An answer set for "<init>" may give the instance; otherwise the class makes one.
    if (auto p = made.Get<NativeHandlePtr>()) return *p;
    auto instance = standIn->OnNew(args);
    if (!instance)
        throw AndroidJavaException("java.lang.NoSuchMethodError", "no constructor " + className + ArgTypes(args));
    return instance;
}

StandInObject& StandInBridge::Target(const NativeHandlePtr& target, bool isStatic, const std::string& member) const {
    auto* object = dynamic_cast<StandInObject*>(target.get());
    if (object == nullptr)
        throw AndroidJavaException("java.lang.IllegalArgumentException",
                                   "'" + member + "': the handle does not belong to this bridge");
    const bool isClass = dynamic_cast<StandInClass*>(object) != nullptr;
    if (isStatic != isClass)
        throw AndroidJavaException("java.lang.NoSuchMethodError", std::string(isStatic ? "static " : "instance ") +
                                                                      "member '" + member + "' asked of " +
                                                                      (isClass ? "the class " : "an object of ") +
                                                                      object->ClassName());
    return *object;
}

JavaValue StandInBridge::CallMethod(const NativeHandlePtr& target, bool isStatic, const std::string& method,
                                    const JavaArgs& args, JavaType returnType) {
    // Proxies are handled before Target() because their methods live in the AndroidJavaProxy.
    // Their result goes back without the check against returnType made below.
    if (auto proxy = std::dynamic_pointer_cast<StandInProxy>(target); proxy && !isStatic) {
        RecordBridge(NativeCall{NativeCall::Kind::Call, proxy->ClassName(), method, args, std::this_thread::get_id()});
        return proxy->Proxy()->Invoke(method, args);
    }
    StandInObject& object = Target(target, isStatic, method);
    const auto kind = isStatic ? NativeCall::Kind::CallStatic : NativeCall::Kind::Call;
    RecordBridge(NativeCall{kind, object.ClassName(), method, args, std::this_thread::get_id()});
    JavaValue result = object.DispatchCall(kind, method, args);
    // The check runs after the call, so its effects and its record remain even when this throws.
    // An answer of Long for a method expected to return Int fails here, and so does an Int where
    // Void is expected.
    if (!Fits(result, returnType))
        throw AndroidJavaException("java.lang.NoSuchMethodError", "method '" + method + ArgTypes(args) + "' of " +
                                                                      object.ClassName() + " returns " +
                                                                      std::string(JavaTypeName(result.Type())) +
                                                                      ", not " + std::string(JavaTypeName(returnType)));
    return result;
}

JavaValue StandInBridge::GetField(const NativeHandlePtr& target, bool isStatic, const std::string& field,
                                  JavaType type) {
    StandInObject& object = Target(target, isStatic, field);
    const auto kind = isStatic ? NativeCall::Kind::GetStatic : NativeCall::Kind::Get;
    RecordBridge(NativeCall{kind, object.ClassName(), field, {}, std::this_thread::get_id()});
    JavaValue value = object.DispatchGet(kind, field);
    // Void is refused separately because a null value would pass Fits() for it, and no field has
    // that type.
    if (!Fits(value, type) || type == JavaType::Void)
        throw AndroidJavaException("java.lang.NoSuchFieldError", "field '" + field + "' of " + object.ClassName() +
                                                                     " is " + std::string(JavaTypeName(value.Type())) +
                                                                     ", not " + std::string(JavaTypeName(type)));
    return value;
}

// The value's type is not tested here; DispatchSet() compares it with what the field holds now.
void StandInBridge::SetField(const NativeHandlePtr& target, bool isStatic, const std::string& field,
                             const JavaValue& value) {
    StandInObject& object = Target(target, isStatic, field);
    const auto kind = isStatic ? NativeCall::Kind::SetStatic : NativeCall::Kind::Set;
    RecordBridge(NativeCall{kind, object.ClassName(), field, {value}, std::this_thread::get_id()});
    object.DispatchSet(kind, field, value);
}

// Makes a new handle each time, which shares ownership of the proxy and so keeps its handlers
// alive while the handle exists.
NativeHandlePtr StandInBridge::CreateProxy(std::shared_ptr<AndroidJavaProxy> proxy) {
    return std::make_shared<StandInProxy>(std::move(proxy));
}

void StandInBridge::Release(const NativeHandlePtr&) {
    std::lock_guard lock(mutex_);
    ++releases_;
}

// ---- shipped stand-ins ---------------------------------------------------------------------------------

UtilsStandIn::UtilsStandIn() : StandInClass(kClassName) {}

// Passing nullopt removes the override, and conversions follow Screen::dpi() again.
void UtilsStandIn::SetDpi(std::optional<float> dpi) {
    std::lock_guard lock(stateMutex_);
    dpi_ = dpi;
}

void UtilsStandIn::SetInstalledApps(std::set<std::string> packageIds) {
    std::lock_guard lock(stateMutex_);
    installed_ = std::move(packageIds);
}

JavaValue UtilsStandIn::OnCall(const std::string& method, const JavaArgs& args) {
    if (method == "convertDpToPixel" && ArgsAre(args, {JavaType::Float})) {
        std::optional<float> dpi;
        {
            std::lock_guard lock(stateMutex_);
            dpi = dpi_;
        }
        // One dp is one pixel at 160 dpi, so 10 dp at 320 dpi gives 20 pixels.
        const float d = dpi ? *dpi : Screen::dpi();
        return JavaValue::Float(*args[0].Get<float>() * d / 160.0f);
    }
    if (method == "filterInstalledApps" && ArgsAre(args, {JavaType::String})) {
        std::vector<std::int32_t> found;
        const std::string* text = args[0].Get<std::string>();
        // ArgsAre() lets null pass as a String, so it has to be caught before the text is read.
        if (text == nullptr) throw AndroidJavaException("java.lang.NullPointerException", "filterInstalledApps(null)");
        std::lock_guard lock(stateMutex_);
        std::size_t start = 0;
        std::int32_t index = 0;
        // Takes package ids separated by newlines and collects the zero-based positions of the
        // installed ones: "a\nb\nc" with a and c installed gives [0, 2]. An empty line between ids
        // still uses up a position, while a newline at the very end adds none. Empty text gives an
        // empty array.
        while (start < text->size()) {
            std::size_t end = text->find('\n', start);
            if (end == std::string::npos) end = text->size();
            if (installed_.count(text->substr(start, end - start)) > 0) found.push_back(index);
            ++index;
            start = end + 1;
        }
        return JavaValue::IntArray(std::move(found));
    }
    ThrowNoSuchMethod(method, args);
}

VibrationStandIn::VibrationStandIn() : StandInClass(kClassName) {}

// Returns a copy of the recorded durations, in the order in which the calls came.
std::vector<std::int64_t> VibrationStandIn::Durations() const {
    std::lock_guard lock(stateMutex_);
    return durations_;
}

JavaValue VibrationStandIn::OnCall(const std::string& method, const JavaArgs& args) {
    // Only a Long matches, so a caller that passes a plain int gets NoSuchMethodError.
    if (method == "Vibrate" && ArgsAre(args, {JavaType::Long})) {
        std::lock_guard lock(stateMutex_);
        durations_.push_back(*args[0].Get<std::int64_t>());
        // Null is the result of a void method and passes the check against Void in CallMethod().
        return JavaValue::Null();
    }
    ThrowNoSuchMethod(method, args);
}

BuildVersionStandIn::BuildVersionStandIn() : StandInClass(kClassName) { SetSdkInt(kDefaultSdkInt); }

DisplayMetricsStandIn::DisplayMetricsStandIn() : StandInClass(kClassName) {}

std::shared_ptr<StandInObject> DisplayMetricsStandIn::OnNew(const JavaArgs& args) {
    // Only the constructor without arguments exists; null makes NewObject() throw
    // NoSuchMethodError.
    if (!args.empty()) return nullptr;
    auto metrics = std::make_shared<StandInObject>(kClassName);
    // The fields must exist from the start, since reading an undefined one throws. They stay zero
    // until getMetrics() fills them in.
    metrics->DefineField("widthPixels", JavaValue::Int(0));
    metrics->DefineField("heightPixels", JavaValue::Int(0));
    metrics->DefineField("densityDpi", JavaValue::Int(0));
    metrics->DefineField("density", JavaValue::Float(0));
    metrics->DefineField("xdpi", JavaValue::Float(0));
    metrics->DefineField("ydpi", JavaValue::Float(0));
    return metrics;
}

namespace {

// Answers getMetrics() from the engine's Screen values at the time of the call, so a later resize
// shows up only after another call.
class DisplayStandIn : public StandInObject {
public:
    DisplayStandIn() : StandInObject("android.view.Display") {}

protected:
    JavaValue OnCall(const std::string& method, const JavaArgs& args) override {
        if (method == "getMetrics" && ArgsAre(args, {JavaType::Object})) {
            auto metrics = StandInOf(args[0]);
            if (!metrics) throw AndroidJavaException("java.lang.NullPointerException", "getMetrics(null)");
            const float dpi = Screen::dpi();
            metrics->DefineField("widthPixels", JavaValue::Int(Screen::width()));
            metrics->DefineField("heightPixels", JavaValue::Int(Screen::height()));
            // Adding 0.5 rounds to the nearest whole number instead of cutting off: 159.6 becomes
            // 160.
            metrics->DefineField("densityDpi", JavaValue::Int(static_cast<std::int32_t>(dpi + 0.5f)));
            // The scale is relative to 160 dpi, so 320 dpi gives a density of 2.
            metrics->DefineField("density", JavaValue::Float(dpi / 160.0f));
            metrics->DefineField("xdpi", JavaValue::Float(dpi));
            metrics->DefineField("ydpi", JavaValue::Float(dpi));
            return {};
        }
        ThrowNoSuchMethod(method, args);
    }
};

// Holds one display for its lifetime, so repeated getDefaultDisplay() calls return the same
// object, along with any answers set on it.
class WindowManagerStandIn : public StandInObject {
public:
    WindowManagerStandIn()
        : StandInObject("android.view.WindowManager"), display_(std::make_shared<DisplayStandIn>()) {}

protected:
    JavaValue OnCall(const std::string& method, const JavaArgs& args) override {
        if (method == "getDefaultDisplay" && args.empty()) return JavaValue::Object(display_);
        ThrowNoSuchMethod(method, args);
    }

private:
    std::shared_ptr<DisplayStandIn> display_;
};

}  // namespace

ActivityStandIn::ActivityStandIn()
    : StandInObject(kClassName), windowManager_(std::make_shared<WindowManagerStandIn>()) {}

// This is one step in the chain that leads to the screen size: currentActivity,
// getWindowManager(), getDefaultDisplay(), getMetrics().
JavaValue ActivityStandIn::OnCall(const std::string& method, const JavaArgs& args) {
    if (method == "getWindowManager" && args.empty()) return JavaValue::Object(windowManager_);
    ThrowNoSuchMethod(method, args);
}

PlayerStandIn::PlayerStandIn() : StandInClass(kClassName), activity_(std::make_shared<ActivityStandIn>()) {
    // Defining the field on the class makes it a static field, the start of the chain to the
    // display. The activity is shared with activity_, so both refer to the same object.
    DefineField("currentActivity", JavaValue::Object(activity_));
}

namespace {
// Each world is one run of the app: a stand-in bridge starts with no calls recorded and no stand-ins
// but the built-in ones. A real bridge someone installed stays.
[[maybe_unused]] const int kResetPerRun = World::WorldCreated().Add("engine.StandInBridge", [] {
    // Current() creates a bridge when there is none, so a first world also ends up with a fresh
    // one. Wrappers that outlive the old world still release into their old bridge.
    if (StandInBridge::Current()) (void)StandInBridge::InstallFresh();
});
}  // namespace

}  // namespace engine

/*
 * Gives C++ code a view of Java objects that does not depend on what stands behind it.
 * AndroidJavaObject wraps a handle and remembers the NativeBridge that was current when it was
 * made; ToJava() turns C++ arguments into JavaValue, and AndroidJavaProxy lets Java-side calls
 * reach C++ handlers. One process-wide slot holds the current bridge and is filled with a
 * StandInBridge when first needed. Failures are reported as AndroidJavaException with Java class
 * names.
 */
#include "engine/native/android.h"

#include <sstream>

#include "engine/native/stand_ins.h"

namespace engine {

// These names go into error messages. The "?" is reached only by a value outside the listed
// enumerators.
std::string_view JavaTypeName(JavaType type) {
    switch (type) {
        case JavaType::Void:
            return "void";
        case JavaType::Bool:
            return "boolean";
        case JavaType::Int:
            return "int";
        case JavaType::Long:
            return "long";
        case JavaType::Float:
            return "float";
        case JavaType::Double:
            return "double";
        case JavaType::String:
            return "String";
        case JavaType::IntArray:
            return "int[]";
        case JavaType::StringArray:
            return "String[]";
        case JavaType::Object:
            return "Object";
    }
    return "?";
}

// The numbers are positions in the variant storage_, so reordering its alternatives or adding one
// means changing this switch too. Anything past index 8 counts as Object.
JavaType JavaValue::Type() const {
    switch (storage_.index()) {
        case 0:
            return JavaType::Void;
        case 1:
            return JavaType::Bool;
        case 2:
            return JavaType::Int;
        case 3:
            return JavaType::Long;
        case 4:
            return JavaType::Float;
        case 5:
            return JavaType::Double;
        case 6:
            return JavaType::String;
        case 7:
            return JavaType::IntArray;
        case 8:
            return JavaType::StringArray;
        default:
            return JavaType::Object;
    }
}

// Marks the type in the text so that messages can tell values apart: a Long 5 prints as 5L, a
// float 1.5 as 1.5f, a string in quotes, and an object as its class name in angle brackets. Quotes
// inside a string are not escaped.
std::string JavaValue::ToString() const {
    std::ostringstream out;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                out << "null";
            else if constexpr (std::is_same_v<T, bool>)
                out << (v ? "true" : "false");
            else if constexpr (std::is_same_v<T, std::int32_t>)
                out << v;
            else if constexpr (std::is_same_v<T, std::int64_t>)
                out << v << 'L';
            else if constexpr (std::is_same_v<T, float>)
                out << v << 'f';
            else if constexpr (std::is_same_v<T, double>)
                out << v << 'd';
            else if constexpr (std::is_same_v<T, std::string>)
                out << '"' << v << '"';
            else if constexpr (std::is_same_v<T, std::vector<std::int32_t>> ||
                               std::is_same_v<T, std::vector<std::string>>) {
                out << '[';
                for (std::size_t i = 0; i < v.size(); ++i) {
                    if (i) out << ", ";
                    if constexpr (std::is_same_v<T, std::vector<std::string>>)
                        out << '"' << v[i] << '"';
                    else
                        out << v[i];
                }
                out << ']';
            } else {
                out << '<' << (v ? v->ClassName() : std::string("null")) << '>';
            }
        },
        storage_);
    return out.str();
}

// The base class is initialized first and copies javaClassName into its message; only then do the
// members move from the parameters.
AndroidJavaException::AndroidJavaException(std::string javaClassName, std::string message, std::string javaStackTrace)
    : Exception(javaClassName + ": " + message),
      javaClassName_(std::move(javaClassName)),
      javaStackTrace_(std::move(javaStackTrace)) {
    source_ = "native";
}

AndroidJavaProxy::AndroidJavaProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}

// Handlers are keyed by name alone, so Java overloads share one handler, which must look at its
// arguments. Registering a name again replaces the earlier handler.
void AndroidJavaProxy::Register(std::string methodName, Method handler) {
    std::lock_guard lock(mutex_);
    methods_[std::move(methodName)] = std::move(handler);
}

// The handler is copied under the lock and run after it is released, so it may register methods or
// invoke this same proxy without blocking on mutex_.
JavaValue AndroidJavaProxy::Invoke(const std::string& methodName, const JavaArgs& args) {
    Method handler;
    {
        std::lock_guard lock(mutex_);
        auto it = methods_.find(methodName);
        if (it != methods_.end()) handler = it->second;
    }
    if (handler) return handler(args);
    // Java may call the java.lang.Object methods on any proxy, so three of them have defaults
    // here. A registered handler of the same name has already taken precedence.
    if (methodName == "toString" && args.empty()) return JavaValue::String("<proxy " + interfaceName_ + ">");
    // The mask keeps the low 31 bits of the address, so the hash is not negative; distinct proxies
    // may still share one.
    if (methodName == "hashCode" && args.empty())
        return JavaValue::Int(static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(this) & 0x7FFFFFFF));
    // Compares the AndroidJavaProxy behind the handle, not the handle itself, because converting
    // the same proxy twice can give two handles. Null or any other kind of object gives false.
    if (methodName == "equals" && args.size() == 1) {
        auto p = args[0].Get<NativeHandlePtr>();
        auto proxy = p ? std::dynamic_pointer_cast<StandInProxy>(*p) : nullptr;
        return JavaValue::Bool(proxy && proxy->Proxy().get() == this);
    }
    throw AndroidJavaException("java.lang.NoSuchMethodError",
                               "no method '" + methodName + "' in proxy " + interfaceName_);
}

// ---- bridge selection --------------------------------------------------------------------------------

namespace {
std::mutex& BridgeMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<NativeBridge>& BridgeSlot() {
    static std::shared_ptr<NativeBridge> b;
    return b;
}
// Counts the non-null handles held by AndroidJavaObject wrappers. It goes up when one is wrapped
// and down in Dispose(); a move leaves it alone.
std::atomic<int> liveHandles{0};
}  // namespace

// The default bridge is built while BridgeMutex is held, so neither its constructor nor a class
// factory run by it may call Current() or Install(). The returned shared_ptr keeps the bridge
// alive even if another is installed meanwhile.
std::shared_ptr<NativeBridge> NativeBridge::Current() {
    std::lock_guard lock(BridgeMutex());
    if (!BridgeSlot()) BridgeSlot() = std::make_shared<StandInBridge>();
    return BridgeSlot();
}

void NativeBridge::Install(std::shared_ptr<NativeBridge> bridge) {
    std::lock_guard lock(BridgeMutex());
    BridgeSlot() = std::move(bridge);
}

// Only creates a bridge; the caller still has to install it. An unavailable or unknown name is
// logged and gives null.
std::shared_ptr<NativeBridge> NativeBridge::Make(std::string_view name) {
    if (name == "standin") return std::make_shared<StandInBridge>();
    if (name == "jni") {
        Debug::LogError("NativeBridge: the JNI back end exists only in device builds; this build has \"standin\"");
        return nullptr;
    }
    Debug::LogError("NativeBridge: unknown back end \"" + std::string(name) + "\"");
    return nullptr;
}

// ---- handles -----------------------------------------------------------------------------------------

AndroidJavaObject::AndroidJavaObject(NativeHandlePtr handle, bool isClass)
    : handle_(std::move(handle)), isClass_(isClass) {
    // Keeping the bridge ties the later Release() to the one that was current here, even after
    // another is installed. A null handle takes no bridge and is not counted.
    if (handle_) {
        bridge_ = NativeBridge::Current();
        liveHandles.fetch_add(1);
    }
}

// Ownership moves without touching liveHandles, and the emptied source makes its own Dispose() do
// nothing.
AndroidJavaObject::AndroidJavaObject(AndroidJavaObject&& o) noexcept
    : handle_(std::move(o.handle_)), bridge_(std::move(o.bridge_)), isClass_(o.isClass_) {
    o.handle_.reset();
    o.bridge_.reset();
}

AndroidJavaObject& AndroidJavaObject::operator=(AndroidJavaObject&& o) noexcept {
    // Without this test a self-move would dispose of the very handle it should keep.
    if (this != &o) {
        Dispose();
        handle_ = std::move(o.handle_);
        bridge_ = std::move(o.bridge_);
        isClass_ = o.isClass_;
        o.handle_.reset();
        o.bridge_.reset();
    }
    return *this;
}

void AndroidJavaObject::Dispose() {
    if (!handle_) return;
    // The members are emptied before Release() runs, so a second Dispose(), or one after a failed
    // release, returns at once and the count drops just once.
    auto handle = std::move(handle_);
    handle_.reset();
    auto bridge = std::move(bridge_);
    bridge_.reset();
    liveHandles.fetch_sub(1);
    try {
        if (bridge) bridge->Release(handle);
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}

std::string AndroidJavaObject::ClassName() const { return handle_ ? handle_->ClassName() : std::string(); }

int AndroidJavaObject::LiveHandleCount() { return liveHandles.load(); }

// No wrapper exists yet when a handle is being created, so this asks the current bridge rather
// than a stored one.
NativeHandlePtr AndroidJavaObject::NewObjectHandle(const std::string& className, const JavaArgs& args) {
    return NativeBridge::Current()->NewObject(className, args);
}

NativeHandlePtr AndroidJavaObject::FindClassHandle(const std::string& className) {
    return NativeBridge::Current()->FindClass(className);
}

const NativeHandlePtr& AndroidJavaObject::Checked() const {
    if (!handle_) throw InvalidOperationException("AndroidJavaObject: the handle is null or was released");
    return handle_;
}

// Static members need a class handle. A wrapper of a class already has it; for an object the class
// is looked up by name in the wrapper's own bridge.
NativeHandlePtr AndroidJavaObject::ClassHandle() const {
    const auto& h = Checked();
    if (isClass_) return h;
    return bridge()->FindClass(h->ClassName());
}

const std::shared_ptr<NativeBridge>& AndroidJavaObject::bridge() const {
    Checked();
    return bridge_;
}

namespace detail {

// The argument's C++ type picks the Java type: int gives Int, while long and long long both give
// Long. A Java method that takes a long therefore needs a 64-bit argument, not a plain int.
JavaValue ToJava(bool v) { return JavaValue::Bool(v); }
JavaValue ToJava(int v) { return JavaValue::Int(v); }
JavaValue ToJava(long v) { return JavaValue::Long(static_cast<std::int64_t>(v)); }
JavaValue ToJava(long long v) { return JavaValue::Long(static_cast<std::int64_t>(v)); }
JavaValue ToJava(float v) { return JavaValue::Float(v); }
JavaValue ToJava(double v) { return JavaValue::Double(v); }
// A null pointer becomes Java null, which differs from an empty string. Building a std::string
// from it would be undefined.
JavaValue ToJava(const char* v) { return v ? JavaValue::String(v) : JavaValue::Null(); }
JavaValue ToJava(const std::string& v) { return JavaValue::String(v); }
JavaValue ToJava(std::string_view v) { return JavaValue::String(std::string(v)); }
JavaValue ToJava(const std::vector<int>& v) { return JavaValue::IntArray(v); }
JavaValue ToJava(const std::vector<std::string>& v) { return JavaValue::StringArray(v); }
JavaValue ToJava(const AndroidJavaObject& v) { return JavaValue::Object(v.Handle()); }
// Asks the current bridge for a handle at every conversion, so one proxy passed twice is not
// promised the same handle.
JavaValue ToJava(const std::shared_ptr<AndroidJavaProxy>& v) {
    if (!v) return JavaValue::Null();
    return JavaValue::Object(NativeBridge::Current()->CreateProxy(v));
}
JavaValue ToJava(const JavaValue& v) { return v; }
JavaValue ToJava(std::nullptr_t) { return JavaValue::Null(); }

// The text names both types and the value, for example: 'getCount' gives int (3), not String.
void ThrowResultMismatch(const std::string& what, JavaType expected, const JavaValue& got) {
    throw AndroidJavaException("java.lang.NoSuchMethodError",
                               "'" + what + "' gives " + std::string(JavaTypeName(got.Type())) + " (" + got.ToString() +
                                   "), not " + std::string(JavaTypeName(expected)));
}

}  // namespace detail

}  // namespace engine

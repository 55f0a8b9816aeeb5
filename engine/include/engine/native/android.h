#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/log/log.h"

namespace engine {

/// A back end's reference to a native class, object or proxy. A JNI back end would hold a global
/// reference here; the desktop back end's stand-ins are handles themselves.
class NativeHandle {
public:
    virtual ~NativeHandle() = default;
    /// The Java class name ("android.os.Build$VERSION"), or the interface name of a proxy.
    virtual std::string ClassName() const = 0;
};
using NativeHandlePtr = std::shared_ptr<NativeHandle>;

/// The Java types that cross the bridge.
enum class JavaType { Void, Bool, Int, Long, Float, Double, String, IntArray, StringArray, Object };

/// Name of a Java type for messages ("int", "String", "int[]", ...).
std::string_view JavaTypeName(JavaType type);

/// One value crossing the bridge: nothing (void or null), boolean, int, long, float, double, String,
/// int[], String[], or an object (class, instance or proxy handle).
class JavaValue {
public:
    using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
                                 std::vector<std::int32_t>, std::vector<std::string>, NativeHandlePtr>;

    JavaValue() = default;
    static JavaValue Null() { return JavaValue(); }
    static JavaValue Bool(bool v) { return JavaValue(std::in_place, v); }
    static JavaValue Int(std::int32_t v) { return JavaValue(std::in_place, v); }
    static JavaValue Long(std::int64_t v) { return JavaValue(std::in_place, v); }
    static JavaValue Float(float v) { return JavaValue(std::in_place, v); }
    static JavaValue Double(double v) { return JavaValue(std::in_place, v); }
    static JavaValue String(std::string v) { return JavaValue(std::in_place, std::move(v)); }
    static JavaValue IntArray(std::vector<std::int32_t> v) { return JavaValue(std::in_place, std::move(v)); }
    static JavaValue StringArray(std::vector<std::string> v) { return JavaValue(std::in_place, std::move(v)); }
    static JavaValue Object(NativeHandlePtr v) {
        if (!v) return JavaValue();
        return JavaValue(std::in_place, std::move(v));
    }

    /// Void for null; Object for handles.
    JavaType Type() const;
    bool IsNull() const { return std::holds_alternative<std::monostate>(storage_); }

    /// The value when it holds a T, else null.
    template <class T>
    const T* Get() const {
        return std::get_if<T>(&storage_);
    }
    const Storage& Raw() const { return storage_; }

    /// Text for logs and test messages: 1.5f, 3, 7L, true, "text", [1, 2], <android.app.Activity>, null.
    std::string ToString() const;

    friend bool operator==(const JavaValue& a, const JavaValue& b) { return a.storage_ == b.storage_; }

private:
    // Builds the stored alternative in place (no variant temporaries to move).
    template <class T>
    JavaValue(std::in_place_t, T&& v) : storage_(std::in_place_type<std::decay_t<T>>, std::forward<T>(v)) {}
    Storage storage_;
};

using JavaArgs = std::vector<JavaValue>;

/// A Java exception surfaced to the caller, or a failed lookup of a class, method or field (as JNI
/// reports those). `JavaClassName()` is the Java exception class ("java.lang.NoSuchMethodError").
class AndroidJavaException : public Exception {
public:
    AndroidJavaException(std::string javaClassName, std::string message, std::string javaStackTrace = {});
    std::string TypeName() const override { return "AndroidJavaException"; }
    const std::string& JavaClassName() const { return javaClassName_; }
    const std::string& JavaStackTrace() const { return javaStackTrace_; }

private:
    std::string javaClassName_;
    std::string javaStackTrace_;
};

/// Implements a named Java callback interface in C++. The bridge calls `Invoke` by method name, from
/// whatever thread the native side uses; handlers must be thread-safe and should hand work to the main
/// thread. By default `Invoke` runs the handler registered for the name; "toString", "hashCode" and
/// "equals" have built-in answers; any other name throws AndroidJavaException
/// ("java.lang.NoSuchMethodError").
/// @warning Keep the proxy alive (a shared_ptr) for as long as the native side may call it.
class AndroidJavaProxy : public std::enable_shared_from_this<AndroidJavaProxy> {
public:
    using Method = std::function<JavaValue(const JavaArgs&)>;

    explicit AndroidJavaProxy(std::string interfaceName);
    virtual ~AndroidJavaProxy() = default;
    AndroidJavaProxy(const AndroidJavaProxy&) = delete;
    AndroidJavaProxy& operator=(const AndroidJavaProxy&) = delete;

    const std::string& InterfaceName() const { return interfaceName_; }

    /// Called by the bridge for each call of an interface method. Thread-safe.
    virtual JavaValue Invoke(const std::string& methodName, const JavaArgs& args);

    /// Registers (or replaces) the handler of an interface method. Thread-safe.
    void Register(std::string methodName, Method handler);

private:
    std::string interfaceName_;
    mutable std::mutex mutex_;
    std::map<std::string, Method, std::less<>> methods_;
};

/// The back-end contract of the Android-class bridge. The JNI back end of a device build implements it
/// over the Java VM; the desktop build installs `StandInBridge` (engine/native/stand_ins.h), whose
/// in-process stand-ins play the Java classes. Every failure on the native side is thrown as
/// AndroidJavaException. Implementations are thread-safe (proxies are called from other threads).
class NativeBridge {
public:
    virtual ~NativeBridge() = default;
    /// The back end's name ("standin", "jni").
    virtual std::string Name() const = 0;

    /// A handle to a class; throws ("java.lang.ClassNotFoundException") when there is none.
    virtual NativeHandlePtr FindClass(const std::string& className) = 0;
    /// A new object of the class made with the constructor that takes these arguments.
    virtual NativeHandlePtr NewObject(const std::string& className, const JavaArgs& args) = 0;
    /// Calls a method: a static method when `isStatic` (on a class handle), else an instance method.
    /// `returnType` is the declared result (Void for none); the result holds that type or null.
    virtual JavaValue CallMethod(const NativeHandlePtr& target, bool isStatic, const std::string& method,
                                 const JavaArgs& args, JavaType returnType) = 0;
    /// Reads a field of the declared type.
    virtual JavaValue GetField(const NativeHandlePtr& target, bool isStatic, const std::string& field,
                               JavaType type) = 0;
    /// Writes a field (the value's type is the field's).
    virtual void SetField(const NativeHandlePtr& target, bool isStatic, const std::string& field,
                          const JavaValue& value) = 0;
    /// A native object implementing the proxy's interface by calling the proxy.
    virtual NativeHandlePtr CreateProxy(std::shared_ptr<AndroidJavaProxy> proxy) = 0;
    /// The game releases a handle (a JNI back end deletes its global reference).
    virtual void Release(const NativeHandlePtr& handle) = 0;

    /// The installed bridge. When none was installed, a StandInBridge is installed on first use.
    static std::shared_ptr<NativeBridge> Current();
    /// Installs a bridge (start-up or tests); null goes back to the default on next use.
    static void Install(std::shared_ptr<NativeBridge> bridge);
    /// A bridge by back-end name: "standin" here; "jni" exists only in device builds, so this build
    /// logs an error and returns null for it and for unknown names.
    static std::shared_ptr<NativeBridge> Make(std::string_view name);
};

class AndroidJavaObject;

namespace detail {
template <class T>
struct JavaTypeOf;
template <>
struct JavaTypeOf<void> {
    static constexpr JavaType value = JavaType::Void;
};
template <>
struct JavaTypeOf<bool> {
    static constexpr JavaType value = JavaType::Bool;
};
template <>
struct JavaTypeOf<int> {
    static constexpr JavaType value = JavaType::Int;
};
template <>
struct JavaTypeOf<long> {
    static constexpr JavaType value = JavaType::Long;
};
template <>
struct JavaTypeOf<long long> {
    static constexpr JavaType value = JavaType::Long;
};
template <>
struct JavaTypeOf<float> {
    static constexpr JavaType value = JavaType::Float;
};
template <>
struct JavaTypeOf<double> {
    static constexpr JavaType value = JavaType::Double;
};
template <>
struct JavaTypeOf<std::string> {
    static constexpr JavaType value = JavaType::String;
};
template <>
struct JavaTypeOf<std::vector<int>> {
    static constexpr JavaType value = JavaType::IntArray;
};
template <>
struct JavaTypeOf<std::vector<std::string>> {
    static constexpr JavaType value = JavaType::StringArray;
};
template <>
struct JavaTypeOf<AndroidJavaObject> {
    static constexpr JavaType value = JavaType::Object;
};
template <>
struct JavaTypeOf<JavaValue> {
    static constexpr JavaType value = JavaType::Object;
};

JavaValue ToJava(bool v);
JavaValue ToJava(int v);
JavaValue ToJava(long v);
JavaValue ToJava(long long v);
JavaValue ToJava(float v);
JavaValue ToJava(double v);
JavaValue ToJava(const char* v);
JavaValue ToJava(const std::string& v);
JavaValue ToJava(std::string_view v);
JavaValue ToJava(const std::vector<int>& v);
JavaValue ToJava(const std::vector<std::string>& v);
JavaValue ToJava(const AndroidJavaObject& v);
JavaValue ToJava(const std::shared_ptr<AndroidJavaProxy>& v);
JavaValue ToJava(const JavaValue& v);
JavaValue ToJava(std::nullptr_t);
// Java has no unsigned or char-sized numbers: refuse them instead of converting silently.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int> && !std::is_same_v<T, long> &&
         !std::is_same_v<T, long long>) JavaValue ToJava(T)
= delete;
template <class P>
requires std::is_base_of_v<AndroidJavaProxy, P> &&(!std::is_same_v<P, AndroidJavaProxy>)JavaValue
    ToJava(const std::shared_ptr<P>& v) {
    return ToJava(std::static_pointer_cast<AndroidJavaProxy>(v));
}

template <class... A>
JavaArgs MakeArgs(const A&... args) {
    JavaArgs out;
    out.reserve(sizeof...(A));
    (out.push_back(ToJava(args)), ...);
    return out;
}

/// Converts a bridge result to T; throws AndroidJavaException when it holds another type.
template <class T>
T FromJava(JavaValue v, const std::string& what);
}  // namespace detail

/// A handle to a Java object (or, as AndroidJavaClass, to a class). Move-only: the handle is released
/// (`Dispose`) exactly once, at the latest when the C++ object ends. A null handle (default, disposed,
/// or a null result) throws InvalidOperationException when used.
///
/// Calls are typed by the C++ types of the arguments and of the result `R`:
/// bool, int (int), long (long / long long / int64_t), float, double, String (std::string, const char*),
/// int[] (std::vector<int>), String[] (std::vector<std::string>), objects (AndroidJavaObject),
/// proxies (std::shared_ptr of an AndroidJavaProxy), JavaValue as it is. A String, array or object
/// result that is null reads as empty (objects: a null handle).
class AndroidJavaObject {
public:
    AndroidJavaObject() = default;
    /// A new object of the class through the constructor taking these arguments.
    template <class... A>
    explicit AndroidJavaObject(const std::string& className, const A&... args)
        : AndroidJavaObject(NewObjectHandle(className, detail::MakeArgs(args...)), false) {}
    /// Takes over a handle from the bridge (null gives a null object).
    static AndroidJavaObject FromHandle(NativeHandlePtr handle) { return AndroidJavaObject(std::move(handle), false); }

    virtual ~AndroidJavaObject() { Dispose(); }
    AndroidJavaObject(AndroidJavaObject&& o) noexcept;
    AndroidJavaObject& operator=(AndroidJavaObject&& o) noexcept;
    AndroidJavaObject(const AndroidJavaObject&) = delete;
    AndroidJavaObject& operator=(const AndroidJavaObject&) = delete;

    /// Releases the handle now (again: nothing).
    void Dispose();
    bool IsNull() const { return handle_ == nullptr; }
    explicit operator bool() const { return handle_ != nullptr; }
    std::string ClassName() const;
    const NativeHandlePtr& Handle() const { return handle_; }

    /// Calls an instance method.
    template <class R = void, class... A>
    R Call(const std::string& method, const A&... args) const {
        return detail::FromJava<R>(
            bridge()->CallMethod(Checked(), false, method, detail::MakeArgs(args...), detail::JavaTypeOf<R>::value),
            method);
    }
    /// Calls a static method of this object's class.
    template <class R = void, class... A>
    R CallStatic(const std::string& method, const A&... args) const {
        return detail::FromJava<R>(
            bridge()->CallMethod(ClassHandle(), true, method, detail::MakeArgs(args...), detail::JavaTypeOf<R>::value),
            method);
    }
    template <class T>
    T Get(const std::string& field) const {
        return detail::FromJava<T>(bridge()->GetField(Checked(), false, field, detail::JavaTypeOf<T>::value), field);
    }
    template <class T>
    void Set(const std::string& field, const T& value) const {
        bridge()->SetField(Checked(), false, field, detail::ToJava(value));
    }
    template <class T>
    T GetStatic(const std::string& field) const {
        return detail::FromJava<T>(bridge()->GetField(ClassHandle(), true, field, detail::JavaTypeOf<T>::value), field);
    }
    template <class T>
    void SetStatic(const std::string& field, const T& value) const {
        bridge()->SetField(ClassHandle(), true, field, detail::ToJava(value));
    }

    /// Handles taken and not yet released, process-wide (tests check that calls release theirs).
    static int LiveHandleCount();

protected:
    AndroidJavaObject(NativeHandlePtr handle, bool isClass);
    static NativeHandlePtr NewObjectHandle(const std::string& className, const JavaArgs& args);
    static NativeHandlePtr FindClassHandle(const std::string& className);

private:
    const NativeHandlePtr& Checked() const;
    NativeHandlePtr ClassHandle() const;
    const std::shared_ptr<NativeBridge>& bridge() const;

    NativeHandlePtr handle_;
    std::shared_ptr<NativeBridge> bridge_;
    bool isClass_ = false;
};

/// A handle to a Java class, for static methods and fields. Throws AndroidJavaException
/// ("java.lang.ClassNotFoundException") when the class does not exist.
class AndroidJavaClass : public AndroidJavaObject {
public:
    explicit AndroidJavaClass(const std::string& className) : AndroidJavaObject(FindClassHandle(className), true) {}
};

namespace detail {
[[noreturn]] void ThrowResultMismatch(const std::string& what, JavaType expected, const JavaValue& got);

template <class T>
T FromJava(JavaValue v, const std::string& what) {
    if constexpr (std::is_void_v<T>) {
        (void)v;
        (void)what;
        return;
    } else if constexpr (std::is_same_v<T, JavaValue>) {
        return v;
    } else if constexpr (std::is_same_v<T, AndroidJavaObject>) {
        if (v.IsNull()) return AndroidJavaObject();
        if (auto p = v.Get<NativeHandlePtr>()) return AndroidJavaObject::FromHandle(*p);
        ThrowResultMismatch(what, JavaType::Object, v);
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::vector<int>> ||
                         std::is_same_v<T, std::vector<std::string>>) {
        if (v.IsNull()) return T{};
        if (auto p = v.Get<T>()) return *p;
        ThrowResultMismatch(what, JavaTypeOf<T>::value, v);
    } else if constexpr (std::is_same_v<T, long> || std::is_same_v<T, long long>) {
        if (auto p = v.Get<std::int64_t>()) return static_cast<T>(*p);
        ThrowResultMismatch(what, JavaType::Long, v);
    } else {
        static_assert(
            std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, double>,
            "unsupported Java result type");
        using S = std::conditional_t<std::is_same_v<T, int>, std::int32_t, T>;
        if (auto p = v.Get<S>()) return *p;
        ThrowResultMismatch(what, JavaTypeOf<T>::value, v);
    }
}
}  // namespace detail

}  // namespace engine

#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/app/application.h"
#include "engine/data/date_time.h"
#include "engine/data/enum_names.h"
#include "engine/math/math.h"
#include "engine/math/random.h"

namespace Nuvik {

namespace detail {
template <class T>
concept HasToStringMember = requires(const T& t) {
    { t.ToString() } -> std::convertible_to<std::string>;
};
template <class T>
concept Streamable = requires(std::ostream& os, const T& t) {
    os << t;
};

/// The text form of a value for list dumps: texts as they are, bools as True/False, named enumeration
/// members by name, objects through their ToString, null pointers as "null".
template <class T>
std::string ToText(const T& value) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        return std::string(value);
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return value != nullptr ? std::string(value) : std::string("null");
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (engine::kHasEnumNames<T>) {
            return engine::EnumNames<T>::ToString(value);
        } else {
            return std::to_string(static_cast<long long>(value));
        }
    } else if constexpr (std::is_arithmetic_v<T>) {
        std::ostringstream os;
        os << +value;
        return os.str();
    } else if constexpr (HasToStringMember<T>) {
        return value.ToString();
    } else if constexpr (requires {
                             value == nullptr;
                             *value;
                         }) {
        if (value == nullptr) return "null";
        return ToText(*value);
    } else if constexpr (Streamable<T>) {
        std::ostringstream os;
        os << value;
        return os.str();
    } else {
        static_assert(sizeof(T) == 0, "no text form for this type");
    }
}
}  // namespace detail

/// The framework's small shared tools. All static; main thread only unless said otherwise.
class Utils {
public:
    // ---- exception log ---------------------------------------------------------------------------

    /// Wraps the exception into a `CatchedException` with `prefix` and writes it to the engine's
    /// exception log. Never throws.
    static void LogException(const std::exception& e, const std::string& prefix);
    /// The same for a captured exception (any thrown value; a null pointer is logged as an unknown
    /// exception). Never throws.
    static void LogException(std::exception_ptr e, const std::string& prefix);

    /// Always false: the app never runs inside the engine's editor.
    static constexpr bool isEditor = false;

    // ---- platform, digests, time stamps ----------------------------------------------------------

    /// The running platform (Android on the game's devices).
    static engine::RuntimePlatform GetTargetPlatform();

    /// The MD5 digest of the text's UTF-8 bytes as 32 lower-case hexadecimal characters.
    static std::string Md5Sum(const std::string& strToEncrypt);

    /// Stores the current local time under `prefKey` in the time stamp format (the decimal text of the
    /// signed 64-bit binary form: bit 63 set, bits 0..61 the moment as UTC ticks) and queues one
    /// preference save for the next frame.
    static void SetCurrentTimeToPref(const std::string& prefKey);
    /// `HasTimePassed(prefKey, days * 24 hours, defVal)`.
    static bool HasTimePassed(const std::string& prefKey, int days, bool defVal);
    /// `defVal` when the preference is missing, empty or not a valid time stamp; otherwise whether the
    /// current local time is later than the stored time plus `delay`.
    static bool HasTimePassed(const std::string& prefKey, engine::TimeSpan delay, bool defVal);
    /// The time stamp text of a moment (what SetCurrentTimeToPref stores for `localNow`).
    static std::string TimeStampText(const engine::DateTime& moment);
    /// Reads a time stamp text as local time; nullopt for text that is not a valid stamp.
    static std::optional<engine::DateTime> ParseTimeStamp(std::string_view text);

    // ---- rates -----------------------------------------------------------------------------------

    /// 0 when `duration` is 0, else |target - current| / duration.
    static float CalcMultiplier(float current, float target, float duration);
    /// 0 when `duration` is 0, else the distance between the points / duration.
    static float CalcMultiplier(engine::Vector3 current, engine::Vector3 target, float duration);

    // ---- enumerations ----------------------------------------------------------------------------

    /// Adds the enumeration value's name (`Scenes::MainMenu` gives "MainMenu") to a set of texts.
    template <class Set, class E>
    requires engine::kHasEnumNames<E>
    static void Add(Set& list, E value) { list.insert(engine::EnumNames<E>::ToString(value)); }

    /// The member of E whose name equals `value` ignoring case; `defaultValue` when there is none.
    template <class E>
    requires engine::kHasEnumNames<E>
    static E ToEnum(std::string_view value, E defaultValue) {
        return engine::EnumNames<E>::Parse(value, defaultValue, true);
    }

    // ---- lists -----------------------------------------------------------------------------------

    /// Shuffles in place: for k = n - 1 down to 0, swaps the items at k and r, r uniform in 0..k from
    /// the engine's random integer range. Lists of 0 or 1 items are left alone.
    template <class List>
    static void ShuffleThis(List& list) {
        const int n = static_cast<int>(list.size());
        if (n < 2) return;
        for (int k = n - 1; k >= 0; --k) {
            const int r = engine::Random::Range(0, k + 1);
            if (r != k) std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(r)]);
        }
    }

    /// "Length = " and the count, a line feed, then per element its index, ":\t", its text form and a
    /// line feed.
    template <class List>
    static std::string ConvertToString(const List& arr) {
        std::string out = "Length = " + std::to_string(arr.size()) + "\n";
        std::size_t i = 0;
        for (const auto& item : arr) {
            out += std::to_string(i++) + ":\t" + detail::ToText(item) + "\n";
        }
        return out;
    }

    /// A new array one longer: a copy of `array` with `element` at the end. The source is not changed.
    template <class T>
    static std::vector<T> CopyAndAddToEnd(const std::vector<T>& array, T element) {
        std::vector<T> out;
        out.reserve(array.size() + 1);
        out.insert(out.end(), array.begin(), array.end());
        out.push_back(std::move(element));
        return out;
    }
    /// A null array gives a one-element array.
    template <class T>
    static std::vector<T> CopyAndAddToEnd(const std::vector<T>* array, T element) {
        if (array == nullptr) return std::vector<T>{std::move(element)};
        return CopyAndAddToEnd(*array, std::move(element));
    }

    // ---- data assets -----------------------------------------------------------------------------

    /// A new in-memory asset of type T carrying T's constructor defaults. Both arguments are ignored
    /// (they name an editor asset file).
    template <class T>
    static std::shared_ptr<T> CreateScriptableAsset(const std::string& path, bool askCreateAsset) {
        (void)path;
        (void)askCreateAsset;
        return std::make_shared<T>();
    }
};

}  // namespace Nuvik

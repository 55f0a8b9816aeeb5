#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/enum_names.h"

namespace engine {

/// How enumerations are written. Reading accepts both a name (when the enumeration has a name table)
/// and a number.
enum class JsonEnumStyle { Name, Number };

/// Options for reading records from JSON.
struct JsonReadOptions {
    /// Log every parse error and field mismatch as an error naming the source and field.
    bool logErrors = true;
    /// Match enumeration names ignoring ASCII case.
    bool enumIgnoreCase = false;
};

/// Options for writing records to JSON.
struct JsonWriteOptions {
    JsonEnumStyle enumStyle = JsonEnumStyle::Name;
};

/// Outcome of reading: whether the text parsed (as an object, for records) and every error met on the
/// way, in the order met. Each error names the source and, for mismatches, the field path
/// ("audio_groups[1].volume_multiplier").
struct JsonReadResult {
    bool parsed = false;
    std::vector<std::string> errors;
    /// Parsed and no field mismatched.
    bool Ok() const { return parsed && errors.empty(); }
};

class JsonMapper;

/// The key of the object that JsonUtility::Parse puts in place of a number too large for a double
/// ("1e400"): {"$outOfRangeNumber": "1e400"}. Such a number no longer fails the whole text; readers
/// refuse that one value, naming its field or key, and keep the rest.
inline constexpr const char* kOutOfRangeNumberKey = "$outOfRangeNumber";
/// The text of a number that Parse marked as out of range, or null for any other value.
const std::string* OutOfRangeNumber(const nlohmann::json& j);

/// Converts one C++ type to and from JSON. Specialize it for a custom type:
/// `static bool Read(const nlohmann::json&, T&, JsonMapper&)` returns false (after calling
/// `JsonMapper::Mismatch`) when the JSON value does not fit, and then leaves the value unchanged;
/// `static nlohmann::json Write(const T&, const JsonMapper&)`.
template <class T, class Enable = void>
struct JsonConverter;

namespace detail {
template <class T>
concept HasMemberFields = requires(T& t, JsonMapper& m) {
    t.Fields(m);
};
template <class T>
concept HasFreeFields = requires(T& t, JsonMapper& m) {
    JsonFields(m, t);
};
}  // namespace detail

/// Whether `T` is a record: it declares its stored fields with a member `void Fields(engine::JsonMapper&)`
/// or a free `void JsonFields(engine::JsonMapper&, T&)` found by argument-dependent lookup.
template <class T>
inline constexpr bool kIsJsonRecord = detail::HasMemberFields<T> || detail::HasFreeFields<T>;

/// The field visitor a record's `Fields` receives. A record names each stored field once, by its stored
/// name, in declaration order:
///
///     struct AudioGroupSettings {
///         bool isMusicLike = false;
///         float volume_multiplier = 1;
///         void Fields(engine::JsonMapper& m) { m("isMusicLike", isMusicLike)("volume_multiplier", volume_multiplier);
///         }
///     };
///
/// Reading fills only the keys present (missing keys keep their values); a key whose value does not fit
/// the field's type is an error naming the source and the field, and that field keeps its value.
/// Writing stores every field. Supported field types: bool, every integer type (range checked), float,
/// double (non-finite values as the texts "NaN", "Infinity", "-Infinity"), std::string, enumerations
/// (by name or number), records, std::vector, std::map with text keys, std::shared_ptr of a record
/// (null allowed), nlohmann::json (any value), and any type with a JsonConverter specialization.
/// @warning `Fields` is also called on const records when writing: it must do nothing but visit fields.
class JsonMapper {
public:
    /// A reading mapper over a JSON object.
    JsonMapper(const nlohmann::json& in, std::string source, JsonReadOptions options, JsonReadResult* result);
    /// A writing mapper filling `out` (made an object).
    JsonMapper(nlohmann::json& out, JsonWriteOptions options);

    JsonMapper(const JsonMapper&) = delete;
    JsonMapper& operator=(const JsonMapper&) = delete;

    bool IsReading() const { return in_ != nullptr; }
    bool IsWriting() const { return out_ != nullptr; }

    /// Visits one field by its stored name.
    template <class T>
    JsonMapper& operator()(std::string_view name, T& field) {
        if (IsReading()) {
            auto it = in_->find(name);
            if (it == in_->end()) return *this;
            const std::size_t mark = EnterField(name);
            ReadValue(*it, field);
            LeavePath(mark);
        } else if (IsWriting()) {
            (*out_)[std::string(name)] = WriteValue(field);
        }
        return *this;
    }

    /// Reads one value at the current path; false (with an error recorded) when it does not fit.
    template <class T>
    bool ReadValue(const nlohmann::json& j, T& value) {
        return JsonConverter<std::remove_cv_t<T>>::Read(j, value, *this);
    }
    /// Writes one value.
    template <class T>
    nlohmann::json WriteValue(const T& value) const {
        return JsonConverter<std::remove_cv_t<T>>::Write(value, *this);
    }

    /// Reads a record's fields from a JSON object (the record keeps what the object lacks).
    template <class T>
    void ReadRecord(const nlohmann::json& object, T& record) {
        const nlohmann::json* saved = in_;
        in_ = &object;
        VisitFields(record);
        in_ = saved;
    }
    /// Writes a record's fields as a JSON object.
    template <class T>
    nlohmann::json WriteRecord(const T& record) const {
        nlohmann::json out = nlohmann::json::object();
        JsonMapper writer(out, writeOptions_);
        writer.VisitFields(const_cast<T&>(record));
        return out;
    }

    /// The JSON value of a key of the object being read (null pointer when absent or when writing).
    const nlohmann::json* Find(std::string_view name) const;
    /// The object being written (null when reading).
    nlohmann::json* Out() const { return out_; }

    /// Records (and logs) a type mismatch at the current path: "<source>: field '<path>' expects
    /// <expected>, found <kind of j>".
    void Mismatch(const nlohmann::json& found, std::string_view expected);
    /// Records (and logs) another error at the current path.
    void Error(const std::string& message);

    const std::string& Source() const { return source_; }
    /// The dotted path of the value being read ("audio_groups[1].volume_multiplier").
    const std::string& Path() const { return path_; }
    const JsonReadOptions& ReadOptions() const { return readOptions_; }
    const JsonWriteOptions& WriteOptions() const { return writeOptions_; }

    /// Path bookkeeping for converters of containers: returns a mark for LeavePath.
    std::size_t EnterField(std::string_view name);
    std::size_t EnterIndex(std::size_t index);
    std::size_t EnterKey(std::string_view key);
    void LeavePath(std::size_t mark) { path_.resize(mark); }

    /// Kind of a JSON value as text ("string", "number", "object", ...).
    static std::string_view KindName(const nlohmann::json& j);

private:
    template <class T>
    void VisitFields(T& record) {
        if constexpr (detail::HasMemberFields<T>) {
            record.Fields(*this);
        } else {
            JsonFields(*this, record);
        }
    }

    const nlohmann::json* in_ = nullptr;
    nlohmann::json* out_ = nullptr;
    std::string source_;
    std::string path_;
    JsonReadOptions readOptions_;
    JsonWriteOptions writeOptions_;
    JsonReadResult* result_ = nullptr;
};

/// Reading and writing records as JSON text. Never throws for bad input: parse errors and mismatches
/// are logged (naming the source) and reported in the result.
class JsonUtility {
public:
    /// Parses JSON text; on failure logs "JSON parse error in <source>: <reason>" (unless disabled) and
    /// returns nullopt. A number too large for a double is read as an out-of-range marker (see
    /// kOutOfRangeNumberKey) instead of failing the whole text. Text holding a NUL byte is refused
    /// (the parser would end the text there and ignore what follows).
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string_view sourceName,
                                               JsonReadResult* result = nullptr, bool logErrors = true);
    /// Parse without any log: a discarded value (`is_discarded()`) on any failure, for readers that
    /// report a failure in their own words.
    static nlohmann::json ParseQuietly(std::string_view text);
    /// Serializes without throwing: invalid UTF-8 in texts is replaced by U+FFFD. `indent` < 0 gives
    /// one line.
    static std::string Dump(const nlohmann::json& j, int indent = -1);

    /// Overwrites the record's fields with the keys present in the JSON object text.
    template <class T>
    static JsonReadResult FromJsonOverwrite(std::string_view text, T& record, std::string_view sourceName,
                                            const JsonReadOptions& options = {}) {
        JsonReadResult result;
        auto j = Parse(text, sourceName, &result, options.logErrors);
        if (!j) return result;
        return ReadInto(*j, record, sourceName, options, std::move(result));
    }

    /// Overwrites the record's fields with the keys present in a parsed JSON object.
    template <class J, class T>
    requires std::same_as<J, nlohmann::json>
    static JsonReadResult FromJsonOverwrite(const J& j, T& record, std::string_view sourceName,
                                            const JsonReadOptions& options = {}) {
        return ReadInto(j, record, sourceName, options, JsonReadResult{});
    }

    /// A default-constructed record overwritten from the text.
    template <class T>
    static T FromJson(std::string_view text, std::string_view sourceName, JsonReadResult* result = nullptr,
                      const JsonReadOptions& options = {}) {
        T record{};
        auto r = FromJsonOverwrite(text, record, sourceName, options);
        if (result) *result = std::move(r);
        return record;
    }

    /// Every field of the record as a JSON value.
    template <class T>
    static nlohmann::json ToJsonValue(const T& record, const JsonWriteOptions& options = {}) {
        nlohmann::json out;
        JsonMapper writer(out, options);
        return writer.WriteValue(record);
    }

    /// Every field of the record as JSON text (indented by 4 when `prettyPrint`).
    template <class T>
    static std::string ToJson(const T& record, bool prettyPrint = false, const JsonWriteOptions& options = {}) {
        return Dump(ToJsonValue(record, options), prettyPrint ? 4 : -1);
    }

private:
    template <class T>
    static JsonReadResult ReadInto(const nlohmann::json& j, T& record, std::string_view sourceName,
                                   const JsonReadOptions& options, JsonReadResult result) {
        static_assert(kIsJsonRecord<T>, "FromJsonOverwrite needs a record type");
        JsonMapper reader(j, std::string(sourceName), options, &result);
        if (!j.is_object()) {
            reader.Mismatch(j, "an object");
            return result;
        }
        result.parsed = true;
        reader.ReadRecord(j, record);
        return result;
    }
};

// ---- converters -----------------------------------------------------------------------------------

template <>
struct JsonConverter<bool> {
    static bool Read(const nlohmann::json& j, bool& v, JsonMapper& m) {
        if (!j.is_boolean()) {
            m.Mismatch(j, "a boolean");
            return false;
        }
        v = j.get<bool>();
        return true;
    }
    static nlohmann::json Write(bool v, const JsonMapper&) { return v; }
};

template <class T>
struct JsonConverter<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const nlohmann::json& j, T& v, JsonMapper& m) {
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return OutOfRange(j, m);
            v = static_cast<T>(u);
            return true;
        }
        if (j.is_number_integer()) {
            const auto s = j.get<std::int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (s < 0 || static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                    return OutOfRange(j, m);
            } else {
                if (s < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                    s > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                    return OutOfRange(j, m);
            }
            v = static_cast<T>(s);
            return true;
        }
        if (j.is_number_float()) {
            // A whole number written with a fraction part (5.0) is accepted.
            const double d = j.get<double>();
            if (std::isfinite(d) && std::trunc(d) == d && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                d <= static_cast<double>(std::numeric_limits<T>::max())) {
                v = static_cast<T>(d);
                return true;
            }
        }
        if (const std::string* number = OutOfRangeNumber(j)) {
            m.Error("holds the number " + *number + ", which is out of range");
            return false;
        }
        m.Mismatch(j, "an integer");
        return false;
    }
    static nlohmann::json Write(T v, const JsonMapper&) { return v; }

private:
    static bool OutOfRange(const nlohmann::json& j, JsonMapper& m) {
        m.Error("value " + j.dump() + " is out of range");
        return false;
    }
};

namespace detail {
bool ReadJsonDouble(const nlohmann::json& j, double& v, JsonMapper& m);
nlohmann::json WriteJsonDouble(double v);
}  // namespace detail

template <class T>
struct JsonConverter<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const nlohmann::json& j, T& v, JsonMapper& m) {
        double d = 0;
        if (!detail::ReadJsonDouble(j, d, m)) return false;
        // A finite number too large for the field's type would turn into an infinity.
        if (std::isfinite(d) && !std::isfinite(static_cast<T>(d))) {
            m.Error("holds the number " + j.dump() + ", which is out of range");
            return false;
        }
        v = static_cast<T>(d);
        return true;
    }
    static nlohmann::json Write(T v, const JsonMapper&) { return detail::WriteJsonDouble(static_cast<double>(v)); }
};

template <>
struct JsonConverter<std::string> {
    static bool Read(const nlohmann::json& j, std::string& v, JsonMapper& m) {
        if (!j.is_string()) {
            m.Mismatch(j, "a string");
            return false;
        }
        v = j.get<std::string>();
        return true;
    }
    static nlohmann::json Write(const std::string& v, const JsonMapper&) { return v; }
};

template <>
struct JsonConverter<nlohmann::json> {
    static bool Read(const nlohmann::json& j, nlohmann::json& v, JsonMapper&) {
        v = j;
        return true;
    }
    static nlohmann::json Write(const nlohmann::json& v, const JsonMapper&) { return v; }
};

template <class E>
struct JsonConverter<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static bool Read(const nlohmann::json& j, E& v, JsonMapper& m) {
        if (j.is_string()) {
            if constexpr (kHasEnumNames<E>) {
                auto parsed = EnumNames<E>::Parse(j.get_ref<const std::string&>(), m.ReadOptions().enumIgnoreCase);
                if (parsed) {
                    v = *parsed;
                    return true;
                }
                m.Error("\"" + j.get<std::string>() + "\" is not a member name");
                return false;
            }
        }
        if (j.is_number()) {
            U u{};
            if (!JsonConverter<U>::Read(j, u, m)) return false;
            v = static_cast<E>(u);
            return true;
        }
        m.Mismatch(j, kHasEnumNames<E> ? "a member name or number" : "a number");
        return false;
    }
    static nlohmann::json Write(E v, const JsonMapper& m) {
        if constexpr (kHasEnumNames<E>) {
            if (m.WriteOptions().enumStyle == JsonEnumStyle::Name && EnumNames<E>::IsDefined(v))
                return std::string(EnumNames<E>::Name(v));
        }
        return static_cast<U>(v);
    }
};

template <class T>
struct JsonConverter<T, std::enable_if_t<kIsJsonRecord<T>>> {
    static bool Read(const nlohmann::json& j, T& v, JsonMapper& m) {
        if (!j.is_object()) {
            m.Mismatch(j, "an object");
            return false;
        }
        m.ReadRecord(j, v);
        return true;
    }
    static nlohmann::json Write(const T& v, const JsonMapper& m) { return m.WriteRecord(v); }
};

/// A list: read as a whole; when one element does not fit, the error names it and the list keeps its
/// previous value. Record elements start from their defaults.
template <class T, class A>
struct JsonConverter<std::vector<T, A>> {
    static bool Read(const nlohmann::json& j, std::vector<T, A>& v, JsonMapper& m) {
        if (!j.is_array()) {
            m.Mismatch(j, "an array");
            return false;
        }
        std::vector<T, A> out;
        out.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            T item{};
            const std::size_t mark = m.EnterIndex(i);
            const bool ok = m.ReadValue(j[i], item);
            m.LeavePath(mark);
            if (!ok) return false;
            out.push_back(std::move(item));
        }
        v = std::move(out);
        return true;
    }
    static nlohmann::json Write(const std::vector<T, A>& v, const JsonMapper& m) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& item : v) out.push_back(m.WriteValue(static_cast<const T&>(item)));
        return out;
    }
};

/// A table with text keys, read as a whole like a list.
template <class T, class C, class A>
struct JsonConverter<std::map<std::string, T, C, A>> {
    using Map = std::map<std::string, T, C, A>;
    static bool Read(const nlohmann::json& j, Map& v, JsonMapper& m) {
        if (!j.is_object()) {
            m.Mismatch(j, "an object");
            return false;
        }
        Map out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            T item{};
            const std::size_t mark = m.EnterKey(it.key());
            const bool ok = m.ReadValue(it.value(), item);
            m.LeavePath(mark);
            if (!ok) return false;
            out.emplace(it.key(), std::move(item));
        }
        v = std::move(out);
        return true;
    }
    static nlohmann::json Write(const Map& v, const JsonMapper& m) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [k, item] : v) out[k] = m.WriteValue(item);
        return out;
    }
};

/// A shared record that may be absent: JSON null clears it; an object fills it (made when absent).
template <class T>
struct JsonConverter<std::shared_ptr<T>, std::enable_if_t<kIsJsonRecord<T>>> {
    static bool Read(const nlohmann::json& j, std::shared_ptr<T>& v, JsonMapper& m) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        if (!j.is_object()) {
            m.Mismatch(j, "an object or null");
            return false;
        }
        if (!v) v = std::make_shared<T>();
        m.ReadRecord(j, *v);
        return true;
    }
    static nlohmann::json Write(const std::shared_ptr<T>& v, const JsonMapper& m) {
        if (!v) return nullptr;
        return m.WriteRecord(*v);
    }
};

}  // namespace engine

#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

/// One enumeration's name table: its members in declaration order with their names. Several names may
/// share a value (aliases); the first entry of a value gives its name.
template <class E>
class EnumTable {
public:
    struct Entry {
        E value;
        std::string_view name;
    };

    EnumTable(std::initializer_list<Entry> entries) : entries_(entries) {}

    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

namespace detail {
template <class E>
concept HasEnumTable = std::is_enum_v<E> && requires(E* p) {
    {EngineEnumNames(p)};
};

inline bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}
}  // namespace detail

/// Whether `E` has a name table (declared with ENGINE_ENUM_NAMES or ENGINE_ENUM_NAMES_IN_CLASS).
template <class E>
inline constexpr bool kHasEnumNames = detail::HasEnumTable<E>;

/// The one shared mechanism for enumerations the game names or parses by name.
///
/// Declare the table once beside the enumeration, in the same namespace:
///
///     enum class Scenes { None, MainMenu };
///     ENGINE_ENUM_NAMES(Scenes, {Scenes::None, "None"}, {Scenes::MainMenu, "MainMenu"})
///
/// For an enumeration nested in a class use ENGINE_ENUM_NAMES_IN_CLASS inside that class. The table is
/// found by argument-dependent lookup, so the macro works in any namespace.
template <class E>
struct EnumNames {
    static_assert(kHasEnumNames<E>, "declare the enumeration's names with ENGINE_ENUM_NAMES");

    static const EnumTable<E>& Table() { return EngineEnumNames(static_cast<E*>(nullptr)); }

    /// The member's name; empty when the value has no name.
    static std::string_view Name(E value) {
        for (const auto& e : Table().Entries())
            if (e.value == value) return e.name;
        return {};
    }

    /// The member's name, or its number in decimal when it has none.
    static std::string ToString(E value) {
        auto n = Name(value);
        if (!n.empty()) return std::string(n);
        return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(value)));
    }

    /// Whether the value is a named member.
    static bool IsDefined(E value) { return !Name(value).empty(); }

    /// The member whose name equals `text` (exactly, or ignoring ASCII case). Numbers are not accepted.
    static std::optional<E> Parse(std::string_view text, bool ignoreCase = false) {
        for (const auto& e : Table().Entries()) {
            if (ignoreCase ? detail::EqualsIgnoreCaseAscii(e.name, text) : e.name == text) return e.value;
        }
        return std::nullopt;
    }

    /// `Parse`, with `defaultValue` when no member matches.
    static E Parse(std::string_view text, E defaultValue, bool ignoreCase) {
        auto v = Parse(text, ignoreCase);
        return v ? *v : defaultValue;
    }

    /// Every value, in declaration order (aliases included once per entry).
    static std::vector<E> Values() {
        std::vector<E> out;
        for (const auto& e : Table().Entries()) out.push_back(e.value);
        return out;
    }

    /// Every name, in declaration order.
    static std::vector<std::string_view> Names() {
        std::vector<std::string_view> out;
        for (const auto& e : Table().Entries()) out.push_back(e.name);
        return out;
    }
};

}  // namespace engine

/// Declares the name table of enumeration `E` at namespace scope (the namespace of `E`). The entries
/// are `{E::Member, "Name"}` pairs in declaration order.
#define ENGINE_ENUM_NAMES(E, ...)                                               \
    [[maybe_unused]] inline const ::engine::EnumTable<E>& EngineEnumNames(E*) { \
        static const ::engine::EnumTable<E> table{__VA_ARGS__};                 \
        return table;                                                           \
    }

/// Declares the name table of enumeration `E` nested in the class where the macro is written.
#define ENGINE_ENUM_NAMES_IN_CLASS(E, ...)                      \
    friend const ::engine::EnumTable<E>& EngineEnumNames(E*) {  \
        static const ::engine::EnumTable<E> table{__VA_ARGS__}; \
        return table;                                           \
    }

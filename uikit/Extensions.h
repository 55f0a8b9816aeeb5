#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "engine/log/log.h"
#include "engine/math/random.h"

/// List helpers and a few scene-object tests of the game.
///
/// The list helpers take any sized sequence (vectors, arrays, spans) and never change the sequence
/// they are given. "Null" means the element type's empty value: a null pointer, an empty handle.
class Extensions {
public:
    Extensions() = delete;

    /// The last element. An empty sequence throws `std::out_of_range` (callers check first).
    template <std::ranges::sized_range R>
    static decltype(auto) Last(R&& list) {
        const auto count = std::ranges::size(list);
        if (count == 0) throw std::out_of_range("Extensions::Last of an empty sequence");
        return *std::next(std::ranges::begin(list), static_cast<std::ptrdiff_t>(count - 1));
    }

    /// A uniformly drawn element (the engine's integer random range); the element type's default
    /// (null) for an empty sequence.
    template <std::ranges::sized_range R>
    static std::ranges::range_value_t<R> RandomOne(const R& list) {
        const auto count = static_cast<int>(std::ranges::size(list));
        if (count == 0) return {};
        return *std::next(std::ranges::begin(list), engine::Random::Range(0, count));
    }

    /// A shuffled copy: for i from 0 to count - 1 the element at i is swapped with the element at a
    /// random index in [i, count) (the engine's integer random range).
    template <std::ranges::sized_range R>
    static std::vector<std::ranges::range_value_t<R>> Shuffle(const R& list) {
        std::vector<std::ranges::range_value_t<R>> out(std::ranges::begin(list), std::ranges::end(list));
        const int count = static_cast<int>(out.size());
        for (int i = 0; i < count; ++i) {
            const int j = engine::Random::Range(i, count);
            std::swap(out[static_cast<std::size_t>(i)], out[static_cast<std::size_t>(j)]);
        }
        return out;
    }

    /// A new list of the non-null elements in order; writes the plain log line "NULLL" for each null
    /// element met.
    template <class T>
    static std::vector<T> ClearNulls(const std::vector<T>& list) {
        std::vector<T> out;
        for (const T& e : list) {
            if (IsNull(e)) {
                engine::Debug::Log("NULLL");
                continue;
            }
            out.push_back(e);
        }
        return out;
    }

    /// A lazily filtered view of the non-null elements, in order (nothing is logged).
    /// @warning The view refers to `list`, which must outlive it.
    template <std::ranges::viewable_range R>
    requires(!std::is_same_v<std::remove_cvref_t<R>,
                             std::vector<std::ranges::range_value_t<R>>>) static auto ClearNulls(R&& list) {
        return std::views::all(std::forward<R>(list)) | std::views::filter([](const auto& e) { return !IsNull(e); });
    }

    /// The elements of `list` that `except` does not contain, in order.
    template <class T>
    static std::vector<T> Except(const std::vector<T>& list, const std::vector<T>& except) {
        std::vector<T> out;
        for (const T& e : list) {
            if (std::find(except.begin(), except.end(), e) == except.end()) out.push_back(e);
        }
        return out;
    }

    /// The elements of `list` not equal to `except`, in order.
    template <class T>
    static std::vector<T> Except(const std::vector<T>& list, const std::type_identity_t<T>& except) {
        std::vector<T> out;
        for (const T& e : list) {
            if (!(e == except)) out.push_back(e);
        }
        return out;
    }

    /// The integer in parentheses at the end of an object name: the text after the first "(" (the
    /// whole name without one), every ")" removed, read as a decimal integer; 0 when it does not
    /// read. "Item (12)" gives 12, "7" gives 7, "Item" and "Item (a)" give 0.
    static int GetNumberFromName(std::string_view name);

    /// A random float in [min, max] (the engine's float random range); `cur` is not used.
    static float DoRandomValue(const engine::Component* cur, float min, float max);

    /// True when the transform's world position lies strictly inside the main camera's viewport
    /// (0 < x < 1, 0 < y < 1) and in front of it (depth > 0). False without a transform or a main
    /// camera.
    static bool IsVisible(const engine::Transform* trans);

private:
    template <class T>
    static bool IsNull(const T& e) {
        if constexpr (std::is_constructible_v<bool, const T&>) {
            return !static_cast<bool>(e);
        } else {
            return e == nullptr;
        }
    }
};

#pragma once

#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <ranges>
#include <vector>

#include "framework/core/Utils.h"

namespace Nuvik::Utility {

/// A growable list that hands its items out in a shuffled cycle.
///
/// `Get` shuffles when the count differs from the count at the last shuffle by more than 1 (always
/// after creation and `ForceShuffle`), then hands the items out cyclically, starting with the second
/// item of the shuffled order.
template <class T>
class RandomList : public std::vector<T> {
public:
    /// The item count at the last shuffle; -3 at creation and after ForceShuffle.
    int last_shuffled = -3;

    RandomList() = default;
    explicit RandomList(std::size_t capacity) { this->reserve(capacity); }
    RandomList(std::initializer_list<T> items) : std::vector<T>(items) {}
    template <class Collection>
    requires std::ranges::range<Collection>
    explicit RandomList(const Collection& items) : std::vector<T>(std::begin(items), std::end(items)) {}

    /// The position handed out last.
    int index() const { return index_; }

    /// The next item (see the class comment); the default of T for an empty list.
    T Get() {
        const int count = static_cast<int>(this->size());
        if (count == 0) return T{};
        if (std::abs(count - last_shuffled) > 1) {
            Utils::ShuffleThis(static_cast<std::vector<T>&>(*this));
            last_shuffled = count;
            index_ = 0;
        }
        index_ = (index_ + 1) % count;
        return (*this)[static_cast<std::size_t>(index_)];
    }

    /// Makes the next Get reshuffle.
    void ForceShuffle() { last_shuffled = -3; }

private:
    int index_ = 0;
};

}  // namespace Nuvik::Utility

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <utility>
#include <vector>

namespace engine {

/// The slot table behind every weak handle of the engine (objects, routines, device textures): a
/// value per slot, addressed by {index, generation}. A freed slot is reused for the next value with a
/// new generation, so a handle to the value that left it never matches again; a slot whose generation
/// would wrap is retired instead of reused. Generation 0 is never valid (it stands for "no handle").
///
/// Values stay at their addresses while the table grows (a deque), so a reference to one survives
/// adding others. Header-only and standard-library-only: every engine concern may use it.
template <class T>
class SlotTable {
public:
    /// Where a value lives.
    struct Key {
        std::uint32_t index = 0;
        std::uint32_t generation = 0;
    };

    /// Puts `value` in a free slot (or a new one) under the slot's next generation.
    Key Add(T value) {
        const std::uint32_t index = TakeSlot();
        Slot& s = slots_[index];
        s.used = true;
        s.value = std::move(value);
        return {index, s.generation};
    }

    /// The same, under a generation the caller chooses (not 0), for handles that must stay distinct
    /// across tables (a world's objects never match another world's handles).
    Key Add(T value, std::uint32_t generation) {
        const std::uint32_t index = TakeSlot();
        Slot& s = slots_[index];
        s.used = true;
        s.generation = generation;
        s.value = std::move(value);
        return {index, s.generation};
    }

    /// The value under the key, or null for a free, reused or unknown slot.
    T* Find(std::uint32_t index, std::uint32_t generation) {
        return Contains(index, generation) ? &slots_[index].value : nullptr;
    }
    const T* Find(std::uint32_t index, std::uint32_t generation) const {
        return Contains(index, generation) ? &slots_[index].value : nullptr;
    }
    T* Find(Key key) { return Find(key.index, key.generation); }
    const T* Find(Key key) const { return Find(key.index, key.generation); }

    bool Contains(std::uint32_t index, std::uint32_t generation) const {
        return generation != 0 && index < slots_.size() && slots_[index].used && slots_[index].generation == generation;
    }

    /// The value in a used slot (no check beyond the bounds).
    T& At(std::uint32_t index) { return slots_[index].value; }
    const T& At(std::uint32_t index) const { return slots_[index].value; }
    bool IsUsed(std::uint32_t index) const { return index < slots_.size() && slots_[index].used; }
    /// The generation of the slot's current (or, when free, next) value.
    std::uint32_t GenerationOf(std::uint32_t index) const { return slots_[index].generation; }

    /// Frees a used slot and returns its value; the slot's generation moves on (or the slot retires
    /// when it would wrap).
    T Remove(std::uint32_t index) {
        Slot& s = slots_[index];
        T out = std::move(s.value);
        s.value = T{};
        s.used = false;
        --live_;
        if (s.generation != std::numeric_limits<std::uint32_t>::max()) {
            ++s.generation;
            free_.push_back(index);
        }
        return out;
    }

    /// Calls `f(index, value)` for every used slot, in index order.
    template <class F>
    void ForEachUsed(F&& f) {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].used) f(static_cast<std::uint32_t>(i), slots_[i].value);
        }
    }
    template <class F>
    void ForEachUsed(F&& f) const {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].used) f(static_cast<std::uint32_t>(i), slots_[i].value);
        }
    }

    /// Slots ever made (used, free and retired).
    std::size_t SlotCount() const { return slots_.size(); }
    /// Values in the table.
    std::size_t LiveCount() const { return live_; }

    /// Drops every value and slot; generations start again (only for a table whose handles are gone).
    void Clear() {
        slots_.clear();
        free_.clear();
        live_ = 0;
    }

private:
    struct Slot {
        std::uint32_t generation = 1;
        bool used = false;
        T value{};
    };

    std::uint32_t TakeSlot() {
        ++live_;
        if (!free_.empty()) {
            const std::uint32_t index = free_.back();
            free_.pop_back();
            return index;
        }
        slots_.emplace_back();
        return static_cast<std::uint32_t>(slots_.size() - 1);
    }

    std::deque<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
};

}  // namespace engine

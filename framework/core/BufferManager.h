#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>

namespace Nuvik {

/// A process-wide table of values (any objects) by key. The table is made by the first `SetVar` and
/// dropped when its last entry is removed. Main thread only.
class BufferManager {
public:
    /// Stores or replaces the value of a key.
    static void SetVar(const std::string& key, std::any value);

    /// The stored value when there is one and it is a T, else `defVar`.
    template <class T>
    static T GetVar(const std::string& key, T defVar) {
        if (!table_) return defVar;
        auto it = table_->find(key);
        if (it == table_->end()) return defVar;
        if (const T* value = std::any_cast<T>(&it->second)) return *value;
        return defVar;
    }
    /// `GetVar<T>(key, T{})`.
    template <class T>
    static T GetVar(const std::string& key) {
        return GetVar<T>(key, T{});
    }

    /// Removes the key's entry, and the table when it becomes empty.
    static void RemoveVar(const std::string& key);

    /// Whether the table exists (it has at least one entry).
    static bool HasTable() { return table_ != nullptr; }

private:
    static inline std::unique_ptr<std::map<std::string, std::any>> table_;
};

}  // namespace Nuvik

#pragma once

#include <string>

namespace Nuvik {

/// Editor-only preferences. The app never runs inside an editor, so every query answers its default.
class GetEditorPrefs {
public:
    /// Returns `defValue`.
    static bool Bool(const std::string& key, bool defValue) {
        (void)key;
        return defValue;
    }
    /// Returns `defValue`.
    static int Int(const std::string& key, int defValue) {
        (void)key;
        return defValue;
    }
};

}  // namespace Nuvik

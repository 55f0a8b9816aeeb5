#pragma once

#include <functional>
#include <string>

#include "engine/audio/audio.h"

namespace Nuvik::Audio {

/// Where play requests by name find their clips: the localization's sound lookup in the current
/// language (`LocalizationManager::GetSound`), installed for every world; tests may install another.
/// With an empty one, names find nothing (logged once per name).
class ClipLookup {
public:
    using Resolver = std::function<engine::AudioClipPtr(const std::string& name)>;
    /// The clip of that name, or null.
    static engine::AudioClipPtr GetSound(const std::string& name);
    /// Installs the lookup (an empty function removes it). Every world starts with the localization's.
    static void SetResolver(Resolver resolver);

private:
    static inline Resolver resolver_;
    static const bool worldHook_;
};

}  // namespace Nuvik::Audio

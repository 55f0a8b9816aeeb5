#pragma once

#include "engine/core/fwd.h"

namespace Nuvik::Localization {

/// The game's start-up of the localization.
class InitLocalization {
public:
    InitLocalization() = delete;

    /// The start-up hook (after the first scene): checks the start-up switch, creates the resource
    /// storage (which loads the language-independent clips) and makes the detected language ready
    /// (`LocalizationManager::Initialize(storage, None)`).
    static void Init();
    /// Adds the start-up hook "Nuvik.Localization.InitLocalization.Init" (after the first scene).
    static void Register(engine::TypeRegistry& registry);
};

}  // namespace Nuvik::Localization

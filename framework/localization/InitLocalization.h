#pragma once

namespace Nuvik::Localization {

/// The game's start-up of the localization.
class InitLocalization {
public:
    InitLocalization() = delete;

    /// The start-up hook (after the first scene): checks the start-up switch, creates the resource
    /// storage (which loads the language-independent clips) and makes the detected language ready
    /// (`LocalizationManager::Initialize(storage, None)`).
    static void Init();
};

/// Wires the localization into the app; call once at start-up, before the engine world boots
/// (idempotent): the start-up hook "Nuvik.Localization.InitLocalization.Init" and the text components.
void RegisterLocalization();

}  // namespace Nuvik::Localization

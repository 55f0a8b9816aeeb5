#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/textures/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

#include "framework/settings/Languages.h"
#include "framework/ui/Linker.h"
#include "framework/ui/ToggleButton.h"

namespace engine {
class TypeRegistry;
}

namespace Nuvik::Localization {

/// A language toggle of the language panel: turned on by the player, it switches the app's language.
/// A toggle for a language the settings do not offer hides itself.
class LangToggle : public ToggleButton {
public:
    /// Describes the type to the type registry as "Nuvik.Localization.LangToggle".
    static void Register(engine::TypeRegistry& registry);

    Languages::Language lang = Languages::Language::English;
    /// False until the toggle has shown the current language (so that does not switch it).
    bool initialized = false;

protected:
    void Awake() override;
    void Start() override;
    void OnValueChanged(bool param) override;
};

/// The language button: shows the current language's flag and caption. Hides the whole language
/// setting (`parentSettings`) when the settings offer one language or none.
class LangButton : public engine::Behaviour {
public:
    /// Describes the type to the type registry as "Nuvik.Localization.LangButton".
    static void Register(engine::TypeRegistry& registry);

    /// Flag sprites, each named after its language.
    std::vector<std::shared_ptr<engine::Sprite>> lang_array;
    /// Language to index into `lang_array`.
    std::map<Languages::Language, int> lang_icons;
    engine::Image* img = nullptr;
    /// The object holding the whole language setting (optional).
    engine::Ref<engine::GameObject> parentSettings;
    /// The parent of the language toggles (authoring).
    engine::Ref<engine::GameObject> toggles_parrent;
    /// The resource path of one language toggle's template (authoring).
    std::string toggle_prefab;
    /// The caption (optional).
    engine::Ref<engine::Text> language_text;

    /// Shows `lang`'s flag (when there is one) and caption (when `language_text` is set).
    void SetSprite(Languages::Language lang);
    /// `lang`'s flag; none: the error "No language icon for <name>", and null.
    std::shared_ptr<engine::Sprite> GetLangSprite(Languages::Language lang) const;
    /// The language's caption ("Язык: Русский", "Language: English", ...).
    static std::string GetLangText(Languages::Language lang);
    engine::Image* GetButtonImage() const { return img; }
    /// Authoring: replaces the children of `toggles_parrent` by one toggle per flag.
    void SpawnToggles();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ParseIcons();
    Languages::LanguageHandler Handler();
};

/// The sliding language panel: opens and closes by sliding along `slide_direction` (turning
/// `Rotator` by 180 degrees), scrolling to the current language's toggle when it opens.
class SlidingPanel : public engine::Behaviour {
public:
    /// Describes the type to the type registry as "Nuvik.Localization.SlidingPanel" (and its older name).
    static void Register(engine::TypeRegistry& registry);

    bool default_hidden = true;
    bool sliderShown = false;
    bool isMoving = false;
    engine::Ref<engine::RectTransform> Slider;
    engine::Ref<engine::RectTransform> Rotator;
    /// The scroll view of the toggles; the first one below the panel when not set.
    engine::Ref<engine::ScrollRect> scroller;
    /// y = 1 slides the panel up, y = -1 down.
    engine::Vector2 slide_direction{0, 1};
    /// Seconds a slide takes.
    float sliderDeuration = 0.5f;
    /// The active language toggles of the scroll view's content.
    std::vector<LangToggle*> children;

    /// Opens or closes the panel; during a move it reverses from where the panel stands.
    void ShowMenu();
    /// Puts the panel into its start state.
    virtual void Init();

    /// The local position of the shown panel.
    engine::Vector3 ShownPosition() const;

protected:
    void Start() override;
};

}  // namespace Nuvik::Localization

namespace Nuvik::Linker {
class [[deprecated("Deprecated")]] SlidingPanel : public Nuvik::Localization::SlidingPanel {
public:
    LinkerWarning lm;
};
}  // namespace Nuvik::Linker

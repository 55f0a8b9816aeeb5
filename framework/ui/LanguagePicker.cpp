/*
 * Shows the app's language and lets the player change it. A LangToggle turned on by the player
 * sets the language through Languages, LangButton redraws its flag and caption when
 * LocalizationManager raises OnLanguageLoaded, and SlidingPanel slides the list of toggles in and
 * out. The table from language to flag index, built from the sprite names, serves both the button
 * and the spawning of toggles. Toggles of languages that are not offered deactivate themselves in
 * Awake, and SlidingPanel collects only active toggles in its Start.
 */
#include "framework/ui/LanguagePicker.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/data/enum_names.h"
#include "engine/log/log.h"
#include "engine/scenes/template.h"
#include "engine/textures/texture_assets.h"
#include "engine/ui/selectable.h"

#include "framework/core/NextFrameCall.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/NuvikSettings.h"
#include "framework/ui/DoSmoothInstruction.h"

namespace Nuvik::Localization {

using Language = Languages::Language;

// ---- LangToggle -----------------------------------------------------------------------------------

void LangToggle::Awake() {
    // Returns before the base Awake, so a toggle that is not offered is deactivated without the
    // base set-up.
    if (!Languages::IsAvailable(lang)) {
        gameObject().SetActive(false);
        return;
    }
    ToggleButton::Awake();
}

void LangToggle::Start() {
    // This has to come before the flag is set: if turning the toggle on reaches OnValueChanged,
    // the call is ignored there and the current language is not set a second time.
    if (lang == LocalizationManager::GetLanguage()) SetToggle(true);
    initialized = true;
}

void LangToggle::OnValueChanged(bool param) {
    // Being turned off is ignored. When a choice turns one toggle on and another off, only the one
    // turned on sets the language.
    if (initialized && param) Languages::SetLanguage(lang);
}

// ---- LangButton -----------------------------------------------------------------------------------

std::string LangButton::GetLangText(Language lang) {
    static const std::unordered_map<Language, std::string> captions{
        {Language::Belarusian, "Мова: Беларуская"},
        {Language::Catalan, "Idioma: català"},
        {Language::Chinese, "语言中文"},
        {Language::Czech, "Jazyk: čeština"},
        {Language::Danish, "Sprog: dansk"},
        {Language::Dutch, "Taal: Nederlands"},
        {Language::Finnish, "Suomalainen"},
        {Language::French, "Langue: Française"},
        {Language::German, "Sprache: Deutsche"},
        {Language::Greek, "ελληνική γλώσσα"},
        {Language::Indonesian, "Bahasa: Indonesia"},
        {Language::Italian, "lingua italiana"},
        {Language::Korean, "언어 한국어"},
        {Language::Norwegian, "Norsk språk"},
        {Language::Polish, "Język: Polski"},
        {Language::Portuguese, "Idioma: Portugues"},
        {Language::Romanian, "limba română"},
        {Language::Russian, "Язык: Русский"},
        {Language::Spanish, "Lengua: Española"},
        {Language::Turkish, "Dil Türkçe"},
        {Language::Ukrainian, "Мова: Українська"},
        {Language::Vietnamese, "Tiếng việt"},
        {Language::Hindi, "भाषा हिंदी"},
        {Language::Japanese, "日本語"},
    };
    auto it = captions.find(lang);
    if (it != captions.end()) return it->second;
    // Languages without an entry fall back to their enum name; English, for example, has no entry
    // above and gives "Language: English".
    return "Language: " + engine::EnumNames<Language>::ToString(lang);
}

void LangButton::Awake() {
    if (Languages::available_languages().size() <= 1) {
        if (auto* parent = parentSettings.get()) parent->SetActive(false);
    }
    // The image and the flag table have to be ready before OnEnable, which draws the button at
    // once.
    img = GetComponent<engine::Image>();
    ParseIcons();
}

void LangButton::ParseIcons() {
    lang_icons.clear();
    for (std::size_t i = 0; i < lang_array.size(); ++i) {
        const auto& sprite = lang_array[i];
        if (!sprite) continue;
        if (auto lang = engine::EnumNames<Language>::Parse(sprite->name, true)) {
            // Stores the position in lang_array, counting skipped entries: French, null, German
            // gives French 0 and German 2. If two sprites name the same language, the later one
            // wins.
            lang_icons[*lang] = static_cast<int>(i);
        } else {
            engine::Debug::Log("LangButton: Key are not language " + sprite->name);
        }
    }
}

Languages::LanguageHandler LangButton::Handler() {
    // Both the subscription and its removal build their handler here, so the two are made from the
    // same function and the same target and can be matched.
    return Languages::LanguageHandler(this, [this](Language lang) { SetSprite(lang); });
}

void LangButton::OnEnable() {
    // Draws the current language first, because a change made while the button was disabled did
    // not reach it.
    SetSprite(LocalizationManager::GetLanguage());
    LocalizationManager::OnLanguageLoaded += Handler();
}

void LangButton::OnDisable() { LocalizationManager::OnLanguageLoaded -= Handler(); }

std::shared_ptr<engine::Sprite> LangButton::GetLangSprite(Language lang) const {
    auto it = lang_icons.find(lang);
    // The index is checked again because lang_array is public and may have changed since the table
    // was built.
    if (it != lang_icons.end() && it->second >= 0 && static_cast<std::size_t>(it->second) < lang_array.size()) {
        return lang_array[static_cast<std::size_t>(it->second)];
    }
    engine::Debug::LogError("No language icon for " + engine::EnumNames<Language>::ToString(lang));
    return nullptr;
}

void LangButton::SetSprite(Language lang) {
    // Without a flag the previous image stays, while the caption below still changes.
    if (auto sprite = GetLangSprite(lang); sprite && img != nullptr) img->SetSprite(sprite);
    if (auto* text = language_text.get()) text->SetText(GetLangText(lang));
}

void LangButton::SpawnToggles() {
    auto* parent = toggles_parrent.get();
    if (parent == nullptr || toggle_prefab.empty()) return;
    // Loaded before the old toggles are destroyed, so a missing template leaves the existing ones
    // in place.
    auto prefab = engine::Template::Load(toggle_prefab);
    if (!prefab) {
        engine::Debug::LogError("LangButton: no toggle template \"" + toggle_prefab + "\"");
        return;
    }
    // The table is still empty when Awake has not run, so it is built here on demand.
    if (lang_icons.empty()) ParseIcons();
    auto& parentTransform = parent->transform();
    // Walks from the last child to the first, because an immediate destroy shortens the list: with
    // three children it removes 2, 1, 0 and no index shifts under the loop.
    for (int i = parentTransform.childCount() - 1; i >= 0; --i) {
        engine::Object::DestroyImmediate(&parentTransform.GetChild(i)->gameObject());
    }
    auto* group = parent->GetComponent<engine::ToggleGroup>();
    // The map is sorted by key, so the toggles are created in the order of the Language values,
    // not in the order of lang_array.
    for (const auto& [lang, index] : lang_icons) {
        engine::GameObject* item = engine::Object::Instantiate(*prefab, &parentTransform);
        if (item == nullptr) continue;
        item->SetName(engine::EnumNames<Language>::ToString(lang));
        item->transform().SetLocalScale({1, 1, 1});
        auto* toggle = item->GetComponent<engine::Toggle>();
        if (toggle != nullptr) {
            if (auto* image = dynamic_cast<engine::Image*>(toggle->targetGraphic())) {
                image->SetSprite(lang_array[static_cast<std::size_t>(index)]);
            }
            if (group != nullptr) toggle->SetGroup(group);
        }
        if (auto* langToggle = item->GetComponent<LangToggle>()) langToggle->lang = lang;
    }
}

// ---- SlidingPanel ---------------------------------------------------------------------------------

void SlidingPanel::Start() { Init(); }

void SlidingPanel::Init() {
    children.clear();
    // A scroll view assigned in the scene is kept; the search, which includes inactive objects,
    // runs only when none is set.
    if (!scroller) scroller = engine::Ref<engine::ScrollRect>(GetComponentInChildren<engine::ScrollRect>(true));
    if (auto* scroll = scroller.get(); scroll != nullptr && scroll->content() != nullptr) {
        // Inactive toggles are left out, so the scroll position in ShowMenu is computed only over
        // toggles that are active at this moment.
        children = scroll->content()->GetComponentsInChildren<LangToggle>(false);
    } else {
        engine::Debug::Log("Scroller is null, not language panel");
    }
    if (auto* rotator = Rotator.get()) rotator->SetLocalRotation(engine::Quaternion::identity());
    isMoving = false;
    sliderShown = !default_hidden;
    if (default_hidden) {
        // The local origin is the closed position that ShowMenu slides back to. A panel that
        // starts shown keeps the position it has in the scene.
        if (auto* slider = Slider.get()) slider->SetLocalPosition({0, 0, 0});
    }
}

engine::Vector3 SlidingPanel::ShownPosition() const {
    const auto* slider = Slider.get();
    if (slider == nullptr) return {};
    const engine::Rect r = slider->rect();
    // The offset is the slider's own size times the direction: a 300 by 400 slider gives (0, 400,
    // 0) for direction (0, 1) and (0, -400, 0) for (0, -1).
    return {r.width * slide_direction.x, r.height * slide_direction.y, 0};
}

void SlidingPanel::ShowMenu() {
    // Stopped instructions do not run their completion callbacks. The new ones below start from
    // the current angle and position, so the panel turns back without a jump.
    if (isMoving) StopAllCoroutines();
    sliderShown = !sliderShown;
    auto* scroll = scroller.get();
    if (sliderShown && scroll != nullptr && !children.empty()) {
        const Language current = LocalizationManager::GetLanguage();
        auto it = std::find_if(children.begin(), children.end(),
                               [current](LangToggle* t) { return t != nullptr && t->lang == current; });
        if (it != children.end()) {
            const int index = static_cast<int>(it - children.begin());
            const int count = static_cast<int>(children.size());
            // Maps the toggle's index to the range 0 to 1: index 1 of 5 gives 0.25, used as 0.75
            // in a vertical view, which counts from the other end. A single toggle takes 1 and
            // avoids a division by zero.
            const float p = count < 2 ? 1.0f : static_cast<float>(index) / static_cast<float>(count - 1);
            engine::Ref<engine::ScrollRect> target(scroll);
            // Runs in a later frame, when the scroll view may already be gone, so it holds a Ref
            // and checks it instead of keeping the raw pointer.
            NextFrameCall::Add(engine::Action([target, p] {
                if (auto* s = target.get()) {
                    if (s->vertical()) {
                        s->SetVerticalNormalizedPosition(1.0f - p);
                    } else {
                        s->SetHorizontalNormalizedPosition(p);
                    }
                }
            }));
        }
    }
    // Set before the routines start: with a duration of 0 an instruction completes in its first
    // step, which runs at the start, and setting the flag afterwards would leave it true.
    isMoving = true;
    if (auto* rotator = Rotator.get()) {
        engine::Ref<engine::RectTransform> ref(rotator);
        // The duration covers the remaining angle, so a reversal at 90 degrees takes the full time
        // for those 90. The instruction runs on game time, so the turn stands still while the time
        // scale is 0.
        auto turn = std::make_shared<DoSmoothInstruction>(rotator->localEulerAngles().z, sliderShown ? 180.0f : 0.0f,
                                                          sliderDeuration, [ref](float z) {
                                                              if (auto* r = ref.get()) {
                                                                  const engine::Vector3 e = r->localEulerAngles();
                                                                  // Reads the angles anew at each step, so that only z
                                                                  // changes and x and y keep their present values.
                                                                  r->SetLocalEulerAngles({e.x, e.y, z});
                                                              }
                                                          });
        turn->OnComplete([this] { isMoving = false; });
        (void)StartCoroutine(turn);
    }
    if (auto* slider = Slider.get()) {
        engine::Ref<engine::RectTransform> ref(slider);
        const engine::Vector3 target = sliderShown ? ShownPosition() : engine::Vector3{0, 0, 0};
        auto move = std::make_shared<DoSmoothInstruction>(slider->localPosition(), target, sliderDeuration,
                                                          [ref](engine::Vector3 v) {
                                                              if (auto* r = ref.get()) r->SetLocalPosition(v);
                                                          });
        // Turn and slide share one duration and each clears the flag, so a panel with only a
        // Slider or only a Rotator also finishes its move.
        move->OnComplete([this] { isMoving = false; });
        (void)StartCoroutine(move);
    }
}

// ---- registration ---------------------------------------------------------------------------------

namespace {
// One template registers the class under both of its names, so the two field lists cannot drift
// apart.
template <class T>
void RegisterSlidingPanel(engine::TypeRegistry& registry, const char* name) {
    registry.Register<T>(name)
        .Field("default_hidden", &T::default_hidden)
        .Field("Slider", &T::Slider)
        .Field("Rotator", &T::Rotator)
        .Field("scroller", &T::scroller)
        .Field("slide_direction", &T::slide_direction)
        .Field("sliderDeuration", &T::sliderDeuration)
        .Method("ShowMenu", &T::ShowMenu);
}
}  // namespace

void LangToggle::Register(engine::TypeRegistry& registry) {
    registry.Register<LangToggle>("Nuvik.Localization.LangToggle")
        .Field("center_pivot", &LangToggle::center_pivot)
        .EnumField("lang", &LangToggle::lang);
}

void LangButton::Register(engine::TypeRegistry& registry) {
    // The image pointer and the flag table are not registered, because Awake fills them from the
    // component and lang_array.
    registry.Register<LangButton>("Nuvik.Localization.LangButton")
        .Field("lang_array", &LangButton::lang_array)
        .Field("parentSettings", &LangButton::parentSettings)
        .Field("toggles_parrent", &LangButton::toggles_parrent)
        .Field("toggle_prefab", &LangButton::toggle_prefab)
        .Field("language_text", &LangButton::language_text)
        .Method("SpawnToggles", &LangButton::SpawnToggles);
}

// The older name stays loadable from scene data.
void SlidingPanel::Register(engine::TypeRegistry& registry) {
    RegisterSlidingPanel<SlidingPanel>(registry, "Nuvik.Localization.SlidingPanel");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    RegisterSlidingPanel<Linker::SlidingPanel>(registry, "Nuvik.Linker.SlidingPanel");
#pragma GCC diagnostic pop
}

}  // namespace Nuvik::Localization

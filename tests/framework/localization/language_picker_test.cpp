/*
 * Drives the language button, the language toggles and the sliding panel around them through small
 * object trees built in code. Objects are built inactive and activated once their fields are set,
 * because activation runs the creation calls that read those fields. Choosing a language goes from
 * the toggle to the language manager, which stores it and informs the button, while labels follow
 * after the new text has loaded. The panel tests step time to see the slide at its start, midway
 * and at its end.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/textures/texture2d.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

#include "../../support/ui_rect.h"
#include "framework/localization/LanguageTextKey.h"
#include "framework/ui/LanguagePicker.h"
#include "localization_fixture.h"

namespace zp_tests {
namespace {

using Nuvik::LocalizationManager;
using Nuvik::Localization::InitLocalization;
using Nuvik::Localization::LangButton;
using Nuvik::Localization::LangToggle;
using Nuvik::Localization::SlidingPanel;

// The button matches flags to languages by sprite name, so the name matters here and the blank 4
// by 4 texture does not.
std::shared_ptr<engine::Sprite> Flag(const std::string& name) {
    auto sprite =
        engine::Sprite::Create(std::make_shared<engine::Texture2D>(4, 4), engine::Rect{0, 0, 4, 4}, {0.5f, 0.5f});
    sprite->name = name;
    return sprite;
}

// Builds the button and toggles on demand, so that a test can change the settings or load a
// language before their creation calls run.
class LanguagePickerTest : public LocalizationTest {
protected:
    /// A language button with flags for English and Russian (and the flag names given), a caption and
    /// a parent setting object. Fields are set before its creation calls, as scene data does.
    LangButton* MakeButton(const std::vector<std::string>& extraFlags = {}) {
        setting = engine::GameObject::CreateUI("LanguageSetting");
        auto* go = engine::GameObject::CreateUI("LangButton");
        go->transform().SetParent(&setting->transform(), false);
        // On an active object AddComponent would run the creation calls at once, while lang_array
        // is still empty.
        go->SetActive(false);
        go->AddComponent<engine::Image>();
        auto* captionGo = engine::GameObject::CreateUI("Caption");
        caption = captionGo->AddComponent<engine::Text>();
        auto* button = go->AddComponent<LangButton>();
        english = Flag("English");
        russian = Flag("russian");
        // The null entry keeps its place: Russian stays at index 2, the value lang_icons must hold
        // for it.
        button->lang_array = {english, nullptr, russian};
        for (const auto& name : extraFlags) button->lang_array.push_back(Flag(name));
        button->parentSettings = setting;
        button->language_text = caption;
        // The creation calls run here: they match the flags, set image and caption, and decide
        // whether the setting is shown.
        go->SetActive(true);
        return button;
    }

    /// A toggle for `lang` under `parent` (inactive parents delay its creation calls).
    LangToggle* MakeToggle(Lang lang, engine::Transform& parent, int index) {
        auto* go = MakeUiRect(engine::EnumNames<Lang>::ToString(lang), parent, {0, -100.0f * index, 100, 100});
        // Keeps the creation calls back until lang is set below, even under an active parent.
        go->SetActive(false);
        go->AddComponent<engine::Toggle>();
        auto* t = go->AddComponent<LangToggle>();
        t->lang = lang;
        // Under an inactive parent this only marks the object; its creation calls wait until the
        // parent is activated.
        go->SetActive(true);
        return t;
    }

    engine::GameObject* setting = nullptr;
    engine::Text* caption = nullptr;
    std::shared_ptr<engine::Sprite> english;
    std::shared_ptr<engine::Sprite> russian;
};

TEST_F(LanguagePickerTest, TheButtonShowsTheCurrentFlagAndCaptionAndFollowsLanguageChanges) {
    // Loaded before the button exists, so its first flag and caption come from its creation calls
    // and not from a language change.
    InitLocalization::Init();
    ASSERT_TRUE(StepUntil([] { return TextIn(Lang::English); }));
    LangButton* button = MakeButton({"Deutsch"});
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "LangButton: Key are not language Deutsch"));
    EXPECT_EQ(button->lang_icons.size(), 2u) << "names compare ignoring case; the null entry is skipped";
    EXPECT_EQ(button->lang_icons.at(Lang::Russian), 2);
    EXPECT_TRUE(setting->activeSelf()) << "two languages keep the setting visible";
    EXPECT_EQ(button->GetButtonImage()->sprite(), english);
    EXPECT_EQ(caption->text(), "Language: English");

    // No frame is stepped before the checks: the button is informed within the call.
    Languages::SetLanguage(Lang::Russian);
    EXPECT_EQ(button->GetButtonImage()->sprite(), russian);
    EXPECT_EQ(caption->text(), "Язык: Русский");

    // German has no flag (its sprite is named "Deutsch"): the flag stays, the caption changes.
    button->SetSprite(Lang::German);
    EXPECT_EQ(ErrorLogs("No language icon for German"), 1);
    EXPECT_EQ(button->GetButtonImage()->sprite(), russian);
    EXPECT_EQ(caption->text(), "Sprache: Deutsche");

    // A disabled button no longer follows.
    button->gameObject().SetActive(false);
    // The language does change to English here, so a button still listening would show "Language:
    // English".
    Languages::SetLanguage(Lang::English);
    EXPECT_EQ(caption->text(), "Sprache: Deutsche");
}

TEST_F(LanguagePickerTest, CaptionsFollowTheTableAndOtherLanguagesAreNamed) {
    // The first six captions are fixed and do not share one pattern: Chinese has no colon and
    // Japanese only the name. Swedish and None have no entry of their own and get "Language: "
    // followed by the enum name.
    const std::pair<Lang, const char*> cases[] = {
        {Lang::Belarusian, "Мова: Беларуская"},
        {Lang::Chinese, "语言中文"},
        {Lang::Hindi, "भाषा हिंदी"},
        {Lang::Japanese, "日本語"},
        {Lang::Portuguese, "Idioma: Portugues"},
        {Lang::English, "Language: English"},
        {Lang::Swedish, "Language: Swedish"},
        {Lang::None, "Language: None"},
    };
    for (auto [lang, text] : cases) EXPECT_EQ(LangButton::GetLangText(lang), text);
}

TEST_F(LanguagePickerTest, WithASingleLanguageTheWholeSettingIsHidden) {
    // Set before MakeButton, because the number of offered languages is judged in the button's
    // creation calls.
    settings->available_languages = {Lang::English};
    MakeButton();
    EXPECT_FALSE(setting->activeSelf());
}

TEST_F(LanguagePickerTest, TurningAToggleOnChoosesStoresAndRelabelsAndUnofferedLanguagesHide) {
    InitLocalization::Init();
    ASSERT_TRUE(StepUntil([] { return TextIn(Lang::English); }));
    auto* label = engine::GameObject::CreateUI("Label");
    // Inactive until text_key is set, since the label looks its text up when it is activated.
    label->SetActive(false);
    auto* text = label->AddComponent<engine::Text>();
    label->AddComponent<Nuvik::Localization::LanguageTextKey>()->text_key = "play_btn";
    label->SetActive(true);
    ASSERT_EQ(text->text(), "Play");

    auto* list = engine::GameObject::CreateUI("List");
    LangToggle* en = MakeToggle(Lang::English, list->transform(), 0);
    LangToggle* ru = MakeToggle(Lang::Russian, list->transform(), 1);
    LangToggle* de = MakeToggle(Lang::German, list->transform(), 2);
    // The toggles are examined after one frame, when they have compared their language with the
    // offered and the current one.
    tw().StepFrames(1);
    EXPECT_FALSE(de->gameObject().activeSelf()) << "German is not offered by the settings";
    EXPECT_TRUE(en->initialized);
    EXPECT_TRUE(en->toggle->isOn()) << "the current language's toggle starts on";
    EXPECT_FALSE(ru->toggle->isOn());
    // Passes when nothing is saved or when the saved value is 10, the number of English; another
    // number would mean that showing the toggles had switched the language.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("CurrentLanguage") &&
                 engine::PlayerPrefs::GetInt("CurrentLanguage", 0) != 10)
        << "showing the current language switches nothing";

    // The language and the saved number, 30 for Russian, change within the call; the text table
    // loads over later frames.
    ru->SetToggle(true);
    EXPECT_EQ(LocalizationManager::GetLanguage(), Lang::Russian);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentLanguage", 0), 30);
    ASSERT_TRUE(StepUntil([] { return TextIn(Lang::Russian); }));
    // Gives the label a frame to take its text from the new table.
    tw().StepFrames(1);
    EXPECT_EQ(text->text(), "Играть");

    ru->SetToggle(false);  // turning off switches nothing
    EXPECT_EQ(LocalizationManager::GetLanguage(), Lang::Russian);
}

// Puts five toggles into a scroll list inside a panel that slides, with English as the current
// language.
class SlidingPanelTest : public LanguagePickerTest {
protected:
    void SetUp() override {
        LanguagePickerTest::SetUp();
        // English stands at index 2 of 0 to 4, so its scroll position is 2/4 = 0.5, the same
        // counted from the top or from the bottom.
        settings->available_languages = {Lang::Russian, Lang::French, Lang::English, Lang::Spanish, Lang::Polish};
        InitLocalization::Init();
        ASSERT_TRUE(StepUntil([] { return LocalizationManager::GetLanguage() == Lang::English; }));
        auto* root = engine::GameObject::CreateUI("Panel");
        // Holds back the creation calls of the panel and all toggles below it until the tree is
        // complete.
        root->SetActive(false);
        auto* slider = MakeUiRect("Slider", root->transform(), {0, 0, 200, 300});
        auto* view = MakeUiRect("Scroll", slider->transform(), {0, 0, 200, 300});
        // Five toggles of 100 make 500, while the view is 300 high; the 200 left over are what the
        // list can scroll.
        auto* contentGo = MakeUiRect("Content", view->transform(), {0, -200, 200, 500});
        scroll = view->AddComponent<engine::ScrollRect>();
        scroll->SetContent(contentGo->rectTransform());
        scroll->SetHorizontal(false);
        scroll->SetVertical(true);
        scroll->SetMovementType(engine::ScrollRect::MovementType::Clamped);
        int i = 0;
        for (Lang l : settings->available_languages) MakeToggle(l, contentGo->transform(), i++);
        auto* arrow = MakeUiRect("Arrow", root->transform(), {0, 0, 10, 10});
        panel = root->AddComponent<SlidingPanel>();
        panel->Slider = slider->rectTransform();
        panel->Rotator = arrow->rectTransform();
        // The slide covers the panel's size along this direction: (0, 1) with a height of 300
        // moves it 300 upwards.
        panel->slide_direction = {0, 1};
        root->SetActive(true);
        tw().StepFrames(1);
    }
    engine::Vector3 SliderPos() { return panel->Slider->localPosition(); }
    engine::ScrollRect* scroll = nullptr;
    SlidingPanel* panel = nullptr;
};

TEST_F(SlidingPanelTest, OpeningSlidesAndTurnsOverTheDurationAndScrollsToTheCurrentLanguage) {
    ASSERT_EQ(panel->children.size(), 5u);
    EXPECT_FALSE(panel->sliderShown);
    EXPECT_EQ(SliderPos().y, 0.0f);
    panel->ShowMenu();
    // Set by the call itself, before a frame has moved anything.
    EXPECT_TRUE(panel->isMoving);
    tw().StepFrames(2);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4) << "index 2 of 5 in a vertical list";
    // Longer than the whole slide, so the end position can be checked exactly.
    tw().StepSeconds(0.6);
    EXPECT_TRUE(panel->sliderShown);
    EXPECT_FALSE(panel->isMoving);
    EXPECT_NEAR(SliderPos().y, 300.0f, 1e-3) << "shown: the panel's height along the direction";
    EXPECT_NEAR(panel->Rotator->localEulerAngles().z, 180.0f, 1e-2);
}

TEST_F(SlidingPanelTest, ASecondPressDuringTheMoveSlidesBackFromWhereThePanelStands) {
    panel->ShowMenu();
    tw().StepSeconds(0.25);
    const float midway = SliderPos().y;
    // Both limits lie inside the path from 0 to 300, which makes sure the second press falls into
    // the move.
    ASSERT_GT(midway, 10.0f);
    ASSERT_LT(midway, 290.0f);
    panel->ShowMenu();
    EXPECT_FALSE(panel->sliderShown);
    // One frame is enough to see the direction; had the first move gone on, it would still push
    // the panel up.
    tw().StepFrames(1);
    EXPECT_LT(SliderPos().y, midway) << "the first move was stopped";
    tw().StepSeconds(0.6);
    EXPECT_NEAR(SliderPos().y, 0.0f, 1e-3);
    EXPECT_FALSE(panel->isMoving);
}

}  // namespace
}  // namespace zp_tests

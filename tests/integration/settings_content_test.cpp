// The settings screen's templates of the content pack: the language panel, the audio switches and
// the music player load cleanly, wire their parts and work together on a canvas.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/scenes/template.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/world_test.h"
#include "engine/ui/ui.h"

#include "audio/AudioController.h"
#include "audio/AudioControllerBase.h"
#include "audio/AudioToggle.h"
#include "audio/AudioTypes.h"
#include "audio/SoundMusicController.h"
#include "framework/FrameworkTypes.h"
#include "framework/localization/InitLocalization.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/NuvikSettings.h"
#include "framework/ui/LanguagePicker.h"
#include "tests/support/headless.h"

namespace zp_tests {
namespace {

// Exists for its initialiser, which picks the dummy video driver during static initialisation,
// before a fixture starts a world. The value itself is not read.
[[maybe_unused]] const bool kHeadless = UseDummyVideoDriver();

// Places real templates on one shared canvas. Its TearDown turns each unexpected log entry into a
// failure, so a template that loads with a complaint fails its test even when the test's own
// checks pass.
class SettingsContentTest : public engine::WorldTest {
protected:
    void SetUp() override {
        engine::WorldTest::SetUp();
        Nuvik::RegisterFrameworkTypes();
        Nuvik::RegisterAudioTypes();
        engine::EnableRendering(tw(), 1280, 720);
        auto* canvasGo = engine::GameObject::CreateUI("Canvas");
        canvasGo->AddComponent<engine::Canvas>();
        canvas = &canvasGo->transform();
    }
    // A missing template is recorded as a failure and gives null, so callers assert on the result
    // before using it. An ASSERT cannot stand here because the method returns a value.
    engine::GameObject* Place(const char* path) {
        auto t = engine::Template::Load(path);
        EXPECT_TRUE(t != nullptr) << path;
        return t ? engine::Object::Instantiate(*t, canvas) : nullptr;
    }
    void TearDown() override {
        // The log is read before the base TearDown, while the world that holds it still stands.
        for (const std::string& line : tw().UnexpectedErrors()) ADD_FAILURE() << "unexpected log entry: " << line;
        engine::WorldTest::TearDown();
    }
    engine::Transform* canvas = nullptr;
};

TEST_F(SettingsContentTest, TheLanguagePanelShowsTheCurrentLanguageAndOpensItsList) {
    // Localization starts before the panel is placed, so the panel finds a current language to
    // show.
    Nuvik::Localization::InitLocalization::Init();
    engine::GameObject* panel = Place("Settings/LanguagePanel");
    ASSERT_NE(panel, nullptr);
    StepFrames(2);
    auto* button = panel->GetComponentInChildren<Nuvik::Localization::LangButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->lang_icons.size(), 2u);
    ASSERT_NE(button->GetButtonImage()->sprite(), nullptr);
    EXPECT_EQ(button->GetButtonImage()->sprite(), button->lang_array[0]) << "English is current";
    EXPECT_EQ(button->language_text->text(), "Language: English");
    auto* sliding = panel->GetComponent<Nuvik::Localization::SlidingPanel>();
    ASSERT_EQ(sliding->children.size(), 2u);
    EXPECT_TRUE(sliding->children[0]->toggle->isOn());
    EXPECT_EQ(sliding->children[0]->toggle->group(), sliding->children[1]->toggle->group());
    // Without this check the comparison above would also hold for two toggles that have no group
    // at all.
    ASSERT_NE(sliding->children[0]->toggle->group(), nullptr);

    button->GetComponent<engine::Button>()->onClick.Invoke();
    StepSeconds(0.6);
    EXPECT_TRUE(sliding->sliderShown);
    // One choice runs through the whole chain: the manager's language changes, the shared group
    // switches the first entry off, and the button takes the new text and icon.
    sliding->children[1]->SetToggle(true);
    EXPECT_EQ(Nuvik::LocalizationManager::GetLanguage(), Languages::Language::Russian);
    EXPECT_FALSE(sliding->children[0]->toggle->isOn()) << "one language at a time";
    EXPECT_EQ(button->language_text->text(), "Язык: Русский");
    EXPECT_EQ(button->GetButtonImage()->sprite(), button->lang_array[1]);
}

TEST_F(SettingsContentTest, TheSwitchesAndTheMusicPlayerLoadAndWork) {
    engine::GameObject* switches = Place("Settings/AudioSwitches");
    engine::GameObject* music = Place("Settings/MusicPlayer");
    ASSERT_NE(switches, nullptr);
    ASSERT_NE(music, nullptr);
    StepFrames(2);
    // The Music and Vibro switches are in the template but turned off by the time of this check,
    // so they are found by name and tested for being inactive.
    EXPECT_FALSE(switches->transform().Find("Music")->gameObject().activeSelf());
    EXPECT_FALSE(switches->transform().Find("Vibro")->gameObject().activeSelf()) << "not Android";
    auto* sounds = switches->transform().Find("Sounds")->gameObject().GetComponent<Nuvik::Audio::AudioToggle>();
    ASSERT_NE(sounds, nullptr);
    auto* player = music->GetComponent<SoundMusicController>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(SoundMusicController::list_font_music.size(), 3u);
    EXPECT_TRUE(player->audioSource->isPlaying());
    // On means muted for this toggle, so switching it on silences the audio instead of enabling
    // it.
    sounds->toggle->SetIsOn(true);
    EXPECT_TRUE(Nuvik::Audio::AudioControllerBase::IsMuted());
}

TEST_F(SettingsContentTest, TheShippedSoundGroupsAreTheGamesOwnList) {
    const auto& groups = Nuvik::NuvikSettings::settings()->audio_groups;
    // Stops the test when the sizes differ, since the loop uses one index for both lists and would
    // read past the shorter one.
    ASSERT_EQ(groups.size(), Nuvik::Audio::kDefaultAudioGroups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Compares place by place, so the same groups in another order fail as well; the message
        // names the group at that index.
        EXPECT_EQ(groups[i], Nuvik::Audio::kDefaultAudioGroups[i])
            << Nuvik::Audio::AudioGroupSettings::GetDefaultNameGroup(static_cast<int>(i));
    }
}

}  // namespace
}  // namespace zp_tests

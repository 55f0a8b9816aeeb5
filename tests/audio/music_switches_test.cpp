#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/app/application.h"
#include "engine/native/stand_ins.h"
#include "engine/ui/event_data.h"
#include "engine/ui/selectable.h"

#include "audio/AudioToggle.h"
#include "audio/ButtonClickSound.h"
#include "audio/GameSettings.h"
#include "audio/SoundMusicController.h"
#include "audio/Vibration.h"
#include "tests/audio/audio_fixture.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace zp_tests {
namespace {

using Nuvik::Vibration;
using Nuvik::Audio::AudioToggle;

class MusicAndSwitchesTest : public AudioLibraryTest {
protected:
    void SetUp() override {
        AudioLibraryTest::SetUp();
        // The click tests ask for the sound under exactly this name, so the short tone has to be
        // stored under it before a click is played.
        clips["Button - Click"] = ToneClip("Button - Click", 0.1);
    }
    SoundMusicController* MakePlayer() {
        auto* go = engine::GameObject::Create("Music");
        go->AddComponent<engine::AudioSource>();
        return go->AddComponent<SoundMusicController>();
    }
    /// A switch of `type` on a UI toggle; its type is set before its creation calls.
    AudioToggle* MakeToggle(AudioToggle::Toggles type) {
        auto* go = engine::GameObject::CreateUI("Toggle");
        // Keeping the object inactive holds back the creation calls of the components. On an
        // active object they would run inside AddComponent, before the switch knows which setting
        // it stands for.
        go->SetActive(false);
        go->AddComponent<engine::Toggle>();
        auto* t = go->AddComponent<AudioToggle>();
        t->ToggleType = type;
        go->SetActive(true);
        return t;
    }
    std::shared_ptr<engine::VibrationStandIn> Native() {
        return engine::StandInBridge::Current()->Get<engine::VibrationStandIn>(Vibration::kNativeClass);
    }
};

TEST_F(MusicAndSwitchesTest, ThePlayerPlaysTheGamesMusicClipsAndStopsAtOnceWhileTheFxGroupIsMuted) {
    SoundMusicController* player = MakePlayer();
    StepFrames(2);
    // An assertion, because the loop below would pass without checking anything if the list were
    // empty.
    ASSERT_FALSE(SoundMusicController::list_font_music.empty());
    for (const auto& clip : SoundMusicController::list_font_music) {
        EXPECT_NE(clip->name().find("music"), std::string::npos) << clip->name();
    }
    ASSERT_NE(player->audioSource, nullptr);
    EXPECT_FLOAT_EQ(player->audioSource->volume(), 0.4f);
    EXPECT_TRUE(player->audioSource->isPlaying());

    // Muting only the MUSIC group does not reach the player, and the old query still says "enabled".
    AudioController::MuteStreams(StreamGroup::MUSIC, true, false);
    StepFrames(1);
    EXPECT_TRUE(GameSettings::IsMusicEnabled());
    EXPECT_TRUE(player->audioSource->isPlaying());

    // The FX group decides (EnableMusic mutes every group, like EnableSounds).
    GameSettings::EnableMusic(false);
    EXPECT_TRUE(Group(0).IsMuted() && Group(1).IsMuted() && Group(2).IsMuted());
    EXPECT_FALSE(GameSettings::IsMusicEnabled());
    StepFrames(1);
    EXPECT_FALSE(player->audioSource->isPlaying());
    // Undoes the mute made through EnableMusic: both calls act on every group, so this one frees
    // the FX group that the player watches. Nothing is called on the player itself, it notices on
    // the next frame.
    GameSettings::EnableSounds(true);
    StepFrames(1);
    EXPECT_TRUE(player->audioSource->isPlaying()) << "a new random clip starts";
}

TEST_F(MusicAndSwitchesTest, TheNextClipIsChosenAtRandomAndMayRepeat) {
    // The list is static and is filled before the player exists. A clip of 0.05 s lasts about
    // three frames of 1/60 s, so the 600 frames below leave ample room for 24 starts.
    SoundMusicController::list_font_music = {ToneClip("a_music", 0.05), ToneClip("b_music", 0.05)};
    SoundMusicController* player = MakePlayer();
    std::vector<std::string> played;
    for (int frame = 0; frame < 600 && played.size() < 24; ++frame) {
        StepFrames(1);
        const auto& clip = player->audioSource->clip();
        // A position below one frame's length means the clip has just begun. On the following
        // frames it is further in, so a start is recorded once and two starts of the same clip
        // still count as two.
        if (clip && player->audioSource->isPlaying() && player->audioSource->time() < 1.0f / 60.0f) {
            played.push_back(clip->name());
        }
    }
    ASSERT_GE(played.size(), 10u);
    EXPECT_EQ(std::set<std::string>(played.begin(), played.end()).size(), 2u) << "both clips come";
    // Without a repeat the two names would have to alternate strictly. If both are equally likely,
    // 24 picks do that about once in eight million runs.
    bool repeated = false;
    for (std::size_t i = 1; i < played.size(); ++i) repeated |= played[i] == played[i - 1];
    EXPECT_TRUE(repeated) << "the same clip may come twice in a row";
}

TEST_F(MusicAndSwitchesTest, TheSoundsSwitchMutesTheMainVolumeAndSavesIt) {
    AudioToggle* sounds = MakeToggle(AudioToggle::Toggles::Sounds);
    EXPECT_TRUE(sounds->active);
    EXPECT_FALSE(sounds->toggle->isOn()) << "on means switched off";
    // SetToggle takes the state of the UI toggle, not of the sound: true mutes and stores 0, false
    // unmutes and stores 1.
    sounds->SetToggle(true);
    EXPECT_TRUE(AudioControllerBase::IsMuted());
    // The fallback 0.5 is a value that neither state of the switch stores, so a missing key fails
    // here instead of passing for a saved one.
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("NuvikMainVolume", 0.5f), 0.0f);
    sounds->SetToggle(false);
    EXPECT_FALSE(AudioControllerBase::IsMuted());
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("NuvikMainVolume", 0.5f), 1.0f);

    // A new switch shows the stored state without counting it as a change.
    AudioControllerBase::Mute(true, true);
    // The mute was set directly and not through a switch, so the new toggle can only know it by
    // reading the stored state while it is created.
    AudioToggle* again = MakeToggle(AudioToggle::Toggles::Sounds);
    EXPECT_TRUE(again->toggle->isOn());
    EXPECT_TRUE(AudioControllerBase::IsMuted());
}

TEST_F(MusicAndSwitchesTest, MusicSwitchesHideEverywhereAndVibrationSwitchesOffAndroid) {
    for (auto platform : {engine::RuntimePlatform::LinuxPlayer, engine::RuntimePlatform::Android}) {
        engine::Application::SetPlatform(platform);
        // MakeToggle ends by activating the object, so an inactive one here has hidden itself
        // during its creation calls. The platform is therefore set before the switches are made.
        EXPECT_FALSE(MakeToggle(AudioToggle::Toggles::Music)->gameObject().activeSelf());
        EXPECT_EQ(MakeToggle(AudioToggle::Toggles::Vibro)->gameObject().activeSelf(),
                  platform == engine::RuntimePlatform::Android);
    }
}

TEST_F(MusicAndSwitchesTest, TheVibrationSwitchAndTheClickSoundFollowVibroEnabled) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    auto* button = engine::GameObject::CreateUI("Button");
    auto* click = button->AddComponent<Nuvik::ButtonClickSound>();
    engine::PointerEventData data;
    // One click does two things: it plays the clip in the FX group and asks for a vibration of 20
    // ms, which reaches the native class only on Android.
    click->OnPointerClick(data);
    EXPECT_TRUE(AudioControllerBase::IsSoundPlaying("Button - Click", false));
    EXPECT_TRUE(AudioController::IsSoundPlaying("Button - Click", StreamGroup::FX));
    EXPECT_THAT(Native()->Durations(), ::testing::ElementsAre(20));

    AudioToggle* vibro = MakeToggle(AudioToggle::Toggles::Vibro);
    EXPECT_FALSE(vibro->toggle->isOn());
    vibro->SetToggle(true);
    EXPECT_FALSE(Vibration::IsEnabled());
    // The fallback 7 is neither 0 nor 1, so the check also proves that the key was written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("vibroEnabled", 7), 0);
    EXPECT_FALSE(GameSettings::IsVibroEnabled());
    // The static call takes the same route as a click, without a component. It still reads the
    // vibration choice, so the list of durations must not grow.
    Nuvik::ButtonClickSound::Play();
    EXPECT_THAT(Native()->Durations(), ::testing::ElementsAre(20)) << "no vibration while switched off";
    vibro->SetToggle(false);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("vibroEnabled", 7), 1);
    Nuvik::ButtonClickSound::Play();
    EXPECT_THAT(Native()->Durations(), ::testing::ElementsAre(20, 20));
}

TEST_F(MusicAndSwitchesTest, TheOlderWrappersForwardToTheirReplacements) {
    std::vector<float> musicVolumes;
    std::vector<bool> vibro;
    // Kept in a variable because removal needs the same handler again. The other two are never
    // removed and can be built in place.
    const GameSettings::VolumeHandler onMusic(this, [&](float v) { musicVolumes.push_back(v); });
    GameSettings::AddOnMusicVolumeChanged(onMusic);
    GameSettings::AddOnVibroEnabled(GameSettings::EnabledHandler(this, [&](bool v) { vibro.push_back(v); }));
    int enabledCalls = 0;
    GameSettings::AddOnSoundsEnabled(GameSettings::EnabledHandler(this, [&](bool) { ++enabledCalls; }));

    // The volumes used here are exact in binary, so they can be compared with == after being
    // stored and read back.
    GameSettings::SetMusicVol(0.5f);
    EXPECT_EQ(GameSettings::GetMusicVol(), 0.5f);
    EXPECT_THAT(musicVolumes, ::testing::SizeIs(1));
    GameSettings::RemoveOnMusicVolumeChanged(onMusic);
    GameSettings::SetMusicVol(0.25f);
    EXPECT_THAT(musicVolumes, ::testing::SizeIs(1));
    GameSettings::SetSoundsVol(0.75f);
    EXPECT_EQ(GameSettings::GetSoundsVol(), 0.75f);
    EXPECT_EQ(Group(0).Volume(), 0.75f);

    GameSettings::EnableVibro(false);
    EXPECT_THAT(vibro, ::testing::ElementsAre(false));
    GameSettings::EnableSounds(false);
    EXPECT_EQ(enabledCalls, 0) << "the enabled events hear nothing";

    const Languages::Language before = GameSettings::GetCurrentLang();
    // Asks for a language that differs from the current one, otherwise an ignored call and an
    // obeyed call would look alike.
    GameSettings::SetCurrentLang(before == Languages::Language::Russian ? Languages::Language::English
                                                                        : Languages::Language::Russian);
    EXPECT_EQ(GameSettings::GetCurrentLang(), before);

    EXPECT_TRUE(Nuvik::Audio::Common::IsMusicLikeGroup(2));
    EXPECT_TRUE(Nuvik::Audio::Common::IsSoloGroup(2));
    EXPECT_EQ(Nuvik::Audio::Common::GetGroupVolume(0), 0.75f);
    // EnableSounds(false) above left every group muted. Lifting just the MUSIC mute separates the
    // two sources: group 2 reads as unmuted while group 1 stays muted.
    AudioController::MuteStreams(StreamGroup::MUSIC, false, false);
    EXPECT_FALSE(Nuvik::Audio::Common::IsGroupSettingsMuted(2)) << "music-like groups read the MUSIC mute";
    EXPECT_TRUE(Nuvik::Audio::Common::IsGroupSettingsMuted(1)) << "others read the FX mute";
}

}  // namespace
}  // namespace zp_tests

/*
 * Checks the title's greeting, gestures and music on characters and controllers built by hand,
 * without loading the scene. The fixture fills the clip table and creates the characters; each
 * test then calls Build, which needs them in place, and steps time. Results are read from the
 * animators' parameters and from the audio groups. Tests that build more than once destroy the
 * controller and silence its sound between rounds.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/io/player_prefs.h"
#include "engine/math/random.h"
#include "engine/scenes/template.h"

#include "audio/SoundEffectsController.h"
#include "framework/FrameworkTypes.h"
#include "screens/ScreensTypes.h"
#include "screens/characters/PlayerController.h"
#include "screens/title/MainMenuController.h"
#include "tests/audio/audio_fixture.h"
#include "uikit/StaticParams.h"

namespace zp_tests {
namespace {

/// The title's three characters from their rigs, and its two controllers on "Controller"; the
/// greetings are generated tones of 0.8 s and the music a 3 s tone.
class TitleSceneTest : public AudioLibraryTest {
protected:
    static constexpr double kGreeting = 0.8;

    void SetUp() override {
        // Runs first, because the clip table filled below comes from the base fixture.
        AudioLibraryTest::SetUp();
        Nuvik::RegisterFrameworkTypes();
        RegisterUikitTypes();
        RegisterScreensTypes();
        for (const char* name : MenuMainController::kGreetings) clips[name] = ToneClip(name, kGreeting);
        for (const char* name : {"GameBackground", "OtherTune"}) clips[name] = ToneClip(name, 3.0);
        // The tests look characters up by object name, so the instances are renamed; the Mama
        // template must become Zunda_mama.
        for (auto [tpl, objectName] :
             {std::pair{"Tibbo", "Tibbo"}, std::pair{"Mama", "Zunda_mama"}, std::pair{"Bramel", "Bramel"}}) {
            engine::GameObject* go =
                engine::Object::Instantiate(*engine::Template::Load(std::string("Characters/") + tpl));
            go->SetName(objectName);
        }
    }

    // With an empty name BackMusic keeps its default, which the music test expects to be
    // "GameBackground".
    void Build(const std::string& music = "") {
        engine::GameObject* controller = engine::GameObject::Create("Controller");
        // Kept inactive while the components are added, so that neither controller wakes before
        // BackMusic is set and both exist.
        controller->SetActive(false);
        auto* menu = controller->AddComponent<MainMenuController>();
        if (!music.empty()) menu->BackMusic = music;
        show = controller->AddComponent<MenuMainController>();
        controller->SetActive(true);
    }

    engine::Animator& AnimatorOf(const char* name) {
        return *engine::GameObject::Find(name)->GetComponent<PlayerController>()->animPlayer;
    }
    /// The greeting the VOICE group plays now, or "".
    std::string Greeting() {
        for (const char* name : MenuMainController::kGreetings) {
            if (Group(static_cast<int>(StreamGroup::VOICE)).IsSoundPlaying(name, false)) return name;
        }
        return "";
    }

    MenuMainController* show = nullptr;
};

TEST_F(TitleSceneTest, TheMotherDrawsAtOnceAndTheGuideGreetsAfterASecondUntilHisLineEnds) {
    Build();
    StepFrames(1);
    EXPECT_TRUE(AnimatorOf("Zunda_mama").GetBool("Action"));
    EXPECT_EQ(AnimatorOf("Zunda_mama").GetInteger("Kulbits"), 1);
    ASSERT_EQ(show->tibboController.get(), engine::GameObject::Find("Tibbo")->GetComponent<PlayerController>());

    // This ends just under one second and the next step goes to about 1.1. A line begun at 1.0
    // ends near 1.8, so the check at about 2.0 finds silence.
    StepSeconds(0.9);
    EXPECT_EQ(Greeting(), "") << "the guide waits a second";
    StepSeconds(0.2);
    const std::string line = Greeting();
    EXPECT_FALSE(line.empty()) << "one of the four greetings plays";
    EXPECT_TRUE(AnimatorOf("Tibbo").GetBool("IdleTalking"));
    StepSeconds(kGreeting + 0.1);
    EXPECT_EQ(Greeting(), "");
    EXPECT_FALSE(AnimatorOf("Tibbo").GetBool("IdleTalking")) << "the talk ends with the line";
    EXPECT_TRUE(AnimatorOf("Zunda_mama").GetBool("Action")) << "the mother keeps drawing";
}

TEST_F(TitleSceneTest, EveryGreetingComesUpAndOnlyThoseFour) {
    std::set<std::string> heard;
    // Seeds 1 to 24 make the draws repeatable, and the loop stops once four different results are
    // heard. A run without a greeting would add "" and fail the final comparison.
    for (int run = 0; run < 24 && heard.size() < 4; ++run) {
        engine::Random::InitState(static_cast<std::uint32_t>(run + 1));
        Build();
        StepSeconds(1.1);
        heard.insert(Greeting());
        engine::Object::DestroyImmediate(engine::GameObject::Find("Controller"));
        // Otherwise the old line could still be playing and be taken for the next run's greeting.
        Nuvik::SoundEffectsController::StopAll();
        StepFrames(1);
    }
    EXPECT_EQ(heard, (std::set<std::string>{"qv-1", "qv-2", "qv-3", "qv-4"}));
}

TEST_F(TitleSceneTest, TheSecondCharacterGesturesEveryOneAndAHalfToTwoSecondsNeverAtOnce) {
    Build();
    auto& bramel = AnimatorOf("Bramel");
    // Each gesture sets "Kulbits" (2 applause, 3 joy); reset it after each one to time the next.
    std::vector<double> times;
    std::set<int> kinds;
    double now = 0.0;
    // Twelve gestures at most 2 seconds apart take about 24 seconds, so 40 leaves room and still
    // ends the loop if the gestures stop.
    while (times.size() < 12 && now < 40.0) {
        StepFrames(1);
        now += tw().options().deltaTime;
        if (const int k = bramel.GetInteger("Kulbits"); k != 0) {
            times.push_back(now);
            kinds.insert(k);
            bramel.SetInteger("Kulbits", 0);
        }
    }
    ASSERT_EQ(times.size(), 12u);
    EXPECT_GE(times[0], 1.5);
    EXPECT_LE(times[0], 2.0 + 0.05);
    for (std::size_t i = 1; i < times.size(); ++i) {
        // Gestures are noticed on whole frames. If one is seen late and the next on time, the
        // measured gap is slightly short, hence the small allowance below 1.5.
        EXPECT_GE(times[i] - times[i - 1], 1.5 - 0.02) << i;
        EXPECT_LE(times[i] - times[i - 1], 2.0 + 0.05) << i;
    }
    EXPECT_EQ(kinds, (std::set<int>{2, 3})) << "both gestures come";
}

TEST_F(TitleSceneTest, TheSceneMusicLoopsAtAFifthOfFullVolumeWithoutStoringIt) {
    for (const std::string music : {"", "OtherTune"}) {
        SCOPED_TRACE(music);
        Build(music);
        StepFrames(2);
        auto& group = Group(static_cast<int>(StreamGroup::MUSIC));
        EXPECT_TRUE(group.IsSoundPlaying(music.empty() ? "GameBackground" : music, false));
        EXPECT_FLOAT_EQ(group.volume, 0.2f);
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(std::string(AudioStreamContainer::settings_volume_pref) +
                                                 group.stream_type_name))
            << "the volume is set for this run only";
        // Longer than the 3-second tone, so a clip still playing must have started over.
        StepSeconds(3.5);
        EXPECT_TRUE(group.IsSoundPlaying(music.empty() ? "GameBackground" : music, false)) << "it loops";
        engine::Object::DestroyImmediate(engine::GameObject::Find("Controller"));
        // Frees the music group, so that the second round does not meet the first round's tune.
        AudioController::Release(StreamGroup::MUSIC);
    }
}

}  // namespace
}  // namespace zp_tests

/*
 * Joins the real scene loader with the audio library to check when sounds are cut off and when new
 * ones may start. Covering the screen stops every group but music and closes the library for new
 * sounds. Load progress above one half opens it again, and so does the end of a transition that
 * reports no progress.
 */
#include <utility>
#include <vector>

#include "audio/AudioControllerBase.h"
#include "audio/ClipLookup.h"
#include "tests/audio/audio_fixture.h"
#include "tests/framework/scenes/loader_fixture.h"

namespace zp_tests {
namespace {

/// The real scene loader on its test scenes, with the audio library playing in-memory clips.
class AudioSceneChangeTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        loop = ToneClip("Loop", 0.25);
        // The resolver stands in for the clip lookup: one known name, and an empty pointer for all
        // others.
        Nuvik::Audio::ClipLookup::SetResolver(
            [this](const std::string& name) { return name == "Loop" ? loop : engine::AudioClipPtr(); });
    }
    static PlayingSound PlayLoop(int group) {
        return AudioControllerBase::Play("Loop").Group(group).Loop(true).Start();
    }
    engine::AudioClipPtr loop;
};

TEST_F(AudioSceneChangeTest, CoveringTheScreenStopsAllButMusicAndRefusesSoundsUntilTheLoadPassesOneHalf) {
    PlayingSound fx = PlayLoop(0);
    PlayingSound voice = PlayLoop(1);
    PlayingSound music = PlayLoop(2);
    std::vector<std::pair<float, bool>> tried;  // each progress report: did a new sound start?
    // Tries a start inside each progress report, since the change from refused to allowed happens
    // between two of them.
    SceneLoaderBase::OnLoadProgressChange +=
        [&tried](float p) { tried.emplace_back(p, !(AudioControllerBase::Play("Loop").Start() == nullptr)); };
    ASSERT_TRUE(SceneLoaderBase::SwitchToScene("menu"));
    StepUntil([&] { return obscured > 0; });
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(AudioControllerBase::Play("Loop").Start() == nullptr);
    EXPECT_FALSE(AudioControllerBase::IsValidPlay());
    StepUntilIdle();
    EXPECT_EQ(Active(), "menu");
    EXPECT_TRUE(music.IsPlaying());
    ASSERT_FALSE(tried.empty());
    bool sawLow = false, sawHigh = false;
    for (auto [p, started] : tried) {
        // The limit is strict: a report of exactly 0.5 still refuses the sound.
        EXPECT_EQ(started, p > 0.5f) << "progress " << p;
        (p > 0.5f ? sawHigh : sawLow) = true;
    }
    // Both sides of the limit must have been reported, otherwise the loop could pass after testing
    // only one.
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
    EXPECT_TRUE(PlayLoop(0).IsPlaying());
}

TEST_F(AudioSceneChangeTest, ATransitionThatReportsNoProgressStillLetsSoundsStartOnceItEnds) {
    PlayingSound fx = PlayLoop(0);
    bool refusedWhileCovered = false;
    // Tries the start at the very moment the screen is covered, when the refusal must already be
    // in force.
    SceneLoaderBase::OnScreenObscured += engine::Action(this, [&refusedWhileCovered] {
        refusedWhileCovered = PlayLoop(0) == nullptr && SceneLoaderBase::IsLoadingLevel();
    });
    ASSERT_TRUE(SceneLoaderBase::SimulateTransition(nullptr, nullptr, 0.2f));
    StepUntil([&] { return obscured > 0; });
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_TRUE(refusedWhileCovered);
    StepUntilIdle();
    // No progress report could lift the refusal here, so the end of the transition has to do it.
    EXPECT_TRUE(PlayLoop(0).IsPlaying());
    EXPECT_TRUE(UnexpectedErrors().empty());
}

}  // namespace
}  // namespace zp_tests

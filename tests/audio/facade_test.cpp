/*
 * Checks the calls the game uses to play, stop, mute and query sounds by StreamGroup, and that
 * they act on the same groups as the audio service underneath. Most tests run on the fixture's
 * generated clips, whose known lengths let them predict when a sound ends. Two of them load clips
 * from the content by path instead. The last test drops the fixture and its resolver, and has the
 * localization set up the lookup before it plays anything by name.
 */
#include "audio/SoundEffectsController.h"
#include "framework/localization/InitLocalization.h"
#include "tests/audio/audio_fixture.h"

namespace zp_tests {
namespace {

using Nuvik::AudioHandlerExtensions;
using Nuvik::SoundEffectsController;

TEST_F(AudioLibraryTest, TheFacadeAddressesGroupsByStreamGroupValues) {
    // StreamGroup values serve as group indices, so reordering the groups in the settings without
    // changing the enum would send sounds to the wrong group.
    EXPECT_EQ(AudioController::GetGroup(StreamGroup::MUSIC), &Group(2));
    EXPECT_EQ(Nuvik::Container(StreamGroup::MUSIC), &Group(2));
    AudioController::SetStreamsVolume(StreamGroup::VOICE, 0.5f);
    // The same setting with its arguments swapped: both overloads have to reach the group.
    AudioController::SetStreamsVolume(0.25f, StreamGroup::FX);
    EXPECT_EQ(AudioController::GetGroupVolume(StreamGroup::VOICE), 0.5f);
    EXPECT_EQ(AudioController::GetGroupVolume(StreamGroup::FX), 0.25f);
    AudioController::MuteStreams(StreamGroup::MUSIC, true, false);
    EXPECT_TRUE(Group(2).IsMuted());

    // The clip lasts 1 s and no frame is stepped before Release, so the silence checked afterwards
    // cannot come from the clip running out.
    PlayingSound voice = AudioHandlerExtensions::Group(AudioControllerBase::Play("Long"), StreamGroup::VOICE).Start();
    EXPECT_TRUE(AudioController::IsSoundPlaying("Long", StreamGroup::VOICE));
    EXPECT_FALSE(AudioController::IsSoundPlaying("Long", StreamGroup::FX));
    AudioController::Release(StreamGroup::VOICE);
    EXPECT_FALSE(voice.IsPlaying());

    // Looped, so the half-second clip would not end by itself and StopSound has to be what ends
    // it.
    PlayingSound fx = AudioController::PlaySound("A", StreamGroup::FX, 0.5f, true);
    EXPECT_EQ(fx.stream()->volume_self, 0.5f);
    EXPECT_TRUE(SourceOf(fx)->loop());
    AudioController::StopSound("A", StreamGroup::FX);
    EXPECT_FALSE(fx.IsPlaying());
}

TEST_F(AudioLibraryTest, PlaySoundWithAnIntervalAddsItToEachNamesPauseSlot) {
    struct Case {
        float interval;
        double complete;
    };
    // Three clips of 0.5 s, one frame between them; with 0.5 s more before each of the three.
    for (const Case c : {Case{0.0f, 1.55}, Case{0.5f, 3.05}}) {
        bool done = false;
        PlayingSound s = AudioController::PlaySound(std::vector<std::string>{"A", "B", "A"}, StreamGroup::FX,
                                                    c.interval, 1.0f, false);
        // Attaching the listener after the start is in time, because completion is noticed only as
        // frames are stepped.
        s.OnComplete([&] { done = true; });
        int frames = 0;
        // The limit of 600 frames, 10 s at 60 frames a second, makes a completion that never comes
        // fail the check below instead of hanging the run.
        while (!done && frames < 600) {
            StepFrames(1);
            ++frames;
        }
        EXPECT_NEAR(frames / 60.0, c.complete, 0.1) << "interval " << c.interval;
    }
}

TEST_F(AudioLibraryTest, StopAllSilencesEffectsAndVoicesWhileMusicPlaysOn) {
    // The same 3 s clip plays in all three groups, so only the group can decide which sounds
    // StopAll ends.
    PlayingSound fx = AudioController::PlaySound("Three", StreamGroup::FX);
    PlayingSound voice = AudioController::PlaySound("Three", StreamGroup::VOICE);
    PlayingSound music = AudioController::PlaySound("Three", StreamGroup::MUSIC);
    SoundEffectsController::StopAll();
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(AudioLibraryTest, TheOlderCallsWithTheirOwnSourceReturnTheTimeLeft) {
    auto* own = engine::GameObject::Create("Own")->AddComponent<engine::AudioSource>();
    int completed = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The 1 s clip is started with the factor 2.0, and the returned time left matches 1.0 / 2.0 =
    // 0.5 s. The warnings are switched off just around these deprecated calls.
    const float left =
        AudioController::PlaySound(clips["Long"], StreamGroup::FX, 1.0f, false, own, 2.0f, [&] { ++completed; });
    AudioController::EnableMusic(false);
    // This is the group's own volume, without the 0.8 multiplier that the settings give FX.
    EXPECT_EQ(AudioController::GetStreamVolume(StreamGroup::FX), 1.0f);
#pragma GCC diagnostic pop
    EXPECT_NEAR(left, 0.5f, 0.02f);
    EXPECT_TRUE(Group(2).IsMuted());
    // The older call stores the mute without being asked to, so it also holds for the next run.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("nuvikgroupmutedMUSIC"), 1);
    // Runs past the 0.5 s that were left, so the callback has to have come, and exactly once.
    StepSeconds(0.6);
    EXPECT_EQ(completed, 1);
}

TEST_F(AudioLibraryTest, TheClickSoundOfTheContentPlaysAndIsHeard) {
    auto click = engine::AudioClip::Load("Sounds/NonLanguage/Button - Click");
    ASSERT_TRUE(click);
    EXPECT_TRUE(click->decoded());
    EXPECT_LT(click->length(), 0.5f);
    PlayingSound s = AudioController::PlaySound(click, StreamGroup::FX);
    EXPECT_TRUE(s.IsPlaying());
    // The device has to mix a frame before its peak says anything about this sound.
    StepFrames(1);
    EXPECT_GT(engine::AudioDevice::LastPeak(), 0.05f);
    StepSeconds(0.5);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(AudioLibraryTest, EverySoundTheGameNamesIsInTheContentAndDecodes) {
    for (const char* path :
         {"Sounds/NonLanguage/Button - Click", "Sounds/NonLanguage/blot", "Sounds/NonLanguage/bucket",
          "Sounds/NonLanguage/Stickers", "Sounds/NonLanguage/Pistol", "Sounds/NonLanguage/Gun",
          "Sounds/NonLanguage/MachineGun", "Sounds/NonLanguage/album_open", "Sounds/NonLanguage/shovel_loop3",
          "Sounds/MultiLanguage/English/qv-1", "Sounds/MultiLanguage/Russian/qv-67"}) {
        auto clip = engine::AudioClip::Load(path);
        ASSERT_TRUE(clip) << path;
        EXPECT_TRUE(clip->decoded()) << path;
        EXPECT_GT(clip->length(), 0.0f) << path;
    }
    // Exact counts, equal for both languages: adding or removing a clip in one language folder
    // means changing the number here.
    EXPECT_EQ(engine::AudioClip::LoadAll("Sounds/MultiLanguage/English").size(), 67u);
    EXPECT_EQ(engine::AudioClip::LoadAll("Sounds/MultiLanguage/Russian").size(), 67u);
    int music = 0;
    // Each match adds 1. The search is case-sensitive, so a clip named "Music" would not count.
    for (const auto& clip : engine::AudioClip::LoadAll("Sounds"))
        music += clip->name().find("music") != std::string::npos;
    EXPECT_GE(music, 2);
}

}  // namespace
}  // namespace zp_tests

namespace zp_tests {
namespace {

/// The game's own content and the localization's sound lookup, as in a real run.
class LocalizedAudioTest : public engine::WorldTest {};

// Init comes before the first request by name, since this fixture installs no resolver of its own.
TEST_F(LocalizedAudioTest, RequestsByNameFindTheContentsClipsThroughTheLocalization) {
    Nuvik::Localization::InitLocalization::Init();
    // Requested in lower case, yet the clip found is "Button - Click": the lookup ignores case.
    PlayingSound click = AudioControllerBase::Play("button - click").Start();
    ASSERT_TRUE(click.IsPlaying());
    EXPECT_EQ(click.stream()->src->clip()->name(), "Button - Click");
    PlayingSound lines = AudioControllerBase::Play(std::vector<std::string>{"qv-1", "||0.5", "qv-2"}).Group(1).Start();
    EXPECT_TRUE(lines.IsSequence());
    EXPECT_TRUE(AudioControllerBase::IsSoundPlaying("qv-1", true));
    StepFrames(1);
    EXPECT_TRUE(AudioController::IsSoundPlaying("qv-1", StreamGroup::VOICE));
    StepSeconds(0.2);
    EXPECT_GT(engine::AudioDevice::LastPeak(), 0.01f);
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

}  // namespace
}  // namespace zp_tests

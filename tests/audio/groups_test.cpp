/*
 * Checks how the audio service keeps its groups: their volumes and mutes, what is stored in the
 * preferences, solo playback, the pool of sources, and stopping or finding sounds by name. The
 * service reads settings and preferences at its first use in a world and holds the result from
 * then on. A test that needs other stored values therefore writes them before its first audio
 * call, and one that needs a restart or other settings opens a second world. The volume and mute
 * calls end in a flag that decides whether the change is also stored.
 */
#include <cmath>

#include "engine/core/world.h"
#include "engine/io/player_prefs.h"
#include "engine/scenes/scene.h"

#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/NextFrameCall.h"
#include "tests/audio/audio_fixture.h"

namespace zp_tests {
namespace {

using Nuvik::ADS::Core::AdsInterop;

TEST_F(AudioLibraryTest, FirstUseWithoutPreferencesGivesFullVolumesUnmutedGroupsOnPersistentObjects) {
    EXPECT_EQ(AudioControllerBase::GetGroups().size(), 3u);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_FALSE(AdsInterop::IsMutedAdSounds());
    const char* names[] = {"FX", "VOICE", "MUSIC"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Group(i).stream_type_name, names[i]);
        EXPECT_EQ(Group(i).Volume(), 1.0f);
        EXPECT_FALSE(Group(i).IsMuted());
        auto* parent = engine::GameObject::Find(std::string("[") + names[i] + "] AudioSources");
        ASSERT_NE(parent, nullptr);
        // Objects in this scene survive scene loads, so a sound is not cut off when the game
        // changes scenes.
        EXPECT_EQ(parent->scene().name(), "DontDestroyOnLoad");
    }
    EXPECT_TRUE(Group(2).IsMusicLike());
    EXPECT_TRUE(Group(2).Solo());
    EXPECT_FALSE(Group(0).Solo());
    // The lists hold pointers, so this also shows that the filter returns the service's own groups
    // and not copies.
    EXPECT_EQ(AudioControllerBase::GetGroups(true).ToList(), std::vector<AudioStreamContainer*>{&Group(2)});
    EXPECT_EQ(AudioControllerBase::GetGroups(false).ToList(),
              (std::vector<AudioStreamContainer*>{&Group(0), &Group(1)}));
}

TEST_F(AudioLibraryTest, GroupVolumesMutesAndTheMainVolumeAreKeptAcrossRestarts) {
    Group(0).SetVolume(0.4f, true);
    Group(2).Mute(true, true);
    Group(1).SetVolume(0.7f, false);  // not stored
    AudioControllerBase::SetVolume(0.3f, true);
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("nuvikgroupvolume" + std::string("FX")), 0.4f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("nuvikgroupmuted" + std::string("MUSIC")), 1);
    StepFrames(1);  // the queued save runs
    // The main volume asks for no save of its own: it is stored with the next one, or at quit.
    AudioControllerBase::SetVolume(0.6f, true);
    StepFrames(1);
    // An empty queue after the second main volume change shows that the change queued no save, so
    // the explicit Save is what writes 0.6.
    EXPECT_EQ(Nuvik::NextFrameCall::QueuedCount(), 0);
    engine::PlayerPrefs::Save();

    // A new run on the same data folder.
    {
        engine::WorldConfig config;
        config.persistentDataDir = tw().dataDir();
        // The second world takes over the static audio calls while it lives and reads the same
        // data folder. The enclosing block ends it before the fixture tears down its own world.
        engine::World restarted(config);
        Nuvik::NuvikSettings::SetForTests(std::make_shared<Nuvik::NuvikSettingsData>());
        EXPECT_EQ(AudioControllerBase::GetGroup(0)->Volume(), 0.4f);
        // The 0.7 was set without storing, so the new run starts from the default.
        EXPECT_EQ(AudioControllerBase::GetGroup(1)->Volume(), 1.0f);
        EXPECT_TRUE(AudioControllerBase::GetGroup(2)->IsMuted());
        EXPECT_FALSE(AudioControllerBase::GetGroup(0)->IsMuted());
        // The later 0.6 wins over the 0.3 that the first save wrote.
        EXPECT_EQ(engine::AudioListener::volume(), 0.6f);
    }
}

TEST_F(AudioLibraryTest, TheMainVolumeMutesAdSoundsBelowOneHundredthOnlyWhenStored) {
    // Written before any audio call, because the service reads the stored values only once, at its
    // first use.
    engine::PlayerPrefs::SetFloat("NuvikMainVolume", 0.005f);
    engine::PlayerPrefs::SetInt("nuvikgroupmutedFX", 2);  // only 1 means muted
    // The stored 0.005 has no effect yet: nothing has started the service.
    EXPECT_FALSE(AdsInterop::IsMutedAdSounds());
    EXPECT_FALSE(Group(0).IsMuted());  // first use of the service reads the preferences
    EXPECT_TRUE(AdsInterop::IsMutedAdSounds());
    EXPECT_NEAR(engine::AudioListener::volume(), 0.005f, 1e-6);
    // Very quiet is not muted: 0.005 lies below the 0.01 limit for ad sounds, but the service
    // still counts as audible.
    EXPECT_FALSE(AudioControllerBase::IsMuted());

    // Without storing, only the listener changes. The preference and the ad mute keep following
    // the last stored value.
    AudioControllerBase::SetVolume(0.5f, false);
    EXPECT_EQ(engine::AudioListener::volume(), 0.5f);
    EXPECT_NEAR(engine::PlayerPrefs::GetFloat("NuvikMainVolume"), 0.005f, 1e-6);
    EXPECT_TRUE(AdsInterop::IsMutedAdSounds());

    AudioControllerBase::SetVolume(0.5f, true);
    EXPECT_FALSE(AdsInterop::IsMutedAdSounds());
    AudioControllerBase::Mute(true, true);
    EXPECT_TRUE(AudioControllerBase::IsMuted());
    EXPECT_TRUE(AdsInterop::IsMutedAdSounds());
    // Unmuting goes to full volume, not back to the earlier 0.5, and since it is not stored the
    // ads stay muted.
    AudioControllerBase::Mute(false, false);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_TRUE(AdsInterop::IsMutedAdSounds());
}

TEST_F(AudioLibraryTest, MusicVolumeChangesOnlyMusicAndSourcesPlayAtGroupTimesMultiplierTimesOwnVolume) {
    PlayingSound fx = AudioControllerBase::Play("Long").Volume(0.5f).Start();
    PlayingSound music = AudioControllerBase::Play("Three").Group(2).Volume(0.5f).Start();
    AudioControllerBase::SetMusicVolume(0.2f, false);
    EXPECT_EQ(Group(2).Volume(), 0.2f);
    EXPECT_EQ(Group(0).Volume(), 1.0f);
    // Group volume 0.2, settings multiplier 0.3 and own volume 0.5 give 0.03. The effect below
    // keeps its group at 1.0, so it plays at 0.8 x 0.5 = 0.4.
    EXPECT_NEAR(SourceOf(music)->volume(), 0.2f * 0.3f * 0.5f, 1e-6);
    EXPECT_NEAR(SourceOf(fx)->volume(), 0.8f * 0.5f, 1e-6);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("nuvikgroupvolumeMUSIC"));
    // Reaches the groups that are not music-like, so VOICE gets a stored value while MUSIC still
    // has none.
    AudioControllerBase::SetSoundsVolume(0.5f, true);
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("nuvikgroupvolumeVOICE"), 0.5f);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("nuvikgroupvolumeMUSIC"));
}

TEST_F(AudioLibraryTest, VolumeListenersSeeTheEffectiveVolumeBeforeTheFieldChangesAndAThrowingOneIsLogged) {
    std::vector<std::pair<float, float>> heard;
    // Records both values at the moment of the call: the argument is already 0.5 x 0.8 = 0.4 while
    // Volume() still returns 1.0. A listener has to use its argument, not ask the group.
    Group(0).AddOnGroupVolumeChanged([&](float v) { heard.emplace_back(v, Group(0).Volume()); });
    // The exception must not leave SetVolume: the group still has to end at 0.5.
    Group(0).AddOnGroupVolumeChanged([](float) { throw std::runtime_error("listener failed"); });
    Group(0).SetVolume(0.5f, false);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0].first, 0.4f, 1e-6);
    EXPECT_EQ(heard[0].second, 1.0f);
    EXPECT_EQ(Group(0).Volume(), 0.5f);
    EXPECT_TRUE(ExpectLog(engine::LogType::Exception, "Audio group FX"));
}

TEST_F(AudioLibraryTest, MutingAGroupMutesItsPlayingSourcesAndItsNewSounds) {
    PlayingSound first = AudioControllerBase::Play("Long").Start();
    std::vector<bool> heard;
    Group(0).groupMuted += [&](bool m) { heard.push_back(m); };
    Group(0).Mute(true, false);
    EXPECT_TRUE(SourceOf(first)->mute());
    // A sound started after the mute has to pick up the group's state by itself, as the mute call
    // only reached the sources playing then.
    PlayingSound second = AudioControllerBase::Play("A").Start();
    EXPECT_TRUE(SourceOf(second)->mute());
    EXPECT_EQ(heard, std::vector<bool>{true});
    AudioControllerBase::MuteAllStreams(false, false);
    EXPECT_FALSE(SourceOf(first)->mute());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("nuvikgroupmutedFX"));
}

TEST_F(AudioLibraryTest, ASoloSoundReplacesTheGroupsSoundUnlessThatOneHasACompleteListener) {
    PlayingSound first = AudioControllerBase::Play("Three").Group(2).Start();
    PlayingSound second = AudioControllerBase::Play("Long").Group(2).Start();
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_TRUE(second.IsPlaying());
    // Even an empty callback counts as a listener and protects the sound from being replaced.
    second.OnComplete([] {});
    PlayingSound third = AudioControllerBase::Play("A").Group(2).Start();
    // The protected sound and the new one now play together, so a solo group can hold more than
    // one sound.
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_TRUE(third.IsPlaying());
    EXPECT_TRUE(ExpectLog(engine::LogType::Error,
                          "Audio ► [MUSIC] Sound Long cannot be stopped due to SOLO playback, as it has listeners "
                          "for OnComplete."));
    // FX is not solo: sounds play side by side.
    PlayingSound a = AudioControllerBase::Play("Long").Start();
    PlayingSound b = AudioControllerBase::Play("Long").Start();
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_TRUE(b.IsPlaying());
}

TEST_F(AudioLibraryTest, PooledSourcesAreReusedOnceIdleAndAddedOnlyWhenAllAreBusy) {
    std::vector<PlayingSound> busy;
    for (int i = 0; i < 3; ++i) busy.push_back(AudioControllerBase::Play("Long").Start());
    EXPECT_EQ(PoolSize(0), 3);
    PlayingSound fourth = AudioControllerBase::Play("A").Start();
    EXPECT_EQ(PoolSize(0), 4);
    // Taken before Stop, because SourceOf gives null once the handle has no stream.
    engine::AudioSource* freed = SourceOf(busy[1]);
    busy[1].Stop();
    PlayingSound reused = AudioControllerBase::Play("B").Start();
    EXPECT_EQ(PoolSize(0), 4);
    EXPECT_EQ(SourceOf(reused), freed);
    StepSeconds(1.2);  // everything ended
    // The handles are dropped at once, but the sounds play on. Five at a time need four idle
    // sources and one new one, so the pool grows from 4 to 5.
    for (int i = 0; i < 5; ++i) (void)AudioControllerBase::Play("A").Start();
    EXPECT_EQ(PoolSize(0), 5);
    // Ten sounds were started in this test, yet five elements remain: they are reused along with
    // the sources, not added for each sound.
    EXPECT_EQ(Group(0).elements.size(), 5u);
}

TEST_F(AudioLibraryTest, StoppingByNameReachesEveryStreamPlayingItAnywhereInItsListAndReportsTheCount) {
    std::vector<std::pair<std::string, int>> stops;
    // The name comes as a pointer because it is null when everything is stopped, as Release does
    // below, so a listener has to check it first.
    Group(0).OnStopSound +=
        [&](const std::string* name, int& counter) { stops.emplace_back(name != nullptr ? *name : "null", counter); };
    (void)AudioControllerBase::Play("Long").Start();
    (void)AudioControllerBase::Play(std::vector<std::string>{"B", "Long"}).Start();
    (void)AudioControllerBase::Play("A").Start();
    // An empty name matches nothing and does not notify the listener either.
    EXPECT_EQ(AudioControllerBase::StopSound(""), 0);
    EXPECT_TRUE(stops.empty());
    // Case is ignored, and the second list counts although it is still at "B": one single sound
    // plus one list make 2.
    EXPECT_EQ(AudioControllerBase::StopSound("long"), 2);
    EXPECT_TRUE(AudioControllerBase::IsSoundPlaying("A", false));
    AudioControllerBase::Release(false);
    EXPECT_FALSE(AudioControllerBase::IsSoundPlaying("A", false));
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0], (std::pair<std::string, int>{"long", 2}));
    EXPECT_EQ(stops[1].first, "null");
}

TEST_F(AudioLibraryTest, QueriesAskTheSoundPlayingListenerWhenNoStreamPlaysTheName) {
    EXPECT_FALSE(Group(1).IsSoundPlaying("outside", false));
    // The listener answers through the counter: setting it to 1 makes the query return true
    // although no stream plays the name.
    Group(1).OnSoundPlayingRequest += [](const std::string* name, int& counter) {
        if (name != nullptr && *name == "outside") counter = 1;
    };
    EXPECT_TRUE(AudioControllerBase::IsSoundPlaying("outside", false));
    // An empty name is refused even with the listener attached.
    EXPECT_FALSE(AudioControllerBase::IsSoundPlaying("", true));
}

TEST_F(AudioLibraryTest, AGroupIndexOutsideTheListIsLoggedAndRefusesItsRequests) {
    EXPECT_EQ(AudioControllerBase::GetGroup(7), nullptr);
    EXPECT_TRUE(ExpectLog(engine::LogType::Exception, "Audio Groups are not initialized!"));
    // The request for the bad index still gives back a handle that compares equal to null, so
    // callers can test it instead of crashing.
    EXPECT_TRUE(AudioControllerBase::Play("A").Group(7).Start() == nullptr);
    settings->audio_groups.clear();
    {
        // The first world has already built its groups, so the emptied list only shows in a world
        // that reads the settings afresh. No groups then means empty results, not a failure.
        engine::World next;
        Nuvik::NuvikSettings::SetForTests(settings);
        EXPECT_TRUE(AudioControllerBase::GetGroups().empty());
        EXPECT_TRUE(AudioControllerBase::GetGroups(false).ToList().empty());
    }
}

}  // namespace
}  // namespace zp_tests

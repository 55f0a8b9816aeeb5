/*
 * Plays clips through sources in a stepped test world and checks what comes out by position,
 * playing state and the peak of the device's latest mix. Clips come either from the content
 * folder, where decoding waits for the first use, or from Tone, which builds samples in memory. A
 * source needs its clip before Play, and the mix moves on only as frames are stepped, so checks of
 * the peak follow a step. Listener and mixer group settings act on sources that are already
 * playing.
 */
#include "engine/audio/audio.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/io/resources.h"
#include "engine/testing/world_test.h"

namespace {

/// A test world on tests/data/content/audio: Tone.ogg (0.25 s mono, 22050 Hz), Sub/Beep.wav
/// (0.1 s stereo) and Broken.ogg (not a sound file).
class AudioTest : public engine::WorldTest {
protected:
    engine::TestWorldOptions Options() const override {
        engine::TestWorldOptions o;
        o.contentDir = std::string(ZP_TEST_DATA_DIR) + "/content/audio";
        return o;
    }
    engine::AudioSource* NewSource(const char* name = "Source") {
        auto* go = engine::GameObject::Create(name);
        return go->AddComponent<engine::AudioSource>();
    }
    /// A mono clip of `seconds` at 48 kHz: a quiet square wave.
    static engine::AudioClipPtr Tone(const char* name, double seconds) {
        // One channel, so samples equal frames: 0.5 s gives 24000. A fraction of a sample is cut
        // off.
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(seconds * 48000));
        // The sign flips every 50 samples, a period of 100 or 480 Hz. An amplitude of 8000 out of
        // 32768 is about 0.24, well above the 0.05 that the peak checks ask for.
        for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = (i / 50) % 2 == 0 ? 8000 : -8000;
        return engine::AudioClip::Create(name, std::move(pcm), 1, 48000);
    }
};

TEST_F(AudioTest, ClipsLoadByResourcePathFromOggAndWavAndAreSharedWithinAWorld) {
    auto tone = engine::AudioClip::Load("Tone");
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->name(), "Tone");
    EXPECT_TRUE(tone->decoded());
    EXPECT_EQ(tone->channels(), 1);
    EXPECT_EQ(tone->frequency(), 22050);
    EXPECT_NEAR(tone->length(), 0.25f, 0.01f);
    // A second load hands back the same clip object, not an equal copy.
    EXPECT_EQ(engine::AudioClip::Load("Tone"), tone);

    auto beep = engine::AudioClip::Load("Sub/Beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->channels(), 2);
    EXPECT_NEAR(beep->length(), 0.1f, 0.005f);
    EXPECT_FALSE(engine::AudioClip::Load("Missing"));
    // A path that climbs out with ".." is refused even though it would lead back to an existing
    // clip, and the refusal is logged with the path.
    EXPECT_FALSE(engine::AudioClip::Load("../audio/Tone"));
    EXPECT_TRUE(ExpectLog(engine::LogType::Error, "../audio/Tone"));
}

TEST_F(AudioTest, AClipFromAFileIsDecodedAtItsFirstPlayAndSoundsTheSame) {
    auto tone = engine::AudioClip::Load("Tone");
    ASSERT_TRUE(tone);
    EXPECT_FALSE(tone->samplesReady()) << "loading decodes nothing";
    auto* source = NewSource();
    source->SetClip(tone);
    source->Play();
    EXPECT_TRUE(tone->samplesReady());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(tone->length(), 0.25f, 0.01f);
    StepFrames(3);
    EXPECT_GT(engine::AudioDevice::LastPeak(), 0.05f);
    // The same file decoded at once gives the same length.
    auto bytes = engine::Resources::LoadBytes("Tone", {".ogg"});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(engine::AudioClip::Decode("Tone", *bytes, "Tone")->samples(), tone->samples());
}

TEST_F(AudioTest, EveryClipUnderAFolderLoadsRecursivelyAndABrokenFileIsASilentClipNamingItsPath) {
    std::vector<std::string> names;
    for (const auto& clip : engine::AudioClip::LoadAll("")) names.push_back(clip->name());
    // The order follows the paths, not the clip names: Broken, then Sub/Beep, then Tone. The name
    // itself leaves the folder out.
    EXPECT_EQ(names, (std::vector<std::string>{"Broken", "Beep", "Tone"}));
    EXPECT_EQ(engine::AudioClip::LoadAll("Sub/").size(), 1u);

    // It starts as an OGG file does, so it is found out when it is first used.
    auto broken = engine::AudioClip::Load("Broken");
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->decoded());
    EXPECT_TRUE(ExpectLog(engine::LogType::Error, "Broken.ogg\" does not decode"));
    EXPECT_EQ(broken->length(), 0.0f);
    auto* source = NewSource();
    source->SetClip(broken);
    source->Play();
    // Playing a clip without samples is harmless: the source simply does not count as playing, and
    // the check below finds no further error in the log.
    EXPECT_FALSE(source->isPlaying());
    StepFrames(2);
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(AudioTest, APlayingSourceAdvancesWithTheFramesAndStopsAtTheEndOfItsClip) {
    auto* source = NewSource();
    source->SetClip(Tone("tone", 0.5));
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    StepFrames(15);  // 0.25 s
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, 0.02f);
    // 15 frames of 1/60 s are 0.25 s, which is 12000 samples at 48 kHz.
    EXPECT_NEAR(source->timeSamples(), 12000, 1000);
    EXPECT_GT(engine::AudioDevice::LastPeak(), 0.05f);
    // 32 frames in all come to about 0.53 s, past the 0.5 s clip. The position then returns to 0
    // and does not stay at the end.
    StepFrames(17);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->timeSamples(), 0);
    StepFrames(1);
    EXPECT_EQ(engine::AudioDevice::LastPeak(), 0.0f);
}

TEST_F(AudioTest, PitchVolumeMuteAndLoopFollowTheSourceSettings) {
    struct Case {
        float pitch;
        double seconds;
        bool playing;
    };
    // Pitch scales the playing speed. At 2 the 0.5 s clip lasts 0.25 s and is over by 0.3 s; at
    // 0.5 it lasts 1 s; at 0 it does not advance, so it still counts as playing after 5 s.
    for (const Case c : {Case{2.0f, 0.3, false}, Case{0.5f, 0.3, true}, Case{0.0f, 5.0, true}}) {
        auto* source = NewSource();
        source->SetClip(Tone("tone", 0.5));
        source->SetPitch(c.pitch);
        source->Play();
        StepSeconds(c.seconds);
        EXPECT_EQ(source->isPlaying(), c.playing) << "pitch " << c.pitch;
        // Two of the three sources are still playing here. Left running, they could sound in the
        // peak readings below, where silence is expected.
        source->Stop();
    }
    auto* looping = NewSource();
    looping->SetClip(Tone("tone", 0.2));
    looping->SetLoop(true);
    looping->SetMute(true);
    looping->Play();
    // Five passes of the 0.2 s clip; without the loop it would have ended long before.
    StepSeconds(1.0);
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_EQ(engine::AudioDevice::LastPeak(), 0.0f);
    looping->SetMute(false);
    looping->SetVolume(3.0f);
    // Volume is limited to 1 when it is set, so 3 reads back as 1.
    EXPECT_EQ(looping->volume(), 1.0f);
    StepFrames(1);
    EXPECT_GT(engine::AudioDevice::LastPeak(), 0.05f);
}

TEST_F(AudioTest, TheListenerPauseHoldsSourcesThatStillReadAsPlayingAndSparesThoseThatIgnoreIt) {
    auto* held = NewSource("Held");
    auto* free = NewSource("Free");
    free->SetIgnoreListenerPause(true);
    held->SetClip(Tone("a", 0.3));
    free->SetClip(Tone("b", 0.3));
    held->Play();
    free->Play();
    StepFrames(6);
    engine::AudioListener::SetPause(true);
    const int position = held->timeSamples();
    StepSeconds(1.0);
    EXPECT_TRUE(held->isPlaying());
    EXPECT_EQ(held->timeSamples(), position);
    // The 0.3 s clip ran out during the pause because this source ignores it.
    EXPECT_FALSE(free->isPlaying());

    auto* late = NewSource("Late");
    late->SetClip(Tone("c", 0.3));
    late->Play();  // starts held
    EXPECT_TRUE(late->isPlaying());
    StepFrames(3);
    EXPECT_EQ(late->timeSamples(), 0);

    engine::AudioListener::SetPause(false);
    StepFrames(6);
    EXPECT_GT(held->timeSamples(), position);
    EXPECT_GT(late->timeSamples(), 0);
    // held played about 0.1 s before the pause and 0.1 s after it, late only the last 0.1 s, so
    // 0.5 s is enough for both to finish.
    StepSeconds(0.5);
    EXPECT_FALSE(held->isPlaying());
    EXPECT_FALSE(late->isPlaying());
}

TEST_F(AudioTest, ListenerVolumeScalesTheMixAndEveryWorldStartsAtFullVolumeUnpaused) {
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    EXPECT_FALSE(engine::AudioListener::pause());
    auto* source = NewSource();
    source->SetClip(Tone("tone", 1.0));
    source->SetLoop(true);
    source->Play();
    StepFrames(2);
    const float loud = engine::AudioDevice::LastPeak();
    engine::AudioListener::SetVolume(0.25f);
    StepFrames(2);
    EXPECT_NEAR(engine::AudioDevice::LastPeak(), loud * 0.25f, loud * 0.05f);
    engine::AudioListener::SetVolume(-1.0f);
    // A negative volume is raised to 0.
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    engine::AudioListener::SetPause(true);
}

TEST_F(AudioTest, PlayOnAwakeStartsASourceMadeFromSceneData) {
    auto* go = engine::GameObject::Create("Data");
    // The clip has to be set before the object wakes. On an active object AddComponent would wake
    // the source at once, while it still had no clip to play.
    go->SetActive(false);
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetClip(Tone("tone", 0.2));
    go->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    auto* quiet = NewSource("Quiet");
    quiet->SetPlayOnAwake(false);
    // Enabling is a second moment at which a source could start by itself; with the flag off it
    // stays silent although it now has a clip.
    quiet->SetEnabled(false);
    quiet->SetClip(Tone("tone", 0.2));
    quiet->SetEnabled(true);
    EXPECT_FALSE(quiet->isPlaying());
}

TEST_F(AudioTest, AMixerGroupScalesTheSourcesRoutedToIt) {
    auto group = std::make_shared<engine::AudioMixerGroup>("Effects");
    auto* source = NewSource();
    source->SetClip(Tone("tone", 1.0));
    source->SetOutputAudioMixerGroup(group);
    source->Play();
    StepFrames(2);
    const float loud = engine::AudioDevice::LastPeak();
    group->SetVolume(0.0f);
    StepFrames(2);
    EXPECT_EQ(engine::AudioDevice::LastPeak(), 0.0f);
    // Shows that the source was audible first, so the silence above comes from the group's volume.
    EXPECT_GT(loud, 0.05f);
}

}  // namespace

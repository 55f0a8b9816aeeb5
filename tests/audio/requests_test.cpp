/*
 * Covers the request and handle side of playback: what a request stores, what it refuses once its
 * sound runs, and what a handle may still do after its sound is gone. Start either returns a
 * handle on a stream of the chosen group or, when there is nothing to play, an empty handle plus a
 * logged error. Groups keep idle streams and reuse them, so the tests also check that an old
 * handle cannot reach the sound that took its place.
 */
#include "framework/core/NextFrameCall.h"
#include "tests/audio/audio_fixture.h"

namespace zp_tests {
namespace {

TEST_F(AudioLibraryTest, EmptyRequestsAreLoggedPlayNothingAndRunTheirCompleteListenersNextFrame) {
    int completed = 0;
    PlayingSound s =
        AudioControllerBase::Play(std::vector<engine::AudioClipPtr>{}).OnComplete([&] { ++completed; }).Start();
    EXPECT_TRUE(ExpectLog(engine::LogType::Error, "Audio ► ArgumentNull - AudioClips can not be empty!"));
    EXPECT_TRUE(s == nullptr);
    EXPECT_TRUE(s == PlayingSound::Empty);
    // Start has returned and the listener has not run yet. It is put off to the next frame, so
    // callers are not called back in the middle of Start.
    EXPECT_EQ(completed, 0);
    StepFrames(1);
    EXPECT_EQ(completed, 1);

    (void)AudioControllerBase::Play(std::vector<std::string>{});
    EXPECT_TRUE(ExpectLog(engine::LogType::Error, "Audio ► ArgumentNull - Audio clip names can not be empty!"));
    (void)AudioControllerBase::Play(std::vector<std::string>{"Gone", "Lost"});
    EXPECT_TRUE(ExpectLog(engine::LogType::Error,
                          "Audio ► No sound was found for a queue! Sound Names: Length = 2\n0:\tGone\n1:\tLost\n"));
    // The three errors expected above are the only ones these requests may log.
    EXPECT_TRUE(tw().UnexpectedErrors().empty());
}

TEST_F(AudioLibraryTest, RequestSettingsAreStoredBeforeStartAndGoToTheSoundOrAreRefusedAfter) {
    AudioHandler r = AudioControllerBase::Play("Long");
    // A negative volume is ignored and the default of 1 stays.
    r.Volume(-3.0f);
    EXPECT_EQ(r.volume, 1.0f);
    r.Loop(true);
    EXPECT_EQ(r.repeats, -1);
    r.Loop(false);
    EXPECT_EQ(r.repeats, 0);
    r.AddIntervals({});
    EXPECT_TRUE(r.intervals.empty());
    r.AddIntervals({0.5f, 0.5f});
    // Values are added place by place: 0.5 + 0.25 = 0.75 twice. The third value has no partner in
    // the existing list and is dropped.
    r.AddIntervals({0.25f, 0.25f, 9.0f});
    EXPECT_EQ(r.intervals, (std::vector<float>{0.75f, 0.75f}));
    // Clears the pauses. With 0.75 s of silence in front, the check for a playing clip below would
    // come too early.
    r.Intervals({});

    PlayingSound s = r.Start();
    ASSERT_TRUE(r.isSoundStarted());
    r.Group(1).AllowDuplicate(false).IgnorePause(true).Intervals({1.0f}).AddIntervals({1.0f});
    for (const char* setting : {"Group", "AllowDuplicate", "Ignore Pause", "Intervals"}) {
        EXPECT_TRUE(ExpectLog(engine::LogType::Error, std::string("Can't be changed ") + setting + " after start"))
            << setting;
    }
    // The refused calls changed nothing: the request and its sound are still in group 0. Volume
    // and pitch, set next, do pass through to the running stream.
    EXPECT_EQ(r.stream_group_id, 0);
    EXPECT_TRUE(Group(0).IsSoundPlaying("Long", false));
    r.Volume(0.5f).Pitch(1.5f);
    EXPECT_EQ(s.stream()->volume_self, 0.5f);
    EXPECT_EQ(s.stream()->pitch_self, 1.5f);
    s.Stop();
    r.Group(1);  // stored again once the sound stopped
    EXPECT_EQ(r.stream_group_id, 1);
}

TEST_F(AudioLibraryTest, WithoutDuplicatesASecondStartReusesThePlayingSoundAndAppliesItsVolume) {
    PlayingSound first = AudioControllerBase::Play("Three").AllowDuplicate(false).Start();
    PlayingSound second = AudioControllerBase::Play("Three").AllowDuplicate(false).Volume(0.25f).Start();
    EXPECT_TRUE(first == second);
    EXPECT_TRUE(first.Equals(second));
    // Equal handles must have equal hashes, or they would count as different keys in unordered
    // containers.
    EXPECT_EQ(std::hash<PlayingSound>()(first), std::hash<PlayingSound>()(second));
    EXPECT_EQ(first.stream()->volume_self, 0.25f);
    EXPECT_EQ(Group(0).elements.size(), 1u);
    // The main menu's music: the same clip again is not restarted.
    PlayingSound music = AudioControllerBase::PlayMusic("Long", 1.0f, true);
    StepSeconds(0.5);
    PlayingSound again = AudioControllerBase::PlayMusic("Long", 1.0f, true);
    EXPECT_TRUE(music == again);
    // A restart would have put the position back to about 0. After 0.5 s of play it is still above
    // 0.4, so the first start goes on.
    EXPECT_GT(AudioControllerBase::GetGroup(2)->elements.front()->src->time(), 0.4f);
}

TEST_F(AudioLibraryTest, HandlesDetachWhenTheirSoundStopsAndThenOnlyQueueListeners) {
    EXPECT_TRUE(PlayingSound::Empty == nullptr);
    // An empty handle is not Equals to anything, even itself, although == treats it as nullptr.
    EXPECT_FALSE(PlayingSound::Empty.Equals(PlayingSound::Empty));
    EXPECT_EQ(PlayingSound::Empty.TimeLeft(), 0.1f);
    PlayingSound s = AudioControllerBase::Play("A").Start();
    // The lookup by name ignores case: "a" finds the clip "A".
    PlayingSound found = Group(0).GetPlaying("a");
    EXPECT_TRUE(s == found);
    EXPECT_FALSE(s == nullptr);
    auto stream = s.stream();
    // Dispose detaches this one handle and leaves the sound playing. The single listener left on
    // the stream belongs to the other handle.
    found.Dispose();
    EXPECT_TRUE(found == nullptr);
    EXPECT_FALSE(s == nullptr);
    EXPECT_EQ(stream->OnStop.Count(), 1);
    s.Stop();
    EXPECT_TRUE(s == nullptr);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(s.TimeLeft(), 0.1f);
    EXPECT_EQ(s.Loops(), 0);

    // The stream serves another sound; the old handle does not touch it.
    PlayingSound next = AudioControllerBase::Play("B").Start();
    ASSERT_EQ(next.stream(), stream);
    s.Volume(0.1f).Pitch(3.0f).Stop();
    EXPECT_EQ(stream->volume_self, 1.0f);
    EXPECT_TRUE(next.IsPlaying());
    int late = 0;
    // On a detached handle a listener is run on the next frame instead of being stored, and
    // nullptr is skipped, so three calls give a count of 2.
    s.OnComplete([&] { ++late; }).OnStop([&] { ++late; }).OnStop(nullptr);
    StepFrames(1);
    EXPECT_EQ(late, 2);
}

TEST_F(AudioLibraryTest, ASoundStartedOnTheCallersSourceLeavesTheGroupWhenItStops) {
    auto* own = engine::GameObject::Create("Own")->AddComponent<engine::AudioSource>();
    PlayingSound s = AudioControllerBase::Play("A").Start(own);
    EXPECT_EQ(SourceOf(s), own);
    EXPECT_FALSE(own->playOnAwake());
    EXPECT_EQ(Group(0).elements.size(), 1u);
    // The caller's source is used as it is and none comes from the pool. The group lists it only
    // while it plays, whereas its own streams stay for reuse.
    EXPECT_EQ(PoolSize(0), 0);
    StepSeconds(0.6);
    EXPECT_TRUE(Group(0).elements.empty());
}

TEST_F(AudioLibraryTest, ADestroyedSourceIsRefusedOnPlayAndStopsAtOnce) {
    PlayingSound s = AudioControllerBase::Play("Three").Start();
    auto stream = s.stream();
    int stopped = 0;
    s.OnStop([&] { ++stopped; });
    engine::Object::DestroyImmediate(stream->src.get());
    // With the source destroyed there is nothing left to fade, so the requested second is skipped
    // and the stop listener runs inside the call.
    stream->Stop(1.0f);
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(stream->playing);
    AudioHandler r = AudioControllerBase::Play("A");
    EXPECT_TRUE(stream->Play(r, true) == nullptr);
    EXPECT_TRUE(ExpectLog(engine::LogType::Error, "Audio ► Play is called on null AudioSource"));
}

}  // namespace
}  // namespace zp_tests

/*
 * Follows sounds through simulated time: how they end, loop, run as sequences with pauses, fade,
 * and answer to pitch, time scale and the game pause. A request from AudioControllerBase::Play
 * collects settings, Start turns it into a PlayingSound handle, and the stream behind the handle
 * shows the live volume and state. The handle lets go of its stream when the sound stops, so tests
 * that look at the stream afterwards fetch it first. Time moves only when frames are stepped, and
 * an end is noticed on a frame, which is why durations are compared with a tolerance.
 */
#include <cmath>
#include <limits>

#include "engine/routines/routine.h"
#include "engine/time/time.h"

#include "framework/core/CoroutineHandler.h"
#include "framework/ui/PauseManager.h"
#include "tests/audio/audio_fixture.h"

namespace zp_tests {
namespace {

/// Steps frames until `done()` holds; the seconds of game time that took (fails after `limit`).
template <class F>
double SecondsUntil(engine::TestWorld& tw, F done, double limit = 10.0) {
    // The limit is counted in game time, so a sound that never ends gives a failure and not an
    // endless loop. If `done()` already holds, no frame is stepped and the result is 0.
    const double start = engine::Time::timeAsDouble();
    while (!done()) {
        if (engine::Time::timeAsDouble() - start > limit) {
            ADD_FAILURE() << "did not happen within " << limit << " s";
            break;
        }
        tw.StepFrames(1);
    }
    return engine::Time::timeAsDouble() - start;
}

TEST_F(AudioLibraryTest, ASingleClipEndsIdleWithoutAClipRunningStopListenersBeforeCompleteListeners) {
    std::vector<std::string> calls;
    PlayingSound s = AudioControllerBase::Play("A").OnComplete([&] { calls.push_back("complete"); }).Start();
    s.OnStop([&] { calls.push_back("stop"); });
    // Fetched while the sound plays. Once it has stopped the handle equals nullptr and no longer
    // leads to the stream.
    auto stream = s.stream();
    ASSERT_TRUE(stream);
    const double took = SecondsUntil(tw(), [&] { return !stream->playing; });
    EXPECT_NEAR(took, 0.5, 0.05);
    // The complete listener was added first and still runs second, so the order depends on the
    // kind of listener and not on when it was added.
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "complete"}));
    EXPECT_FALSE(stream->src->clip());
    EXPECT_TRUE(s == nullptr);
    EXPECT_FALSE(s.IsPlaying());
    // A handle without a sound reports 0.1 s left and not 0.
    EXPECT_EQ(s.TimeLeft(), 0.1f);
    // A stop on request calls no complete listener.
    int completed = 0;
    PlayingSound t = AudioControllerBase::Play("A").OnComplete([&] { ++completed; }).Start();
    t.Stop();
    // One second is twice the length of A, so a natural end would have shown up by now.
    StepSeconds(1.0);
    EXPECT_EQ(completed, 0);
}

TEST_F(AudioLibraryTest, ALoopingClipNeverCompletesUntilItsLoopIsTurnedOffThenEndsWithItsPass) {
    int completed = 0;
    PlayingSound s = AudioControllerBase::Play("Loop").Loop(true).OnComplete([&] { ++completed; }).Start();
    StepSeconds(1.1);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(s.Loops(), -1);
    s.Loop(false);
    EXPECT_EQ(s.Loops(), 0);
    // The loop is turned off in the middle of a pass and the rest of that pass still plays, so the
    // time is bounded from above and not exact.
    const double took = SecondsUntil(tw(), [&] { return completed == 1; });
    EXPECT_LE(took, 0.3);
    s = AudioControllerBase::Play("Loop").Start();
    // Loop(true) and Loop(false) work on a single clip that already plays, but a number of
    // repetitions is refused once it has started. A sequence does accept it, as the next test
    // shows.
    s.Loops(3);
    EXPECT_TRUE(ExpectLog(engine::LogType::Error,
                          "[Loop] Set repetitions not supported for started single play. Try set number of "
                          "repetitions before Start playback."));
}

TEST_F(AudioLibraryTest, SequencesWaitTheirPausesPlayEachClipToItsEndAndRepeat) {
    struct Case {
        // 0 and 1 both mean a single pass, 2 means two passes (about twice 2.52 s), and -1 repeats
        // without end.
        int repeats;
        double complete;  // seconds to the natural end; 0: still playing after 10 s
    };
    // A, B with pauses 0.5 before A, 0 before B and 1.0 after: 0.5 + 0.5 + one frame + 0.5 + 1.0.
    for (const Case c : {Case{0, 2.52}, Case{1, 2.52}, Case{2, 5.05}, Case{-1, 0}}) {
        bool done = false;
        PlayingSound s = AudioControllerBase::Play(std::vector<engine::AudioClipPtr>{clips["A"], clips["B"]})
                             .Intervals({0.5f, 0.0f, 1.0f})
                             .OnComplete([&] { done = true; })
                             .Start();
        s.Loops(c.repeats);
        ASSERT_TRUE(s.IsSequence());
        auto src = SourceOf(s);
        StepSeconds(0.4);
        EXPECT_FALSE(src->isPlaying()) << "the first pause";
        // With true as second argument a clip that still waits in the sequence counts as playing.
        // With false it does not, and B has not begun yet.
        EXPECT_TRUE(Group(0).IsSoundPlaying("B", true));
        EXPECT_FALSE(Group(0).IsSoundPlaying("B", false));
        StepSeconds(0.3);
        // At 0.7 s the sequence is inside A, which runs from 0.5 to 1.0. At 1.3 s, checked next,
        // it is inside B, which runs from about 1.02 to 1.52.
        EXPECT_EQ(src->clip()->name(), "A");
        StepSeconds(0.6);
        EXPECT_EQ(src->clip()->name(), "B");
        if (c.complete > 0) {
            // The steps above already used 0.4 + 0.3 + 0.6 = 1.3 s, which SecondsUntil cannot see.
            const double took = 1.3 + SecondsUntil(tw(), [&] { return done; });
            EXPECT_NEAR(took, c.complete, 0.1) << "repeats " << c.repeats;
        } else {
            StepSeconds(10.0);
            EXPECT_TRUE(s.IsPlaying());
            s.Stop();
            EXPECT_FALSE(done);
        }
    }
}

TEST_F(AudioLibraryTest, NamesWithPausesBuildTheIntervalsOfASequence) {
    // An entry of "||" and a number is a pause, the others are clip names. Two clips have three
    // intervals: 1.5 s before A, 0.5 s between A and B, and 2 s after B.
    AudioHandler r = AudioControllerBase::Play(std::vector<std::string>{"||1.5", "A", "||0.5", "B", "||2"});
    EXPECT_EQ(r.audio_clips.size(), 2u);
    EXPECT_EQ(r.intervals, (std::vector<float>{1.5f, 0.5f, 2.0f}));
    AudioHandler skipped = AudioControllerBase::Play(std::vector<std::string>{"||1", "Nope", "||x", "A"});
    // The unknown clip and the pause without a number are both left out. What remains is one clip
    // with the pause of 1 s before it.
    EXPECT_EQ(skipped.intervals, std::vector<float>{1.0f});
    AudioHandler tail = AudioControllerBase::Play(std::vector<std::string>{"A", "||1"});
    // No pause stands before A, so a 0 fills that place and keeps the 1 s behind the clip.
    EXPECT_EQ(tail.intervals, (std::vector<float>{0.0f, 1.0f}));
    bool done = false;
    PlayingSound s = tail.OnComplete([&] { done = true; }).Start();
    // A pause makes even a single clip a sequence. It completes after 0 + 0.5 + 1.0 = 1.5 s, so
    // the closing pause counts.
    EXPECT_TRUE(s.IsSequence());
    EXPECT_NEAR(SecondsUntil(tw(), [&] { return done; }), 1.5, 0.1);
    // One name is always a clip name, never a pause.
    EXPECT_TRUE(AudioControllerBase::Play("||2").audio_clips.empty());
}

TEST_F(AudioLibraryTest, StoppingWithAFadeLastsNoLongerThanTheClipHasLeftUnlessItLoops) {
    struct Case {
        const char* clip;
        bool loop;
        double expected;
    };
    // Long has a length of 1 s and half of it is gone when the fade of 2 s is asked for, so the
    // fade shrinks to the remaining 0.5 s. A looping clip has no such end and gets the full 2 s.
    for (const Case c : {Case{"Long", false, 0.5}, Case{"Loop", true, 2.0}}) {
        PlayingSound s = AudioControllerBase::Play(c.clip).Loop(c.loop).Start();
        StepSeconds(0.5);
        auto stream = s.stream();
        stream->Stop(2.0f);
        StepSeconds(0.25);
        EXPECT_GT(stream->volume_self, 0.0f);
        EXPECT_LT(stream->volume_self, 1.0f);
        EXPECT_NEAR(0.25 + SecondsUntil(tw(), [&] { return !stream->playing; }), c.expected, 0.1) << c.clip;
    }
    PlayingSound now = AudioControllerBase::Play("Long").Start();
    auto stream = now.stream();
    // A fade of zero stops the sound inside the call, with no frame needed.
    stream->Stop(0.0f);
    EXPECT_FALSE(stream->playing);
    EXPECT_EQ(stream->volume_self, 0.0f);
}

TEST_F(AudioLibraryTest, AFadeInReachesItsTargetAndAFadeCutShortLeavesTheNextSoundAlone) {
    PlayingSound s = AudioControllerBase::Play("Three").Volume(0.0f).Start();
    auto stream = s.stream();
    bool reached = false;
    stream->SetSmoothVolume(1.0f, 1.0f, [&] { reached = true; });
    // The fade is linear: half of its one second brings the volume from 0 to about 0.5. The next
    // step is 0.55 s, slightly more than the rest, so the last frame of the fade is surely
    // included.
    StepSeconds(0.5);
    EXPECT_NEAR(stream->volume_self, 0.5f, 0.05f);
    StepSeconds(0.55);
    EXPECT_TRUE(reached);
    EXPECT_EQ(stream->volume_self, 1.0f);

    stream->Stop(2.0f);
    StepSeconds(0.2);
    // Stops the sound 0.2 s into a fade of 2 s. If that fade lived on, it would go on lowering the
    // volume of the next sound on the same stream, which must still be 1 a second later.
    s.Stop();
    PlayingSound next = AudioControllerBase::Play("Three").Start();
    ASSERT_EQ(next.stream(), stream);  // the idle stream is reused
    StepSeconds(1.0);
    EXPECT_EQ(stream->volume_self, 1.0f);
    EXPECT_TRUE(next.IsPlaying());
}

TEST_F(AudioLibraryTest, TimeLeftFollowsPitchAndTheGroupFollowsTheTimeScaleWhenAsked) {
    PlayingSound fast = AudioControllerBase::Play("Long").Pitch(2.0f).Start();
    EXPECT_NEAR(fast.TimeLeft(), 0.5f, 0.02f);
    EXPECT_NEAR(static_cast<float>(fast), 0.5f, 0.02f);
    StepSeconds(0.25);
    EXPECT_NEAR(fast.TimeLeft(), 0.0f, 0.05f);

    Group(0).HandleTimeScale(true);
    engine::Time::SetTimeScale(0.5f);
    PlayingSound scaled = AudioControllerBase::Play("Three").Start();
    // IgnorePause also exempts a sound from the time scale: its pitch stays 1 while the other one
    // drops to 0.5.
    PlayingSound spared = AudioControllerBase::Play("Three").IgnorePause(true).Start();
    StepFrames(2);
    EXPECT_FLOAT_EQ(SourceOf(scaled)->pitch(), 0.5f);
    EXPECT_FLOAT_EQ(SourceOf(spared)->pitch(), 1.0f);
    Group(0).HandleTimeScale(false);
    // Checked without stepping a frame, so switching the handling off resets the pitch of a
    // playing sound at once.
    EXPECT_FLOAT_EQ(SourceOf(scaled)->pitch(), 1.0f);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(AudioLibraryTest, APitchOfZeroReadsAsInfiniteTimeWithoutNaNAndAFadeOutStillEnds) {
    PlayingSound held = AudioControllerBase::Play("A").Pitch(0.0f).Start();
    EXPECT_TRUE(std::isinf(held.TimeLeft()));
    AudioHandler request = AudioControllerBase::Play(std::vector<engine::AudioClipPtr>{clips["A"], clips["B"]});
    request.Pitch(0.0f);
    // Playing a clip at pitch 0 takes forever, so infinity is the right sum. A NaN would make each
    // later less-than or greater-than test on the length false.
    EXPECT_TRUE(std::isinf(request.CalculateFullLength()));
    EXPECT_FALSE(std::isnan(request.CalculateFullLength()));
    StepSeconds(2.0);
    EXPECT_TRUE(held.IsPlaying());
    auto stream = held.stream();
    // A fade is cut to the time the clip has left. That time is infinite here, so the full 0.5 s
    // applies and the sound can still be ended.
    stream->Stop(0.5f);
    EXPECT_NEAR(SecondsUntil(tw(), [&] { return !stream->playing; }), 0.5, 0.1);
    PlayingSound sequence = request.Start();
    EXPECT_TRUE(std::isinf(sequence.TimeLeft()));
}

TEST_F(AudioLibraryTest, ARoutineWaitingOnAHandleResumesWhenTheClipEndsAndOnEmptyAtOnce) {
    struct Probe {
        bool resumed = false;
    };
    auto probe = std::make_shared<Probe>();
    // The lambda captures nothing and takes what it needs by value. Parameters are copied into the
    // coroutine's own frame, while captures would stay in the lambda object and be lost if the
    // routine outlived it.
    auto waiter = [](std::shared_ptr<Probe> p, PlayingSound sound) -> engine::Routine {
        co_await sound.AsWait();
        p->resumed = true;
    };
    PlayingSound three = AudioControllerBase::Play("Three").Start();
    (void)Nuvik::CoroutineHandler::Start(waiter(probe, three));
    // The steps of 2.9 s and 0.2 s enclose the 3 s length of the clip, so the routine resumes
    // neither early nor late.
    StepSeconds(2.9);
    EXPECT_FALSE(probe->resumed);
    StepSeconds(0.2);
    EXPECT_TRUE(probe->resumed);
    auto empty = std::make_shared<Probe>();
    (void)Nuvik::CoroutineHandler::Start(waiter(empty, PlayingSound::Empty));
    StepFrames(2);
    EXPECT_TRUE(empty->resumed);
}

TEST_F(AudioLibraryTest, TheGamePauseHoldsSoundsExceptThoseThatIgnoreItAndTheirSequencesPauseInRealTime) {
    PlayingSound held = AudioControllerBase::Play("A").Start();
    PlayingSound spared = AudioControllerBase::Play("A").IgnorePause(true).Start();
    bool sequenceDone = false;
    PlayingSound menu = AudioControllerBase::Play(std::vector<std::string>{"||0.5", "A"})
                            .IgnorePause(true)
                            .OnComplete([&] { sequenceDone = true; })
                            .Start();
    Nuvik::PauseManager::SetPause(true);
    EXPECT_TRUE(engine::AudioListener::pause());
    // Long enough for the spared clip (0.5 s) and for the sequence (0.5 s pause + 0.5 s clip = 1.0
    // s). The held clip would have ended too if the pause did not stop it.
    StepSeconds(1.2);
    EXPECT_TRUE(held.IsPlaying());
    EXPECT_FALSE(spared.IsPlaying());
    EXPECT_TRUE(sequenceDone);
    Nuvik::PauseManager::SetPause(false);
    EXPECT_FALSE(engine::AudioListener::pause());
    // The held clip was paused right at its start, so it still needs nearly its whole 0.5 s.
    StepSeconds(0.6);
    EXPECT_FALSE(held.IsPlaying());
}

}  // namespace
}  // namespace zp_tests

// The guide's tutorials and hints on the painting scenes: step timings, the skip rules, hints once
// each, the switch that turns them off, and scenes that lack the guide, a line or an animator.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/time/time.h"

#include "tests/screens/painter/game_buttons_fixture.h"

namespace zp_tests {
namespace {

/// One thing that happened: a state an animator started ("Button_Pencil:Hand" for the hand below
/// "Button_Pencil"), or a voice line that began ("qv-30"), at a time from the start of the recording.
struct Event {
    // Holds "name:state" for an animator or the bare clip name for a voice line. The timelines
    // compare this text exactly.
    std::string what;
    // Seconds since `Record` was called, not since the scene was built. Joining two recordings
    // means shifting the second by hand.
    double at;
};

// The helpers turn a run of frames into a list of starts, so that a test compares a whole timeline
// at once instead of probing single moments. Because the list holds everything that started, an
// event nobody expected fails the test too.
class TutorialsTest : public GameButtonsTest {
protected:
    /// Steps `seconds` frame by frame and records what starts, with times from now.
    std::vector<Event> Record(double seconds) {
        std::vector<Event> events;
        // Plain pointers, held for the whole recording: the scene must be built before the call
        // and must not be reloaded until it returns.
        std::vector<std::pair<std::string, engine::Animator*>> watched;
        for (auto& [target, anim] : hands) watched.emplace_back(target, anim);
        watched.emplace_back("MenuSkip", skipAnim);
        watched.emplace_back("DoubleHand", engine::GameObject::Find("DoubleHand")->GetComponent<engine::Animator>());
        std::vector<std::string> states;
        // The present states are the baseline, so an animator that is already in a state reports
        // nothing until it changes.
        for (auto& w : watched) states.push_back(w.second->CurrentStateName());
        // One flag for each line from "qv-15" to "qv-67": 67 - 15 + 1 = 53, with line n at index n
        // - 15. The flags start false, so a line that is already speaking at the call is recorded
        // at time 0, unlike an animator's present state.
        std::vector<bool> speaking(53, false);
        const double start = engine::Time::timeAsDouble();
        // Compares each animator and line with the previous look and records only the differences.
        // A start is therefore timed by the first frame that shows it, and an animator that
        // restarts the state it is in goes unnoticed.
        const auto look = [&] {
            const double now = engine::Time::timeAsDouble() - start;
            for (std::size_t i = 0; i < watched.size(); ++i) {
                const std::string s = watched[i].second->CurrentStateName();
                if (s != states[i]) events.push_back({watched[i].first + ":" + s, now});
                states[i] = s;
            }
            for (int n = 15; n <= 67; ++n) {
                const std::string clip = "qv-" + std::to_string(n);
                const bool on = Speaking(clip);
                // Only the change from silent to speaking counts. A line that sounds for sixty
                // frames gives one event, and the same line played again after a silence gives a
                // second.
                if (on && !speaking[n - 15]) events.push_back({clip, now});
                speaking[n - 15] = on;
            }
        };
        // This look comes before any frame has passed. It can only find lines that were speaking
        // already, as the animators' states were read a moment ago.
        look();
        // The half rounds to the nearest frame, so that a product a hair under a whole number does
        // not lose one: 5.4 s gives 324 frames, even if the multiplication yields 323.9999.
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            StepFrames(1);
            look();
        }
        return events;
    }

    /// Taps the button in one frame pair, recording from the frame of the release on.
    std::vector<Event> TapAndRecord(const std::string& button, double seconds) {
        Down(Where(button));
        // The release is only queued here. The first step inside `Record` handles it, so what the
        // tap starts at once is timed about one frame after 0.
        engine::Input::InjectTouch(1, engine::TouchEvent::Up, Screen(Where(button)));
        return Record(seconds);
    }

    static std::string Describe(const std::vector<Event>& events) {
        std::string s;
        for (const Event& e : events) s += e.what + " @" + std::to_string(e.at) + "\n";
        return s;
    }

    /// Each expected event happened once, no earlier than its nominal time and at most `slack`
    /// seconds later; nothing else happened.
    static void ExpectTimeline(const std::vector<Event>& actual, const std::vector<Event>& expected, double slack) {
        // The count catches extras and repeats, which the loop below cannot see because it takes
        // the first event of each name. This works as long as no name stands twice in `expected`.
        // The order of the list itself is not compared, only the times.
        EXPECT_EQ(actual.size(), expected.size()) << Describe(actual);
        for (const Event& e : expected) {
            const auto it =
                std::find_if(actual.begin(), actual.end(), [&](const Event& a) { return a.what == e.what; });
            if (it == actual.end()) {
                ADD_FAILURE() << e.what << " never happened\n" << Describe(actual);
                // Goes on to the other events, so one run reports all that are missing or late.
                continue;
            }
            // The tiny allowance is for rounding in the summed frame times, not for an early
            // start.
            EXPECT_GE(it->at, e.at - 1e-6) << e.what << "\n" << Describe(actual);
            // The slack is measured from the nominal time, not from the event before. Small delays
            // of the steps add up, so the last event of a long tutorial has the least room:
            // "qv-31", due at 2.0 with a slack of 0.25, passes up to 2.25.
            EXPECT_LE(it->at, e.at + slack) << e.what << "\n" << Describe(actual);
        }
    }

    static bool AnyKeyWritten() {
        for (const std::string& key : GameButtons::kTutorialKeys()) {
            // Asks whether the key exists, not what it holds, so a key stored as 0 counts as
            // written.
            if (engine::PlayerPrefs::HasKey(key)) return true;
        }
        return false;
    }
};

// One tutorial: the button that starts it, the key that marks it done, and what must be seen and
// heard on the way.
struct TutorialCase {
    const char* button;
    const char* key;
    // Nominal seconds from the tap to the skip button's way out, equal to the time of the last
    // event in `timeline`. The test derives its recording time from it, so the two must change
    // together.
    double length;
    std::vector<Event> timeline;
};

// The voice lines are 1 s each; every step waits for its line and half a second more. The slack
// allows the few frames each talk takes to notice its end.
const std::vector<TutorialCase>& Tutorials() {
    // Steps follow each other 1.5 s apart, after a first wait of 0.5 s: the pencil line's talks
    // begin at 0.5, 2.0 and 3.5, and it ends at 5.0. Where the last talk has no hand, the tutorial
    // ends with the line itself, without the extra half second: the multi-pencil's last line runs
    // from 2.0 to 3.0.
    static const std::vector<TutorialCase> cases = {
        {"Button_Pencil_Line",
         "PencilLineTutorial",
         5.0,
         {{"MenuSkip:SkipIn", 0},
          {"Button_Pencil:Hand", 0.5},
          {"qv-30", 0.5},
          {"Button_Pencil:HandOut", 2.0},
          {"Button_Multipencil:Hand", 2.0},
          {"qv-31", 2.0},
          {"Button_Multipencil:HandOut", 3.5},
          {"Button_Line:Hand", 3.5},
          {"qv-32", 3.5},
          {"Button_Line:HandOut", 5.0},
          {"MenuSkip:SkipOut", 5.0}}},
        {"Button_Bucket_Eraser",
         "BucketEraserTutorial",
         3.5,
         {{"MenuSkip:SkipIn", 0},
          {"Button_Bucket:Hand", 0.5},
          {"qv-40", 0.5},
          {"Button_Bucket:HandOut", 2.0},
          {"Button_Eraser:Hand", 2.0},
          {"qv-41", 2.0},
          {"Button_Eraser:HandOut", 3.5},
          {"MenuSkip:SkipOut", 3.5}}},
        {"Button_Spray_Katana",
         "SprayKatanaTutorial",
         3.5,
         {{"MenuSkip:SkipIn", 0},
          {"Button_Spray:Hand", 0.5},
          {"qv-44", 0.5},
          {"Button_Spray:HandOut", 2.0},
          {"Button_Blot:Hand", 2.0},
          {"qv-45", 2.0},
          {"Button_Blot:HandOut", 3.5},
          {"MenuSkip:SkipOut", 3.5}}},
        {"Button_Stamps",
         "StampStickerTutorial",
         3.5,
         {{"MenuSkip:SkipIn", 0},
          {"Button_Sticker:Hand", 0.5},
          {"qv-48", 0.5},
          {"Button_Sticker:HandOut", 2.0},
          {"Button_Stamp:Hand", 2.0},
          {"qv-49", 2.0},
          {"Button_Stamp:HandOut", 3.5},
          {"MenuSkip:SkipOut", 3.5}}},
        // The second talk is silent: it ends within two frames and the next step follows 0.5 s later.
        {"Button_Pencil",
         "ColorPickTutorial",
         8.0,
         {{"MenuSkip:SkipIn", 0},
          {"qv-33", 0.5},
          {"ColorPanel:HandUpDown", 2.5},
          {"qv-34", 2.5},
          {"ColorPanel:HandOut", 4.0},
          {"qv-35", 4.0},
          {"ButtonSize:Hand", 5.5},
          {"qv-36", 5.5},
          {"ButtonSize:HandOut", 7.0},
          {"qv-37", 7.0},
          {"MenuSkip:SkipOut", 8.0}}},
        {"Button_Multipencil",
         "MultipencilTutorial",
         3.0,
         {{"MenuSkip:SkipIn", 0},
          {"ButtonSize:Hand", 0.5},
          {"qv-36", 0.5},
          {"ButtonSize:HandOut", 2.0},
          {"qv-37", 2.0},
          {"MenuSkip:SkipOut", 3.0}}},
        {"Button_Line",
         "LineTutorial",
         3.0,
         {{"MenuSkip:SkipIn", 0}, {"qv-38", 0.5}, {"qv-39", 2.0}, {"MenuSkip:SkipOut", 3.0}}},
        {"Button_Sticker",
         "StickerTutorial",
         6.5,
         {{"MenuSkip:SkipIn", 0},
          {"Sticker_Panel_Items_Colorful:Hand", 0.5},
          {"qv-50", 0.5},
          {"Sticker_Panel_Items_Colorful:HandOut", 2.0},
          {"qv-51", 2.0},
          {"qv-52", 3.5},
          {"DoubleHand:DoubleHand", 5.0},
          {"qv-53", 5.0},
          {"DoubleHand:DoubleHandOut", 6.5},
          {"MenuSkip:SkipOut", 6.5}}},
        {"Button_Stamp",
         "StampTutorial",
         6.5,
         {{"MenuSkip:SkipIn", 0},
          {"qv-54", 0.5},
          {"Stamp_Panel_Items:Hand", 2.0},
          {"qv-55", 2.0},
          {"Stamp_Panel_Items:HandOut", 3.5},
          {"qv-56", 3.5},
          {"ButtonStamps:Hand", 5.0},
          {"qv-57", 5.0},
          {"ButtonStamps:HandOut", 6.5},
          {"MenuSkip:SkipOut", 6.5}}},
    };
    return cases;
}

TEST_F(TutorialsTest, EachTutorialRunsItsStepsOnTimeLocksTheControlsAndIsDoneOnce) {
    for (const TutorialCase& c : Tutorials()) {
        SCOPED_TRACE(c.key);
        Build(PaintMode::Clear, true);
        // A quarter of a second ends before the first line is due at 0.5, so the tap on the locked
        // controls below falls into the opening wait.
        const std::vector<Event> events = TapAndRecord(c.button, 0.25);
        EXPECT_TRUE(buttons->isTutorial) << "set in the tap's own frame";
        EXPECT_EQ(buttons->currentTutorialName, c.key);
        // The key stays 0 while the tutorial runs and is set only at its end, whereas a hint
        // writes its key at the tap.
        EXPECT_EQ(Key(c.key), 0);

        // The controls ignore taps meanwhile.
        const Tool before = painter->tool;
        Down(Where("Button_Candy"));
        Up(Where("Button_Candy"));
        EXPECT_EQ(painter->tool, before);

        std::vector<Event> all = events;
        // The 0.4 s beyond the nominal length leaves room for the slack and would also show
        // anything that started after the end.
        for (Event e : Record(c.length + 0.4)) {
            // The second recording starts its own clock at 0. It is moved by the first recording's
            // 0.25 s and by the two frames of the tap in between, about 0.283 s together, so an
            // event seen at 0.22 is placed at about 0.503.
            e.at += 0.25 + 2.0 / 60.0;
            all.push_back(e);
        }
        all.erase(std::remove_if(all.begin(), all.end(), [](const Event& e) { return e.what == "Button - Click"; }),
                  all.end());
        ExpectTimeline(all, c.timeline, 0.25);
        EXPECT_FALSE(buttons->isTutorial);
        EXPECT_EQ(Key(c.key), 1);
        for (const std::string& key : GameButtons::kTutorialKeys()) {
            if (key != c.key) {
                // The other keys must not exist at all; a stored 0 would fail here.
                EXPECT_FALSE(engine::PlayerPrefs::HasKey(key)) << key;
            }
        }

        // Done for good: the same button starts nothing the next time.
        Nuvik::SoundEffectsController::StopAll();
        HideEveryPanel();
        Tap(c.button);
        EXPECT_FALSE(buttons->isTutorial);
        // Every case needs a scene and stored keys untouched by the one before, or the check that
        // no other key exists would fail. The test framework calls `TearDown` once more after the
        // test, so each round has to end with `SetUp`.
        TearDown();
        SetUp();
    }
}

TEST_F(TutorialsTest, TheColourTutorialsSilentLineAsksTheLocalizationForItsClip) {
    // The localization logs every name it cannot find; here the lookup records them instead.
    std::vector<std::string> missed;
    // Known names still get their clips, so the other lines speak as usual. A name without a clip
    // is noted and answered with null, which is what makes the talk silent.
    Nuvik::Audio::ClipLookup::SetResolver([this, &missed](const std::string& name) -> engine::AudioClipPtr {
        auto it = clips.find(name);
        if (it != clips.end()) return it->second;
        missed.push_back(name);
        return nullptr;
    });
    Build(PaintMode::Clear, true);
    Tap("Button_Pencil");
    ASSERT_EQ(buttons->currentTutorialName, "ColorPickTutorial");
    // The silent line is due at 0.5 + 1.0 + 0.5 = 2.0 s. This stops just before it, the next 0.3 s
    // passes it, and the 0.5 s after that reaches about 2.7, when "qv-34", due at 2.5, is
    // speaking.
    StepSeconds(1.9);
    EXPECT_TRUE(missed.empty()) << "nothing is asked before the silent line";
    StepSeconds(0.3);
    ASSERT_EQ(missed.size(), 1u) << "the silent line is looked up once";
    // `rfind` with position 0 can match only at the very start, so this is a test for the prefix;
    // the rest of the name is left open.
    EXPECT_EQ(missed[0].rfind("qv-", 0), 0u);
    StepSeconds(0.5);
    EXPECT_TRUE(Speaking("qv-34")) << "the next line follows half a second later";
}

TEST_F(TutorialsTest, OneSkipMarksOnlyThatTutorialAndStopsItsLineAndHands) {
    Build(PaintMode::Clear, true);
    Tap("Button_Pencil_Line");
    // One second in, the first line is halfway through its span from 0.5 to 1.5 and its hand is
    // out, so the skip has both to stop.
    StepSeconds(1.0);
    ASSERT_TRUE(Speaking("qv-30"));
    EXPECT_EQ(hands["Button_Pencil"]->CurrentStateName(), "Hand");
    // The flag, the skip button, the hand and the key are checked without a frame in between, so
    // the click itself must change them. Only the voice gets two frames to fall silent.
    skipButton->Press();
    EXPECT_FALSE(buttons->isTutorial);
    EXPECT_EQ(skipAnim->CurrentStateName(), "SkipOut");
    EXPECT_EQ(hands["Button_Pencil"]->CurrentStateName(), "HandOut");
    EXPECT_EQ(Key("PencilLineTutorial"), 1);
    StepFrames(2);
    EXPECT_FALSE(Speaking("qv-30"));
    StepSeconds(5.0);
    EXPECT_EQ(hands["Button_Multipencil"]->CurrentStateName(), "HandOut") << "every hand out, and the routine is gone";
    int written = 0;
    for (const std::string& key : GameButtons::kTutorialKeys()) written += engine::PlayerPrefs::HasKey(key) ? 1 : 0;
    EXPECT_EQ(written, 1);
    Tap("Button_Bucket");
    EXPECT_EQ(painter->tool, Tool::Bucket) << "the controls answer again";
}

TEST_F(TutorialsTest, TheFingerThatSkipsATutorialClosesNoPanel) {
    Build(PaintMode::Clear, true);
    Tap("Button_Pencil_Line");
    StepSeconds(1.0);
    ASSERT_TRUE(buttons->isTutorial);
    ASSERT_TRUE(Shown("Pencil_Line_Panel"));
    // The skip button lies far from the last handled press; its click ends the tutorial on the
    // release, which the controls then see as well.
    Down({4.5f, -3.5f});
    // The click must come between press and release. After the release, the tutorial would still
    // be running when the finger lifts, and the controls would ignore both halves of the touch
    // instead of seeing a release alone.
    skipButton->Press();
    Up({4.5f, -3.5f});
    EXPECT_FALSE(buttons->isTutorial);
    EXPECT_TRUE(Shown("Pencil_Line_Panel")) << "the release of an ignored press is no drag";
    Tap("Button_Bucket");
    EXPECT_EQ(painter->tool, Tool::Bucket) << "the next touch is handled again";
}

TEST_F(TutorialsTest, TwoSkipsInOneVisitMarkEveryTutorialAndHint) {
    Build(PaintMode::Clear, true);
    Tap("Button_Pencil_Line");
    StepSeconds(1.0);
    skipButton->Press();
    HideEveryPanel();
    Tap("Button_Bucket_Eraser");
    StepSeconds(1.0);
    // The second skip of a visit marks everything, including tutorials that were never started;
    // the first marked only its own.
    skipButton->Press();
    EXPECT_EQ(buttons->skipCount, 2);
    for (const std::string& key : GameButtons::kTutorialKeys()) EXPECT_EQ(Key(key), 1) << key;
    // The tables here give the same sum: nine tutorials, and twelve hints with eleven different
    // keys, because spray and eraser share one.
    ASSERT_EQ(GameButtons::kTutorialKeys().size(), 20u);

    // Not even a hint plays any more.
    Nuvik::SoundEffectsController::StopAll();
    HideEveryPanel();
    Tap("Button_Gun");
    // Long enough for a hint to be speaking, as it would start half a second after the tap.
    StepSeconds(0.7);
    EXPECT_FALSE(Speaking("qv-59"));
}

TEST_F(TutorialsTest, AfterAReloadTheFirstSkipAgainMarksOnlyItsTutorial) {
    Build(PaintMode::Clear, true);
    Tap("Button_Pencil_Line");
    StepSeconds(1.0);
    skipButton->Press();
    Reload();
    // The count of skips belongs to the visit and starts again at 0, while the stored keys outlive
    // the reload.
    EXPECT_EQ(buttons->skipCount, 0);
    HideEveryPanel();
    Tap("Button_Bucket_Eraser");
    EXPECT_TRUE(buttons->isTutorial);
    StepSeconds(1.0);
    skipButton->Press();
    int written = 0;
    for (const std::string& key : GameButtons::kTutorialKeys()) written += Key(key);
    // One key from before the reload and one from the skip just made. Had the count carried over,
    // this would have been the second skip and all twenty keys would be set.
    EXPECT_EQ(written, 2);
    EXPECT_EQ(Key("BucketEraserTutorial"), 1);
}

TEST_F(TutorialsTest, OfTwoTutorialButtonsUnderOneTapOnlyTheFirstStartsItsTutorial) {
    Build(PaintMode::Clear, true);
    // Both buttons share one spot, so a single tap hits the two of them.
    Button("Button_Line", {0, -3}, -1.0f);
    Button("Button_Multipencil", {0, -3}, 0.0f);
    StepFrames(1);
    TapAt({0, -3});
    EXPECT_EQ(buttons->currentTutorialName, "LineTutorial");
    EXPECT_EQ(painter->tool, Tool::Multipencil) << "both rows act";
    // The line tutorial lasts 3 s, so it has ended by now and has stored its key.
    StepSeconds(4.0);
    EXPECT_EQ(Key("LineTutorial"), 1);
    EXPECT_EQ(Key("MultipencilTutorial"), 0) << "left for a later tap";
}

TEST_F(TutorialsTest, LeavingTheSceneDuringATutorialLeavesItForTheNextVisit) {
    Build(PaintMode::Clear, true);
    Tap("Button_Line");
    StepSeconds(1.0);
    Reload();
    // Outlasts the three-second tutorial, so a routine that survived the reload would have written
    // its key by now.
    StepSeconds(4.0);
    EXPECT_EQ(Key("LineTutorial"), 0);
    HideEveryPanel();
    Tap("Button_Line");
    EXPECT_TRUE(buttons->isTutorial);
}

// A hint is a single spoken line without hands, skip button or locked controls.
struct HintCase {
    const char* button;
    const char* clip;
    // Not unique among the rows: two hints may share a key, and whichever is tapped first uses it
    // up for both.
    const char* key;
};

const std::vector<HintCase>& Hints() {
    // The order matters. The test runs all rows in one scene without clearing the keys, and it
    // expects the eraser's row to come before the spray's.
    static const std::vector<HintCase> cases = {
        {"Button_Bucket", "qv-42", "BucketTutorial"},
        {"Button_Eraser", "qv-43", "EraserTutorial"},
        {"Button_Spray", "qv-46", "EraserTutorial"},
        {"Button_Blot", "qv-47", "BlotTutorial"},
        {"Button_Pistol", "qv-58", "PistolTutorial"},
        {"Button_Gun", "qv-59", "GunTutorial"},
        {"Button_MachineGun", "qv-60", "MachineGunTutorial"},
        {"Button_MagicStick", "qv-61", "MagicStickTutorial"},
        {"Button_Toy", "qv-62", "ToyTutorial"},
        {"Button_MedInstrument", "qv-63", "MedInstrumentTutorial"},
        {"Button_HalloweenItem", "qv-64", "HalloweenItemTutorial"},
        {"Button_Candy", "qv-65", "CandyTutorial"},
    };
    return cases;
}

// Kept as the game has it: the key is written at the tap, before the line's half-second delay.
TEST_F(TutorialsTest, EachHintSpeaksOneLineHalfASecondLaterAndOnlyOnce) {
    // One scene serves all rows, so keys stored by earlier rows stay in force for later ones.
    Build(PaintMode::Fun, true);
    for (const HintCase& c : Hints()) {
        SCOPED_TRACE(c.button);
        const bool sharedAndUsed = std::string(c.button) == "Button_Spray";
        Nuvik::SoundEffectsController::StopAll();
        HideEveryPanel();
        Tap(c.button);
        EXPECT_EQ(Key(c.key), 1) << "set at once";
        EXPECT_FALSE(buttons->isTutorial);
        EXPECT_NE(skipAnim->CurrentStateName(), "SkipIn");
        // The two looks lie on either side of the half-second delay: silent after about 0.4 s,
        // speaking after about 0.55 s.
        StepSeconds(0.4);
        EXPECT_FALSE(Speaking(c.clip));
        StepSeconds(0.15);
        // The spray hint shares the eraser's key, which the eraser row has just used.
        EXPECT_EQ(Speaking(c.clip), !sharedAndUsed);

        Nuvik::SoundEffectsController::StopAll();
        HideEveryPanel();
        Tap(c.button);
        StepSeconds(0.6);
        EXPECT_FALSE(Speaking(c.clip)) << "once per device";
    }
}

TEST_F(TutorialsTest, AfterTheSprayHintTheEraserHintDoesNotPlay) {
    Build(PaintMode::Clear, true);
    Tap("Button_Spray");
    // The delay is over at 0.5 s and the line lasts a second, so it is speaking now.
    StepSeconds(0.6);
    EXPECT_TRUE(Speaking("qv-46"));
    HideEveryPanel();
    Tap("Button_Eraser");
    StepSeconds(0.6);
    EXPECT_FALSE(Speaking("qv-43"));
}

TEST_F(TutorialsTest, AHintLeftDuringItsDelayIsLostAndASkipStopsAPlayingHint) {
    Build(PaintMode::Fun, true);
    Tap("Button_Gun");
    // Reloading straight after the tap falls inside the delay. The key is already stored, so the
    // line is not offered again.
    Reload();
    StepSeconds(1.0);
    EXPECT_EQ(Key("GunTutorial"), 1);
    EXPECT_FALSE(Speaking("qv-59"));

    HideEveryPanel();
    Tap("Button_Toy");
    StepSeconds(0.7);
    ASSERT_TRUE(Speaking("qv-62"));
    // No tutorial is running here, yet the skip button still silences the line.
    skipButton->Press();
    StepFrames(1);
    EXPECT_FALSE(Speaking("qv-62"));
}

TEST_F(TutorialsTest, WithTutorialsOffNothingStartsAndNoKeyIsWritten) {
    Build(PaintMode::Fun, false);
    // Walks the game's own table of buttons, so a row added there is covered without a change
    // here.
    for (const GameButtons::Row& row : GameButtons::DispatchTable()) {
        HideEveryPanel();
        Tap(std::string(row.name));
        EXPECT_FALSE(buttons->isTutorial) << row.name;
    }
    // A hint from the last tap would be speaking at this moment. Hints from earlier taps may have
    // finished, but they would have left a key behind.
    StepSeconds(1.0);
    EXPECT_FALSE(AnyKeyWritten());
    for (int n = 15; n <= 67; ++n) EXPECT_FALSE(Speaking("qv-" + std::to_string(n))) << n;
}

TEST_F(TutorialsTest, WithoutTheGuideALineOrAnAnimatorATutorialIsLoggedAndStillEnds) {
    Build(PaintMode::Clear, true, /*withTibbo=*/false);
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Warning, "no guide \"Tibbo\""));
    engine::Object::Destroy(&hands["ButtonSize"]->gameObject());
    // The map must not keep a pointer to the destroyed animator.
    hands.erase("ButtonSize");
    buttons->menuSkipButtons = {};
    StepFrames(1);
    Tap("Button_Multipencil");
    EXPECT_TRUE(buttons->isTutorial);
    // With both lines the tutorial takes 3 s. Without a guide the two seconds of speech fall away
    // and only the two half-second waits remain, plus a few frames.
    StepSeconds(1.5);
    EXPECT_FALSE(buttons->isTutorial);
    EXPECT_EQ(Key("MultipencilTutorial"), 1);
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Warning, "no guide to speak \"qv-36\""));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Warning, "\"ButtonSize\" has no animator"));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Warning, "no skip buttons animator"));
    skipButton->Press();  // no guide to stop: every voice line stops all the same
    EXPECT_EQ(buttons->skipCount, 1);
}

TEST_F(TutorialsTest, AMissingVoiceLineIsSkippedWithinFrames) {
    clips.erase("qv-38");
    Build(PaintMode::Clear, true);
    const std::vector<Event> events = TapAndRecord("Button_Line", 2.5);
    // The missing line ends almost at once, so the second talk follows the first by the
    // half-second wait alone: 0.5 + 0.5 = 1.0. It then speaks for its full second, up to 2.0.
    ExpectTimeline(events, {{"MenuSkip:SkipIn", 0}, {"qv-39", 1.0}, {"MenuSkip:SkipOut", 2.0}}, 0.15);
    EXPECT_EQ(Key("LineTutorial"), 1);
}

TEST_F(TutorialsTest, TheSceneTriggeredLinesFollowTheirDelays) {
    Build(PaintMode::Clear, true);
    buttons->StartPhrases();
    // "qv-15" ends at 2.0 and a full second passes before the next line; "qv-17" ends at 4.0 and
    // half a second follows. Recording for 6 s also lets "qv-18" end at about 5.5, because a line
    // still speaking would appear at time 0 in the next recording.
    ExpectTimeline(Record(6.0), {{"qv-15", 1.0}, {"qv-17", 3.0}, {"qv-18", 4.5}}, 0.15);
    buttons->SaveTutorial();
    ExpectTimeline(Record(3.0), {{"qv-66", 0.1}, {"qv-67", 1.6}}, 0.15);
    // These lines belong to no tutorial key, so hearing them marks nothing as done.
    EXPECT_FALSE(AnyKeyWritten());
}

}  // namespace
}  // namespace zp_tests

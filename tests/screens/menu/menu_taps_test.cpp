// Taps in the album menu: a picture opens the painting scene with that page, the cover buttons lead
// to their scenes after the guide's line, any tap puts the ButtonMenuEvalible objects away, and the
// idle hint counts down and points at the cover buttons in turn.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/screens/menu/menu_fixture.h"

namespace zp_tests {
namespace {

// Presets both tutorial keys in SetUp, so they are stored before a test calls Build and the menu
// starts. Without them a countdown could lapse in mid-test, and the menu ignores taps while its
// hint runs.
class MenuTapTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // A visit after the first one, with the idle hint done: only what a test arms counts down.
        engine::PlayerPrefs::SetInt(MenuController::kFirstTutorialKey, 1);
        // 4 is the value the key holds after the last hint step; with it no countdown is armed, as
        // AFinishedHintArmsNoCountdown checks.
        engine::PlayerPrefs::SetInt(MenuController::kMenuTutorialKey, 4);
    }
    // Reads the slot's live position, so call it after Build, which sets `menu`, and after Open
    // when the tap is meant for an open page. Both indexes count from 0.
    Vector2 SlotWorld(int page, int slot) const {
        const engine::Vector3 p = menu->list_MenuList[static_cast<std::size_t>(page)]
                                      ->list_ImageParams[static_cast<std::size_t>(slot)]
                                      ->transform()
                                      .position();
        return {p.x, p.y};
    }
};

TEST_F(MenuTapTest, ATapOnAPictureStoresItsNameAndOpensThePainterWithItAfterAShortWait) {
    Build();
    Open();
    // Slot k of page 0 shows template k, so slot 2, at the lower left of the grid, must store
    // "Page02".
    TapAt(SlotWorld(0, 2));
    EXPECT_EQ(engine::PlayerPrefs::GetString(MenuController::kSpriteNameKey, ""), PageName(2));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "Выбрали" + PageName(2)));
    // The tap itself takes two frames (about 0.03 s), so this check falls at most 0.28 s after the
    // touch, still inside the 0.3 s wait. The next 0.1 s carries it past.
    StepSeconds(0.25);
    EXPECT_EQ(Target(), "") << "the switch waits 0.3 s";
    StepSeconds(0.1);
    EXPECT_EQ(Target(), "Painter");
    StepSeconds(1.5);
    EXPECT_EQ(ActiveScene(), "Painter");
}

TEST_F(MenuTapTest, ASecondPictureTappedDuringTheWaitIsRefusedByTheLoader) {
    Build();
    Open();
    TapAt(SlotWorld(0, 0));
    StepSeconds(0.1);
    // The second tap starts its own 0.3 s wait about 0.13 s after the first. The first wait ends
    // and starts the switch; the second then ends while that switch is running, and the loader
    // logs its error once.
    TapAt(SlotWorld(0, 1));
    StepSeconds(0.25);
    EXPECT_EQ(Target(), "Painter");
    StepSeconds(1.5);
    EXPECT_EQ(ActiveScene(), "Painter");
    EXPECT_EQ(tw().CountLogs(engine::LogType::Error, "There is still a transition to the scene"), 1);
    // Marks the error as expected; otherwise TearDown would report it as a failure. The count
    // above comes first because it proves that there was exactly one.
    tw().ExpectLog(engine::LogType::Error, "There is still a transition to the scene");
    // The name is the last one tapped: the scene that opens shows it.
    EXPECT_EQ(engine::PlayerPrefs::GetString(MenuController::kSpriteNameKey, ""), PageName(1));
}

TEST_F(MenuTapTest, PicturesTakeNoTapsWhileTheAlbumIsClosed) {
    Build();
    TapAt(SlotWorld(0, 0));  // under the closed cover, away from its buttons' centres
    StepSeconds(0.5);
    // HasKey tells a key that was never written from one that holds an empty name.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(MenuController::kSpriteNameKey));
    EXPECT_EQ(Target(), "");
}

// One cover button with the scene it leads to and the clip the guide plays before the switch.
struct CoverCase {
    const char* button;
    const char* scene;
    const char* line;
};

// GoogleTest finds this by argument-dependent lookup and prints the button's name instead of the
// struct's raw bytes, so it must stay in the namespace of CoverCase.
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.button; }

class MenuCoverButtonTest : public MenuTapTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(MenuCoverButtonTest, ACoverButtonLeadsToItsSceneOnceTheGuideHasSpoken) {
    const CoverCase& c = GetParam();
    Build();
    Tap(c.button);
    // The line must be running 0.9 s after the tap. As it lasts kLine = 1 s, one more second is
    // enough for it to end and for the switch to begin.
    StepSeconds(0.3 + 0.5 + 0.1);
    EXPECT_TRUE(Speaking(c.line));
    EXPECT_EQ(Target(), "") << "the guide speaks first";
    StepSeconds(kLine);
    EXPECT_EQ(Target(), c.scene);
    StepSeconds(1.5);
    EXPECT_EQ(ActiveScene(), c.scene);
}

// ButtonStoryMode is left out because it opens the album and starts no scene switch; it has its
// own test below.
INSTANTIATE_TEST_SUITE_P(Buttons, MenuCoverButtonTest,
                         ::testing::Values(CoverCase{"ButtonFreeCreate", "Painter_Clear", "qv-10"},
                                           CoverCase{"ButtonFun", "Painter_Fun", "qv-8"},
                                           CoverCase{"ButtonGallery", "gallery", "qv-15"}),
                         [](const ::testing::TestParamInfo<CoverCase>& param) {
                             // The button name becomes part of the test's name, so it has to be
                             // unique and made of letters, digits or underscores.
                             return std::string(param.param.button);
                         });

TEST_F(MenuTapTest, TheStoryButtonOpensTheAlbumAndTheGuideExplains) {
    Build();
    Tap("ButtonStoryMode");
    // Two checks bracket the moment the album opens: the page-turn button is still inactive after
    // 0.2 s and active 0.15 s later.
    StepSeconds(0.2);
    EXPECT_FALSE(next->gameObject().activeSelf());
    StepSeconds(0.15);
    EXPECT_EQ(menu->currentMenuState, MenuController::MenuState::pages);
    EXPECT_TRUE(next->gameObject().activeSelf());
    EXPECT_TRUE(prev->gameObject().activeSelf());
    for (const char* name : {"ButtonStoryMode", "ButtonFreeCreate", "ButtonFun", "ButtonGallery"}) {
        // The cover buttons and the page slots use the same four offsets, for example (1.5, 1.5)
        // for ButtonStoryMode and slot 0. A collider left on here could take a tap meant for a
        // picture.
        EXPECT_FALSE(engine::GameObject::Find(name)->GetComponent<engine::BoxCollider2D>()->enabled()) << name;
    }
    StepSeconds(1.0);
    EXPECT_TRUE(Speaking("qv-6"));
    // Steps past the end of the 1 s line "qv-6" and 0.5 s more, by which time the second line must
    // have begun.
    StepSeconds(kLine + 0.5);
    EXPECT_TRUE(Speaking("qv-11"));
    EXPECT_EQ(Target(), "");
}

TEST_F(MenuTapTest, AnyTapPutsTheListedObjectsAwayButTheTappedOneStays) {
    Build();
    auto* evalible = engine::Object::FindObjectOfType<ButtonMenuEvalible>();
    ASSERT_EQ(evalible->buttonsCollider.size(), 1u);
    Tap("Table");  // none of the buttons
    EXPECT_FALSE(sparkle->activeSelf());
    EXPECT_FALSE(sparkle->GetComponent<engine::BoxCollider2D>()->enabled());
    EXPECT_TRUE(engine::GameObject::Find("Table")->activeSelf());

    // Showing the objects again restores only their active state, so a sparkle put away by a tap
    // comes back without taking further taps.
    evalible->EnableButtons(true);
    EXPECT_TRUE(sparkle->activeSelf());
    EXPECT_FALSE(sparkle->GetComponent<engine::BoxCollider2D>()->enabled()) << "the colliders stay off";
    evalible->scale = {0.5f, 0.5f, 1.0f};
    evalible->SetScale();
    EXPECT_EQ(sparkle->transform().localScale(), engine::Vector3(0.5f, 0.5f, 1.0f));
}

// The counterpart of the test above: the tapped object is itself in the list, so it stays active,
// yet its collider goes off like the others.
TEST_F(MenuTapTest, ATapOnAListedObjectLeavesItShownWithItsColliderOff) {
    Build();
    Tap("Sparkle");
    EXPECT_TRUE(sparkle->activeSelf());
    EXPECT_FALSE(sparkle->GetComponent<engine::BoxCollider2D>()->enabled());
    EXPECT_EQ(Target(), "");
}

// ---- The idle hint -----------------------------------------------------------------------------

class MenuHintTest : public MenuTest {
protected:
    // Compares the state on layer 0 of the button's hand. HandController knows "Hidden" (the
    // default), "Hand" and "HandOut".
    bool Playing(const std::string& button, const std::string& state) {
        return HandOn(button)->GetCurrentAnimatorStateInfo(0).IsName(state);
    }
};

TEST_F(MenuHintTest, TheFirstVisitPointsAtTheFourCoverButtonsAfterThreeSecondsAndNeverAgain) {
    Build();
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "MenuTutorial 0"));
    // The first visit's countdown is 3 s: nothing at 2.9 s, the hint at 3.1 s. FIRSTTUTORIAL is
    // already written while the countdown is still running.
    StepSeconds(2.9);
    EXPECT_EQ(Key("FIRSTTUTORIAL"), 1);
    EXPECT_FALSE(menu->isTutorial);
    StepSeconds(0.2);
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "TUTORIAL"));
    EXPECT_TRUE(menu->isTutorial);
    EXPECT_EQ(Key("MenuTutorial"), 1);
    EXPECT_TRUE(Playing("ButtonFreeCreate", "Hand"));
    EXPECT_TRUE(Speaking("qv-7"));

    // Taps are ignored while the hint runs.
    Tap("ButtonFun");
    StepSeconds(1.0);
    EXPECT_EQ(Target(), "");

    // Each step: its line (1 s), 0.5 s, the hand goes, 1 s, the next step.
    const struct {
        const char* button;
        const char* line;
        int key;
    } steps[] = {{"ButtonStoryMode", "qv-7", 2}, {"ButtonFun", "qv-8", 3}, {"ButtonGallery", "qv-9", 4}};
    // `at` is when a step began and `now` is the time already stepped, counting the two frames of
    // the tap and the 1 s after it. First round: at = 3.14 + 2.5 = 5.64 and now = 4.13, so 1.56 s
    // are stepped to look 0.05 s into the step.
    double at = 3.1 + 0.04;  // the first step began
    double now = 3.1 + 2 * (1.0 / 60) + 1.0;
    for (const auto& step : steps) {
        at += kLine + 0.5 + 1.0;
        StepSeconds(at + 0.05 - now);
        now = at + 0.05;
        EXPECT_EQ(Key("MenuTutorial"), step.key) << step.button;
        EXPECT_TRUE(Playing(step.button, "Hand")) << step.button;
        EXPECT_TRUE(Speaking(step.line)) << step.button;
    }
    EXPECT_TRUE(Playing("ButtonFreeCreate", "HandOut"));
    // The last step ends the hint as soon as its hand goes, 1.5 s after it began, without the 1 s
    // pause that separates the other steps.
    StepSeconds(kLine + 0.6);
    EXPECT_TRUE(Playing("ButtonGallery", "HandOut"));
    EXPECT_FALSE(menu->isTutorial);
    EXPECT_EQ(Key("MenuTutorial"), 4);
}

TEST_F(MenuHintTest, AHintCutShortResumesAtItsNextStepAfterTheFullCountdown) {
    engine::PlayerPrefs::SetInt("FIRSTTUTORIAL", 1);
    engine::PlayerPrefs::SetInt("MenuTutorial", 2);
    Build();
    // With FIRSTTUTORIAL stored the countdown is 7 s instead of 3. The key keeps the last step
    // shown, so 2 resumes at step 3, ButtonFun.
    StepSeconds(7.05);
    EXPECT_TRUE(menu->isTutorial);
    EXPECT_EQ(Key("MenuTutorial"), 2) << "a resumed hint waits a second first";
    StepSeconds(1.0);
    EXPECT_EQ(Key("MenuTutorial"), 3);
    EXPECT_TRUE(Playing("ButtonFun", "Hand"));
    EXPECT_TRUE(Speaking("qv-8"));
    StepSeconds(kLine + 0.5 + 1.0);
    EXPECT_EQ(Key("MenuTutorial"), 4);
    EXPECT_TRUE(Playing("ButtonGallery", "Hand"));
    EXPECT_TRUE(Speaking("qv-9"));
    StepSeconds(kLine + 0.6);
    EXPECT_FALSE(menu->isTutorial);
    EXPECT_TRUE(Playing("ButtonGallery", "HandOut"));
}

TEST_F(MenuHintTest, ATapOnTheStoryButtonRestartsTheCountdownButThePageButtonsDoNot) {
    engine::PlayerPrefs::SetInt("FIRSTTUTORIAL", 1);
    Build();
    StepSeconds(5.0);
    Tap("ButtonStoryMode");
    StepSeconds(1.0);
    next->Press();  // a page-turn button: the countdown goes on
    // 6.5 s after the tap but 11.5 s after the start, so a countdown that had not restarted would
    // have fired by now. Had the page button restarted it, the check 0.6 s later would come only
    // 6.1 s after the press and fail.
    StepSeconds(5.5);
    EXPECT_FALSE(menu->isTutorial) << "7 s have not passed since the tap";
    StepSeconds(0.6);
    EXPECT_TRUE(menu->isTutorial);
    EXPECT_EQ(Key("MenuTutorial"), 1);
}

TEST_F(MenuHintTest, AFinishedHintArmsNoCountdown) {
    engine::PlayerPrefs::SetInt("MenuTutorial", 4);
    Build();
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "MenuTutorial 4"));
    // Longer than either countdown, 3 s or 7 s, so an armed one would have shown itself.
    StepSeconds(8.0);
    EXPECT_FALSE(menu->tutorial);
    EXPECT_FALSE(menu->isTutorial);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("FIRSTTUTORIAL")) << "the key is written by the countdown only";
}

}  // namespace
}  // namespace zp_tests

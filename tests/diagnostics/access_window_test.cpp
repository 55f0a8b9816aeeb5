/*
 * Exercises the access window: which codes raise its success handler, how the field and the Enter
 * button submit, how wrong codes make it wait, and how Cancel leaves it. The fixture opens a
 * window over the scene EntranceTest loaded and collects the handler's arguments in a vector, so a
 * test can tell one success from two. Codes are given either straight to CheckValidPassword or by
 * taps and injected text. Tests that need the whole entrance, or a window owned by the caller, use
 * EntranceTest itself.
 */
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/io/resources.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/render_testing.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"

#include "ads/AdsManager.h"
#include "tests/diagnostics/entrance_fixture.h"

namespace {

using zp_tests::EntranceTest;

/// An access window for the code "1357" with a handler that writes down what it is given.
class AccessWindowTest : public EntranceTest {
protected:
    void SetUp() override {
        EntranceTest::SetUp();
        // The handler captures the fixture, so `opened` has to live as long as the window can
        // still raise a success. "Push" is the argument the handler gets back.
        window = HiddenInformation::AccessWindow::Open(
            "1357",
            HiddenInformation::AccessWindow::SuccessHandler([this](const std::string& arg) { opened.push_back(arg); }),
            "Push", true);
        StepFrames(1);
    }
    // Not owned here: the right code destroys the window, so the tests leave this pointer alone
    // after a success.
    HiddenInformation::AccessWindow* window = nullptr;
    std::vector<std::string> opened;
};

struct CodeCase {
    const char* name;
    const char* typed;
    // Decides both expectations: one "Push" and no canvas, or no call and the canvas still there.
    bool opens;
};

// Printed by its name, so the test names stay the same from build to build.
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class Codes : public AccessWindowTest, public ::testing::WithParamInterface<CodeCase> {};

// The comparison is of text, not of numbers: "01357" has the same numeric value as the code, yet
// `opened` stays empty and the canvas stays.
TEST_P(Codes, OnlyTheExactCodeRaisesTheSuccessAndDestroysTheWindow) {
    window->CheckValidPassword(GetParam().typed);
    StepFrames(1);
    EXPECT_EQ(opened, GetParam().opens ? std::vector<std::string>{"Push"} : std::vector<std::string>{});
    EXPECT_EQ(AccessCanvas() == nullptr, GetParam().opens);
}

// The last argument makes the test's suffix from the name. GoogleTest wants these unique and made
// of letters, digits and underscores, so a new case must not have spaces in its name.
INSTANTIATE_TEST_SUITE_P(Typed, Codes,
                         ::testing::Values(CodeCase{"TheCode", "1357", true}, CodeCase{"OneDigitOff", "1358", false},
                                           CodeCase{"ALeadingZero", "01357", false}, CodeCase{"Empty", "", false},
                                           CodeCase{"ASpaceAround", "1357 ", false},
                                           CodeCase{"TooShort", "135", false}),
                         [](const ::testing::TestParamInfo<CodeCase>& row) { return std::string(row.param.name); });

TEST_F(AccessWindowTest, TypedDigitsAreSubmittedByEnterOrByTheEndOfEditing) {
    engine::Tap(tw(), kField);
    engine::Input::InjectText("13a57");  // the letter is refused
    StepFrames(1);
    EXPECT_EQ(window->passwordInput->text(), "1357");
    engine::Tap(tw(), kEnter);  // the field's end of editing and the button: one success
    EXPECT_EQ(opened, (std::vector<std::string>{"Push"}));
    StepFrames(1);
    EXPECT_EQ(AccessCanvas(), nullptr);
}

// The newline at the end of the injected text plays the Return key, so no tap on Enter is needed.
TEST_F(AccessWindowTest, ReturnInTheFieldEndsTheEditingAndOpensAtOnce) {
    engine::Tap(tw(), kField);
    engine::Input::InjectText("1357\n");
    StepFrames(1);
    EXPECT_EQ(opened, (std::vector<std::string>{"Push"}));
    StepFrames(1);
    EXPECT_EQ(AccessCanvas(), nullptr);
}

TEST_F(AccessWindowTest, AWrongCodeKeepsTheWindowAndItsTextAndCountsOnceForTheFieldAndEnter) {
    engine::Tap(tw(), kField);
    engine::Input::InjectText("1111");
    StepFrames(1);
    engine::Tap(tw(), kEnter);
    StepFrames(1);
    EXPECT_TRUE(opened.empty());
    EXPECT_NE(AccessCanvas(), nullptr);
    EXPECT_EQ(window->passwordInput->text(), "1111");
    window->CheckValidPassword("2222");
    EXPECT_EQ(HiddenInformation::AccessWindow::WaitLeft(), 0.0);  // two wrong codes so far
    // This is the third wrong code and starts a wait of about a second. Had the tap on Enter
    // counted "1111" twice, "2222" would have been the third and the zero above would fail.
    window->CheckValidPassword("3333");
    EXPECT_GT(HiddenInformation::AccessWindow::WaitLeft(), 0.9);
}

// The third wrong code brings a wait of 1 s, the fourth 2 s and the fifth 4 s, each measured right
// after the code is refused.
TEST_F(AccessWindowTest, AfterThreeWrongCodesEachFurtherOneDoublesTheWaitAndTriesWithinItAreIgnored) {
    for (const char* wrong : {"0000", "1111", "2222"}) window->CheckValidPassword(wrong);
    EXPECT_NEAR(HiddenInformation::AccessWindow::WaitLeft(), 1.0, 1e-6);
    StepSeconds(0.5);
    window->CheckValidPassword("1357");  // within the wait: ignored, even the right code
    // A wrong code inside the wait must not lengthen it or count: after 0.5 s of the first second,
    // 0.5 s is still left.
    window->CheckValidPassword("3333");
    EXPECT_TRUE(opened.empty());
    EXPECT_NEAR(HiddenInformation::AccessWindow::WaitLeft(), 0.5, 0.02);
    // 0.5 + 0.52 = 1.02 s, just past the first wait, so the next code is checked again.
    StepSeconds(0.52);
    window->CheckValidPassword("3333");
    EXPECT_NEAR(HiddenInformation::AccessWindow::WaitLeft(), 2.0, 1e-6);
    StepSeconds(2.02);
    window->CheckValidPassword("5555");
    EXPECT_NEAR(HiddenInformation::AccessWindow::WaitLeft(), 4.0, 1e-6);
    engine::Time::SetTimeScale(0);  // the wait is real time
    StepSeconds(4.02);
    window->CheckValidPassword("1357");
    EXPECT_EQ(opened, (std::vector<std::string>{"Push"}));
    EXPECT_EQ(HiddenInformation::AccessWindow::WaitLeft(), 0.0);
}

TEST_F(EntranceTest, CancelGoesBackToTheSceneLeftAndRestartsTheInterstitialInterval) {
    HiddenInformation::ShowAccessWindow();
    // Moves the clock well away from 0, so a last_interstitial_time left at the 0 set below would
    // miss the 0.05 tolerance.
    StepSeconds(3);
    ASSERT_TRUE(InDiagnostics());
    Nuvik::AdsManager::last_interstitial_time = 0;
    engine::Tap(tw(), kCancel);
    const float tapped = engine::Time::unscaledTime();
    StepFrames(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Push");
    EXPECT_EQ(engine::SceneManager::sceneCount(), 1);
    EXPECT_NE(engine::GameObject::Find("Main Camera"), nullptr);
    EXPECT_EQ(AccessCanvas(), nullptr);
    // "Camera" belongs to the diagnostics scene and "Main Camera" to "Push"; finding just the
    // second shows that the scenes were really swapped.
    EXPECT_EQ(engine::GameObject::Find("Camera"), nullptr);
    EXPECT_NEAR(Nuvik::AdsManager::last_interstitial_time, tapped, 0.05f);
}

TEST_F(EntranceTest, TheCodeComesFromTheBuildsSettings) {
    const auto text = engine::Resources::LoadText("DiagnosticsSettings", {".json"});
    // Has to stop the test here, because `*text` below needs a loaded file. A file without the key
    // fails the length check.
    ASSERT_TRUE(text);
    const std::string shipped = nlohmann::json::parse(*text).value("passValue", std::string());
    EXPECT_EQ(shipped.size(), 4u);
    EXPECT_EQ(HiddenInformation::passValue(), shipped);
}

}  // namespace

namespace {

TEST_F(EntranceTest, AWindowItsCallerOwnsTakesItsCanvasAlongWhenItEnds) {
    int opened = 0;
    auto window = std::make_unique<HiddenInformation::AccessWindow>(
        "1357", HiddenInformation::AccessWindow::SuccessHandler([&opened](const std::string&) { ++opened; }), "Push",
        false);
    // The field holds the right code, so a button still connected to the window would raise the
    // handler and `opened` would not stay 0.
    window->passwordInput->SetText("1357");
    window.reset();
    engine::Tap(tw(), kEnter);  // the canvas is still there for this frame: its button does nothing
    StepFrames(1);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(AccessCanvas(), nullptr);
}

}  // namespace

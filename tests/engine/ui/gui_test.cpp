/*
 * Drives the immediate-mode GUI with simulated pointer input and checks what the controls return,
 * which draw commands they record and which pixels reach the screen. A fixture test puts its
 * controls in a closure, and each stepped frame runs it through the probe's OnGUI. Control values
 * live in the test's local variables: the closure passes them in and stores what comes back, so a
 * drag builds up over several frames. Pointer positions and pixel reads count y from the bottom,
 * GUI rectangles from the top, hence the conversions by the screen height. The rich text parser is
 * tested directly, without a world.
 */
#include "engine/ui/gui.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/world_test.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui.h"

namespace zp_tests {

using namespace engine;

/// Runs a function in its OnGUI.
class GuiProbe : public Behaviour {
public:
    // May be empty, in which case nothing is drawn. Closures capture test locals by reference, so
    // those must be alive whenever a frame is stepped.
    std::function<void()> draw;

protected:
    void OnGUI() override {
        if (draw) draw();
    }
};

class GuiTest : public WorldTest {
protected:
    static constexpr int kW = 400;
    static constexpr int kH = 300;

    void SetUp() override {
        WorldTest::SetUp();
        EnableRendering(tw(), kW, kH);
        probe = GameObject::Create("Probe")->AddComponent<GuiProbe>();
    }

    /// A point given from the top left (as the GUI counts) in the input's bottom-left pixels.
    static Vector2 P(float x, float y) { return {x, static_cast<float>(kH) - y}; }

    // Compares whole strings, so a label split into styled pieces has to be looked up piece by
    // piece.
    bool DrewText(const std::string& text) const {
        for (const GUIDrawCommand& c : GUI::drawnThisFrame()) {
            if (c.text == text) return true;
        }
        return false;
    }

    GuiProbe* probe = nullptr;
};

TEST_F(GuiTest, AButtonReportsOnlyAPressAndReleaseThatBothHappenOverIt) {
    struct Case {
        const char* name;
        Vector2 from;
        Vector2 to;
        int clicks;
    };
    // Covers x 100..200 and y 100..150, so (150, 125) is its centre and (300, 250) is well
    // outside.
    const Rect button{100, 100, 100, 50};
    const Case cases[] = {
        {"tap inside", P(150, 125), P(150, 125), 1},
        {"slide inside", P(110, 110), P(190, 140), 1},
        {"press inside, release outside", P(150, 125), P(300, 250), 0},
        {"press outside, release inside", P(300, 250), P(150, 125), 0},
    };
    for (const Case& c : cases) {
        int clicks = 0;
        probe->draw = [&] {
            if (GUI::Button(button, "Press")) ++clicks;
        };
        Drag(tw(), c.from, c.to, 2);
        // Extra idle frames, so that a click reported late or twice would be counted too.
        StepFrames(2);
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

TEST_F(GuiTest, TheButtonReportsOnTheReleaseFrameAndSetsChangedInThatPassOnly) {
    std::vector<bool> clicked;
    std::vector<bool> changed;
    probe->draw = [&] {
        clicked.push_back(GUI::Button({0, 0, 100, 100}, "B"));
        // Read straight after the button call, so it shows what this control did in this pass.
        changed.push_back(GUI::changed);
    };
    Tap(tw(), P(50, 50));
    StepFrames(1);
    // The tap takes two passes, press then release, and the extra frame adds a third. Only the
    // middle one may report, and the flag must be down again in the last.
    EXPECT_EQ(clicked, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(changed, (std::vector<bool>{false, true, false}));
}

TEST_F(GuiTest, OfTwoOverlappingControlsTheFirstCalledTakesThePress) {
    int first = 0;
    int second = 0;
    probe->draw = [&] {
        if (GUI::Button({0, 0, 200, 200}, "first")) ++first;
        if (GUI::Button({50, 50, 200, 200}, "second")) ++second;
    };
    // (100, 100) lies in both rectangles, so only the order of the calls can decide which button
    // gets the press.
    Tap(tw(), P(100, 100));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(GuiTest, AToggleFlipsOnATapAndDrawsItsOnState) {
    bool value = false;
    probe->draw = [&] { value = GUI::Toggle({10, 10, 150, 40}, value, "Sound"); };
    Tap(tw(), P(20, 20));
    EXPECT_TRUE(value);
    Tap(tw(), P(20, 20));
    EXPECT_FALSE(value);
    Tap(tw(), P(300, 200));  // elsewhere
    EXPECT_FALSE(value);
    EXPECT_TRUE(DrewText("Sound"));
}

TEST_F(GuiTest, ASliderJumpsToATapOnItsTrackAndKeepsTheGripOfADraggedThumb) {
    // Track 0..6 over x 100..340 with a 40-wide thumb: 200 px of travel, 30 px a unit.
    const Rect track{100, 100, 240, 40};
    float value = 0.0f;
    std::vector<bool> changedPasses;
    probe->draw = [&] {
        value = GUI::HorizontalSlider(track, value, 0.0f, 6.0f);
        changedPasses.push_back(GUI::changed);
    };
    Tap(tw(), P(100 + 20 + 150, 120));  // the thumb's centre lands under the pointer: 150 px in
    // The thumb's left edge lands at 270 - 20 = 250, which is 150 of the 200 px of travel: 0.75 x
    // 6 = 4.5.
    EXPECT_FLOAT_EQ(value, 4.5f);
    EXPECT_TRUE(changedPasses[0]);  // it jumped on the press
    changedPasses.clear();

    // Grab the thumb (now at 250..290) 5 px right of its left edge and drag it 60 px to the right.
    Drag(tw(), P(255, 120), P(315, 120), 3);
    // 60 px is 0.3 of the travel, or 1.8 units; 4.5 + 1.8 = 6.3 is past the end and is cut to 6.
    EXPECT_FLOAT_EQ(value, 6.0f);  // 4.5 + 2, held at the right end
    // The thumb now spans 300..340 and is gripped 15 px from its left edge. At 105 that edge would
    // be at 90, left of the track's start at 100.
    Drag(tw(), P(315, 120), P(105, 120), 2);
    EXPECT_FLOAT_EQ(value, 0.0f);  // dragged past the left end, the value stops at it
    changedPasses.clear();
    // Idle passes return the same value and must not raise the changed flag.
    StepFrames(2);
    EXPECT_EQ(changedPasses, (std::vector<bool>{false, false}));
}

TEST_F(GuiTest, ASliderWhoseLeftValueIsTheLargerRunsBackwards) {
    float value = 10.0f;
    probe->draw = [&] { value = GUI::HorizontalSlider({0, 0, 220, 20}, value, 10.0f, 0.0f); };
    // So near the right end that the thumb comes to rest there, which gives the right value, here
    // the smaller one.
    Tap(tw(), P(210, 10));
    EXPECT_FLOAT_EQ(value, 0.0f);
}

TEST_F(GuiTest, AScrollViewFollowsADragWithinItsContentAndTakesThePressFromTheButtonUnderIt) {
    Vector2 scroll{};
    int clicks = 0;
    probe->draw = [&] {
        scroll = GUI::BeginScrollView({0, 0, 200, 200}, scroll, {0, 0, 180, 500});
        // The button fills the whole content, so every press in the view starts over it and a drag
        // has to win the press from it.
        if (GUI::Button({0, 0, 180, 500}, "content")) ++clicks;
        GUI::EndScrollView();
    };
    // Moving the pointer up by 100 px scrolls the content down by the same amount.
    Drag(tw(), P(100, 150), P(100, 50), 4);
    EXPECT_FLOAT_EQ(scroll.y, 100.0f);
    EXPECT_EQ(clicks, 0);
    // 140 px back down would give 100 - 140 = -40, which is held at 0.
    Drag(tw(), P(100, 50), P(100, 190), 4);
    EXPECT_FLOAT_EQ(scroll.y, 0.0f);  // held at the top
    Tap(tw(), P(100, 100));
    EXPECT_EQ(clicks, 1);  // a tap still reaches the button

    // An out-of-range position set by the caller is corrected in the value the next pass returns:
    // 500 - 200 = 300.
    scroll = {0, 10000};
    StepFrames(1);
    EXPECT_FLOAT_EQ(scroll.y, 300.0f);  // at most content height − view height
}

TEST_F(GuiTest, ControlsInAScrollViewArePlacedInTheContentAndClippedToTheView) {
    // The returned position is dropped, so the scroll stays at 60. Content y maps to screen y as
    // 40 + y - 60, and the view ends at y 140.
    probe->draw = [&] {
        (void)GUI::BeginScrollView({50, 40, 100, 100}, {0, 60}, {0, 0, 100, 400});
        GUI::Box({0, 80, 100, 30}, "");   // screen y 60..90: inside
        GUI::Box({0, 300, 100, 30}, "");  // screen y 280: below the view, not drawn
        GUI::EndScrollView();
        GUI::Box({0, 250, 10, 10}, "");  // after the view: not clipped
    };
    StepFrames(1);
    const std::vector<GUIDrawCommand>& drawn = GUI::drawnThisFrame();
    ASSERT_FALSE(drawn.empty());
    // The limits start inverted so that the first clipped command sets both. Had the second box
    // been recorded, maxY would have reached 310.
    float minY = 1e9f;
    float maxY = -1e9f;
    for (const GUIDrawCommand& c : drawn) {
        if (!c.clipped) continue;
        EXPECT_FLOAT_EQ(c.clipRect.x, 50.0f);
        EXPECT_FLOAT_EQ(c.clipRect.yMax(), 140.0f);
        minY = std::min(minY, c.rect.y);
        maxY = std::max(maxY, c.rect.yMax());
    }
    EXPECT_FLOAT_EQ(minY, 60.0f);
    EXPECT_FLOAT_EQ(maxY, 90.0f);
    // The last command belongs to the box called after EndScrollView, which shows that the clip
    // ended with the view.
    EXPECT_FALSE(drawn.back().clipped);

    // The clip holds in pixels: the box drawn half outside the view stops at its bottom edge.
    probe->draw = [&] {
        (void)GUI::BeginScrollView({0, 0, 100, 100}, {}, {0, 0, 100, 400});
        GUI::Box({0, 50, 100, 100}, "");
        GUI::EndScrollView();
    };
    StepFrames(1);
    // The box covers y 50..150 but the view ends at 100. The pixel at 90 must be painted; the one
    // at 120 must match a spot at x 300 that no control touches.
    EXPECT_GT(ReadPixel(tw(), 50, kH - 90).a, 0);
    EXPECT_EQ(ReadPixel(tw(), 50, kH - 120), ReadPixel(tw(), 300, kH - 120));  // background there
}

TEST_F(GuiTest, AWindowFollowsADragOfItsTitleAndNotOfItsOtherControls) {
    Rect window{20, 20, 200, 150};
    int clicks = 0;
    probe->draw = [&] {
        // The returned rectangle has to be stored, or the window would be back at its old place in
        // the next pass.
        window = GUI::Window(
            7, window,
            [&](int id) {
                EXPECT_EQ(id, 7);
                if (GUI::Button({10, 50, 100, 40}, "in")) ++clicks;
                GUI::DragWindow({0, 0, 200, 30});
            },
            "Title");
    };
    // The press is at (80, 10) inside the window, within the 30 px drag strip. A move of (60, 60)
    // takes the corner from (20, 20) to (80, 80).
    Drag(tw(), P(100, 30), P(160, 90), 3);
    EXPECT_FLOAT_EQ(window.x, 80.0f);
    EXPECT_FLOAT_EQ(window.y, 80.0f);
    Tap(tw(), P(80 + 20, 80 + 60));  // the button, in window coordinates 20, 60
    EXPECT_EQ(clicks, 1);
    // The button lies at y 50..90, below the drag strip, so pressing it leaves the window in
    // place.
    EXPECT_FLOAT_EQ(window.x, 80.0f);
    EXPECT_TRUE(DrewText("Title"));
}

TEST(RichTextRuns, SplitTheTextWhereItsStyleChanges) {
    const std::vector<RichTextRun> runs =
        ParseRichTextRuns("Scene: <b>menu</b> : 3 sec<color=red> FPS: 14</color><color=#00ff0080>x</color><i>");
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0].text, "Scene: ");
    EXPECT_EQ(runs[1].text, "menu");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[2].text, " : 3 sec");
    EXPECT_FALSE(runs[2].bold);
    EXPECT_EQ(runs[3].text, " FPS: 14");
    EXPECT_EQ(runs[3].color, Color::red());
    ASSERT_TRUE(runs[4].color.has_value());
    // The fourth hex pair is the alpha: 80 is 128 of 255.
    EXPECT_NEAR(runs[4].color->a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(runs[5].text, "<i>");  // never closed: shown as written
    EXPECT_FALSE(runs[5].color.has_value());
}

TEST(RichTextRuns, NestAndKeepUnmatchedTagsAsText) {
    // The bold run inherits the colour around it. The size tag and the stray closing tag add no
    // style, so they stay with the "c" as one run.
    const std::vector<RichTextRun> runs = ParseRichTextRuns("<color=orange>a<b>b</b></color><size=x>c</b>");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_FALSE(runs[0].bold);
    EXPECT_EQ(runs[1].text, "b");
    EXPECT_TRUE(runs[1].bold);
    EXPECT_TRUE(runs[1].color.has_value());
    EXPECT_EQ(runs[2].text, "<size=x>c</b>");
    // Empty input gives no runs at all, not one run with empty text.
    EXPECT_TRUE(ParseRichTextRuns("").empty());
}

TEST_F(GuiTest, ALabelWithMarkupIsDrawnAsItsVisiblePieces) {
    probe->draw = [] { GUI::Label({0, 0, 300, 100}, "<b>Scale x</b>1\nnext <color=red>red</color>"); };
    StepFrames(1);
    EXPECT_TRUE(DrewText("Scale x"));
    EXPECT_TRUE(DrewText("1"));
    EXPECT_TRUE(DrewText("next "));
    EXPECT_TRUE(DrewText("red"));
    // These point into the list of drawn commands, so they are used before another frame is
    // stepped.
    const GUIDrawCommand* red = nullptr;
    const GUIDrawCommand* next = nullptr;
    for (const GUIDrawCommand& c : GUI::drawnThisFrame()) {
        if (c.text == "red") red = &c;
        if (c.text == "next ") next = &c;
    }
    ASSERT_TRUE(red && next);
    EXPECT_EQ(red->color, Color::red());
    EXPECT_GT(red->rect.x, next->rect.x);
    EXPECT_FLOAT_EQ(red->rect.y, next->rect.y);  // same line, same size
}

TEST_F(GuiTest, SkinStylesAreFoundByNameWhateverTheCase) {
    const GUISkin& skin = GUI::skin();
    for (const char* name : {"Button", "button", "label", "box", "toggle", "window", "horizontalslider",
                             "horizontalsliderthumb", "horizontalscrollbar", "horizontalscrollbarthumb"}) {
        EXPECT_NE(skin.FindStyle(name), nullptr) << name;
    }
    // Compares addresses: the lookup must return the skin's own style, not a copy.
    EXPECT_EQ(&skin.GetStyle("Button"), &skin.button);
    // An unknown name still gives a usable style, one with an empty name, and logs a warning that
    // quotes the request.
    EXPECT_TRUE(skin.GetStyle("nope").name.empty());
    EXPECT_TRUE(ExpectLog(LogType::Warning, "\"nope\""));
    ASSERT_TRUE(skin.font);
}

TEST_F(GuiTest, TheGuiIsDrawnOverTheRetainedUi) {
    RegisterUiTypes();
    GameObject* canvasGo = GameObject::Create("Canvas");
    Canvas* canvas = canvasGo->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    // A very high order, so the GUI has to come out on top even of a canvas sorted this late.
    canvas->SetSortingOrder(32767);
    GameObject* imageGo = GameObject::Create("Image");
    imageGo->transform().SetParent(&canvasGo->transform(), false);
    auto* rect = imageGo->AddComponent<RectTransform>();
    // Anchors at opposite corners with no size delta stretch the image over the whole canvas, so
    // any pixel outside the box is blue.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    imageGo->AddComponent<Image>()->SetColor(Color::blue());

    GUIStyle flat;
    flat.normal.background = Color::red();
    probe->draw = [&] { GUI::Box({100, 100, 50, 50}, "", flat); };
    StepFrames(1);
    // (125, 125) is the centre of the box, while (20, 20) is outside it and must still show the
    // image.
    EXPECT_EQ(ReadPixel(tw(), 125, kH - 125), Color32(255, 0, 0, 255));
    EXPECT_EQ(ReadPixel(tw(), 20, 20), Color32(0, 0, 255, 255));
    ASSERT_TRUE(SaveScreenshot(tw(), TestOutputFolder() / "gui_over_ui.png"));
}

}  // namespace zp_tests

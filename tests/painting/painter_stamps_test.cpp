// The stamp and effect tools of the canvas, driven by touches in the painting scenes with scripted
// random draws. The picture is 960 x 576 screen pixels in the middle of a 1280 x 720 screen, over an
// 853 x 512 canvas.
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/particle_system.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/testing/render_testing.h"
#include "engine/ui/ui.h"

#include "tests/painting/painter_fixture.h"

namespace zp_tests {
namespace {

using engine::Color;
using engine::Color32;
using engine::Input;
using engine::TouchEvent;
using engine::Vector2;

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color kRed{1, 0, 0, 1};

/// Scripted draws: integers from the queue (the lower bound once it is empty), floats fixed.
struct Script {
    // Values are taken from the front in the order the canvas asks for them. Tests assign the
    // whole queue before a gesture, which also drops whatever an earlier gesture left over.
    std::deque<int> ints;
    float value = 1.0f;
    // Counts draws answered from the empty queue too, so the machine gun test can use it as a shot
    // counter without scripting anything.
    int intCalls = 0;
    // Both lambdas hold this object's address, so the Script must stay in place for as long as the
    // canvas may draw. Queue and value are read at each call and can be changed after installing.
    void Install(Painter& p) {
        // The upper bound is ignored and a queued value is not checked against the range, so a
        // script has to supply values the tool can really use.
        p.draws.Int = [this](int min, int) {
            ++intCalls;
            if (ints.empty()) return min;
            const int v = ints.front();
            ints.pop_front();
            return v;
        };
        p.draws.Float = [this](float, float) { return value; };
    }
};

class PainterStampsTest : public RenderedPainterSceneTest {
protected:
    // The tool is set through its field because the setters also stop painting and switch option
    // buttons. The script goes in after the scene has started, so draws made during loading use up
    // no queued values.
    Painter& Open(const std::string& scene, Tool t) {
        Painter& p = Load(scene);
        p.tool = t;
        p.col = kRed;
        script.Install(p);
        return p;
    }
    /// The bounds of the pixels that are not white: x0, y0, x1, y1 (inclusive).
    static std::vector<int> PaintedBounds(const Painter& p) {
        // Starts inverted, so a blank canvas gives {xSize, ySize, -1, -1} and a negative b[2]
        // means nothing was painted. A single pixel at (3, 4) gives {3, 4, 3, 4}.
        std::vector<int> b{p.xSize, p.ySize, -1, -1};
        for (int y = 0; y < p.ySize; ++y) {
            for (int x = 0; x < p.xSize; ++x) {
                if (At(p, x, y) == kWhite) continue;
                b[0] = std::min(b[0], x), b[1] = std::min(b[1], y), b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
            }
        }
        return b;
    }
    Script script;
};

TEST_F(PainterStampsTest, EveryToolStampsTheTemplateItDrewAndLeavesNoCopyBehind) {
    using Set = std::vector<std::shared_ptr<const engine::Template>> Painter::*;
    using Kept = std::shared_ptr<const engine::Template> Painter::*;
    // Member pointers let one loop serve eight tools: set is the list a tool picks from, kept is
    // the field where it leaves its pick.
    const struct {
        Tool tool;
        Set set;
        Kept kept;
    } cases[] = {
        {Tool::Blot, &Painter::blots, &Painter::blot},
        {Tool::Pistol, &Painter::pistolShots, &Painter::pistolShot},
        {Tool::Gun, &Painter::gunShots, &Painter::gunShot},
        {Tool::Toy, &Painter::toys, &Painter::toy},
        {Tool::MedInstrument, &Painter::medInstruments, &Painter::medInstrument},
        {Tool::HalloweenItem, &Painter::halloweenItems, &Painter::halloweenItem},
        {Tool::Candy, &Painter::candies, &Painter::candy},
        {Tool::MagicStick, &Painter::sparks, &Painter::spark},
    };
    Painter& p = Open("Painter_Fun", Tool::None);
    for (const auto& c : cases) {
        const auto& set = p.*c.set;
        // Without this check an empty set would skip the inner loop and the test would pass having
        // checked nothing.
        ASSERT_GE(set.size(), 6u) << static_cast<int>(c.tool);
        // Each picture of the set in turn.
        for (std::size_t i = 0; i < set.size(); ++i) {
            // Clearing comes first because ClearAll turns paint off and empties the history; paint
            // is switched on again after it.
            p.ClearAll();
            p.paint = true;
            p.tool = c.tool;
            const int snapshots = p.history.Count();
            if (c.tool == Tool::MagicStick) {
                // n = 2, the spark, no mirroring, m = 1: one spark on the second held frame.
                script.ints = {2, static_cast<int>(i), 1, 1, 1};
                // The spark falls on the second held frame, so the wand is dragged where the other
                // tools are tapped.
                engine::Drag(tw(), Over(400, 250), Over(402, 250), 2);
            } else {
                // The one scripted draw is the index into the set, so round i must pick set[i].
                script.ints = {static_cast<int>(i)};
                engine::Tap(tw(), Over(400, 250));
            }
            // Compares pointers: the canvas must keep the very template from the set, not an equal
            // one.
            EXPECT_EQ(p.*c.kept, set[i]) << set[i]->name();
            EXPECT_EQ(p.history.Count(), snapshots + 1) << set[i]->name();
            EXPECT_GT(Painted(p), 50) << set[i]->name();
            StepFrames(1);
            EXPECT_EQ(p.contourParent->childCount(), 0) << set[i]->name() << ": the copy was merged and removed";
        }
    }
}

TEST_F(PainterStampsTest, AStampAtThePicturesCentreIsBakedCentredThereInTheStampsColoursTimesThePaintColour) {
    // Pixel (426, 256) is the middle of the 853 x 512 canvas; Over turns it into about (639.7,
    // 360.3), the middle of the screen.
    Painter& p = Open("Painter_Clear", Tool::Stamp);
    ASSERT_GE(p.stamps.size(), 6u);
    p.SetStampImage(std::string("Sun"));
    ASSERT_TRUE(p.stamp);
    EXPECT_EQ(p.stamp->name(), "Sun");
    p.paint = true;
    engine::Tap(tw(), Over(426, 256));
    const std::vector<int> b = PaintedBounds(p);
    // Guards the centre checks below, which would otherwise work on the inverted bounds of a blank
    // canvas.
    ASSERT_GE(b[2], 0);
    EXPECT_NEAR((b[0] + b[2]) / 2.0, 426.0, 2.0);
    EXPECT_NEAR((b[1] + b[3]) / 2.0, 256.0, 2.0);
    // 110 x 853 / 960 turns screen pixels into about 97.7 canvas pixels, and 120 / 128 of that is
    // about 91.6, so spans from 87.6 to 95.6 pass.
    EXPECT_NEAR(b[2] - b[0], 110.0 * 853.0 / 960.0 * 120.0 / 128.0, 4.0) << "the sun's rays, tip to tip";
    const Color32 centre = At(p, 426, 256);
    EXPECT_EQ(centre.r, 255);
    EXPECT_LE(centre.g, 1) << "white times red";
    EXPECT_EQ(p.history.Count(), 1);
}

TEST_F(PainterStampsTest, ABlotGrowsUpAndToTheRightFromItsCornerByTheDrawnFactor) {
    Painter& p = Open("Painter_Clear", Tool::Blot);
    ASSERT_FALSE(p.blots.empty());
    script.value = 1.4f;
    // The picture's place on the screen: (1280 - 960) / 2 = 160 and (720 - 576) / 2 = 72.
    const engine::Rect R{160, 72, 960, 576};
    engine::Image* placed = p.PlaceTemplate(*p.blots[0], {480, 288}, R, true);
    ASSERT_NE(placed, nullptr);
    const engine::RectTransform& rt = placed->rectTransform();
    EXPECT_FLOAT_EQ(rt.rect().width, 140.0f);
    EXPECT_FLOAT_EQ(rt.rect().height, 140.0f);
    // The template is 100 wide, so 1.4 makes it 140, but the offset stays 50 rather than 70. With
    // the pivot in the corner the blot spans 430 to 570, and the extra 40 all goes to the right.
    EXPECT_FLOAT_EQ(rt.anchoredPosition().x, 480.0f - 50.0f) << "half the template's size left of the pointer";
    EXPECT_FLOAT_EQ(rt.anchoredPosition().y, 288.0f - 50.0f);
    EXPECT_EQ(rt.pivot(), Vector2(0, 0));
}

TEST_F(PainterStampsTest, TheMachineGunFiresAtThePressAndEveryQuarterSecondAndOneUndoTakesTheBurst) {
    Painter& p = Open("Painter_Fun", Tool::MachineGun);
    Input::InjectTouch(1, TouchEvent::Down, Over(300, 250));
    StepFrames(1);
    EXPECT_EQ(script.intCalls, 1) << "the first shot falls on the press frame";
    StepFrames(59);  // one second held in all
    // Shots at 0, 0.25, 0.5 and 0.75 seconds make four; a fifth at the one second mark may or may
    // not fall inside the 60 frames.
    EXPECT_GE(script.intCalls, 4);
    EXPECT_LE(script.intCalls, 5);
    Input::InjectTouch(1, TouchEvent::Up, Over(300, 250));
    StepFrames(1);
    EXPECT_EQ(p.machineGunTimeout, 0.0f);
    EXPECT_EQ(p.history.Count(), 1) << "one snapshot for the whole burst";
    EXPECT_GT(Painted(p), 0);
    // The snapshot dates from before the first shot, so a single undo leads back to the blank
    // canvas.
    p.Undo();
    EXPECT_EQ(Painted(p), 0);
}

TEST_F(PainterStampsTest, TheWandMakesSparksOnEvenHeldFramesAndBakesThemAllAtTheReleaseEvenOutside) {
    Painter& p = Open("Painter_Fun", Tool::MagicStick);
    ASSERT_TRUE(p.magicStick);
    ASSERT_TRUE(p.sparksParticles);
    Input::InjectTouch(1, TouchEvent::Down, Over(300, 250));
    StepFrames(1);
    EXPECT_EQ(p.sparksFrameCount, 1);
    EXPECT_TRUE(p.starsPool.empty()) << "no sparks on the first held frame";
    // The odd frame makes no random draws at all, so it uses nothing from a script.
    EXPECT_EQ(script.intCalls, 0);
    EXPECT_TRUE(p.magicStick->activeSelf());
    EXPECT_TRUE(p.sparksParticles->activeSelf());
    auto* glitter = p.sparksParticles->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(glitter, nullptr);
    EXPECT_TRUE(glitter->emissionEnabled) << "the wand glitters while it is held";

    // Count 2: n = 2, spark 0, no mirroring, then m = 3: two sparks.
    script.ints = {2, 0, 1, 1, 3, 0, 1, 1, 1};
    Input::InjectTouch(1, TouchEvent::Move, Over(310, 250));
    StepFrames(1);
    // One value opens the series and four follow for each spark: five values for the single spark
    // of the first test, nine here for two.
    EXPECT_EQ(p.starsPool.size(), 2u);
    EXPECT_EQ(Painted(p), 0) << "sparks stay on screen while the wand is dragged";
    // Count 3: odd, nothing new; count 4 with a first draw of 1: none either.
    Input::InjectTouch(1, TouchEvent::Move, Over(320, 250));
    StepFrames(1);
    script.ints = {1};
    Input::InjectTouch(1, TouchEvent::Move, Over(330, 250));
    StepFrames(1);
    EXPECT_EQ(p.sparksFrameCount, 4);
    EXPECT_EQ(p.starsPool.size(), 2u);

    // The picture ends at x = 1120 and y = 648, so this point is outside it on both axes and the
    // release happens there.
    Input::InjectTouch(1, TouchEvent::Move, {1250, 700});
    StepFrames(1);
    Input::InjectTouch(1, TouchEvent::Up, {1250, 700});
    StepFrames(1);
    EXPECT_TRUE(p.starsPool.empty());
    EXPECT_EQ(p.sparksFrameCount, 0);
    EXPECT_FALSE(p.magicStick->activeSelf());
    EXPECT_TRUE(p.sparksParticles->activeSelf()) << "the effect stays until SparksDeactivate";
    EXPECT_FALSE(glitter->emissionEnabled) << "but it no longer glitters at the last point";
    // Spark 0 is shown and merged in its image's own colour, centred near the pointer of count 2.
    const Color32 spark = At(p, 310, 250);
    EXPECT_GT(spark.r, 200);
    EXPECT_LT(spark.b, 120);
    EXPECT_EQ(p.history.Count(), 1);
    // Choosing the wand again must not hide its effect; only the change to another tool below
    // does.
    p.SetToolMagicStick();
    EXPECT_TRUE(p.sparksParticles->activeSelf());
    p.SetToolBrush();
    EXPECT_FALSE(p.sparksParticles->activeSelf()) << "another tool puts the wand's effect away";
}

TEST_F(PainterStampsTest, AnEmptySetOrAMissingStampDoesNothingAndIsLoggedOnce) {
    Painter& p = Open("Painter_Fun", Tool::Toy);
    p.toys.clear();
    engine::Tap(tw(), Over(300, 250));
    engine::Tap(tw(), Over(320, 250));
    EXPECT_EQ(tw().CountLogs(engine::LogType::Warning, "there are no templates under \"Toys\""), 1);
    p.tool = Tool::Stamp;
    p.stamp = nullptr;
    engine::Tap(tw(), Over(300, 250));
    engine::Tap(tw(), Over(320, 250));
    EXPECT_EQ(tw().CountLogs(engine::LogType::Warning, "no stamp is chosen"), 1);
    p.tool = Tool::MachineGun;
    p.gunShots.clear();
    engine::Drag(tw(), Over(300, 250), Over(320, 250), 3);
    EXPECT_EQ(Painted(p), 0);
    // The toy and stamp taps find nothing to place and take no snapshot. The machine gun takes its
    // snapshot at the press, even with no shots to fire, so the history grows while the canvas
    // stays white.
    EXPECT_EQ(p.history.Count(), 1) << "only the machine gun's press takes its snapshot";
}

}  // namespace
}  // namespace zp_tests

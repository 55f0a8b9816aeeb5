// Every control of the painting scenes lies inside the screen at every screen shape from 4:3 to
// 19.5:9, with the panels closed and open, and again after the window changes its shape.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scenes/scene_manager.h"
#include "engine/testing/render_testing.h"

#include "framework/FrameworkTypes.h"
#include "painting/TextureRotation.h"
#include "screens/ScreensTypes.h"
#include "screens/characters/PlayerController.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/screen_types.h"
#include "uikit/PanelAlign.h"
#include "uikit/ScrollBase.h"
#include "uikit/StaticParams.h"

namespace zp_tests {
namespace {

struct Shape {
    int width, height;
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.width << "x" << s.height; }

class PaintingSceneLayoutTest : public AudioLibraryTest {
protected:
    void SetUp() override {
        AudioLibraryTest::SetUp();
        RegisterScreenTypes();
    }

    void Load(const std::string& scene, Shape shape, bool render) {
        engine::Screen::SetSize(shape.width, shape.height);
        if (render) engine::EnableRendering(tw(), shape.width, shape.height);
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene));
        StepSeconds(1.0);
    }

    /// Whether the object is an item of a scrolling list (its row runs past the list's window by
    /// design), under a panel that is not out or under the skip button while it hides.
    static bool Skipped(const engine::GameObject& go) {
        for (const engine::Transform* t = &go.transform(); t != nullptr; t = t->parent()) {
            if (const auto* a = t->gameObject().GetComponent<engine::Animator>();
                a != nullptr && t->gameObject().name() == "MenuSkipButtons" && a->CurrentStateName(0) == "Hidden") {
                return true;
            }
            if (t->gameObject().GetComponent<ScrollBase>() != nullptr && t != &go.transform()) return true;
            if (const auto* p = t->gameObject().GetComponent<PanelAlign>()) {
                if (p->currentPanelState != PanelAlign::PanelState::shownNow) return true;
            }
        }
        return false;
    }

    /// The names of the controls whose rectangle leaves the screen, with the rectangle in pixels.
    static std::vector<std::string> ControlsOffScreen() {
        const engine::Camera* cam = engine::Camera::main();
        if (cam == nullptr) return {"no main camera"};
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        std::vector<std::string> out;
        auto check = [&](const engine::GameObject& go, engine::Bounds b) {
            const engine::Vector3 lo = cam->WorldToScreenPoint(b.center - b.extents);
            const engine::Vector3 hi = cam->WorldToScreenPoint(b.center + b.extents);
            constexpr float kSlack = 1.0f;  // a pixel of rounding
            if (lo.x < -kSlack || lo.y < -kSlack || hi.x > w + kSlack || hi.y > h + kSlack) {
                out.push_back(go.Path() + " [" + std::to_string(static_cast<int>(lo.x)) + "," +
                              std::to_string(static_cast<int>(lo.y)) + " .. " + std::to_string(static_cast<int>(hi.x)) +
                              "," + std::to_string(static_cast<int>(hi.y)) + "]");
            }
        };
        for (const engine::BoxCollider2D* c : engine::Object::FindObjectsOfType<engine::BoxCollider2D>()) {
            if (!c->enabled() || Skipped(c->gameObject())) continue;
            // The dialog's blocker covers more than any screen on purpose.
            if (c->gameObject().name() == "Blocker") continue;
            check(c->gameObject(), c->bounds());
        }
        // The characters: every drawn part of each.
        for (const PlayerController* p : engine::Object::FindObjectsOfType<PlayerController>()) {
            for (const engine::SpriteRenderer* r : p->GetComponentsInChildren<engine::SpriteRenderer>()) {
                if (r->enabled() && r->sprite) check(r->gameObject(), r->bounds());
            }
        }
        // The colour picker and the colour row: their rectangles.
        for (const char* name : {"Canvas/ColorPicker", "Canvas/ColorPanel"}) {
            if (const engine::GameObject* go = engine::GameObject::Find(name)) {
                engine::Vector3 c[4];
                go->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
                check(*go, engine::Bounds((c[0] + c[2]) * 0.5f, c[2] - c[0]));
            }
        }
        return out;
    }

    /// Opens every panel in turn and checks its controls once it is out.
    void CheckEveryPanelOpen(const std::string& what) {
        std::vector<std::string> names;
        for (const PanelAlign* p : engine::Object::FindObjectsOfType<PanelAlign>()) names.push_back(p->name());
        for (const std::string& name : names) {
            PanelAlign* p = PanelAlign::ShowPanel(name);
            ASSERT_NE(p, nullptr) << name;
            StepSeconds(0.5);
            EXPECT_EQ(p->currentPanelState, PanelAlign::PanelState::shownNow) << what << " " << name;
            EXPECT_EQ(ControlsOffScreen(), std::vector<std::string>{}) << what << " with " << name << " out";
            if (!p->isNeverHide) p->HidePanel();
            StepSeconds(0.3);
        }
    }
};

class EveryShape : public PaintingSceneLayoutTest,
                   public ::testing::WithParamInterface<std::tuple<const char*, Shape>> {};

std::string Describe(const char* scene, Shape shape) {
    return std::string(scene) + " at " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
}

// Drawn, as a child sees it; the picture is kept for a look when a control is off the screen.
TEST_P(EveryShape, EveryControlLiesInsideTheDrawnScreen) {
    const auto [scene, shape] = GetParam();
    Load(scene, shape, true);
    const std::vector<std::string> off = ControlsOffScreen();
    EXPECT_EQ(off, std::vector<std::string>{}) << Describe(scene, shape);
    if (!off.empty()) {
        engine::SaveScreenshot(
            tw(), engine::TestOutputFolder() / ("layout_" + std::string(scene) + "_" + std::to_string(shape.width) +
                                                "x" + std::to_string(shape.height) + ".png"));
    }
}

TEST_P(EveryShape, EveryPanelAndTheSkipButtonComeOutInsideTheScreen) {
    const auto [scene, shape] = GetParam();
    Load(scene, shape, false);
    CheckEveryPanelOpen(Describe(scene, shape));
    engine::GameObject::Find("SkipCanvas/MenuSkipButtons")->GetComponent<engine::Animator>()->Play("SkipIn");
    StepSeconds(1.0);
    EXPECT_EQ(ControlsOffScreen(), std::vector<std::string>{}) << Describe(scene, shape) << " with the skip button in";
}

INSTANTIATE_TEST_SUITE_P(PaintingScenes, EveryShape,
                         ::testing::Combine(::testing::Values("Painter", "Painter_Clear", "Painter_Fun"),
                                            ::testing::Values(Shape{1024, 768}, Shape{1280, 800}, Shape{800, 480},
                                                              Shape{1280, 720}, Shape{2340, 1080})));

TEST_F(PaintingSceneLayoutTest, AWindowThatChangesItsShapeLaysTheSceneOutAgain) {
    Load("Painter", {1280, 720}, false);
    for (const Shape shape : {Shape{1024, 768}, Shape{2340, 1080}, Shape{800, 480}}) {
        engine::Screen::SetSize(shape.width, shape.height);
        StepSeconds(1.0);
        EXPECT_EQ(ControlsOffScreen(), std::vector<std::string>{}) << shape.width << "x" << shape.height;
    }
}

}  // namespace
}  // namespace zp_tests

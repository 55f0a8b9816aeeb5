#pragma once

// Shared set-up for the UI tests: a test world with the UI types registered, an 800 x 600 screen, an
// event system fed by a scripted input, and small builders for canvases and rectangles.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/testing/world_test.h"
#include "engine/ui/ui.h"

#include "tests/support/ui_rect.h"

namespace zp_tests {

using namespace engine;

/// Input the test scripts frame by frame.
class ScriptedInput final : public BaseInput {
public:
    std::vector<TouchState> touches;
    Vector2 mouse{-100.0f, -100.0f};
    bool held[3]{};
    bool down[3]{};
    bool up[3]{};
    Vector2 scroll{};
    std::string typed;

    bool touchSupported() const override { return true; }
    int touchCount() const override { return static_cast<int>(touches.size()); }
    TouchState GetTouch(int index) const override { return touches[static_cast<std::size_t>(index)]; }
    bool mousePresent() const override { return true; }
    Vector2 mousePosition() const override { return mouse; }
    Vector2 mouseScrollDelta() const override { return scroll; }
    bool GetMouseButton(int b) const override { return b >= 0 && b < 3 && held[b]; }
    bool GetMouseButtonDown(int b) const override { return b >= 0 && b < 3 && down[b]; }
    bool GetMouseButtonUp(int b) const override { return b >= 0 && b < 3 && up[b]; }
    std::string inputString() const override { return typed; }
};

class UiTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        RegisterUiTypes();
        Screen::SetSize(800, 600);
        input = std::make_shared<ScriptedInput>();
    }

    /// An event system with a forced-active standalone module reading `input`.
    EventSystem* MakeEventSystem() {
        GameObject* go = GameObject::Create("EventSystem");
        EventSystem* es = go->AddComponent<EventSystem>();
        auto* module = go->AddComponent<StandaloneInputModule>();
        module->SetForceModuleActive(true);
        module->SetInputOverride(input);
        return es;
    }

    /// A root overlay canvas with a raycaster.
    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, bool raycaster = true) {
        GameObject* go = GameObject::CreateUI(name);
        Canvas* c = go->AddComponent<Canvas>();
        c->SetSortingOrder(sortingOrder);
        if (raycaster) go->AddComponent<GraphicRaycaster>();
        return c;
    }

    /// A rectangle under `parent`, anchored at the parent's lower-left corner, with its lower-left
    /// corner at (x, y) and the size (w, h) in the parent's units.
    static GameObject* MakeRect(const std::string& name, Component& parent, Rect r) {
        return zp_tests::MakeUiRect(name, parent.transform(), r);
    }

    static Image* MakeImage(const std::string& name, Component& parent, Rect r, Color color = Color::white()) {
        Image* img = MakeRect(name, parent, r)->AddComponent<Image>();
        img->SetColor(color);
        return img;
    }

    // ---- scripted touches (finger 0) ----
    void TouchDown(Vector2 p) {
        input->touches = {{0, p, BaseInput::TouchPhase::Began}};
        StepFrames(1);
    }
    void TouchMove(Vector2 p) {
        input->touches = {{0, p, BaseInput::TouchPhase::Moved}};
        StepFrames(1);
    }
    void TouchUp(Vector2 p) {
        input->touches = {{0, p, BaseInput::TouchPhase::Ended}};
        StepFrames(1);
        input->touches.clear();
    }
    void Tap(Vector2 p) {
        TouchDown(p);
        TouchUp(p);
    }

    /// The topmost hit's object name at a screen point ("" when nothing is hit).
    std::string TopHit(Vector2 p) {
        EventSystem* es = EventSystem::current();
        if (es == nullptr) return "<no event system>";
        PointerEventData data(es);
        data.position = p;
        std::vector<RaycastResult> hits;
        es->RaycastAll(data, hits);
        return hits.empty() ? std::string() : hits.front().gameObject->name();
    }

    std::shared_ptr<ScriptedInput> input;
};

}  // namespace zp_tests

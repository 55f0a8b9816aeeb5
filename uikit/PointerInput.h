#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/math/math.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"

namespace pointer_input {

/// The primary pointer this frame: the first touch, or the left mouse button without touches.
struct Pointer {
    bool down = false;
    bool up = false;
    engine::Vector2 screen{};
};

inline Pointer ReadPointer() {
    Pointer p;
    if (engine::Input::touchCount() > 0) {
        const engine::Touch t = engine::Input::GetTouch(0);
        p.down = t.phase == engine::TouchPhase::Began;
        p.up = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
        p.screen = t.position;
    } else {
        p.down = engine::Input::GetMouseButtonDown(0);
        p.up = engine::Input::GetMouseButtonUp(0);
        const engine::Vector3 m = engine::Input::mousePosition();
        p.screen = {m.x, m.y};
    }
    return p;
}

/// The world point under a screen point through `camera` (the main camera when null).
inline engine::Vector2 WorldPoint(engine::Vector2 screen, const engine::Camera* camera = nullptr) {
    if (camera == nullptr) camera = engine::Camera::main();
    if (camera == nullptr) return screen;
    const engine::Vector3 w = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    return {w.x, w.y};
}

/// The objects of every 2D collider at the point, in the order the physics reports them, as weak
/// handles (an earlier hit's effect may destroy a later one).
inline std::vector<engine::Ref<engine::GameObject>> HitsAt(engine::Vector2 world) {
    std::vector<engine::Ref<engine::GameObject>> hits;
    for (engine::Collider2D* c : engine::Physics2D::OverlapPointAll(world)) hits.emplace_back(&c->gameObject());
    return hits;
}

/// A chooser's tap: follows the primary pointer while `active` (a press keeps its world point in
/// `startClickPos` and sets `pressed`) and gives the release's world point when the finger went up
/// less than `dragDistance` world units from where it went down; a longer way is a scroll. While not
/// `active`, a press in progress is forgotten.
inline std::optional<engine::Vector2> CompletedTap(bool active, engine::Vector2& startClickPos, bool& pressed,
                                                   float dragDistance) {
    if (!active) {
        pressed = false;
        return std::nullopt;
    }
    const Pointer pointer = ReadPointer();
    if (!pointer.down && !pointer.up) return std::nullopt;
    const engine::Vector2 world = WorldPoint(pointer.screen);
    if (pointer.down) {
        startClickPos = world;
        pressed = true;
    }
    if (!pointer.up || !std::exchange(pressed, false)) return std::nullopt;
    if (engine::Vector2::Distance(world, startClickPos) >= dragDistance) return std::nullopt;
    return world;
}

}  // namespace pointer_input

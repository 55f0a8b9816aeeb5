/*
 * Clears the output to a color outside the camera passes, and keeps a count and the last color for
 * the current world. Both are updated even when no render system is current.
 */
#include "engine/render/screen_clear.h"

#include "engine/core/world.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

int gColorClears = 0;
Color gLastColor = Color::black();

// Each world starts with no clears counted.
[[maybe_unused]] const int kResetPerWorld = World::WorldCreated().Add("engine.GL", [] {
    gColorClears = 0;
    gLastColor = Color::black();
});

}  // namespace

// Only a color clear has any effect; the depth arguments are ignored.
void GL::Clear(bool clearDepth, bool clearColor, Color backgroundColor, float depth) {
    (void)clearDepth;
    (void)depth;
    if (!clearColor) return;
    backgroundColor.a = 1.0f;
    ++gColorClears;
    gLastColor = backgroundColor;
    if (RenderSystem* system = RenderSystem::Current()) {
        // A list without items is executed at once rather than joining a camera's list.
        DrawList list;
        list.clear = true;
        list.clearColor = backgroundColor;
        system->device().Execute(list);
    }
}

int GL::ColorClearCount() { return gColorClears; }

Color GL::LastClearColor() { return gLastColor; }

}  // namespace engine

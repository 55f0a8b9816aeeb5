/*
 * Gives touch feedback with two independent behaviours: one spawns a template at each press, the
 * other removes its own object after a delay. `TapEffect` keeps no reference to what it spawns, so
 * an effect must see to its own removal, for instance by carrying `DestroyParticles`.
 */
#include "painting/TapEffect.h"

#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/scenes/template.h"

#include "uikit/PointerInput.h"

void TapEffect::Update() {
    const pointer_input::Pointer pointer = pointer_input::ReadPointer();
    if (!pointer.down) return;
    engine::Debug::Log("OnMouseButtonDown");
    // Tested after the log call, so a press is logged even when nothing can be spawned.
    if (!effect || engine::Camera::main() == nullptr) return;
    const engine::Vector2 p = pointer_input::WorldPoint(pointer.screen);
    engine::Object::Instantiate(*effect, {p.x, p.y, 0.0f}, engine::Quaternion::identity());
}

void TapEffect::Register(engine::TypeRegistry& registry) {
    registry.Register<TapEffect>("TapEffect")
        .Custom(
            "effect",
            [](TapEffect& t, const engine::Json& j, const engine::FieldContext& ctx, const std::string& field) {
                // Null and the empty string both mean "no effect" and count as success.
                if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
                    t.effect = nullptr;
                    return true;
                }
                // A value of another kind is reported and leaves the previous effect in place,
                // whereas a path that fails to load below leaves it null.
                if (!j.is_string()) {
                    ctx.Error(field, "expected a template resource path, got " + engine::JsonKindName(j));
                    return false;
                }
                t.effect = engine::Template::Load(j.get<std::string>());
                if (!t.effect) ctx.Error(field, "no template at '" + j.get<std::string>() + "'");
                return t.effect != nullptr;
            },
            [](const TapEffect& t, const engine::FieldContext&) -> engine::Json {
                // Writes null when there is no effect, which the reader above accepts.
                return t.effect ? engine::Json(t.effect->source()) : engine::Json();
            });
}

void DestroyParticles::Start() { StartCoroutine(DeleteLater(2.0f), "DestroyParticles"); }

engine::Routine DestroyParticles::DeleteLater(float seconds) {
    co_await engine::WaitSeconds(seconds);
    Delete();
}

void DestroyParticles::Delete() { engine::Object::Destroy(&gameObject()); }

void DestroyParticles::Register(engine::TypeRegistry& registry) {
    registry.Register<DestroyParticles>("DestroyParticles").Method("Delete", &DestroyParticles::Delete);
}

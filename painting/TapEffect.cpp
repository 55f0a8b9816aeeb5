#include "painting/TapEffect.h"

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/scenes/template.h"

void TapEffect::Update() {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    engine::Debug::Log("OnMouseButtonDown");
    engine::Camera* cam = engine::Camera::main();
    if (!effect || cam == nullptr) return;
    const engine::Vector3 p = cam->ScreenToWorldPoint(engine::Input::mousePosition());
    engine::Object::Instantiate(*effect, {p.x, p.y, 0.0f}, engine::Quaternion::identity());
}

void TapEffect::Register(engine::TypeRegistry& registry) {
    registry.Register<TapEffect>("TapEffect")
        .Custom(
            "effect",
            [](TapEffect& t, const engine::Json& j, const engine::FieldContext& ctx, const std::string& field) {
                if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
                    t.effect = nullptr;
                    return true;
                }
                if (!j.is_string()) {
                    ctx.Error(field, "expected a template resource path, got " + engine::JsonKindName(j));
                    return false;
                }
                t.effect = engine::Template::Load(j.get<std::string>());
                if (!t.effect) ctx.Error(field, "no template at '" + j.get<std::string>() + "'");
                return t.effect != nullptr;
            },
            [](const TapEffect& t, const engine::FieldContext&) -> engine::Json {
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

/*
 * Runs an endless coroutine that rests, then starts four scale tweens in turn; the fields are read
 * again on every pass, so a changed value takes effect while it runs.
 */
#include "painting/ScallingObj.h"

#include "engine/animation/tween.h"

void ScallingObj::Start() { StartCoroutine(Pulse(this), "ScallingObj"); }

engine::Routine ScallingObj::Pulse(ScallingObj* self) {
    // The tween callbacks hold this reference instead of `self` and test it on each call, so a
    // tween running on after the transform has gone does nothing.
    const engine::Ref<engine::Transform> target(&self->transform());
    while (true) {
        co_await engine::WaitSeconds(self->timerToScale);
        // With the defaults, four steps of 0.2 s after 3 s of rest make a cycle of about 3.8 s.
        for (const float scale : {self->maxScle, self->defaultScale, self->maxScle, self->defaultScale}) {
            (void)engine::Tweens::To([target]() { return target ? target->localScale().x : 0.0f; },
                                     [target](float v) {
                                         if (target) target->SetLocalScale({v, v, v});
                                     },
                                     scale, self->offenScaling);
            co_await engine::WaitSeconds(self->offenScaling);
        }
    }
}

void ScallingObj::Register(engine::TypeRegistry& registry) {
    registry.Register<ScallingObj>("ScallingObj")
        .Field("maxScle", &ScallingObj::maxScle)
        .Field("defaultScale", &ScallingObj::defaultScale)
        .Field("offenScaling", &ScallingObj::offenScaling)
        .Field("timerToScale", &ScallingObj::timerToScale);
}

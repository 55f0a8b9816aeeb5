/*
 * Runs the movement, rotation, scale, colour and screen-fade animations as coroutines that take
 * one step, wait for the end of the frame and repeat. The public StaticParams members choose a
 * speed and a mode and hand over to a few shared loops in the unnamed namespace. Objects are held
 * through Ref and tested again after each wait, because they can be destroyed in between. Most
 * loops skip their end test on the first pass, so at least one step is written even when the value
 * already matches. The movement loops report arrival through two static events, which are shared
 * by all callers.
 */
#include <cmath>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/scenes/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

#include "uikit/StaticParams.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Routine;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

StaticParams::MoveToCorPlace StaticParams::OnMoveToCorrectPlaceEnded;
StaticParams::MoveToCorPlaceOnePar StaticParams::OnMoveToCorrectPlaceEndedOnePar;

namespace {

// The initialiser exists for its side effect: it hooks a handler to world creation that empties
// both static events, so subscribers from an earlier world are not called in the next. It must
// stay below the event definitions, since statics in one source file are initialised from top to
// bottom.
[[maybe_unused]] const int kResetPerRun = engine::World::WorldCreated().Add("StaticParams.Routines", [] {
    StaticParams::OnMoveToCorrectPlaceEnded.Clear();
    StaticParams::OnMoveToCorrectPlaceEndedOnePar.Clear();
});

// A fractional step never closes the gap completely, so arrival needs a tolerance. With a factor
// of 0.1 a gap of 1 shrinks to 0.9, 0.81 and so on, and drops below 0.005 after 51 steps.
constexpr float kArrived = 0.005f;
const char* const kNoColors = "!!!!!!!!!!!!!!!! No Colors To Lerp";

float Dt() { return engine::Time::deltaTime(); }
// The clamp keeps a long frame from overshooting: dt 0.3 at speed 5 gives 1.5, which becomes 1 and
// lands on the target. Steps that use MoveTowards take the raw product instead, as that is a
// distance and not a fraction.
float Factor(float speed) { return engine::Mathf::Clamp01(Dt() * speed); }
Vector2 Xy(Vector3 v) { return {v.x, v.y}; }

// Rotations count as equal when they turn by the same amount within about a tenth of a degree.
bool SameRotation(engine::Quaternion a, engine::Quaternion b) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // The absolute value matters because a quaternion and its negation describe the same rotation,
    // so a dot product near -1 is a match too.
    return std::fabs(dot) > 0.999999f;
}

engine::Quaternion Nlerp(engine::Quaternion a, engine::Quaternion b, float t) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    const float s = dot < 0.0f ? -1.0f : 1.0f;  // the short way round
    engine::Quaternion q{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
                         a.w + (s * b.w - a.w) * t};
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Blending component by component shortens the quaternion, so it is scaled back to unit
    // length. A zero length is left alone to avoid dividing by zero.
    if (len > 0.0f) q = {q.x / len, q.y / len, q.z / len, q.w / len};
    return q;
}

// Colours count as equal when their channels differ by less than 1e-5 in all.
bool SameColor(Color a, Color b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

void StepToward(Transform& t, Vector2 target, float factor) {
    const Vector2 p = Vector2::Lerp(Xy(t.position()), target, factor);
    t.SetPosition({p.x, p.y, 0.0f});
}

// Both positions are read anew on each pass, so a moving target is followed. The pass that detects
// arrival writes no position; it raises the event and ends, touching neither transform afterwards,
// so a handler may destroy them.
Routine MoveFollow(Ref<Transform> from, Ref<Transform> to, float speed) {
    for (bool first = true;; first = false) {
        if (!from || !to) co_return;
        if (!first && Vector2::Distance(Xy(from->position()), Xy(to->position())) <= kArrived) {
            if (StaticParams::OnMoveToCorrectPlaceEnded) StaticParams::OnMoveToCorrectPlaceEnded(from.get(), to.get());
            co_return;
        }
        StepToward(*from, Xy(to->position()), Factor(speed));
        co_await engine::WaitEndOfFrame();
    }
}

Routine MovePoint(Ref<Transform> from, Vector2 to, float speed, bool linear) {
    for (bool first = true;; first = false) {
        if (!from) co_return;
        if (!first && Vector2::Distance(Xy(from->position()), to) <= kArrived) {
            if (StaticParams::OnMoveToCorrectPlaceEndedOnePar)
                StaticParams::OnMoveToCorrectPlaceEndedOnePar(from.get());
            co_return;
        }
        // The linear mode covers a fixed distance per step: speed 3 at dt 0.02 moves 0.06 units,
        // and the last step lands exactly on the point. The other mode covers a share of the
        // remaining gap, so it slows down as it gets closer.
        if (linear) {
            const Vector3 p =
                Vector3::MoveTowards({from->position().x, from->position().y, 0.0f}, {to.x, to.y, 0.0f}, Dt() * speed);
            from->SetPosition({p.x, p.y, 0.0f});
        } else {
            StepToward(*from, to, Factor(speed));
        }
        co_await engine::WaitEndOfFrame();
    }
}

// Rotates toward a transform's rotation (`to` set) or a fixed one.
Routine RotateTo(Ref<Transform> from, Ref<Transform> to, bool follow, engine::Quaternion fixed, float speed) {
    for (bool first = true;; first = false) {
        // The follow flag tells a target that was destroyed, which ends the routine, from one that
        // was never given because the rotation is fixed.
        if (!from || (follow && !to)) co_return;
        const engine::Quaternion target = follow ? to->rotation() : fixed;
        if (!first && SameRotation(from->rotation(), target)) co_return;
        from->SetRotation(Nlerp(from->rotation(), target, Factor(speed)));
        co_await engine::WaitEndOfFrame();
    }
}

// There is no end test, so the scale keeps tracking a target whose own scale changes. Only the
// loss of one of the two objects stops it.
Routine ScaleFollow(Ref<Transform> from, Ref<Transform> to) {
    while (from && to) {
        from->SetLocalScale(Vector3::Lerp(from->localScale(), to->localScale(), Factor(1.0f)));
        co_await engine::WaitEndOfFrame();
    }
}

Routine ScaleTo(Ref<Transform> from, Vector3 to, float speed) {
    for (bool first = true;; first = false) {
        if (!from) co_return;
        // Only x decides the end; y and z stay where the last step left them.
        if (!first && engine::Mathf::Approximately(from->localScale().x, to.x)) co_return;
        from->SetLocalScale(Vector3::Lerp(from->localScale(), to, Factor(speed)));
        if (!from) co_return;
        co_await engine::WaitEndOfFrame();
    }
}

enum class Targets { Sprites, Images, OwnRenderer };

// Opacity routine: a tracked alpha moved by at most dt x speed toward the target, written to all.
Routine FadeAlpha(Ref<GameObject> go, float target, float speed, Targets targets, bool logEmpty) {
    // Collects the renderers of one kind afresh. The raw pointers are valid only until the next
    // wait, so the loop calls this again before each write, which also picks up children added
    // during the fade.
    auto gather = [](GameObject& g, Targets kind, std::vector<engine::SpriteRenderer*>& sprites,
                     std::vector<engine::Image*>& images) {
        sprites.clear();
        images.clear();
        if (kind == Targets::Sprites) sprites = g.GetComponentsInChildren<engine::SpriteRenderer>(true);
        if (kind == Targets::OwnRenderer) {
            if (auto* s = g.GetComponent<engine::SpriteRenderer>()) sprites.push_back(s);
        }
        if (kind == Targets::Images) images = g.GetComponentsInChildren<engine::Image>(true);
    };
    std::vector<engine::SpriteRenderer*> sprites;
    std::vector<engine::Image*> images;
    if (!go) co_return;
    gather(*go, targets, sprites, images);
    if (sprites.empty() && images.empty()) {
        if (logEmpty) engine::Debug::Log(kNoColors);
        co_return;
    }
    // The first renderer supplies the starting opacity for all. If the first is at 1 and another
    // at 0.3, both are written with the same value from the first step on.
    float a = !sprites.empty() ? sprites.front()->color.a : images.front()->color().a;
    for (bool first = true;; first = false) {
        if (!go) co_return;
        // Exact comparison works here because MoveTowards returns the target itself once it is
        // within reach. From 1 to 0 at speed 2 and dt 0.125 the value goes 0.75, 0.5, 0.25, 0.
        if (!first && a == target) co_return;
        a = engine::Mathf::MoveTowards(a, target, Dt() * speed);
        gather(*go, targets, sprites, images);
        for (engine::SpriteRenderer* s : sprites) s->color.a = a;
        for (engine::Image* i : images) {
            Color c = i->color();
            c.a = a;
            i->SetColor(c);
        }
        co_await engine::WaitEndOfFrame();
    }
}

Routine FadeColor(Ref<GameObject> go, Color target, float speed, bool children) {
    for (bool first = true;; first = false) {
        if (!go) co_return;
        std::vector<engine::SpriteRenderer*> sprites;
        if (children) {
            sprites = go->GetComponentsInChildren<engine::SpriteRenderer>(true);
        } else if (auto* s = go->GetComponent<engine::SpriteRenderer>()) {
            sprites.push_back(s);
        }
        if (sprites.empty()) co_return;
        // The first sprite stands for the whole group. Lerp only approaches the target, so the
        // test uses a tolerance instead of equality.
        if (!first && SameColor(sprites.front()->color, target)) co_return;
        for (engine::SpriteRenderer* s : sprites) s->color = Color::Lerp(s->color, target, Factor(speed));
        co_await engine::WaitEndOfFrame();
    }
}

// The fade image's colour from bytes: red, green and blue are the current components truncated to
// whole numbers, the fourth the tracked value truncated.
void SetFadeColor(engine::Image& image, float a) {
    const Color c = image.color();
    const engine::Color32 bytes(static_cast<std::uint8_t>(std::trunc(c.r)), static_cast<std::uint8_t>(std::trunc(c.g)),
                                static_cast<std::uint8_t>(std::trunc(c.b)), static_cast<std::uint8_t>(std::trunc(a)));
    image.SetColor(Color(bytes));
}

engine::Image* MakeFadeImage(bool moveToSceneCanvas) {
    GameObject* canvas = StaticParams::CreateFadeCanvas();
    GameObject* fade = GameObject::CreateUI("AutoFade");
    fade->transform().SetParent(&canvas->transform(), false);
    auto* image = fade->AddComponent<engine::Image>();
    if (moveToSceneCanvas) {
        if (auto* first = engine::Object::FindObjectOfType<engine::Canvas>()) {
            fade->transform().SetParent(&first->transform(), false);
        }
    }
    // Placed after the last change of parent, so the final position does not depend on which
    // canvas the image ended up under.
    fade->transform().SetPosition({0.0f, 0.0f, 0.0f});
    fade->rectTransform()->SetSizeDelta({10000.0f, 10000.0f});
    fade->SetActive(true);
    return image;
}

// Fades in and then loads a scene by name or build index (`index` >= 0).
Routine FadeInThenLoad(std::string scene, int index, bool moveToSceneCanvas) {
    Ref<engine::Image> image = MakeFadeImage(moveToSceneCanvas);
    float a = image->color().a;
    for (bool first = true;; first = false) {
        if (!image) co_return;
        // Tested one pass after 255 was written, so the fully opaque image gets its frame before
        // the load starts.
        if (!first && a == 255.0f) {
            if (index >= 0) {
                engine::SceneManager::LoadScene(index);
            } else {
                engine::SceneManager::LoadScene(scene);
            }
            co_return;
        }
        a = engine::Mathf::MoveTowards(a, 255.0f, Dt() * 220.0f);
        SetFadeColor(*image, a);
        co_await engine::WaitEndOfFrame();
    }
}

}  // namespace

bool StaticParams::CkeckIsThisAnimPlaying(const engine::Animator* _animator, const std::string& _animationName) {
    return _animator != nullptr && _animator->GetCurrentAnimatorStateInfo(0).IsName(_animationName);
}

Routine StaticParams::MoveToCorrectPlace(Ref<Transform> _from, Ref<Transform> _to) {
    return MoveFollow(_from, _to, 5.0f);
}
Routine StaticParams::MoveToCorrectPlace(Ref<Transform> _from, Ref<Transform> _to, float _speed) {
    return MoveFollow(_from, _to, _speed);
}
Routine StaticParams::MoveToCorrectPlace(Ref<Transform> _from, Vector2 _to, float _speed) {
    return MovePoint(_from, _to, _speed, false);
}
Routine StaticParams::MoveTowardsToCorrectPlace(Ref<Transform> _from, Vector2 _to, float _speed) {
    return MovePoint(_from, _to, _speed, true);
}
Routine StaticParams::Rotate(Ref<Transform> _from, Ref<Transform> _to) { return RotateTo(_from, _to, true, {}, 1.0f); }
Routine StaticParams::Rotate(Ref<Transform> _from, Ref<Transform> _to, float _speed) {
    return RotateTo(_from, _to, true, {}, _speed);
}
Routine StaticParams::Rotate(Ref<Transform> _from, Vector3 _to, float _speed) {
    // The angles are converted once, when the routine is created, and the follow flag is false
    // because there is no target transform.
    return RotateTo(_from, nullptr, false, engine::Quaternion::Euler(_to.x, _to.y, _to.z), _speed);
}
Routine StaticParams::Scale(Ref<Transform> _from, Ref<Transform> _to) { return ScaleFollow(_from, _to); }
Routine StaticParams::Scale(Ref<Transform> _from, Vector3 _to) { return ScaleTo(_from, _to, 4.0f); }
Routine StaticParams::Scale(Ref<Transform> _from, Vector3 _to, float _speed) { return ScaleTo(_from, _to, _speed); }
Routine StaticParams::LerpColor(Ref<GameObject> _go, int _colorTarget_a) {
    return FadeAlpha(_go, static_cast<float>(_colorTarget_a), 1.0f, Targets::Sprites, false);
}
Routine StaticParams::LerpColor(Ref<GameObject> _go, float _colorTarget_a, float _speed) {
    return FadeAlpha(_go, _colorTarget_a, _speed, Targets::Sprites, true);
}
Routine StaticParams::LerpColorCanvasImage(Ref<GameObject> _go, float _colorTarget_a, float _speed) {
    return FadeAlpha(_go, _colorTarget_a, _speed, Targets::Images, true);
}
Routine StaticParams::LerpMaterialColor(Ref<GameObject> _go, float _colorTarget_a, float _speed) {
    return FadeAlpha(_go, _colorTarget_a, _speed, Targets::OwnRenderer, false);
}
Routine StaticParams::LerpColor(Ref<GameObject> _go, Color _colorTarget, float _speed) {
    return FadeColor(_go, _colorTarget, _speed, true);
}
Routine StaticParams::LerpColorNoChildren(Ref<GameObject> _go, Color _colorTarget, float _speed) {
    return FadeColor(_go, _colorTarget, _speed, false);
}

GameObject* StaticParams::CreateFadeCanvas() {
    GameObject* go = GameObject::CreateUI("CanvasFade");
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->SetSortingLayerName("UI");
    canvas->SetSortingOrder(10000);
    go->AddComponent<engine::CanvasScaler>();
    go->AddComponent<engine::GraphicRaycaster>();
    return go;
}

Routine StaticParams::AutoFade(int _scene) { return FadeInThenLoad({}, _scene, false); }
// The index -1 selects loading by name.
Routine StaticParams::AutoFade(std::string _scene) { return FadeInThenLoad(std::move(_scene), -1, false); }
Routine StaticParams::AutoFade(std::string _scene, bool _isNeedAds) {
    (void)_isNeedAds;
    return FadeInThenLoad(std::move(_scene), -1, true);
}

Routine StaticParams::AutoFade() {
    // The lambda captures nothing, so the coroutine does not depend on the closure object, which
    // is gone once this statement finishes. The image starts opaque and loses 220 a second, so it
    // takes about 1.16 seconds to reach 0 and is switched off one pass later.
    return []() -> Routine {
        Ref<engine::Image> image = MakeFadeImage(false);
        SetFadeColor(*image, 255.0f);
        float a = 255.0f;
        for (bool first = true;; first = false) {
            if (!image) co_return;
            if (!first && a == 0.0f) {
                image->gameObject().SetActive(false);
                co_return;
            }
            a = engine::Mathf::MoveTowards(a, 0.0f, Dt() * 220.0f);
            SetFadeColor(*image, a);
            co_await engine::WaitEndOfFrame();
        }
    }();
}

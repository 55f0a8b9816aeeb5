/*
 * Moves and scales the picture from touch input while zoom mode is on. Each Update turns the
 * pointer into a point relative to the frame's centre, pans with one finger, then glides back if
 * getBorder is set, and lastly scales with two. The press stores an offset that the later move
 * frames need, and the lift sets getBorder, which stays set until the next single-finger press.
 */
#include "painting/PinchZoom.h"

#include <algorithm>
#include <cmath>

#include "engine/app/application.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"

#include "audio/AudioController.h"
#include "uikit/RectTransformExtension.h"

namespace {

// Clamping t keeps a long frame from overshooting, since callers pass the frame time multiplied by
// a speed.
engine::Vector3 Lerp3(engine::Vector3 a, engine::Vector3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace

PinchZoom::~PinchZoom() { instance.Release(this); }

void PinchZoom::Awake() { instance.Claim(this); }

void PinchZoom::Start() {
    engine::Transform* parent = transform().parent();
    parentObject = parent != nullptr ? &parent->gameObject() : nullptr;
    buttonSound = engine::AudioClip::LoadExpected("Sounds/NonLanguage/Button - Click", "PinchZoom");
}

void PinchZoom::Toggle() {
    Nuvik::AudioController::PlaySound(buttonSound, Nuvik::StreamGroup::FX, 0.5f);
    // getBorder is left alone, so a glide cut short by leaving zoom mode resumes when the mode is
    // switched on again.
    inputEnabled = !inputEnabled;
}

engine::Vector2 PinchZoom::GetBorders(engine::Vector2 position, float scale) const {
    engine::Vector2 size{};
    if (const engine::RectTransform* rt = gameObject().rectTransform()) size = {rt->rect().width, rt->rect().height};
    // A picture 800 wide at scale 1.5 overhangs by (1200 - 800) / 2 = 200 on either side, so x =
    // 350 becomes 200. Without a RectTransform the size is zero and the result is the centre.
    const float ax = (size.x * scale - size.x) / 2.0f;
    const float ay = (size.y * scale - size.y) / 2.0f;
    // A scale below 1 gives a negative overhang: the only place left is the centre.
    return {ax >= 0.0f ? std::clamp(position.x, -ax, ax) : 0.0f, ay >= 0.0f ? std::clamp(position.y, -ay, ay) : 0.0f};
}

engine::Vector2 PinchZoom::TouchPoint(engine::Vector2 screenPointer) const {
    engine::Rect r{};
    if (parentObject) {
        if (const engine::RectTransform* frame = parentObject->rectTransform()) {
            r = RectTransformExtension::GetScreenRect(*frame, engine::Canvas::Find(*parentObject));
        }
    }
    const float lx = screenPointer.x - r.x;
    // The pointer counts y from the bottom while the frame rectangle is measured from the top,
    // hence the flip. With screen height 1000, frame (100, 200, 400, 300) and pointer (350, 700),
    // lx is 250 and ly is 100, giving (50, 50).
    const float ly = static_cast<float>(engine::Screen::height()) - screenPointer.y - r.y;
    // std::clamp needs its upper bound to be no less than its lower one, so a negative size is
    // raised to zero.
    const float cx = std::clamp(lx, 0.0f, std::max(r.width, 0.0f));
    const float cy = std::clamp(ly, 0.0f, std::max(r.height, 0.0f));
    return {std::trunc(cx - r.width / 2.0f), std::trunc(r.height / 2.0f - cy)};
}

void PinchZoom::Update() {
    if (!inputEnabled) return;
    engine::Transform& t = transform();
    const engine::Vector3 mouse = engine::Input::mousePosition();
    const engine::Vector2 touch = TouchPoint({mouse.x, mouse.y});
    const int touches = engine::Input::touchCount();

    if (touches == 1) {
        const engine::Touch finger = engine::Input::GetTouch(0);
        if (finger.phase == engine::TouchPhase::Began) {
            getBorder = false;
            const engine::Vector3 p = t.localPosition();
            // Keeping the gap between picture and finger stops the picture from jumping to the
            // touch: picture x 30 and touch x 50 store -20, and a move to 80 then targets 60.
            offset = {p.x - touch.x, p.y - touch.y, p.z};
        } else if (finger.phase == engine::TouchPhase::Ended || finger.phase == engine::TouchPhase::Canceled) {
            getBorder = true;
        } else {
            const engine::Vector3 p = t.localPosition();
            const engine::Vector3 target{offset.x + touch.x, offset.y + touch.y, p.z};
            t.SetLocalPosition(Lerp3(p, target, engine::Time::deltaTime() * 7.0f));
        }
    }

    // This runs whatever the touch count, so the glide goes on after the finger has gone.
    if (getBorder) {
        const engine::Vector3 p = t.localPosition();
        const engine::Vector2 b = GetBorders({p.x, p.y}, t.localScale().x);
        const engine::Vector3 glided = Lerp3({p.x, p.y, 0.0f}, {b.x, b.y, 0.0f}, engine::Time::deltaTime() * 10.0f);
        t.SetLocalPosition({glided.x, glided.y, 0.0f});
        // Exact comparison works because the pinch clamp returns kMinScale itself at the lower
        // limit.
        if (t.localScale().x == 1.0f) t.SetLocalPosition({0, 0, 0});
    }

    if (touches == 2) {
        const engine::Touch a = engine::Input::GetTouch(0);
        const engine::Touch b = engine::Input::GetTouch(1);
        // Subtracting each finger's movement recovers its previous position, so no distance has to
        // be stored between frames.
        const engine::Vector2 pa = a.position - a.deltaPosition;
        const engine::Vector2 pb = b.position - b.deltaPosition;
        const float previous = (pa - pb).magnitude();
        const float current = (a.position - b.position).magnitude();
        const engine::Vector3 s = t.localScale();
        const float next = std::clamp(s.x + (current - previous) * zoomSpeed, kMinScale, kMaxScale);
        t.SetLocalScale({next, next, s.z});
    }
}

void PinchZoom::Register(engine::TypeRegistry& registry) {
    registry.Register<PinchZoom>("PinchZoom")
        .Field("inputEnabled", &PinchZoom::inputEnabled)
        .Field("zoomSpeed", &PinchZoom::zoomSpeed)
        .Method("Toggle", &PinchZoom::Toggle);
}

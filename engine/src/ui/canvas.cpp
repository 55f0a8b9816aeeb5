/*
 * Works out how UI is scaled, ordered and faded by walking up the transform parents. A nested
 * canvas takes its scale and pixel area from the topmost active canvas, and its sorting order from
 * the nearest ancestor that settles it. The scaler computes the root canvas's scale from the
 * screen and stores it there when enabled and again on each update. Canvas groups combine their
 * alpha and input flags along the same parent chain. The Register functions expose the components'
 * fields to the type registry.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/app/application.h"
#include "engine/core/type_registry.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

// ------------------------------------------------------------------------------------------------
// Canvas

void Canvas::Awake() {
    if (gameObject().rectTransform() == nullptr) gameObject().AddComponent<RectTransform>();
}

void Canvas::SetSortingOrder(int order) {
    sortingOrder_ = order < MinSortingOrder ? MinSortingOrder : (order > MaxSortingOrder ? MaxSortingOrder : order);
}

// A nested canvas reports the root's factor and ignores its own stored one. The root's member is
// read directly, so there is no further walk.
float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    return root != nullptr && root != this ? root->scaleFactor_ : scaleFactor_;
}

void Canvas::SetScaleFactor(float factor) {
    // A zero, negative, NaN or infinite factor is ignored and the previous one stays, so the
    // stored scale is never replaced by an unusable number.
    if (!(factor > 0.0f) || !std::isfinite(factor)) return;
    scaleFactor_ = factor;
}

bool Canvas::isRootCanvas() const {
    const Transform* p = gameObject().transform().parent();
    if (p == nullptr) return true;
    // The search starts at the parent because Find also examines the object it is given and would
    // otherwise find this very canvas.
    return Find(p->gameObject()) == nullptr;
}

// Never returns null: with no active canvas above, the result is this canvas.
Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const Transform* t = gameObject().transform().parent(); t != nullptr; t = t->parent()) {
        for (Canvas* c : t->gameObject().GetComponents<Canvas>()) {
            if (c->isActiveAndEnabled()) {
                root = c;
                // Leaves only the component loop. The walk goes on to the top, so a higher active
                // canvas replaces a lower one.
                break;
            }
        }
    }
    return root;
}

// Climbs until a canvas overrides sorting or has no canvas above it. A child with order 5 under a
// root with order 2 sorts at 2, or at 5 once overrideSorting_ is set.
int Canvas::EffectiveSortingOrder() const {
    const Canvas* c = this;
    while (true) {
        if (c->overrideSorting_) return c->sortingOrder_;
        const Transform* p = c->gameObject().transform().parent();
        const Canvas* up = p != nullptr ? Find(p->gameObject()) : nullptr;
        if (up == nullptr) return c->sortingOrder_;
        c = up;
    }
}

// For a root in screen space this is the whole screen, even when called on a small nested canvas.
// For a world-space root it is the box around its corners in world x and y, with z left out.
Rect Canvas::pixelRect() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode_ != RenderMode::WorldSpace) {
        return {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    }
    RectTransform* rt = root->gameObject().rectTransform();
    if (rt == nullptr) return {};
    Vector3 c[4];
    rt->GetWorldCorners(c);
    // A rotated canvas can have any corner outermost, so all four are compared instead of trusting
    // their order.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Returns the nearest usable canvas, starting with the object itself. Disabled canvases, those
// waiting to be destroyed and those on inactive objects are passed over, and the search continues
// upwards.
Canvas* Canvas::Find(const GameObject& go) {
    for (const Transform* t = &go.transform(); t != nullptr; t = t->parent()) {
        for (Canvas* c : t->gameObject().GetComponents<Canvas>()) {
            if (c->enabled() && !c->IsPendingDestroy() && t->gameObject().activeInHierarchy()) return c;
        }
    }
    return nullptr;
}

void Canvas::ForceUpdateCanvases() { UIPass::Run(); }

// ------------------------------------------------------------------------------------------------
// CanvasScaler

float CanvasScaler::ScaleWithScreenSizeFactor(Vector2 screenSize, Vector2 referenceResolution, ScreenMatchMode mode,
                                              float matchWidthOrHeight) {
    // Sizes that are not positive become 1, which prevents a division by zero and keeps the ratios
    // valid for log2 below.
    const float rw = referenceResolution.x > 0.0f ? referenceResolution.x : 1.0f;
    const float rh = referenceResolution.y > 0.0f ? referenceResolution.y : 1.0f;
    const float sw = screenSize.x > 0.0f ? screenSize.x : 1.0f;
    const float sh = screenSize.y > 0.0f ? screenSize.y : 1.0f;
    const float wr = sw / rw;
    const float hr = sh / rh;
    switch (mode) {
        case ScreenMatchMode::Expand:
            // The smaller ratio keeps the whole reference area on screen; the larger one, used by
            // Shrink, makes the reference area cover the screen.
            return std::min(wr, hr);
        case ScreenMatchMode::Shrink:
            return std::max(wr, hr);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blending the logarithms makes doubling and halving cancel out. A 1600 x 300 screen
            // against 800 x 600 has ratios 2 and 0.5; at t = 0.5 the logs 1 and -1 average to 0,
            // giving scale 1, where a plain average would give 1.25.
            const float logW = std::log2(wr);
            const float logH = std::log2(hr);
            const float t = Mathf::Clamp01(matchWidthOrHeight);
            return std::exp2(logW + (logH - logW) * t);
        }
    }
}

float CanvasScaler::ComputeScaleFactor(Vector2 screenSize, float dpi) const {
    switch (uiScaleMode_) {
        case ScaleMode::ScaleWithScreenSize:
            return ScaleWithScreenSizeFactor(screenSize, referenceResolution_, screenMatchMode_, matchWidthOrHeight_);
        case ScaleMode::ConstantPhysicalSize: {
            // Sizes are in points (1/72 inch).
            const float d = dpi > 0.0f ? dpi : (fallbackScreenDPI_ > 0.0f ? fallbackScreenDPI_ : 96.0f);
            return d / 72.0f;
        }
        case ScaleMode::ConstantPixelSize:
        default:
            return scaleFactor_ > 0.0f ? scaleFactor_ : 1.0f;
    }
}

void CanvasScaler::Handle() { Handle({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}); }

// Acts only on a root canvas that is not in world space. Nested canvases read the root's scale, so
// setting one on them would have no effect.
void CanvasScaler::Handle(Vector2 screenSize) {
    Canvas* canvas = GetComponent<Canvas>();
    if (canvas == nullptr || !canvas->isRootCanvas()) return;
    if (canvas->renderMode() == RenderMode::WorldSpace) return;
    canvas->SetScaleFactor(ComputeScaleFactor(screenSize, Screen::dpi()));
    float ppu = referencePixelsPerUnit_;
    // In this mode a canvas unit is a point, so the sprite density is converted to points as well:
    // 100 pixels per unit at a sprite DPI of 96 becomes 75.
    if (uiScaleMode_ == ScaleMode::ConstantPhysicalSize && defaultSpriteDPI_ > 0.0f) {
        ppu = referencePixelsPerUnit_ * 72.0f / defaultSpriteDPI_;
    }
    canvas->SetReferencePixelsPerUnit(ppu);
}

void CanvasScaler::OnEnable() { Handle(); }
// Recomputing on each update picks up changes of window size, DPI or scaler fields without a
// separate notification.
void CanvasScaler::Update() { Handle(); }

// ------------------------------------------------------------------------------------------------
// CanvasGroup

namespace {
// Visits the enabled groups from go upwards. The visitor returns false to end the walk at once. A
// group that ignores its parents stops it only after the other groups on the same object have been
// visited; a disabled group is skipped along with its ignore flag.
template <class F>
void WalkGroups(const GameObject& go, F&& visit) {
    for (const Transform* t = &go.transform(); t != nullptr; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled() || g->IsPendingDestroy()) continue;
            if (!visit(*g)) return;
            if (g->ignoreParentGroups()) stop = true;
        }
        if (stop) return;
    }
}
}  // namespace

// Multiplies the alphas on the way up, so two nested groups at 0.5 give 0.25. With no groups the
// result is 1.
float CanvasGroup::GroupAlpha(const GameObject& go) {
    float a = 1.0f;
    WalkGroups(go, [&](const CanvasGroup& g) {
        a *= g.alpha();
        return true;
    });
    return a;
}

// One group that is not interactable decides the result, so the walk ends there. With no groups,
// interaction is allowed.
bool CanvasGroup::GroupsAllowInteraction(const GameObject& go) {
    bool ok = true;
    WalkGroups(go, [&](const CanvasGroup& g) {
        if (!g.interactable()) ok = false;
        return ok;
    });
    return ok;
}

// Follows the same rule as GroupsAllowInteraction: the first group that does not block raycasts
// makes the answer false.
bool CanvasGroup::GroupsBlockRaycasts(const GameObject& go) {
    bool ok = true;
    WalkGroups(go, [&](const CanvasGroup& g) {
        if (!g.blocksRaycasts()) ok = false;
        return ok;
    });
    return ok;
}

// sortingOrder is a property that goes through SetSortingOrder, so values set through the registry
// are clamped as well. The plain fields are bound straight to their members.
void Canvas::Register(TypeRegistry& registry) {
    auto t = registry.Register<Canvas>("Canvas");
    t.EnumField("renderMode", &Canvas::renderMode_)
        .Property<int>(
            "sortingOrder", [](const Canvas& c) { return c.sortingOrder(); },
            [](Canvas& c, int v) { c.SetSortingOrder(v); })
        .Field("overrideSorting", &Canvas::overrideSorting_)
        .Field("sortingLayerName", &Canvas::sortingLayerName_)
        .Field("worldCamera", &Canvas::worldCamera_)
        .Field("planeDistance", &Canvas::planeDistance_)
        .Method("SetSortingOrder", &Canvas::SetSortingOrder);
    Behaviour::RegisterFields(t.Base<Behaviour>());
}

// matchWidthOrHeight goes through its setter; the other entries bind members directly, which is
// why the scale functions check for sizes and DPI values that are not positive.
void CanvasScaler::Register(TypeRegistry& registry) {
    auto t = registry.Register<CanvasScaler>("CanvasScaler");
    t.EnumField("uiScaleMode", &CanvasScaler::uiScaleMode_)
        .Field("referenceResolution", &CanvasScaler::referenceResolution_)
        .EnumField("screenMatchMode", &CanvasScaler::screenMatchMode_)
        .Property<float>(
            "matchWidthOrHeight", [](const CanvasScaler& c) { return c.matchWidthOrHeight(); },
            [](CanvasScaler& c, float v) { c.SetMatchWidthOrHeight(v); })
        .Field("scaleFactor", &CanvasScaler::scaleFactor_)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit_)
        .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI_)
        .Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI_);
    Behaviour::RegisterFields(t.Base<Behaviour>());
}

// alpha uses its getter and setter, while the three flags are bound directly to their members.
void CanvasGroup::Register(TypeRegistry& registry) {
    auto t = registry.Register<CanvasGroup>("CanvasGroup");
    t.Property<float>(
         "alpha", [](const CanvasGroup& g) { return g.alpha(); }, [](CanvasGroup& g, float v) { g.SetAlpha(v); })
        .Field("interactable", &CanvasGroup::interactable_)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_)
        .Method("SetAlpha", &CanvasGroup::SetAlpha)
        .Method("SetInteractable", &CanvasGroup::SetInteractable)
        .Method("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
    Behaviour::RegisterFields(t.Base<Behaviour>());
}

}  // namespace engine

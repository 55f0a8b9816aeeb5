/*
 * Slides panels between a shown and a hidden place with a small state machine. ShowPanel and
 * HidePanel only set the state, the step and the sprite orders; LateUpdate then recomputes the
 * place, puts a marker object there and moves the panel toward it until the state settles into
 * shownNow or hiddenNow. Awake picks the steps by aspect ratio and records the sprite orders, and
 * Start, which needs those steps, positions the panel and creates the marker. The static
 * operations search the scene afresh on each call.
 */
#include "uikit/PanelAlign.h"

#include <cmath>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"

namespace {

constexpr float kSlideSpeed = 300.0f;  // world units a second
constexpr float kArrived = 0.05f;
constexpr float kDepth = 10.0f;

// Passing false leaves out inactive objects, so a panel whose object is switched off cannot be
// reached by the static operations.
std::vector<PanelAlign*> ActivePanels() { return engine::Object::FindObjectsOfType<PanelAlign>(false); }

float ScreenW() { return static_cast<float>(engine::Screen::width()); }
float ScreenH() { return static_cast<float>(engine::Screen::height()); }

engine::Vector3 ScreenToWorld(float x, float y) {
    engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr) return {x, y, 0.0f};
    return cam->ScreenToWorldPoint({x, y, kDepth});
}

engine::Vector2 Xy(engine::Vector3 v) { return {v.x, v.y}; }

}  // namespace

PanelAlign* PanelAlign::GetPanel(const std::string& _name) {
    for (PanelAlign* p : ActivePanels()) {
        if (p->name() == _name) return p;
    }
    return nullptr;
}

PanelAlign* PanelAlign::ShowPanel(const std::string& _name) {
    PanelAlign* p = GetPanel(_name);
    if (p == nullptr) {
        engine::Debug::LogError("Панель с таким именем не найдена: " + _name);
        return nullptr;
    }
    engine::Debug::Log("Show");
    p->ShowPanel();
    return p;
}

void PanelAlign::HidePanel(const std::string& _name) {
    if (PanelAlign* p = GetPanel(_name)) p->HidePanel();
}

void PanelAlign::HideAllPanels() {
    for (PanelAlign* p : ActivePanels()) {
        if (!p->isNeverHide) p->HidePanel();
    }
}

void PanelAlign::ShowAllPanels() {
    for (PanelAlign* p : ActivePanels()) p->ShowPanel();
}

void PanelAlign::ShowPanel() {
    currentPanelState = PanelState::show;
    deltaStep = deltaStepShow;
    if (needChangeLayers) SetManual__OrderInLayer(100);
}

void PanelAlign::HidePanel() {
    currentPanelState = PanelState::hide;
    deltaStep = deltaStepHide;
    if (needChangeLayers) ReturnDefault__OrderInLayer();
}

void PanelAlign::SetManual__OrderInLayer(int _orderInLayer) {
    for (OrdersLayerParams& p : list_orderParams) {
        // Adds to the recorded order, not the current one, so a second show does not lift again:
        // an order of 5 becomes 105 both times.
        if (p.currentSprite) p.currentSprite->sortingOrder = p.defaultOrderInLayer + _orderInLayer;
    }
}

void PanelAlign::ReturnDefault__OrderInLayer() {
    engine::Debug::LogError("ReturnDefault__OrderInLayer");
    // Depth sorting owns the orders of panels it sorts; it is found by name (it lives above us).
    if (gameObject().GetComponent("LayerWorker") != nullptr) return;
    if (engine::Transform* parent = transform().parent();
        parent != nullptr && parent->gameObject().GetComponent("LayerWorker") != nullptr) {
        return;
    }
    for (OrdersLayerParams& p : list_orderParams) {
        if (p.currentSprite) p.currentSprite->sortingOrder = p.defaultOrderInLayer;
    }
}

int PanelAlign::HiddenDir() const {
    return currentPanelType == PanelType::top || currentPanelType == PanelType::bottom ? -1 : -3;
}

// The step is a fraction of the screen measured inward from the panel's edge, and a negative
// `_dir` puts the place outside. With a step of 0.1 on 1920 x 1080, a left panel shows at x 192
// and hides at -576, a right one at 1728 and 2496; a top one uses y 972 and 1188, a bottom one 108
// and -108.
void PanelAlign::UpdateMove(engine::Transform* _objToMove, int _dir) {
    if (_objToMove == nullptr) return;
    const float w = ScreenW();
    const float h = ScreenH();
    const float d = static_cast<float>(_dir);
    const float s = deltaStep;
    engine::Vector3 p;
    switch (currentPanelType) {
        case PanelType::left:
            p = ScreenToWorld(s * w * d, h / 2.0f);
            break;
        case PanelType::right:
            p = ScreenToWorld(w - s * w * d, h / 2.0f);
            break;
        case PanelType::top:
            p = ScreenToWorld(w / 2.0f, h - s * h * d);
            break;
        case PanelType::bottom:
            p = ScreenToWorld(w / 2.0f, s * h * d);
            break;
    }
    _objToMove->SetPosition(p);
}

void PanelAlign::Awake() {
    engine::Camera* cam = engine::Camera::main();
    const double aspect = cam != nullptr
                              ? static_cast<double>(cam->aspect())
                              : static_cast<double>(ScreenW()) / std::max(1.0, static_cast<double>(ScreenH()));
    // These are bands, not exact ratios: 1920 x 1080 is 1.78 and takes the first, 16:10 at 1.6 the
    // second, 1024 x 768 at 1.33 the last.
    if (aspect >= 1.7) {
        engine::Debug::Log("16:9");
        deltaStepHide = deltaStepHide16x9;
        deltaStepShow = deltaStepShow16x9;
    } else if (aspect >= 1.5) {
        engine::Debug::Log("3:2");
        deltaStepHide = deltaStepHide3x2;
        deltaStepShow = deltaStepShow3x2;
    } else {
        engine::Debug::Log("4:3");
        deltaStepHide = deltaStepHide4x3;
        deltaStepShow = deltaStepShow4x3;
    }
    deltaStep = deltaStepHide;
    const auto sprites = GetComponentsInChildren<engine::SpriteRenderer>(true);
    if (!do_not_change_sorting_layer) {
        for (engine::SpriteRenderer* r : sprites) r->SetSortingLayerName("UI");
    }
    list_orderParams.clear();
    // Recorded after the layer change, so the saved layer name is the one in force, and before any
    // lift, so the saved order is the resting one.
    for (engine::SpriteRenderer* r : sprites) list_orderParams.push_back({r->sortingOrder, r, r->sortingLayerName()});
}

void PanelAlign::Start() {
    engine::Transform& t = transform();
    const float w = ScreenW();
    const float h = ScreenH();
    engine::Vector3 p;
    switch (currentPanelType) {
        case PanelType::left:
            p = ScreenToWorld(0.0f, h / 2.0f);
            // Here deltaStep counts as world units beyond the edge, unlike in UpdateMove, where it
            // is a share of the screen.
            p.x -= deltaStep;
            break;
        case PanelType::right:
            p = ScreenToWorld(w, h / 2.0f);
            p.x += deltaStep;
            break;
        case PanelType::top:
            p = ScreenToWorld(w / 2.0f, h);
            p.y += deltaStep;
            break;
        case PanelType::bottom:
            p = ScreenToWorld(w / 2.0f, 0.0f);
            p.y -= deltaStep;
            break;
    }
    t.SetPosition(p);
    engine::GameObject* marker = engine::GameObject::Create(name() + "_targetPos");
    // The marker is a sibling, not a child: as a child it would move along with the panel, which
    // could then not close the distance.
    marker->transform().SetParent(t.parent(), false);
    marker->transform().SetPosition(t.position());
    targetPos = &marker->transform();
    if (engine::Camera* cam = engine::Camera::main()) defaultCameraOrtoSize = cam->orthographicSize;
    screenWidth_ = engine::Screen::width();
    screenHeight_ = engine::Screen::height();
    if (currentPanelState == PanelState::hide) UpdateMove(&t, HiddenDir());
}

// Compares x and y only, because the marker sits at camera depth while MoveTowardMarker puts the
// panel at z 0. Without a marker the result is 0, which counts as arrived.
float PanelAlign::DistanceToMarker() const {
    if (!targetPos) return 0.0f;
    return engine::Vector2::Distance(Xy(transform().position()), Xy(targetPos->position()));
}

void PanelAlign::MoveTowardMarker(float maxDistance) {
    if (!targetPos) return;
    engine::Transform& t = transform();
    const engine::Vector3 from{t.position().x, t.position().y, 0.0f};
    const engine::Vector3 to{targetPos->position().x, targetPos->position().y, 0.0f};
    t.SetPosition(engine::Vector3::MoveTowards(from, to, maxDistance));
}

void PanelAlign::LateUpdate() {
    // Runs before the parent check, so panels without a parent, which are neither scaled nor moved
    // below, still report.
    ReportVisibility();
    engine::Transform& t = transform();
    if (t.parent() == nullptr) return;
    if (engine::Camera* cam = engine::Camera::main(); cam != nullptr && defaultCameraOrtoSize != 0.0f) {
        // A new screen shape refits the camera without zooming: the panel keeps its scale.
        if (engine::Screen::width() != screenWidth_ || engine::Screen::height() != screenHeight_) {
            screenWidth_ = engine::Screen::width();
            screenHeight_ = engine::Screen::height();
            const float kept = t.localScale().x;
            // Solves the scale formula below for the baseline: with a scale of 2 and a new camera
            // size of 6 the baseline becomes 3, and 6 / 3 gives 2 again. A zero scale cannot be
            // divided by and leaves the baseline alone.
            if (kept != 0.0f) defaultCameraOrtoSize = cam->orthographicSize / kept;
        }
        const float k = cam->orthographicSize / defaultCameraOrtoSize;
        t.SetLocalScale({k, k, k});
    }
    // At 0.02 s a frame one step is at most 6 units; the hide state takes two of them, so up to
    // 12.
    const float step = kSlideSpeed * engine::Time::deltaTime();
    switch (currentPanelState) {
        case PanelState::hide:
            deltaStep = deltaStepHide;
            UpdateMove(targetPos.get(), HiddenDir());
            MoveTowardMarker(step);
            MoveTowardMarker(step);
            if (DistanceToMarker() < kArrived) currentPanelState = PanelState::hiddenNow;
            break;
        case PanelState::show:
            deltaStep = deltaStepShow;
            UpdateMove(targetPos.get(), 1);
            // Tested before the move, so arrival registers on a later frame than the step that
            // reaches the marker; the hide state tests after its moves.
            if (DistanceToMarker() < kArrived) currentPanelState = PanelState::shownNow;
            MoveTowardMarker(step);
            break;
        case PanelState::shownNow:
            // Keeps following the marker so that a moving or zooming camera, or a resized screen,
            // does not leave the panel behind.
            UpdateMove(targetPos.get(), 1);
            MoveTowardMarker(step);
            break;
        case PanelState::hiddenNow:
            // Places the panel directly, without the speed limit, so a fast camera does not catch
            // up with a hidden panel.
            UpdateMove(&t, HiddenDir());
            break;
    }
}

void PanelAlign::ReportVisibility() {
    auto* own = GetComponent<engine::SpriteRenderer>();
    engine::Camera* cam = engine::Camera::main();
    if (own == nullptr || cam == nullptr || !own->enabled()) {
        wasVisible_ = false;
        return;
    }
    const engine::Bounds b = own->bounds();
    const engine::Vector3 lo = cam->WorldToViewportPoint(b.center - b.extents);
    const engine::Vector3 hi = cam->WorldToViewportPoint(b.center + b.extents);
    const bool visible = hi.x > 0.0f && lo.x < 1.0f && hi.y > 0.0f && lo.y < 1.0f;
    // Comparing with the previous result logs once per appearance instead of every frame.
    if (visible && !wasVisible_) engine::Debug::Log("1111");
    wasVisible_ = visible;
}

void PanelAlign::Register(engine::TypeRegistry& registry) {
    // The casts at the end pick the member overloads, since ShowPanel and HidePanel also exist as
    // static functions taking a name.
    registry.Register<PanelAlign>("PanelAlign")
        .EnumField("currentPanelType", &PanelAlign::currentPanelType)
        .EnumField("currentPanelState", &PanelAlign::currentPanelState)
        .Field("deltaStepHide", &PanelAlign::deltaStepHide)
        .Field("deltaStepShow", &PanelAlign::deltaStepShow)
        .Field("deltaStepHide16x9", &PanelAlign::deltaStepHide16x9)
        .Field("deltaStepShow16x9", &PanelAlign::deltaStepShow16x9)
        .Field("deltaStepHide3x2", &PanelAlign::deltaStepHide3x2)
        .Field("deltaStepShow3x2", &PanelAlign::deltaStepShow3x2)
        .Field("deltaStepHide4x3", &PanelAlign::deltaStepHide4x3)
        .Field("deltaStepShow4x3", &PanelAlign::deltaStepShow4x3)
        .Field("deltaStep", &PanelAlign::deltaStep)
        .Field("needChangeLayers", &PanelAlign::needChangeLayers)
        .Field("do_not_change_sorting_layer", &PanelAlign::do_not_change_sorting_layer)
        .Field("isNeverHide", &PanelAlign::isNeverHide)
        .Method("ShowPanel", static_cast<void (PanelAlign::*)()>(&PanelAlign::ShowPanel))
        .Method("HidePanel", static_cast<void (PanelAlign::*)()>(&PanelAlign::HidePanel));
}

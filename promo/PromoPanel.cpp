/*
 * Drives an endless ribbon of promoted icons whose tiles are recycled as they leave a masked
 * window, and opens a store link when one is tapped. PromoUI takes the list from PromoModule on
 * enabling and after each icon pass; PromoAnimatedUI turns touches into a signed per-frame speed
 * and hands it to the movables below it. MovableIcon moves the tiles and, at each wrap, asks the
 * panel for the next item, which the panel writes into the tile's PromoButton. MovableIcon's Awake
 * has to find the panel before its Start spawns tiles.
 */
#include "promo/PromoPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/app/application.h"
#include "engine/core/type_registry.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/selectable.h"

#include "framework/ads_facade/AdsInterop.h"
#include "framework/analytics/AnalyticsEvents.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/core/ConstSettings.h"
#include "framework/screen/OrderedViewsManager.h"

namespace PromoPlugin {

namespace {
using engine::Vector2;
using engine::Vector3;

// Zero counts as forward, so the ring step taken in OnItemRepositioned is never 0.
int SignOf(float v) { return v >= 0.0f ? 1 : -1; }
// Non-negative modulo; n > 0.
int Ring(int v, int n) { return ((v % n) + n) % n; }
}  // namespace

// ---- MovableObject

float MovableObject::GetWidth(const engine::RectTransform& rect) { return rect.rect().width * rect.lossyScale().x; }
float MovableObject::GetHeight(const engine::RectTransform& rect) { return rect.rect().height * rect.lossyScale().y; }
// World distance from the pivot to the right edge: a width of 200 with pivot x 0.25 gives 150.
float MovableObject::GetDistToRight(const engine::RectTransform& rect) {
    return GetWidth(rect) * (1.0f - rect.pivot().x);
}
float MovableObject::GetDistToTop(const engine::RectTransform& rect) {
    return GetHeight(rect) * (1.0f - rect.pivot().y);
}

// Clones needed besides the original so that all tiles together cover the window plus at least
// half a tile. A window of 500 with tiles of 200 gives (500 - 100) / 200 = 2 clones, so 600 in
// total.
int MovableObject::GetNecessaryItems(float dist, float dimention) {
    // A tile of no length would never cover anything: one clone, and no division by zero.
    if (!(dimention > 0.0f)) return 1;
    const float n = std::ceil((dist - dimention * 0.5f) / dimention);
    return std::max(1, static_cast<int>(n));
}

void MovableObject::Start() { SpawnClones(); }

void MovableObject::SpawnClones() {
    if (!obj || !mask) return;
    // The original is placed first because the clones are laid out from its position. The hook
    // then runs for index 0 before any clone exists, so the items are handed out in spawn order.
    SetObjInitialPosition();
    items_to_move = {obj};
    has_items = true;
    ItemRepositioned(0);
    FillInMissingObjects();
}

// Lines up the right edges (horizontal) or top edges (vertical) of tile and mask; the other axis
// keeps its position.
void MovableObject::SetObjInitialPosition() {
    Vector3 p = obj->position();
    const Vector3 m = mask->position();
    if (direction == Directions::Horizontal) {
        p.x = m.x + GetDistToRight(*mask) - GetDistToRight(*obj);
    } else {
        p.y = m.y + GetDistToTop(*mask) - GetDistToTop(*obj);
    }
    p.z = 0.0f;
    obj->SetPosition(p);
}

void MovableObject::FillInMissingObjects() {
    const bool horizontal = direction == Directions::Horizontal;
    // Clones extend left or down from the original, so positive movement pushes the original out
    // first and it re-enters behind the last clone.
    const Vector3 step = horizontal ? Vector3{-GetWidth(*obj), 0.0f, 0.0f} : Vector3{0.0f, -GetHeight(*obj), 0.0f};
    const int clones = horizontal ? GetNecessaryItems(GetWidth(*mask), GetWidth(*obj))
                                  : GetNecessaryItems(GetHeight(*mask), GetHeight(*obj));
    const Vector3 origin = obj->position();
    for (int i = 1; i <= clones; ++i) AddObjClone(origin + step * static_cast<float>(i));
}

void MovableObject::AddObjClone(Vector3 position) {
    engine::GameObject* copy = engine::Object::Instantiate(obj->gameObject(), obj->parent(), false);
    auto* rect = copy->GetComponent<engine::RectTransform>();
    if (rect == nullptr) return;
    rect->SetLocalScale(obj->localScale());
    rect->SetRotation(obj->rotation());
    rect->SetPosition(position);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, obj->rect().width);
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, obj->rect().height);
    // The tile joins the list before the hook runs, since the hook looks it up by index.
    items_to_move.emplace_back(rect);
    ItemRepositioned(static_cast<int>(items_to_move.size()) - 1);
}

// The product is a distance per frame with no time factor here; PromoAnimatedUI has already
// multiplied its speed by the frame time.
void MovableObject::Update() { Move(speed * acceleration); }

void MovableObject::Move(float value) {
    if (value == 0.0f || !has_items) return;
    const Vector3 offset =
        direction == Directions::Horizontal ? Vector3{value, 0.0f, 0.0f} : Vector3{0.0f, value, 0.0f};
    // The mask's corners are read once per move and shared by all tiles. Without a mask they stay
    // unset, which is harmless because CheckBounds returns before reading them.
    Vector3 frame[4];
    if (mask) mask->GetWorldCorners(frame);
    for (std::size_t i = 0; i < items_to_move.size(); ++i) {
        engine::RectTransform* tile = items_to_move[i].get();
        if (tile == nullptr) continue;
        tile->SetAnchoredPosition(tile->anchoredPosition() + Vector2{offset.x, offset.y});
        CheckBounds(static_cast<int>(i), frame, offset);
    }
}

// Wraps a tile once it lies wholly outside the mask on the side it moves towards. It jumps back by
// the length of the whole row: with 3 tiles of 200 moving up, a tile whose bottom edge has passed
// the mask's top goes down by 600.
void MovableObject::CheckBounds(int i, const Vector3 (&frame_corners)[4], Vector3 offset) {
    if (!mask || !obj) return;
    engine::RectTransform* tile = items_to_move[static_cast<std::size_t>(i)].get();
    if (tile == nullptr) return;
    Vector3 c[4];
    tile->GetWorldCorners(c);
    const bool left = (offset.x > 0 && frame_corners[top_right_corner].x < c[top_left_corner].x) ||
                      (offset.x < 0 && frame_corners[top_left_corner].x > c[top_right_corner].x) ||
                      (offset.y > 0 && frame_corners[top_left_corner].y < c[bottom_left_corner].y) ||
                      (offset.y < 0 && frame_corners[bottom_left_corner].y > c[top_left_corner].y);
    if (!left) return;
    // Never zero, as Move returns early for a zero value. The division leaves 1 or -1 on the
    // moving axis and 0 on the other, so only the moving axis jumps.
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    const float ux = offset.x / length;
    const float uy = offset.y / length;
    const float count = static_cast<float>(items_to_move.size());
    Vector3 p = tile->position();
    p.x += -ux * GetWidth(*obj) * count;
    p.y += -uy * GetHeight(*obj) * count;
    tile->SetPosition(p);
    ItemRepositioned(i);
}

// Hook for subclasses, called for each spawned tile and after each wrap; plain movables have no
// content to change.
void MovableObject::ItemRepositioned(int index) { (void)index; }

void MovableObject::Register(engine::TypeRegistry& registry) {
    registry.Register<Nuvik::Linker::MovableObject>("Nuvik.Linker.MovableObject")
        .EnumField("direction", &MovableObject::direction)
        .Field("obj", &MovableObject::obj)
        .Field("mask", &MovableObject::mask)
        .Field("speed", &MovableObject::speed)
        .Field("acceleration", &MovableObject::acceleration);
}

// ---- MovableIcon

void MovableIcon::Awake() {
    if (engine::GameObject* go = &gameObject()) promo_animator = go->GetComponentInParent<PromoAnimatedUI>(true);
}

void MovableIcon::Start() {
    // The resize must precede the base Start, which derives both the clone count and the spacing
    // from the tile's size.
    FixIconSize();
    MovableObject::Start();
    CacheButtons();
}

// Stretches the tile along the scroll axis to the window's length plus the tile's cross size, and
// never shrinks it. A vertical window of 600 with a tile 200 wide makes the tile 800 high; at
// equal scales one clone is then enough.
void MovableIcon::FixIconSize() {
    if (!obj || !mask) return;
    const engine::Rect tile = obj->rect();
    const engine::Rect window = mask->rect();
    if (direction == Directions::Horizontal) {
        if (window.width + tile.height > tile.width)
            obj->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, window.width + tile.height);
    } else if (window.height + tile.width > tile.height) {
        obj->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, window.height + tile.width);
    }
}

// Keeps icons parallel to items_to_move by appending only the missing entries. A tile without a
// button gets a null entry, so later indices still match.
void MovableIcon::CacheButtons() {
    for (std::size_t i = icons.size(); i < items_to_move.size(); ++i) {
        engine::RectTransform* tile = items_to_move[i].get();
        icons.emplace_back(tile != nullptr ? tile->gameObject().GetComponentInChildren<PromoButton>(true) : nullptr);
    }
}

void MovableIcon::ItemRepositioned(int index) {
    // During spawning the hook fires for a tile that has no cached button yet; without this call
    // the index below would run past the end.
    CacheButtons();
    PromoAnimatedUI* panel = promo_animator.get();
    if (panel == nullptr) {
        engine::Debug::LogError("PromoAnimatedUI not found on scene");
        return;
    }
    panel->OnItemRepositioned(icons[static_cast<std::size_t>(index)].get(), static_cast<int>(icons.size()));
}

void MovableIcon::Register(engine::TypeRegistry& registry) {
    registry.Register<Nuvik::Linker::MovableIcon>("Nuvik.Linker.MovableIcon")
        .EnumField("direction", &MovableObject::direction)
        .Field("obj", &MovableObject::obj)
        .Field("mask", &MovableObject::mask)
        .Field("speed", &MovableObject::speed)
        .Field("acceleration", &MovableObject::acceleration);
}

// ---- RotatableObject

void RotatableObject::Awake() {
    if (!rect) rect = GetComponent<engine::RectTransform>();
    if (!rect) {
        SetEnabled(false);
        return;
    }
    SetSpeed(speed);
}

// Stores the product, not the argument: with acceleration 3, a call with 2 stores 6. Passing the
// stored speed back in would therefore apply the acceleration again.
void RotatableObject::SetSpeed(float s) {
    speed = acceleration * s;
    rotate_per_frame = engine::Quaternion::Euler(0.0f, 0.0f, speed);
}

void RotatableObject::Update() {
    if (speed == 0.0f || !rect) return;
    // Adds one fixed turn per frame, so any frame-time scaling must already be in the value given
    // to SetSpeed.
    rect->SetLocalRotation(rect->localRotation() * rotate_per_frame);
}

void RotatableObject::Register(engine::TypeRegistry& registry) {
    registry.Register<PromoPlugin::Linker::RotatableObject>("PromoPlugin.Linker.RotatableObject")
        .Field("speed", &RotatableObject::speed)
        .Field("acceleration", &RotatableObject::acceleration);
}

// ---- PromoUI

void PromoUI::Awake() {
    // The answer is kept because OnEnable and OnDisable test it too: a panel that is not allowed
    // neither subscribes nor registers as a view.
    allowed_ = Nuvik::ADS::Core::AdsInterop::AllowAdditionalAd();
    if (!allowed_) {
        gameObject().SetActive(false);
        return;
    }
    canvas_group = GetComponent<engine::CanvasGroup>();
    if (!canvas_group) canvas_group = gameObject().AddComponent<engine::CanvasGroup>();
    OnVisibilityChanged(false);
}

void PromoUI::OnEnable() {
    if (!allowed_) return;
    // Takes icons that are ready already, then subscribes for later passes; otherwise a list
    // completed earlier would not show until the next event.
    ProcessItemsQueue();
    PromoModule::OnPackageReceived += engine::Delegate<void()>::Bind<&PromoUI::ProcessItemsQueue>(this);
}

void PromoUI::OnDisable() {
    if (!allowed_) return;
    PromoModule::OnPackageReceived -= engine::Delegate<void()>::Bind<&PromoUI::ProcessItemsQueue>(this);
    // The view was added only if some item was ever found, so it is removed only in that case.
    // Clearing the flag lets the next enabling add it again.
    if (is_active) {
        Nuvik::OrderedViewsManager::RemoveView(this);
        is_active = false;
    }
}

void PromoUI::ProcessItemsQueue() {
    std::vector<PromoItem> found = PromoModule::GetPromoItems();
    // An empty result keeps the previous items on screen.
    if (found.empty()) return;
    items = std::move(found);
    if (!is_active) {
        is_active = true;
        Nuvik::OrderedViewsManager::AddView(this, viewOrder);
    }
    if (PromoModule::debug) {
        std::string line = "<color=green>PromoUI: items_order</color>";
        for (std::size_t i = 0; i < items.size(); ++i) line += "\n" + std::to_string(i) + " " + items[i].app_alias;
        engine::Debug::Log(line);
    }
}

// Switches the children and not the panel itself, because disabling the panel would run OnDisable
// and drop both its subscription and its view.
void PromoUI::OnVisibilityChanged(bool visible) {
    engine::Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) t.GetChild(i)->gameObject().SetActive(visible);
}

void PromoUI::Register(engine::TypeRegistry& registry) {
    registry.Register<Nuvik::Linker::PromoUI>("Nuvik.Linker.PromoUI").Field("viewOrder", &PromoUI::viewOrder);
}

// ---- PromoAnimatedUI

void PromoAnimatedUI::Awake() {
    PromoUI::Awake();
    if (!allowed_) return;
    movable_objects.clear();
    // Inactive children are included because the base Awake has just hidden them. The pointers are
    // not owned, and the list is gathered once, so movables added later get no speed.
    for (IMovable* m : GetComponentsInChildren<IMovable>(true)) movable_objects.push_back(m);
    // This engine's canvases draw without a pixel-perfect mode, so there is nothing to switch off.
}

void PromoAnimatedUI::Update() { StepSpeed(engine::Time::deltaTime()); }

// Without a finger down, the scale eases towards 1 or -1, keeping its sign so a backward fling
// goes on drifting backward. With dt * scroll_inertia at 0.1, a scale of 5 becomes 4.6; once below
// 1.01 in size it snaps to the target. While focus is set the scale is held.
void PromoAnimatedUI::StepSpeed(float dt) {
    if (!focus && my_time_scale != 1.0f) {
        const float target = my_time_scale >= 0.0f ? 1.0f : -1.0f;
        my_time_scale += (target - my_time_scale) * std::clamp(dt * scroll_inertia, 0.0f, 1.0f);
        if (std::fabs(my_time_scale) < 1.01f) my_time_scale = target;
    }
    const float s = my_time_scale * scroll_speed * dt;
    if (s != saved_speed) {
        saved_speed = s;
        for (IMovable* m : movable_objects) m->SetSpeed(s);
    }
}

bool PromoAnimatedUI::LocalPoint(const engine::PointerEventData& e, Vector2& p) const {
    if (!scroller) return false;
    return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*scroller, e.position,
                                                                            engine::Camera::main(), p);
}

// Speed follows the touch height: with yMax 200 and scroll_acceleration 10, a touch at y 100 gives
// -5 and one at y 0 stops the ribbon. Callers must have had success from LocalPoint, which also
// proves that scroller is set.
void PromoAnimatedUI::HeightRule(Vector2 p) {
    const engine::Rect r = scroller->rect();
    // A touch area of no height gives no speed rather than a division by zero.
    if (r.yMax() == 0.0f) return;
    my_time_scale = std::clamp(p.y, r.yMin(), r.yMax()) / r.yMax() * -scroll_acceleration;
}

void PromoAnimatedUI::OnPointerDown(engine::PointerEventData& e) {
    focus = true;
    Vector2 p;
    if (!LocalPoint(e, p)) return;
    if (use_swipe) {
        touch_pos = p;
    } else {
        HeightRule(p);
    }
}

void PromoAnimatedUI::OnDrag(engine::PointerEventData& e) {
    if (!focus) return;
    Vector2 p;
    if (!LocalPoint(e, p)) return;
    if (use_swipe) {
        Swipe(p);
    } else {
        HeightRule(p);
    }
}

void PromoAnimatedUI::OnPointerUp(engine::PointerEventData& e) {
    // A swipe recognised during the drag has already cleared focus, so releasing the finger does
    // not add its force a second time.
    if (!focus) return;
    Vector2 p;
    if (LocalPoint(e, p)) Swipe(p);
    focus = false;
}

// Adds one push once the finger has travelled beyond the threshold. With a threshold of 50, a
// distance of 60 gives 60 / 50 * 1.5 = 1.8, so an upward swipe takes the scale from 1 to 2.8,
// within the limits. Distance counts both axes but the sign is vertical only, so a level swipe
// ends the gesture without changing the scale.
void PromoAnimatedUI::Swipe(Vector2 p) {
    const float d = Vector2::Distance(p, touch_pos);
    if (d <= swipe_threshold) return;
    focus = false;
    const float k = std::clamp(d / swipe_threshold * 1.5f, 0.0f, scroll_acceleration);
    const float dy = p.y - touch_pos.y;
    const float sign = dy > 0.0f ? 1.0f : (dy < 0.0f ? -1.0f : 0.0f);
    my_time_scale = std::clamp(my_time_scale + k * sign, -max_swipe_forse, max_swipe_forse);
}

// Chooses the item for a tile that was just spawned or wrapped; head and tail are the list indices
// at the two ends of the visible row.
void PromoAnimatedUI::OnItemRepositioned(PromoButton* item, int total) {
    const int n = static_cast<int>(items.size());
    if (item == nullptr || n == 0) return;
    // A replacement list may be shorter than the last: keep the ring positions inside it.
    head = Ring(head, n);
    // A negative tail means that no item has been handed out yet, so it must not be folded into
    // the ring.
    tail = tail < 0 ? tail : Ring(tail, n);
    // A button without an item takes the one after tail: from -1 with 5 items, the first gets 0
    // and the next gets 1.
    if (item->item_index < 0) {
        tail = Ring(n + tail + 1, n);
        item->Init(items[static_cast<std::size_t>(tail)], tail);
        return;
    }
    const int s = SignOf(saved_speed);
    const bool several = total >= 2 && n >= 2;
    // Both ends step in the direction of movement. With 5 items, head 0, tail 1 and forward
    // motion, head becomes 1 and tail 2, so the tile shows 2; going back from there gives head 0
    // and tail 1, and the tile shows 0. The extra condition matters in the forward case: head has
    // just caught up with tail, and without it tail would stay and item 1 would appear twice.
    if (head != tail || (s < 0 && several)) head = Ring(n + s + head, n);
    if (tail != head || (s > 0 && several)) tail = Ring(n + s + tail, n);
    const int shown = s > 0 ? tail : head;
    item->Init(items[static_cast<std::size_t>(shown)], shown);
}

void PromoAnimatedUI::Register(engine::TypeRegistry& registry) {
    registry.Register<Nuvik::Linker::PromoAnimatedUI>("Nuvik.Linker.PromoAnimatedUI")
        .Field("viewOrder", &PromoUI::viewOrder)
        .Field("use_swipe", &PromoAnimatedUI::use_swipe)
        .Field("scroller", &PromoAnimatedUI::scroller);
}

// ---- PromoButton

void PromoButton::Awake() {
    if (!img) img = GetComponent<engine::Image>();
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.AddListener(engine::Delegate<void()>::Bind<&PromoButton::Action>(this));
}

void PromoButton::Init(const PromoItem& data, int item_index_) {
    // Looked up here as well as in Awake, because buttons are also found on inactive objects and
    // may get their item before Awake has run.
    if (!img) img = GetComponent<engine::Image>();
    // From now on the index is not negative, so the panel treats this button as part of the ring.
    item_index = item_index_;
    app_alias = data.app_alias;
    if (img) img->SetSprite(data.icon_sprite);
}

void PromoButton::Action() {
    // The alias is filled by Init, so a tap on a button that never received an item ends here.
    if (app_alias.empty()) {
        if (engine::Application::isDebugBuild())
            engine::Debug::LogError("PromoModule: Action error: package_name is empty");
        return;
    }
    const std::string link = Nuvik::ConstSettings::GetUTMLink(app_alias, "PromoBox", "nuvik_referral",
                                                              Nuvik::ConstSettings::GetApplicationAlias(), "");
    // Without a link nothing is opened and no analytics event is sent.
    if (link.empty()) return;
    if (PromoModule::debug) engine::Debug::Log("PromoModule: " + link);
    engine::Application::OpenURL(link);
    const Nuvik::AnalyticsFields fields{{"MainMenu", app_alias}};
    Nuvik::AnalyticsManager::Log(Nuvik::AnalyticsEvents::Promo, &fields);
}

void PromoButton::Register(engine::TypeRegistry& registry) {
    registry.Register<Nuvik::Linker::PromoButton>("Nuvik.Linker.PromoButton");
}

}  // namespace PromoPlugin

namespace {
// A new panel component needs its Register call added here to reach the registry.
void RegisterEachPanelType(engine::TypeRegistry& registry) {
    PromoPlugin::MovableObject::Register(registry);
    PromoPlugin::MovableIcon::Register(registry);
    PromoPlugin::RotatableObject::Register(registry);
    PromoPlugin::PromoUI::Register(registry);
    PromoPlugin::PromoAnimatedUI::Register(registry);
    PromoPlugin::PromoButton::Register(registry);
}
}  // namespace

void RegisterPromoPanelTypes() { engine::TypeRegistry::Instance().RegisterOnce(&RegisterEachPanelType); }

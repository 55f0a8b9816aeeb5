#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/data/enum_names.h"
#include "engine/math/math.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_data.h"
#include "engine/ui/graphic.h"

#include "framework/screen/IOrderedView.h"
#include "promo/PromoModule.h"

namespace PromoPlugin {

class PromoAnimatedUI;
class PromoButton;

/// A strip part that moves (or turns) by the speed the promotion panel hands down.
class IMovable {
public:
    virtual ~IMovable() = default;
    /// The distance (or angle in degrees) to cover in the next frame.
    virtual void SetSpeed(float speed) = 0;
};

/// An endless conveyor of equal tiles inside a window: at start the scene's tile is aligned with the
/// window's right (or top) end and cloned until the window is covered; every frame the tiles move, and
/// a tile that has left the window on the far side jumps back behind the last one.
class MovableObject : public engine::Behaviour, public IMovable {
public:
    enum class Directions : int { Horizontal = 0, Vertical = 1 };
    ENGINE_ENUM_NAMES_IN_CLASS(Directions, {Directions::Horizontal, "Horizontal"}, {Directions::Vertical, "Vertical"})
    /// Positions in a rectangle's world corners.
    static constexpr int bottom_left_corner = 0;
    static constexpr int top_left_corner = 1;
    static constexpr int top_right_corner = 2;
    static constexpr int bottom_right_corner = 3;

    Directions direction = Directions::Horizontal;
    /// The tile placed in the scene.
    engine::Ref<engine::RectTransform> obj;
    /// The visible window.
    engine::Ref<engine::RectTransform> mask;
    /// The tile and its clones, in creation order (set at start).
    std::vector<engine::Ref<engine::RectTransform>> items_to_move;
    bool has_items = false;
    float speed = 0.0f;
    float acceleration = 1.0f;

    void SetSpeed(float speed_) override { speed = speed_; }
    /// Called after the tile at `index` was placed or jumped.
    virtual void ItemRepositioned(int index);

    /// The number of clones that cover a window of `dist` with tiles of `dimention` (at least 1).
    static int GetNecessaryItems(float dist, float dimention);
    void SpawnClones();
    void AddObjClone(engine::Vector3 position);
    void SetObjInitialPosition();
    void FillInMissingObjects();
    void Move(float value);
    void CheckBounds(int i, const engine::Vector3 (&frame_corners)[4], engine::Vector3 offset);
    static float GetWidth(const engine::RectTransform& rect);
    static float GetHeight(const engine::RectTransform& rect);
    static float GetDistToRight(const engine::RectTransform& rect);
    static float GetDistToTop(const engine::RectTransform& rect);

    static void Register(engine::TypeRegistry& registry);

protected:
    void Start() override;
    void Update() override;
};

/// An icon strip: each tile holds a `PromoButton`; each placement or jump asks the panel for the
/// button's next app.
class MovableIcon : public MovableObject {
public:
    std::vector<engine::Ref<PromoButton>> icons;
    engine::Ref<PromoAnimatedUI> promo_animator;

    void ItemRepositioned(int index) override;
    /// Widens (or heightens) the tile so the window plus one tile length is covered by whole tiles.
    void FixIconSize();
    void CacheButtons();

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Start() override;
};

/// A decoration that turns with the strip speed.
class RotatableObject : public engine::Behaviour, public IMovable {
public:
    engine::Ref<engine::RectTransform> rect;
    /// Degrees per frame.
    float speed = 0.0f;
    float acceleration = 1.0f;
    engine::Quaternion rotate_per_frame = engine::Quaternion::identity();

    void SetSpeed(float s) override;

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Update() override;
};

/// The promotion panel as a view of the ordered view stack: only while interstitial ads are allowed on
/// a mobile platform, and once the promo service has items with icons; at order -100, below every other
/// view.
class PromoUI : public engine::Behaviour, public Nuvik::IOrderedView {
public:
    int viewOrder = -100;
    std::vector<PromoItem> items;
    engine::Ref<engine::CanvasGroup> canvas_group;
    bool is_active = false;

    /// Shows or hides every direct child.
    void OnVisibilityChanged(bool visible) override;
    void Show(bool visible) { OnVisibilityChanged(visible); }
    /// Takes the promo service's items; joins the stack the first time there are any.
    void ProcessItemsQueue();

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool allowed_ = false;
};

/// The panel with the strips' speed, steered by the child's swipes, and the items of the recycled
/// buttons.
class PromoAnimatedUI : public PromoUI,
                        public engine::IPointerDownHandler,
                        public engine::IDragHandler,
                        public engine::IPointerUpHandler {
public:
    static constexpr float scroll_inertia = 0.3f;
    static constexpr float swipe_threshold = 20.0f;
    static constexpr float max_swipe_forse = 10.0f;
    static constexpr float scroll_acceleration = 15.0f;
    static constexpr float scroll_speed = 25.0f;

    bool use_swipe = true;
    engine::Ref<engine::RectTransform> scroller;
    bool focus = false;
    engine::Vector2 touch_pos{0.0f, 0.0f};
    float my_time_scale = 1.0f;
    float saved_speed = 0.0f;
    int head = 0;
    int tail = -1;
    std::vector<IMovable*> movable_objects;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    /// A strip placed `item` (first placement or a wrap); `total` buttons in that strip.
    void OnItemRepositioned(PromoButton* item, int total);
    /// One speed step of `dt` seconds (the per-frame call).
    void StepSpeed(float dt);
    /// The swipe rule for the point `p` (local to `scroller`).
    void Swipe(engine::Vector2 p);

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Update() override;

private:
    bool LocalPoint(const engine::PointerEventData& e, engine::Vector2& p) const;
    void HeightRule(engine::Vector2 p);
};

/// One icon button: shows an app and opens its store page when tapped.
class PromoButton : public engine::Behaviour {
public:
    int item_index = -1;
    std::string app_alias;
    engine::Ref<engine::Image> img;

    void Init(const PromoItem& data, int item_index_);
    int GetIndex() const { return item_index; }
    /// The click: the store page with referral tags and the analytics event "Promo".
    void Action();

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
};

}  // namespace PromoPlugin

/// The scene objects' names of the strip and panel components.
namespace Nuvik::Linker {
class MovableObject : public PromoPlugin::MovableObject {};
class MovableIcon : public PromoPlugin::MovableIcon {};
class PromoUI : public PromoPlugin::PromoUI {};
class PromoAnimatedUI : public PromoPlugin::PromoAnimatedUI {};
class PromoButton : public PromoPlugin::PromoButton {};
}  // namespace Nuvik::Linker

namespace PromoPlugin::Linker {
class RotatableObject : public PromoPlugin::RotatableObject {};
}  // namespace PromoPlugin::Linker

/// Registers the strip and panel component types (once).
void RegisterPromoPanelTypes();

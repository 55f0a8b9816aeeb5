#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/data/enum_names.h"
#include "engine/render/renderer.h"

/// A world-space tool panel that slides in from its screen edge and out again.
///
/// Game code addresses panels by object name through the static operations; only panels on
/// objects active in the hierarchy are found. Every frame, after the ordinary per-frame work
/// (LateUpdate), a panel with a parent scales itself by the main camera's zoom (current
/// orthographic size / the size when it started; a change of the screen's size is no zoom: the
/// panel keeps its scale through it) and moves toward its shown or hidden place,
/// which it computes from the screen size: left, right and top panels as given by their edge,
/// bottom panels as the mirror of top panels (shown one step above the bottom edge, hidden one
/// step below it). Sliding out (600 world units a second at most) is twice as fast as sliding in.
/// While shown, a panel with `needChangeLayers` lifts its sprites 100 sorting orders.
/// @warning Main thread only; expects a main camera in its scene.
class PanelAlign : public engine::Behaviour {
public:
    enum class PanelType { left = 0, right = 1, top = 2, bottom = 3 };
    ENGINE_ENUM_NAMES_IN_CLASS(PanelType, {PanelType::left, "left"}, {PanelType::right, "right"},
                               {PanelType::top, "top"}, {PanelType::bottom, "bottom"})
    enum class PanelState { hide = 0, show = 1, shownNow = 2, hiddenNow = 3 };
    ENGINE_ENUM_NAMES_IN_CLASS(PanelState, {PanelState::hide, "hide"}, {PanelState::show, "show"},
                               {PanelState::shownNow, "shownNow"}, {PanelState::hiddenNow, "hiddenNow"})

    /// One sprite under the panel with its sorting order and layer when the panel was created.
    struct OrdersLayerParams {
        int defaultOrderInLayer = 0;
        engine::Ref<engine::SpriteRenderer> currentSprite;
        std::string defaultSortingLayerName;
    };

    PanelType currentPanelType = PanelType::left;
    PanelState currentPanelState = PanelState::hide;
    float deltaStepHide = 0.1f;
    float deltaStepShow = 0.1f;
    float deltaStepHide16x9 = 0.1f;
    float deltaStepShow16x9 = 0.1f;
    float deltaStepHide3x2 = 0.1f;
    float deltaStepShow3x2 = 0.1f;
    float deltaStepHide4x3 = 0.1f;
    float deltaStepShow4x3 = 0.1f;
    float deltaStep = 0.1f;
    bool needChangeLayers = false;
    std::vector<OrdersLayerParams> list_orderParams;
    bool do_not_change_sorting_layer = false;
    bool isNeverHide = false;

    /// Shows the first active panel named `_name` (logging "Show") and returns it; null, with the
    /// error line "Панель с таким именем не найдена: <name>", when there is none.
    static PanelAlign* ShowPanel(const std::string& _name);
    /// Hides the first active panel named `_name`; nothing when there is none.
    static void HidePanel(const std::string& _name);
    /// The first active panel named `_name`, or null.
    static PanelAlign* GetPanel(const std::string& _name);
    /// Hides every active panel whose `isNeverHide` is false.
    static void HideAllPanels();
    /// Shows every active panel.
    static void ShowAllPanels();

    /// Starts sliding in (state show); lifts the sprites by 100 orders with `needChangeLayers`.
    void ShowPanel();
    /// Starts sliding out (state hide); restores the orders with `needChangeLayers`.
    void HidePanel();
    /// Every recorded sprite's order := its recorded order + `_orderInLayer` (absolute).
    void SetManual__OrderInLayer(int _orderInLayer);
    /// Writes the error-level trace "ReturnDefault__OrderInLayer", then restores the recorded
    /// orders unless the panel's object or its parent carries a "LayerWorker" (which owns them).
    void ReturnDefault__OrderInLayer();
    /// Places `_objToMove` at the panel's place for `_dir` (1 shown; -1 hidden for top and bottom
    /// panels, -3 for the others), at depth 10 from the main camera.
    void UpdateMove(engine::Transform* _objToMove, int _dir);

    /// The target marker ("<name>_targetPos"), made when the panel starts.
    engine::Transform* targetMarker() const { return targetPos.get(); }

    /// Registers "PanelAlign" with its fields and the methods "ShowPanel" and "HidePanel".
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    int HiddenDir() const;
    void MoveTowardMarker(float maxDistance);
    float DistanceToMarker() const;
    void ReportVisibility();

    engine::Ref<engine::Transform> targetPos;
    float defaultCameraOrtoSize = 5.0f;
    bool wasVisible_ = false;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

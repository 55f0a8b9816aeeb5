#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/events/event.h"
#include "engine/math/math.h"
#include "engine/routines/routine.h"
#include "engine/scenes/template.h"

#include "framework/core/SceneInstance.h"
#include "screens/gallery/FrameItemParams.h"

/// The frame chooser: a grid of the frame templates of the resource folder "Frames", `imagesInLine`
/// to a line, inside the container "PanelFramesObj". A tap on a cell raises `OnSelectFrame`, hides
/// the chooser and has the guide praise the frame 0.5 s later; a tap beside the cells does nothing.
/// The templates are loaded when the chooser is created and the grid is built when its scene starts.
/// @warning Main thread only.
class PanelFrames : public engine::Behaviour {
public:
    enum class PanelState { hidden = 0, goingToShow = 1, shown = 2 };

    static Nuvik::SceneInstance<PanelFrames> instance;

    static constexpr float kOpenDelay = 0.3f;
    static constexpr float kDragDistance = 0.5f;
    /// The guide's praise lines after a choice, one at random.
    static constexpr const char* kPraiseLines[] = {"qv-24", "qv-25", "qv-26", "qv-27"};

    /// A frame was chosen (raised before the chooser hides).
    static engine::Event<FrameItemParams&> OnSelectFrame;
    /// The chooser was closed by its close button.
    static engine::Event<> OnClosePanelNoChoice;

    /// Cells per line (scene data).
    int imagesInLine = 2;
    /// UI mode (scene data); see `InitPanelUI`.
    bool isUI = true;
    PanelState currentPanelState = PanelState::hidden;
    engine::Ref<engine::GameObject> srcAndFirstContentLine;
    engine::Ref<engine::Transform> trContent;
    engine::Vector2 startClickPos{};
    /// Every frame template of "Frames", in the loader's order.
    std::vector<std::shared_ptr<const engine::Template>> src_list_Frames;
    /// The child "PanelFramesObj", the container shown and hidden.
    engine::Ref<engine::GameObject> PanelFramesObj;

    /// Builds the UI grid (done when the scene starts).
    void InitPanelUI();
    /// Opens the chooser; taps count 0.3 s later.
    void ShowPanelFrames();
    /// Hides the chooser's content and stops taps.
    void HideContent();
    /// The first template named `_frameName`; else (logged at error level) the first template. Null
    /// only when there are no templates at all.
    std::shared_ptr<const engine::Template> LoadSavedFrame(const std::string& _frameName) const;
    /// The first template (null when there are none).
    std::shared_ptr<const engine::Template> LoadFirstFrame() const;
    /// A cell's choice: raises `OnSelectFrame`, hides, and starts the praise.
    void SelectFrameClick(FrameItemParams& cell);

    /// Registers "PanelFrames" (fields "imagesInLine" and "isUI").
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnCloseButton();
    [[nodiscard]] engine::Routine OpenRoutine();

    bool pressed_ = false;
};

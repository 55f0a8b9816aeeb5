#pragma once

#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/events/event.h"
#include "engine/math/math.h"
#include "engine/routines/routine.h"

#include "framework/core/SceneInstance.h"
#include "screens/gallery/GalleryImageParams.h"

/// The picture chooser: a grid of the saved pictures, `imagesInLine` to a line, inside the container
/// "PanelImageObj". The first line "ContentLine" under "Content" is also the template of the others.
/// A tap on a cell raises `OnSelectImage`; a tap beside the cells closes the chooser without a choice;
/// a tap on a cell's "ImageCloseButton" only deletes that picture (the button's click), after which
/// the grid is rebuilt from a fresh listing and the chooser stays open.
///
/// Taps count only while the chooser is shown (0.3 s after it was opened) and the gallery screen is
/// in its picture state; a release 0.5 world units or more from its press is a scroll, not a tap.
/// @warning Main thread only. The cells only point to the pictures' sprites.
class PanelImages : public engine::Behaviour {
public:
    enum class PanelState { hidden = 0, goingToShow = 1, shown = 2 };

    static Nuvik::SceneInstance<PanelImages> instance;

    /// Seconds from opening until taps count.
    static constexpr float kOpenDelay = 0.3f;
    /// World units a release may lie from its press and still be a tap.
    static constexpr float kDragDistance = 0.5f;

    /// A picture was chosen (raised before the chooser hides).
    static engine::Event<GalleryImageParams&> OnSelectImage;
    /// The chooser was closed by its close button.
    static engine::Event<> OnClosePanelNoChoice;

    /// Cells per line (scene data).
    int imagesInLine = 3;
    /// UI mode (scene data). The grid is always built of UI cells; see `InitPanel`.
    bool isUI = true;
    PanelState currentPanelState = PanelState::hidden;
    /// The child "ContentLine": the first line and the template of all others.
    engine::Ref<engine::GameObject> srcAndFirstContentLine;
    /// The child "Content": the parent of all lines.
    engine::Ref<engine::Transform> trContent;
    /// The line copies this chooser made.
    std::vector<engine::Ref<engine::GameObject>> list_contentLines;
    /// The child "PanelImageObj", the container shown and hidden.
    engine::Ref<engine::GameObject> PanelImageObj;
    /// Where the pointer went down, world units.
    engine::Vector2 startClickPos{};

    /// Lines for `count` items at `perLine` to a line (0 for none).
    static int LinesFor(int count, int perLine);

    /// Builds the grid once, when the gallery screen starts: earlier copies go, the template line's
    /// cells are cleared, lines - 1 copies are made, cell i gets picture i, empty cells go, and the
    /// container is hidden. A scene that asks for world mode gets the UI grid (logged once).
    void InitPanel(const std::vector<std::shared_ptr<GalleryImageParams>>& _list_images);
    /// Builds the grid again after a delete: the old copies go, new ones are made, the chooser stays as
    /// it is (open or not).
    void RebuildUIPanel(const std::vector<std::shared_ptr<GalleryImageParams>>& _list_images);
    /// Opens the chooser; taps count 0.3 s later.
    void ShowPanelImages();
    /// Hides the chooser's content and stops taps.
    void HideContent();
    /// Destroys the recorded line copies from the second one on.
    void ClearAllContentLines();
    /// The pictures of the last build whose files are still in the folder, in the same order.
    std::vector<std::shared_ptr<GalleryImageParams>> StillSaved() const;
    /// Notes that a delete button was clicked this frame, so the same tap chooses nothing.
    void NoteDelete();

    /// Registers "PanelImages" (fields "imagesInLine" and "isUI").
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    /// Shows the pictures of the cells that lie in the list's visible area (after the layout and the
    /// scrolling of the frame).
    void LateUpdate() override;

private:
    void RevealVisibleCells();
    void FindParts();
    void MakeCopies(int lines, bool activate);
    std::vector<GalleryImageParams*> CellsToFill() const;
    void Fill(const std::vector<GalleryImageParams*>& cells,
              const std::vector<std::shared_ptr<GalleryImageParams>>& images);
    void Tap(engine::Vector2 world);
    void OnCloseButton();
    [[nodiscard]] engine::Routine OpenRoutine();

    std::vector<std::shared_ptr<GalleryImageParams>> images_;
    bool closeWired_ = false;
    bool pressed_ = false;
    int deleteFrame_ = -1;
};

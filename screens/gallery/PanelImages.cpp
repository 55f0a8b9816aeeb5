/*
 * Lays saved pictures out in a grid of cells and turns taps on them into a selection event.
 * InitPanel and RebuildUIPanel share one path: drop the old line copies, look the scene parts up
 * by name, copy the template line, then pair cells with pictures by index. ShowPanelImages
 * activates the container at once, while OpenRoutine enables taps after a delay; Update then hands
 * completed taps to Tap, and LateUpdate reveals the pictures in view. Showing, hiding and
 * revealing rely on the references FindParts stored during a build.
 */
#include "screens/gallery/PanelImages.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/selectable.h"

#include "screens/gallery/GalleryController.h"
#include "uikit/PanelAlign.h"
#include "uikit/PointerInput.h"

Nuvik::SceneInstance<PanelImages> PanelImages::instance;
engine::Event<GalleryImageParams&> PanelImages::OnSelectImage;
engine::Event<> PanelImages::OnClosePanelNoChoice;

namespace {

// The events are static and outlive a world, so their listeners are dropped whenever a new world
// is created; otherwise handlers bound to objects of the previous run would stay subscribed.
[[maybe_unused]] const int kResetPerRun = engine::World::WorldCreated().Add("PanelImages", [] {
    PanelImages::OnSelectImage.Clear();
    PanelImages::OnClosePanelNoChoice.Clear();
});

constexpr const char* kLineName = "ContentLine";
// RebuildUIPanel finds old copies by this exact name, so copies must keep the name Instantiate
// gives them. It also differs from kLineName, which keeps FindParts from taking a copy for the
// template.
constexpr const char* kLineCopyName = "ContentLine(Clone)";

bool InPicturesState() {
    const GalleryController* gallery = GalleryController::instance;
    return gallery != nullptr && gallery->currentSceneState == GalleryController::SceneState::PanelImages;
}

}  // namespace

// Rounds up: 7 pictures at 3 to a line give (7 + 2) / 3 = 3 lines, and 6 give 8 / 3 = 2. A perLine
// of zero or less counts as 1, which avoids a division by zero.
int PanelImages::LinesFor(int count, int perLine) {
    if (count <= 0) return 0;
    if (perLine <= 0) perLine = 1;
    return (count + perLine - 1) / perLine;
}

void PanelImages::Awake() {
    instance.Claim(this);
    if (!isUI) {
        engine::Debug::LogWarning("PanelImages: \"" + gameObject().name() +
                                  "\" asks for world-mode cells; the picture chooser builds its UI grid");
        isUI = true;
    }
    if (imagesInLine <= 0) {
        engine::Debug::LogWarning("PanelImages: imagesInLine " + std::to_string(imagesInLine) +
                                  " is not a count; using 3");
        imagesInLine = 3;
    }
}

void PanelImages::OnDestroy() { instance.Release(this); }

void PanelImages::FindParts() {
    for (engine::Transform* t : GetComponentsInChildren<engine::Transform>(true)) {
        engine::GameObject& go = t->gameObject();
        // Destroyed objects can still turn up among the children until the engine removes them, so
        // a rebuild in the same frame has to skip them.
        if (go.IsPendingDestroy()) continue;
        const std::string& name = go.name();
        if (name == kLineName) {
            srcAndFirstContentLine = engine::Ref<engine::GameObject>(&go);
            for (GalleryImageParams* cell : go.GetComponentsInChildren<GalleryImageParams>(true)) {
                // The template's cells are cleared before MakeCopies runs, so the copies do not
                // start with pictures of an earlier build.
                if (cell->gameObject().activeSelf() && !cell->gameObject().IsPendingDestroy()) cell->NullMe();
            }
        } else if (name == "Content") {
            trContent = engine::Ref<engine::Transform>(t);
        } else if (name == "PanelImageObj") {
            PanelImageObj = engine::Ref<engine::GameObject>(&go);
        } else if (name == "ButtonClosePanel" && !closeWired_) {
            if (auto* button = go.GetComponent<engine::Button>()) {
                button->onClick.AddListener(engine::Delegate<void()>::Bind<&PanelImages::OnCloseButton>(this));
                closeWired_ = true;
            }
        }
    }
}

void PanelImages::MakeCopies(int lines, bool activate) {
    engine::GameObject* line = srcAndFirstContentLine.get();
    engine::Transform* content = trContent.get();
    if (line == nullptr || content == nullptr) {
        if (lines > 1)
            engine::Debug::LogError("PanelImages: no \"ContentLine\" and \"Content\" to lay out the pictures in");
        return;
    }
    const engine::Vector3 p = line->transform().position();
    for (int i = 1; i < lines; ++i) {
        engine::GameObject* copy =
            engine::Object::Instantiate(*line, {p.x, p.y - 2.0f, p.z}, engine::Quaternion::identity(), nullptr);
        if (copy == nullptr) continue;
        copy->transform().SetParent(content, true);
        copy->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
        if (activate) copy->SetActive(true);
        list_contentLines.emplace_back(copy);
    }
}

// The order decides which picture lands where: the template's cells come first, then those of each
// copy in creation order. Inactive cells are left out and so take no picture.
std::vector<GalleryImageParams*> PanelImages::CellsToFill() const {
    std::vector<GalleryImageParams*> cells;
    auto add = [&cells](const engine::GameObject* line) {
        if (line == nullptr || line->IsPendingDestroy()) return;
        for (GalleryImageParams* cell : line->GetComponentsInChildren<GalleryImageParams>(true)) {
            if (cell->gameObject().activeSelf() && !cell->gameObject().IsPendingDestroy()) cells.push_back(cell);
        }
    };
    add(srcAndFirstContentLine.get());
    for (const engine::Ref<engine::GameObject>& copy : list_contentLines) add(copy.get());
    return cells;
}

// Walks the cells, not the pictures. With 7 pictures and 9 cells, cells 7 and 8 are destroyed; a
// null record also removes its cell. Pictures beyond the last cell are not shown, so imagesInLine
// must not exceed the active cells of the template line.
void PanelImages::Fill(const std::vector<GalleryImageParams*>& cells,
                       const std::vector<std::shared_ptr<GalleryImageParams>>& images) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i < images.size() && images[i]) {
            cells[i]->RecieveParams(*images[i]);
        } else {
            engine::Object::Destroy(&cells[i]->gameObject());
        }
    }
}

void PanelImages::InitPanel(const std::vector<std::shared_ptr<GalleryImageParams>>& _list_images) {
    images_ = _list_images;
    for (const engine::Ref<engine::GameObject>& copy : list_contentLines) {
        if (engine::GameObject* go = copy.get()) engine::Object::Destroy(go);
    }
    list_contentLines.clear();
    FindParts();
    const int lines = LinesFor(static_cast<int>(_list_images.size()), imagesInLine);
    // Copying has to come before Fill, because Fill can destroy cells of the template line, and
    // copies made afterwards would be taken from a reduced line.
    MakeCopies(lines, false);
    Fill(CellsToFill(), _list_images);
    if (engine::GameObject* panel = PanelImageObj.get()) panel->SetActive(false);
}

void PanelImages::RebuildUIPanel(const std::vector<std::shared_ptr<GalleryImageParams>>& _list_images) {
    images_ = _list_images;
    // Searches by name instead of using list_contentLines, so copies that are no longer recorded
    // there go as well.
    for (engine::Transform* t : GetComponentsInChildren<engine::Transform>(true)) {
        if (t->gameObject().name() == kLineCopyName) engine::Object::Destroy(&t->gameObject());
    }
    list_contentLines.clear();
    FindParts();
    const int lines = LinesFor(static_cast<int>(_list_images.size()), imagesInLine);
    MakeCopies(lines, true);
    const std::vector<GalleryImageParams*> cells = CellsToFill();
    engine::Debug::Log("mas_gip " + std::to_string(cells.size()));
    Fill(cells, _list_images);
}

std::vector<std::shared_ptr<GalleryImageParams>> PanelImages::StillSaved() const {
    std::vector<std::shared_ptr<GalleryImageParams>> left;
    for (const auto& record : images_) {
        // The error_code overload reports a failed lookup as "not a regular file" instead of
        // throwing, so an unreadable path just drops out of the result.
        std::error_code ec;
        if (record && std::filesystem::is_regular_file(record->imagePath, ec)) left.push_back(record);
    }
    return left;
}

void PanelImages::ClearAllContentLines() {
    // Index 0 is the first copy, not the template, so that copy stays: of 4 recorded copies, 3 are
    // destroyed and the list shrinks to 1.
    for (std::size_t i = 1; i < list_contentLines.size(); ++i) {
        if (engine::GameObject* go = list_contentLines[i].get()) engine::Object::Destroy(go);
    }
    if (list_contentLines.size() > 1) list_contentLines.resize(1);
}

void PanelImages::ShowPanelImages() {
    (void)StartCoroutine(OpenRoutine(), "PanelImages open");
    if (engine::GameObject* panel = PanelImageObj.get()) panel->SetActive(true);
}

engine::Routine PanelImages::OpenRoutine() {
    co_await engine::WaitSeconds(kOpenDelay);
    currentPanelState = PanelState::shown;
}

void PanelImages::HideContent() {
    currentPanelState = PanelState::hidden;
    // Drops a press still in progress, so it cannot be completed by a release after the chooser is
    // opened again.
    pressed_ = false;
    if (engine::GameObject* panel = PanelImageObj.get()) panel->SetActive(false);
}

void PanelImages::OnCloseButton() {
    // Raised before hiding, so listeners run while the container is still active.
    OnClosePanelNoChoice.Invoke();
    HideContent();
}

// Stores the frame number instead of a flag, so the mark lapses by itself in the next frame and
// needs no reset.
void PanelImages::NoteDelete() { deleteFrame_ = engine::Time::frameCount(); }

void PanelImages::RevealVisibleCells() {
    const engine::GameObject* panel = PanelImageObj.get();
    const engine::Transform* content = trContent.get();
    // A chooser that is hidden, or not yet built, reveals nothing.
    if (panel == nullptr || !panel->activeInHierarchy() || content == nullptr) return;
    const engine::RectTransform* viewport =
        content->parent() != nullptr ? content->parent()->gameObject().rectTransform() : nullptr;
    if (viewport == nullptr) return;
    engine::Vector3 v[4];
    viewport->GetWorldCorners(v);
    for (GalleryImageParams* cell : content->gameObject().GetComponentsInChildren<GalleryImageParams>(false)) {
        const engine::RectTransform* rt = cell->gameObject().rectTransform();
        if (rt == nullptr || !cell->isPlaceUsedInTable) continue;
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        // Corners 0 and 2 are the lower-left and upper-right ones.
        const bool overlaps = c[2].x > v[0].x && c[0].x < v[2].x && c[2].y > v[0].y && c[0].y < v[2].y;
        if (overlaps) cell->RevealPicture();
    }
}

void PanelImages::LateUpdate() { RevealVisibleCells(); }

void PanelImages::Update() {
    const bool active = currentPanelState == PanelState::shown && InPicturesState();
    if (const auto world = pointer_input::CompletedTap(active, startClickPos, pressed_, kDragDistance)) Tap(*world);
}

void PanelImages::Tap(engine::Vector2 world) {
    const std::vector<engine::Ref<engine::GameObject>> hits = pointer_input::HitsAt(world);
    // A tap on a delete button only deletes: the cell under the button is not chosen, whether the
    // button's click ran before this check (and rebuilt the grid) or runs after it.
    bool isDelete = deleteFrame_ == engine::Time::frameCount();
    // All hits are checked before any cell is considered, since the cell may come ahead of its
    // delete button in the list.
    for (const engine::Ref<engine::GameObject>& hit : hits) {
        if (hit && hit->name() == "ImageCloseButton") isDelete = true;
    }
    if (isDelete) {
        engine::Debug::Log("isDeletePressed = true");
        return;
    }
    for (const engine::Ref<engine::GameObject>& hit : hits) {
        engine::GameObject* go = hit.get();
        // A listener or an earlier click may have destroyed the object since the hit test, so each
        // reference is checked again.
        if (go == nullptr || go->IsPendingDestroy()) continue;
        GalleryImageParams* cell = go->GetComponent<GalleryImageParams>();
        if (cell == nullptr || !cell->isPlaceUsedInTable) continue;
        engine::Debug::Log("select image " + cell->imagePath);
        OnSelectImage.Invoke(*cell);
        HideContent();
        // The first used cell wins, so one tap raises OnSelectImage at most once.
        break;
    }
    engine::Debug::Log("isSelectDone");
    // Reached with or without a choice: a tap that hit no used cell also returns the gallery to
    // its main state, but raises neither event.
    if (GalleryController* gallery = GalleryController::instance) {
        gallery->SetSceneState(GalleryController::SceneState::main);
    }
    HideContent();
}

void PanelImages::Register(engine::TypeRegistry& registry) {
    registry.Register<PanelImages>("PanelImages")
        .Field("imagesInLine", &PanelImages::imagesInLine)
        .Field("isUI", &PanelImages::isUI);
}

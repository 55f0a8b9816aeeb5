/*
 * Builds a grid of frame templates once and turns a tap on one of its cells into a chosen frame.
 * Awake loads the templates and corrects the scene data, then Start lays out the grid from them
 * and leaves its container hidden. ShowPanelFrames opens the container, and Update accepts taps
 * once the opening delay has passed and while the gallery is in its frames state. A choice and the
 * close button each raise their own static event first and then go through HideContent.
 */
#include "screens/gallery/PanelFrames.h"

#include <string>
#include <utility>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/ui/selectable.h"

#include "screens/gallery/GalleryController.h"
#include "screens/gallery/PanelImages.h"
#include "uikit/PanelAlign.h"
#include "uikit/PointerInput.h"

Nuvik::SceneInstance<PanelFrames> PanelFrames::instance;
engine::Event<FrameItemParams&> PanelFrames::OnSelectFrame;
engine::Event<> PanelFrames::OnClosePanelNoChoice;

namespace {

// The events are static and outlive a world, so listeners left by an earlier one are dropped here.
// The constant exists only so that its initialiser adds the hook.
[[maybe_unused]] const int kResetPerRun = engine::World::WorldCreated().Add("PanelFrames", [] {
    PanelFrames::OnSelectFrame.Clear();
    PanelFrames::OnClosePanelNoChoice.Clear();
});

// Without a gallery controller the answer is false, so taps are ignored.
bool InFramesState() {
    const GalleryController* gallery = GalleryController::instance;
    return gallery != nullptr && gallery->currentSceneState == GalleryController::SceneState::PanelFrames;
}

}  // namespace

void PanelFrames::Awake() {
    instance.Claim(this);
    // Loaded here rather than in Start because the grid's line count depends on the list's size,
    // and the frame lookups read the same list.
    src_list_Frames = engine::Template::LoadAll("Frames");
    engine::Debug::Log("frames " + std::to_string(src_list_Frames.size()));
    if (src_list_Frames.empty()) engine::Debug::LogError("PanelFrames: no frame templates in \"Frames\"");
    if (!isUI) {
        engine::Debug::LogWarning("PanelFrames: \"" + gameObject().name() +
                                  "\" asks for world-mode cells; the frame chooser builds its UI grid");
        isUI = true;
    }
    if (imagesInLine <= 0) {
        engine::Debug::LogWarning("PanelFrames: imagesInLine " + std::to_string(imagesInLine) +
                                  " is not a count; using 2");
        imagesInLine = 2;
    }
}

void PanelFrames::Start() { InitPanelUI(); }

void PanelFrames::OnDestroy() { instance.Release(this); }

// Children are found by name, inactive ones included, before any line is copied; if a name occurs
// twice, the last one found is kept.
void PanelFrames::InitPanelUI() {
    for (engine::Transform* t : GetComponentsInChildren<engine::Transform>(true)) {
        engine::GameObject& go = t->gameObject();
        const std::string& name = go.name();
        if (name == "ContentLine") {
            srcAndFirstContentLine = engine::Ref<engine::GameObject>(&go);
        } else if (name == "Content") {
            trContent = engine::Ref<engine::Transform>(t);
        } else if (name == "PanelFramesObj") {
            PanelFramesObj = engine::Ref<engine::GameObject>(&go);
        } else if (name == "ButtonClosePanel") {
            if (auto* button = go.GetComponent<engine::Button>()) {
                button->onClick.AddListener(engine::Delegate<void()>::Bind<&PanelFrames::OnCloseButton>(this));
            }
        }
    }
    engine::GameObject* line = srcAndFirstContentLine.get();
    engine::Transform* content = trContent.get();
    std::vector<engine::GameObject*> lines;
    if (line != nullptr) lines.push_back(line);
    const int count = PanelImages::LinesFor(static_cast<int>(src_list_Frames.size()), imagesInLine);
    if (line != nullptr && content != nullptr) {
        const engine::Vector3 p = line->transform().position();
        // Starts at 1 because the scene's own line is the first: a count of 3 makes two copies.
        for (int i = 1; i < count; ++i) {
            engine::GameObject* copy =
                engine::Object::Instantiate(*line, {p.x, p.y - 2.0f, p.z}, engine::Quaternion::identity(), nullptr);
            if (copy == nullptr) continue;
            copy->transform().SetParent(content, true);
            // Set after parenting, so the scale of 1 is relative to the content object.
            copy->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
            lines.push_back(copy);
        }
    } else {
        engine::Debug::LogError("PanelFrames: no \"ContentLine\" and \"Content\" to lay out the frames in");
    }
    // Runs on across the lines. With 5 templates and 3 lines of 2 active cells, the first five
    // cells are filled and the sixth is destroyed.
    std::size_t next = 0;
    for (engine::GameObject* l : lines) {
        for (FrameItemParams* cell : l->GetComponentsInChildren<FrameItemParams>(true)) {
            // A cell switched off in the scene takes no template and is left as it is.
            if (!cell->gameObject().activeSelf()) continue;
            if (next < src_list_Frames.size()) {
                cell->RecieveParamsUI(src_list_Frames[next++]);
            } else {
                engine::Object::Destroy(&cell->gameObject());
            }
        }
    }
    if (engine::GameObject* panel = PanelFramesObj.get()) panel->SetActive(false);
}

// The state changes only when the routine's delay ends, so a tap in the first 0.3 s after a first
// opening chooses nothing.
void PanelFrames::ShowPanelFrames() {
    (void)StartCoroutine(OpenRoutine(), "PanelFrames open");
    if (engine::GameObject* panel = PanelFramesObj.get()) panel->SetActive(true);
}

engine::Routine PanelFrames::OpenRoutine() {
    co_await engine::WaitSeconds(kOpenDelay);
    currentPanelState = PanelState::shown;
}

void PanelFrames::HideContent() {
    currentPanelState = PanelState::hidden;
    // Forgets a press in progress, so it cannot complete as a tap at the next opening.
    pressed_ = false;
    PanelAlign::HideAllPanels();
    if (engine::GameObject* panel = PanelFramesObj.get()) panel->SetActive(false);
}

void PanelFrames::OnCloseButton() {
    OnClosePanelNoChoice.Invoke();
    HideContent();
}

std::shared_ptr<const engine::Template> PanelFrames::LoadSavedFrame(const std::string& _frameName) const {
    for (const auto& frame : src_list_Frames) {
        // Null entries are skipped, and the first of several equal names wins.
        if (frame && frame->name() == _frameName) return frame;
    }
    // The message says that a saved frame exists but was not found in the list.
    engine::Debug::LogError("Сохранённая рамка есть, но не найдена в массиве: " + _frameName);
    return LoadFirstFrame();
}

std::shared_ptr<const engine::Template> PanelFrames::LoadFirstFrame() const {
    return src_list_Frames.empty() ? nullptr : src_list_Frames.front();
}

// Listeners receive the cell while the chooser is still open. A missing gallery skips only the
// praise, since the choice has been delivered by then.
void PanelFrames::SelectFrameClick(FrameItemParams& cell) {
    OnSelectFrame.Invoke(cell);
    HideContent();
    GalleryController* gallery = GalleryController::instance;
    if (gallery == nullptr) return;
    // The literal 4 matches the number of entries in kPraiseLines and has to change with it.
    const char* line = kPraiseLines[engine::Random::Range(0, 4)];
    (void)StartCoroutine(gallery->TalkDelayed(std::string(line), 0.5f), "Praise");
}

void PanelFrames::Update() {
    const bool active = currentPanelState == PanelState::shown && InFramesState();
    // Called on inactive frames too, with the press kept between frames in startClickPos and
    // pressed_.
    const auto world = pointer_input::CompletedTap(active, startClickPos, pressed_, kDragDistance);
    if (!world) return;
    for (const engine::Ref<engine::GameObject>& hit : pointer_input::HitsAt(*world)) {
        engine::GameObject* go = hit.get();
        if (go == nullptr || go->IsPendingDestroy()) continue;
        FrameItemParams* cell = go->GetComponent<FrameItemParams>();
        // Objects without a cell, and cells holding no frame, are passed over so that a later hit
        // under the same tap can still be chosen.
        if (cell == nullptr || !cell->isPlaceUsedInTable) continue;
        SelectFrameClick(*cell);
        break;  // the chooser is hidden now
    }
}

void PanelFrames::Register(engine::TypeRegistry& registry) {
    registry.Register<PanelFrames>("PanelFrames")
        .Field("imagesInLine", &PanelFrames::imagesInLine)
        .Field("isUI", &PanelFrames::isUI);
}

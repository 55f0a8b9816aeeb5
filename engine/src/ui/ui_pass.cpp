/*
 * Lays out every root canvas of the current world and gathers its graphics into sorted batches for
 * drawing. A run resets the previous results, finds the root canvases in loaded scenes, then
 * scales, sizes, lays out and collects each one before sorting and numbering the batches. The
 * batches and a stamp of the last run are single shared stores, so a new run replaces the old
 * results. Hooks installed once start a run in the world's render step and clear the stores when a
 * world is destroyed.
 */
#include <algorithm>
#include <exception>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/sorting_layer.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

namespace detail {
// These declarations must match the definitions in ui_device_bridge.cpp.
void UiForgetRenderSystems();
void UiAttachCurrentRenderSystem();
}  // namespace detail

namespace {

std::vector<CanvasBatch>& BatchStore() {
    static std::vector<CanvasBatch> batches;
    return batches;
}

// Identifies the last run, so RanThisFrame can tell whether the stored batches belong to the
// current world, frame and screen size.
struct PassStamp {
    const World* world = nullptr;
    int frame = -1;
    Vector2Int size{};
};
PassStamp& Stamp() {
    static PassStamp stamp;
    return stamp;
}

/// Every world runs the pass once a frame in its render step (before the render system draws, when
/// the UI was registered before the world was made), so layout happens even without an event system
/// or a renderer, and makes sure the current render system draws the UI. A world that goes takes
/// the last pass's results and the render systems' attachments with it.
void EnsureWorldHooks() {
    // Run calls this function each time, so without the flag the callbacks would pile up and the
    // pass would run several times a frame.
    static bool done = false;
    if (done) return;
    done = true;
    const auto frame = [] {
        detail::UiAttachCurrentRenderSystem();
        UIPass::Run();
    };
    World::WorldCreated().Add("UI pass hook", [frame] {
        if (World* w = World::Current()) w->render.Add("UI pass", frame);
    });
    // The stamp and the attachment map hold raw pointers. Left in place, a new world or render
    // system at a reused address could be taken for the old one.
    World::WorldDestroying().Add("UI pass reset", [] {
        Stamp() = {};
        BatchStore().clear();
        detail::UiForgetRenderSystems();
    });
    // The creation callback serves later worlds only; one that already exists gets its hook here.
    if (World* w = World::Current()) w->render.Add("UI pass", frame);
}

// A Behaviour must itself be enabled as well as on an active object; for other components the
// object's state is enough. The argument must not be null.
bool Usable(Component* c) {
    if (c->IsPendingDestroy()) return false;
    if (auto* b = dynamic_cast<Behaviour*>(c)) return b->isActiveAndEnabled();
    return c->gameObject().activeInHierarchy();
}

Canvas* EnabledCanvasOn(const GameObject& go) {
    for (Canvas* c : go.GetComponents<Canvas>()) {
        if (c->isActiveAndEnabled() && !c->IsPendingDestroy()) return c;
    }
    return nullptr;
}

// Lists parents before their children, so reading the list backwards visits children first. An
// inactive or dying object drops its whole subtree.
void PreOrder(GameObject& go, std::vector<GameObject*>& out) {
    if (!go.activeInHierarchy() || go.IsPendingDestroy()) return;
    out.push_back(&go);
    const Transform& t = go.transform();
    for (int i = 0; i < t.childCount(); ++i) PreOrder(t.GetChild(i)->gameObject(), out);
}

// Stops at the first enabled canvas on each branch; canvases below it are left to Walk. A disabled
// canvas does not stop the search, so an enabled one beneath it becomes a root. Checking
// activeSelf is enough because the descent starts at scene roots and ends at any inactive
// ancestor.
void FindRootCanvases(GameObject& go, std::vector<Canvas*>& out) {
    if (!go.activeSelf() || go.IsPendingDestroy()) return;
    if (Canvas* c = EnabledCanvasOn(go)) {
        out.push_back(c);
        return;
    }
    const Transform& t = go.transform();
    for (int i = 0; i < t.childCount(); ++i) FindRootCanvases(t.GetChild(i)->gameObject(), out);
}

// Logs an exception and carries on, so one failing component does not cost the other components
// their layout.
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
}

}  // namespace

/// Builds the batches of one root canvas.
class UIPassBuilder {
public:
    // A camera canvas with no camera falls back to overlay treatment.
    static bool IsOverlay(const Canvas& root) {
        return root.renderMode_ == RenderMode::ScreenSpaceOverlay ||
               (root.renderMode_ == RenderMode::ScreenSpaceCamera && root.worldCamera_.get() == nullptr);
    }

    // Makes the canvas cover the screen: the size is divided by the scale factor and the scale
    // multiplies it back. For a 1920 by 1080 screen and a factor of 2, the size is 960 by 540, the
    // scale 2 and the centre (960, 540).
    static void DriveRoot(Canvas& canvas, Vector2Int screen) {
        RectTransform* rt = canvas.gameObject().rectTransform();
        if (rt == nullptr) rt = canvas.gameObject().AddComponent<RectTransform>();
        const float s = canvas.scaleFactor_;
        const Vector2 size{static_cast<float>(screen.x), static_cast<float>(screen.y)};
        rt->SetAnchorMin({0.0f, 0.0f});
        rt->SetAnchorMax({0.0f, 0.0f});
        rt->SetPivot({0.5f, 0.5f});
        rt->SetSizeDelta(size / s);
        Vector3 parentScale{1.0f, 1.0f, 1.0f};
        // Dividing by the parent's scale cancels it: a factor of 1 under a parent scaled by 2
        // gives a local scale of 0.5. A zero parent scale cannot be cancelled, so the value is
        // then used undivided.
        if (const Transform* p = rt->parent()) parentScale = p->lossyScale();
        const auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        rt->SetLocalScale({safeDiv(s, parentScale.x), safeDiv(s, parentScale.y), safeDiv(1.0f, parentScale.z)});
        rt->SetRotation(Quaternion::identity());
        rt->SetPosition({size.x * 0.5f, size.y * 0.5f, 0.0f});
    }

    // The root's batch is created before the walk, because Walk reads the canvas of the batch it
    // is given. It exists even when the canvas has no graphics.
    static void Collect(Canvas& root, std::vector<CanvasBatch>& batches) {
        const bool overlay = IsOverlay(root);
        const std::size_t index = NewBatch(root, root, overlay, batches);
        Walk(root.gameObject(), root, index, overlay, false, Rect{}, batches);
    }

private:
    // A nested canvas brings its own sorting order and layer, while render mode, plane distance
    // and event camera come from the root. The result is an index, not a reference, because later
    // batches may reallocate the vector.
    static std::size_t NewBatch(Canvas& canvas, const Canvas& root, bool overlay, std::vector<CanvasBatch>& batches) {
        CanvasBatch b;
        b.canvas = &canvas;
        b.renderMode = overlay ? RenderMode::ScreenSpaceOverlay : root.renderMode_;
        b.sortingOrder = canvas.sortingOrder_;
        b.sortingLayer = overlay ? 0
                                 : SortingLayer::GetLayerValueFromName(
                                       canvas.sortingLayerName_.empty() ? "Default" : canvas.sortingLayerName_);
        b.planeDistance = root.planeDistance_;
        // Only world-space batches get an event camera, falling back to the main camera; for the
        // others it stays unset, and the clip rectangles are computed without one.
        if (root.renderMode_ == RenderMode::WorldSpace) {
            Camera* cam = root.worldCamera_.get();
            b.eventCamera = cam != nullptr ? cam : Camera::main();
        }
        batches.push_back(std::move(b));
        return batches.size() - 1;
    }

    static void Walk(GameObject& go, const Canvas& root, std::size_t batch, bool overlay, bool clipped, Rect clip,
                     std::vector<CanvasBatch>& batches) {
        if (!go.activeInHierarchy() || go.IsPendingDestroy()) return;
        // The comparison with the batch's own canvas stops the root from opening a second batch
        // for itself. A nested canvas that does not override sorting adds its graphics to the
        // enclosing batch.
        if (Canvas* own = EnabledCanvasOn(go);
            own != nullptr && own != batches[batch].canvas.get() && own->overrideSorting_) {
            const std::size_t nested = NewBatch(*own, root, overlay, batches);
            // The clip is passed on, so a separately sorted canvas is still cut by the masks above
            // it.
            WalkContent(go, root, nested, overlay, clipped, clip, batches);
            return;
        }
        WalkContent(go, root, batch, overlay, clipped, clip, batches);
    }

    // An object's own graphics are added before those of its children, so the index within a batch
    // follows the hierarchy.
    static void WalkContent(GameObject& go, const Canvas& root, std::size_t batch, bool overlay, bool clipped,
                            Rect clip, std::vector<CanvasBatch>& batches) {
        const Mask* mask = nullptr;
        for (Mask* m : go.GetComponents<Mask>()) {
            if (m->MaskEnabled()) {
                mask = m;
                break;
            }
        }
        bool rectMask = false;
        for (RectMask2D* m : go.GetComponents<RectMask2D>()) {
            if (m->isActiveAndEnabled()) rectMask = true;
        }
        for (Graphic* g : go.GetComponents<Graphic>()) {
            if (!g->isActiveAndEnabled() || g->IsPendingDestroy()) continue;
            CanvasBatch& b = batches[batch];
            // These four lists run in parallel: the same index describes one graphic in each, so
            // every graphic must add one entry to all of them.
            b.graphics.emplace_back(g);
            b.clipped.push_back(clipped);
            // The inherited clip is used here; a mask on this object affects only its descendants.
            b.clipRects.push_back(clip);
            // A mask's own graphic stays in the batch and is merely flagged, so it still receives
            // a depth.
            b.hidden.push_back(mask != nullptr && !mask->showMaskGraphic() && mask->graphic() == g);
        }
        bool childClipped = clipped;
        Rect childClip = clip;
        if ((mask != nullptr || rectMask) && go.rectTransform() != nullptr) {
            const Rect r = RectTransformUtility::ScreenRect(*go.rectTransform(), batches[batch].eventCamera.get());
            // Nested masks can only narrow the area: a span of 0 to 100 and one of 50 to 150 leave
            // 50 to 100. The first mask on a branch has nothing to intersect with.
            childClip = clipped ? Rect::Intersection(clip, r) : r;
            childClipped = true;
        }
        const Transform& t = go.transform();
        for (int i = 0; i < t.childCount(); ++i) {
            Walk(t.GetChild(i)->gameObject(), root, batch, overlay, childClipped, childClip, batches);
        }
    }
};

// Sizes are gathered from the children up and applied from the parents down, one axis at a time.
// Widths must be applied before heights are measured, as wrapped text such as
// Text::preferredHeight reads the current width.
void UIPass::LayoutSubtree(RectTransform& root) {
    std::vector<GameObject*> order;
    PreOrder(root.gameObject(), order);
    const auto forElements = [&](bool reverse, void (ILayoutElement::*fn)()) {
        for (std::size_t k = 0; k < order.size(); ++k) {
            // In reverse, three objects are visited as 2, 1, 0, so a parent's calculation can use
            // its children's finished results.
            GameObject* go = order[reverse ? order.size() - 1 - k : k];
            for (Component* c : go->GetAllComponents()) {
                auto* e = dynamic_cast<ILayoutElement*>(c);
                if (e != nullptr && Usable(c)) Guarded([&] { (e->*fn)(); });
            }
        }
    };
    const auto forControllers = [&](void (ILayoutController::*fn)()) {
        for (GameObject* go : order) {
            const std::vector<Component*> all = go->GetAllComponents();
            // Self-fitting first, then the controllers of the children.
            for (int pass = 0; pass < 2; ++pass) {
                for (Component* c : all) {
                    auto* ctl = dynamic_cast<ILayoutController*>(c);
                    if (ctl == nullptr || !Usable(c)) continue;
                    const bool self = dynamic_cast<ILayoutSelfController*>(c) != nullptr;
                    // The first pass takes only self controllers and the second only the rest, so
                    // an object has its own size before it arranges its children.
                    if (self != (pass == 0)) continue;
                    Guarded([&] { (ctl->*fn)(); });
                }
            }
        }
    };
    forElements(true, &ILayoutElement::CalculateLayoutInputHorizontal);
    forControllers(&ILayoutController::SetLayoutHorizontal);
    forElements(true, &ILayoutElement::CalculateLayoutInputVertical);
    forControllers(&ILayoutController::SetLayoutVertical);
}

void UIPass::Run() { Run({Screen::width(), Screen::height()}); }

// Installs the hooks without running a pass.
void UIPass::EnsureFrameHooks() { EnsureWorldHooks(); }

void UIPass::Run(Vector2Int screenSize) {
    EnsureWorldHooks();
    std::vector<CanvasBatch>& batches = BatchStore();
    // Resets what the last run numbered, so a canvas or graphic that drops out this time does not
    // keep an old position. The references may be empty by now, hence the checks.
    for (const CanvasBatch& b : batches) {
        if (Canvas* c = b.canvas.get()) c->renderOrder_ = -1;
        for (const Ref<Graphic>& g : b.graphics) {
            if (Graphic* p = g.get()) p->depth_ = -1;
        }
    }
    batches.clear();
    World* w = World::Current();
    // A zero or negative size, as with no visible window area, becomes 1 so that the sizes derived
    // from it stay positive.
    if (screenSize.x < 1) screenSize.x = 1;
    if (screenSize.y < 1) screenSize.y = 1;
    // Stamped before layout starts, so RanThisFrame is already true for code called during the
    // pass. With no world it stays false, because the stamped world is null.
    Stamp() = {w, Time::frameCount(), screenSize};
    if (w == nullptr) return;

    std::vector<Canvas*> roots;
    for (SceneRegistry::Record* s : w->scenes().Records()) {
        if (!s->loaded) continue;
        const std::vector<GameObject*> sceneRoots = s->roots;
        for (GameObject* r : sceneRoots) FindRootCanvases(*r, roots);
    }
    for (Canvas* root : roots) {
        // Layout calls into components that may destroy or disable the canvas. This reference lets
        // the check before Collect notice that.
        const Ref<Canvas> keep(root);
        for (CanvasScaler* scaler : root->GetComponents<CanvasScaler>()) {
            // Only the first active scaler is used, and it runs before DriveRoot, which reads the
            // scale factor.
            if (scaler->isActiveAndEnabled()) {
                Guarded([&] { scaler->Handle({static_cast<float>(screenSize.x), static_cast<float>(screenSize.y)}); });
                break;
            }
        }
        // World-space canvases keep the size and placement they were given.
        if (root->renderMode() != RenderMode::WorldSpace) UIPassBuilder::DriveRoot(*root, screenSize);
        if (RectTransform* rt = root->gameObject().rectTransform()) LayoutSubtree(*rt);
        if (keep.get() == nullptr || !root->isActiveAndEnabled()) continue;
        UIPassBuilder::Collect(*root, batches);
    }

    // Draw order: camera and world canvases (among the world's sprites) first, overlays last.
    std::stable_sort(batches.begin(), batches.end(), [](const CanvasBatch& a, const CanvasBatch& b) {
        const bool ao = a.renderMode == RenderMode::ScreenSpaceOverlay;
        const bool bo = b.renderMode == RenderMode::ScreenSpaceOverlay;
        // Returns true when only b is an overlay. A camera canvas of order 9 therefore comes
        // before overlays of orders 0 and 5.
        if (ao != bo) return !ao;
        if (!ao) {
            if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            // The larger plane distance comes first, so nearer canvases are drawn over farther
            // ones.
            return a.planeDistance > b.planeDistance;
        }
        // Overlays compare by order alone. Equal ones keep the order in which they were collected,
        // which is why the sort must be stable.
        return a.sortingOrder < b.sortingOrder;
    });
    // Numbering has to wait for the sort, since the render order is the final batch position.
    // Depth starts again at 0 in each batch, so depths compare only within one batch.
    for (std::size_t i = 0; i < batches.size(); ++i) {
        if (Canvas* c = batches[i].canvas.get()) c->renderOrder_ = static_cast<int>(i);
        for (std::size_t k = 0; k < batches[i].graphics.size(); ++k) {
            if (Graphic* g = batches[i].graphics[k].get()) g->depth_ = static_cast<int>(k);
        }
    }
}

// Refers to the live store, whose contents change with the next run and are cleared when a world
// is destroyed.
const std::vector<CanvasBatch>& UIPass::Batches() { return BatchStore(); }

bool UIPass::RanThisFrame() {
    const World* w = World::Current();
    return w != nullptr && Stamp().world == w && Stamp().frame == Time::frameCount();
}

// Lets a caller that needs a particular screen size detect that this frame's pass used another
// one.
bool UIPass::RanThisFrame(Vector2Int screenSize) { return RanThisFrame() && Stamp().size == screenSize; }

}  // namespace engine

/*
 * Turns a thumbnail's template into a sticker placed under "Contour", and gives that sticker its
 * look and motion. A panel binds the template through `RecieveParams_Panel`; `SelectSticker` then
 * instantiates it, records the undo step and hands the copy to `StickerController`, which drives
 * it through `SetStickerState` and `SetTargetPosition`. `Update` acts on the state set there:
 * easing towards the target in a drag, pinch scaling during editing. Stickers share the static
 * `Contour`, and `ScreenToStickerSpace` uses its plane to turn screen points into sticker
 * positions.
 */
#include "painting/StickerItem.h"

#include <string>

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/textures/texture_assets.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform_utility.h"

#include "painting/ColorItem.h"
#include "painting/Painter.h"
#include "painting/StickerController.h"

engine::Ref<engine::Transform> StickerItem::Contour;

namespace {

// The constant exists so that the callback is added during static initialisation. The callback
// empties the static reference, so a new world does not start with the previous one's "Contour".
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("StickerItem", [] { StickerItem::Contour = {}; });

// Searches depth first in child order and leaves out `t` itself. Of two nodes with the same name,
// the one in the earlier branch wins, even if the other is nearer the root.
engine::Transform* FindDescendant(engine::Transform& t, const std::string& name) {
    for (int i = 0; i < t.childCount(); ++i) {
        engine::Transform* child = t.GetChild(i);
        if (child->gameObject().name() == name) return child;
        if (engine::Transform* deeper = FindDescendant(*child, name)) return deeper;
    }
    return nullptr;
}

// The template node named `name` (the root or a descendant), or null.
const engine::Json* FindNode(const engine::Json& node, const std::string& name) {
    if (!node.is_object()) return nullptr;
    if (node.value("name", "") == name) return &node;
    // A node without a proper child array counts as a leaf, not as an error.
    if (!node.contains("children") || !node["children"].is_array()) return nullptr;
    for (const engine::Json& child : node["children"]) {
        if (const engine::Json* found = FindNode(child, name)) return found;
    }
    return nullptr;
}

// The "Image" component fields of a template node, or null.
const engine::Json* ImageFields(const engine::Json* node) {
    if (node == nullptr || !node->contains("components") || !(*node)["components"].is_array()) return nullptr;
    for (const engine::Json& component : (*node)["components"]) {
        // All conditions are tested together, so an "Image" without usable fields is passed over
        // and a later one can still match.
        if (component.is_object() && component.value("type", "") == "Image" && component.contains("fields") &&
            component["fields"].is_object())
            return &component["fields"];
    }
    return nullptr;
}

// Accepts the null that `ImageFields` returns for a missing node or component, so callers can
// chain the lookups without checks between them.
std::shared_ptr<engine::Sprite> FieldSprite(const engine::Json* fields) {
    if (fields == nullptr || !fields->contains("sprite") || !(*fields)["sprite"].is_string()) return nullptr;
    return engine::TextureAssets::LoadSprite((*fields)["sprite"].get<std::string>());
}

// Takes an array of three or more numbers or an object with the keys r, g, b and a; a channel that
// is missing or not a number counts as 1. For example, [0.5, 0, 0] gives a half-bright red with
// alpha 1, while a two-entry array or no colour at all gives white.
engine::Color FieldColor(const engine::Json* fields) {
    if (fields == nullptr || !fields->contains("color")) return engine::Color::white();
    const engine::Json& c = (*fields)["color"];
    auto channel = [](const engine::Json& v, float fallback) { return v.is_number() ? v.get<float>() : fallback; };
    if (c.is_array() && c.size() >= 3)
        return engine::Color(channel(c[0], 1), channel(c[1], 1), channel(c[2], 1), c.size() > 3 ? channel(c[3], 1) : 1);
    if (c.is_object())
        return engine::Color(channel(c.value("r", engine::Json()), 1), channel(c.value("g", engine::Json()), 1),
                             channel(c.value("b", engine::Json()), 1), channel(c.value("a", engine::Json()), 1));
    return engine::Color::white();
}

}  // namespace

engine::Transform* StickerItem::FindContour() {
    // A failed search is not remembered: as long as no "Contour" exists, each call searches again.
    if (!Contour) {
        if (engine::GameObject* contour = engine::GameObject::Find("Contour"))
            Contour = engine::Ref<engine::Transform>(&contour->transform());
    }
    return Contour.get();
}

engine::Vector3 StickerItem::ScreenToStickerSpace(engine::Vector2 screen) {
    engine::Camera* main = engine::Camera::main();
    engine::Transform* contour = FindContour();
    engine::RectTransform* rect = contour != nullptr ? contour->gameObject().rectTransform() : nullptr;
    const auto* canvas = rect != nullptr ? rect->gameObject().GetComponentInParent<engine::Canvas>(true) : nullptr;
    if (canvas != nullptr) {
        const engine::Canvas* root = canvas->rootCanvas();
        const engine::Camera* cam = nullptr;  // screen-space canvases are laid out in screen pixels
        if (root->renderMode() == engine::RenderMode::WorldSpace)
            cam = root->worldCamera() != nullptr ? root->worldCamera() : main;
        engine::Vector3 world;
        // A failed conversion falls through to the main camera, as does a "Contour" without a rect
        // transform or a canvas above it.
        if (engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, screen, cam, world)) return world;
    }
    // With no camera either, the screen coordinates come back unchanged with z = 0.
    if (main == nullptr) return {screen.x, screen.y, 0.0f};
    return main->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
}

void StickerItem::Awake() {
    FindContour();
    FindParts();
}

// A part that is not found leaves its reference untouched. This lets one search serve both
// thumbnails, drawn by sprite renderers, and placed stickers, drawn by UI images; code using the
// references tests them first.
void StickerItem::FindParts() {
    if (engine::Transform* frame = FindDescendant(transform(), "StickerFrame"))
        animStickerFrame = engine::Ref<engine::Animator>(frame->gameObject().GetComponent<engine::Animator>());
    if (engine::Transform* del = FindDescendant(transform(), "DeleteCurrentSticker")) {
        DeleteCurrentSticker = engine::Ref<engine::GameObject>(&del->gameObject());
        del->gameObject().SetActive(false);
    }
    if (engine::Transform* main = FindDescendant(transform(), "StickerMainImage")) {
        if (auto* image = main->gameObject().GetComponent<engine::Image>()) {
            StickerMainImage = engine::Ref<engine::Image>(image);
            fillImage = StickerMainImage;
        }
        if (auto* r = main->gameObject().GetComponent<engine::SpriteRenderer>())
            StickerMainImage_panel = engine::Ref<engine::SpriteRenderer>(r);
    }
    if (engine::Transform* bg = FindDescendant(transform(), "StickerMainImage_BG")) {
        if (auto* image = bg->gameObject().GetComponent<engine::Image>())
            overlayImage = engine::Ref<engine::Image>(image);
    }
    if (engine::Transform* bg = FindDescendant(transform(), "StickerItemIMG_BG")) {
        if (auto* r = bg->gameObject().GetComponent<engine::SpriteRenderer>())
            StickerItemIMG_BG = engine::Ref<engine::SpriteRenderer>(r);
    }
}

void StickerItem::Update() {
    const float dt = engine::Time::deltaTime();
    if (currentStickerState == StickerState::onSceneDragNow) {
        const engine::Vector3 p = transform().position();
        // Each frame covers dt * 7 of the distance left, so the sticker slows as it gets near. At
        // 60 frames per second that is about 12%: 100 units left become about 88.
        transform().SetPosition({engine::Mathf::Lerp(p.x, targetMoveTo.x, dt * 7.0f),
                                 engine::Mathf::Lerp(p.y, targetMoveTo.y, dt * 7.0f), 0.0f});
    } else if (currentStickerState == StickerState::onSceneEditNow && engine::Input::touchCount() == 2) {
        const engine::Touch t0 = engine::Input::GetTouch(0);
        const engine::Touch t1 = engine::Input::GetTouch(1);
        // Taking each touch's latest movement off its position gives the distance between the
        // fingers before that movement.
        const float previous = ((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition)).magnitude();
        const float current = (t1.position - t0.position).magnitude();
        engine::Vector3 scale = transform().localScale();
        // Each unit of spread adds 0.01, within 1 to 3: at scale 1.5, fingers going from 200 to
        // 250 apart give 2.0. Only x is read and y is set to match, so the sticker stays uniform
        // in the plane.
        const float s = engine::Mathf::Clamp(scale.x + (current - previous) * 0.01f, 1.0f, 3.0f);
        scale.x = s;
        scale.y = s;
        transform().SetLocalScale(scale);
    }
}

void StickerItem::SelectSticker() {
    if (!srcGo) {
        engine::Debug::LogWarning("StickerItem: \"" + gameObject().name() + "\" stands for no sticker template");
        return;
    }
    engine::GameObject* copy = engine::Object::Instantiate(*srcGo, FindContour());
    if (copy == nullptr) return;
    copy->SetName(srcGo->name());
    const engine::Vector3 centre = ScreenToStickerSpace(
        {static_cast<float>(engine::Screen::width()) * 0.5f, static_cast<float>(engine::Screen::height()) * 0.5f});
    copy->transform().SetPosition({centre.x, centre.y, 0.0f});
    auto* si = copy->GetComponent<StickerItem>();
    if (si == nullptr) {
        engine::Debug::LogWarning("StickerItem: the template \"" + srcGo->name() + "\" has no sticker component");
        return;
    }
    // The template's own data decides and overwrites the flag on the copy. Without a "StickerItem"
    // entry that has fields, or without the field in it, the sticker cannot be recoloured; with
    // several such entries the last one counts.
    bool editable = false;
    if (srcGo->data().contains("components") && srcGo->data()["components"].is_array()) {
        for (const engine::Json& component : srcGo->data()["components"]) {
            if (component.is_object() && component.value("type", "") == "StickerItem" && component.contains("fields") &&
                component["fields"].is_object())
                editable = component["fields"].value("isColorEditable", false);
        }
    }
    engine::Debug::Log(std::string("isColorEditable ") + (editable ? "True" : "False"));
    si->isColorEditable = editable;
    si->SetStickerState(StickerState::onSceneIdle);
    // Placing a sticker is one of the child's actions: one undo takes it back.
    if (Painter::instance != nullptr) Painter::instance->AddStickerStep(*si);
    // Comes last because it moves the copy from idle to editing, sets the previously edited
    // sticker back to idle and starts the bake countdown. Without a controller the new sticker
    // stays idle.
    if (StickerController::instance) StickerController::instance->SelectSticker(si);
}

// Does not look at `isColorEditable`; `StickerController::SetColor` tests it before calling.
void StickerItem::SetStickerColor(const ColorItem& _ci) {
    if (StickerMainImage) StickerMainImage->SetColor(_ci.col);
}

void StickerItem::SetStickerState(StickerState _ss) {
    // Without a delete button nothing changes, not even `currentStickerState`, so `Update` goes on
    // acting on the old state.
    if (!DeleteCurrentSticker) return;
    currentStickerState = _ss;
    auto frame = [this](bool on) {
        if (animStickerFrame) animStickerFrame->SetBool("select", on);
    };
    switch (_ss) {
        case StickerState::onSceneDragNow:
            // The button is hidden just for the drag while the frame stays on; going back to
            // onSceneEditNow shows it again.
            DeleteCurrentSticker->SetActive(false);
            frame(true);
            break;
        case StickerState::onSceneEditNow:
            DeleteCurrentSticker->SetActive(true);
            frame(true);
            break;
        case StickerState::onSceneIdle:
            DeleteCurrentSticker->SetActive(false);
            frame(false);
            break;
        // Only the state is recorded; button and frame stay as they were.
        case StickerState::onPanel:
            break;
    }
}

void StickerItem::RecieveParams_Panel(std::shared_ptr<const engine::Template> _srcGo) {
    srcGo = std::move(_srcGo);
    // A null template unbinds the thumbnail: its pictures stay, but `SelectSticker` then only logs
    // a warning.
    if (!srcGo) return;
    // The panel may bind its model thumbnail before the thumbnail's own set-up has run.
    if (!StickerMainImage_panel && !StickerItemIMG_BG) FindParts();
    // The pictures are read straight from the template's data, so no sticker has to be
    // instantiated to show a thumbnail.
    const engine::Json* main = ImageFields(FindNode(srcGo->data(), "StickerMainImage"));
    const engine::Json* bg = ImageFields(FindNode(srcGo->data(), "StickerMainImage_BG"));
    if (StickerMainImage_panel) {
        StickerMainImage_panel->sprite = FieldSprite(main);
        StickerMainImage_panel->color = FieldColor(main);
    }
    // Only the sprite is taken over here; the overlay's colour in the template is not applied.
    if (StickerItemIMG_BG) StickerItemIMG_BG->sprite = FieldSprite(bg);
}

void StickerItem::Register(engine::TypeRegistry& registry) {
    // `SelectSticker` looks up this type name and "isColorEditable" in the template data by the
    // same spelling, so the strings must change together.
    registry.Register<StickerItem>("StickerItem")
        .Field("isColorEditable", &StickerItem::isColorEditable)
        .Method("SelectSticker", &StickerItem::SelectSticker);
}

/*
 * Assembles UI objects in code by stacking small static builders. The widget and layout builders
 * start from AddObject, which creates the object and parents it, then add their components, and
 * those that need a caption or a text field call AddText for a child that fills them. Texts share
 * one lazily loaded font, held in static state that lasts for the whole run. A toggle also gets a
 * ChangeToggle holder, which redraws the flag and passes changes on to subscribers. The order of
 * steps in AddToggle matters, because it decides which calls the initial state triggers.
 */
#include "framework/screen/CanvasConstructor.h"

#include <utility>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace Nuvik {

namespace {

constexpr const char* kBuiltinFontName = "Arial.ttf";
constexpr float kLayoutSpacing = 7.0f;
constexpr int kLayoutPadding = 3;

const engine::Color kButtonColor = engine::Color32(255, 255, 255, 175);
const engine::Color kToggleColor{0.8f, 0.8f, 0.8f, 1.0f};
const engine::Color kFlagOnColor = engine::Color32(150, 220, 160, 255);
const engine::Color kFlagOffColor = engine::Color32(215, 160, 160, 255);
const engine::Color kRectViewColor{0.8f, 0.8f, 0.8f, 0.3f};

int gDefaultFontLoads = 0;
// Stays true after the first attempt, so a failed load is not repeated for each new text.
bool gDefaultFontTried = false;

/// The built-in font, loaded on first need and kept; a font that cannot be loaded is reported once
/// (by the font loader, naming the file) and texts then go without one.
const std::shared_ptr<engine::Font>& DefaultFont() {
    // A font already placed in defaultFont is used as it is, without a load and without raising
    // the count. The flag is set before the load, so the count cannot go above one even if
    // defaultFont is later cleared.
    if (!CanvasConstructor::defaultFont && !gDefaultFontTried) {
        gDefaultFontTried = true;
        ++gDefaultFontLoads;
        CanvasConstructor::defaultFont = engine::Font::GetBuiltin(kBuiltinFontName);
    }
    return CanvasConstructor::defaultFont;
}

// With the anchors at the parent's corners and a size delta of zero, the rectangle has the
// parent's size and follows it when it is resized.
void Stretch(engine::RectTransform& rt) {
    rt.SetAnchorMin({0.0f, 0.0f});
    rt.SetAnchorMax({1.0f, 1.0f});
    rt.SetSizeDelta({0.0f, 0.0f});
}

}  // namespace

std::shared_ptr<engine::Font> CanvasConstructor::defaultFont;

int CanvasConstructor::DefaultFontLoads() { return gDefaultFontLoads; }

// ---- ChangeToggle ------------------------------------------------------------------------------

CanvasConstructor::ChangeToggle::ChangeToggle(engine::Image* background_, engine::Text* label_, engine::Toggle* toggle_)
    : background(background_), label(label_), toggle(toggle_) {}

void CanvasConstructor::ChangeToggle::OnChange(bool isOn) {
    // The flag is laid out while its image still exists; without it the event is raised all the
    // same.
    if (engine::Image* flag = background.get()) {
        engine::RectTransform& rt = flag->rectTransform();
        // The anchors alone place the flag, as its size delta is zero. On a toggle 100 wide, on
        // covers x 0 to 50 and off covers 50 to 100, both at full height.
        if (isOn) {
            rt.SetAnchorMin({0.0f, 0.0f});
            rt.SetAnchorMax({0.5f, 1.0f});
            flag->SetColor(kFlagOnColor);
        } else {
            rt.SetAnchorMin({0.5f, 0.0f});
            rt.SetAnchorMax({1.0f, 1.0f});
            flag->SetColor(kFlagOffColor);
        }
    }
    if (OnChangeEvent) OnChangeEvent.Invoke(this, isOn);
}

// ---- panel root --------------------------------------------------------------------------------

CanvasConstructor::CanvasConstructor(const std::string& nameObj, engine::RectTransform* canvasRect) {
    engine::RectTransform* rt = nullptr;
    engine::GameObject* go = AddObject(nameObj, canvasRect, rt);
    Stretch(*rt);
    baseObject = engine::Ref<engine::GameObject>(go);
    baseTran = engine::Ref<engine::RectTransform>(rt);
}

// ---- canvases ----------------------------------------------------------------------------------

engine::Canvas* CanvasConstructor::CreateCanvas(const std::string& nameObj, engine::RenderMode renderMode,
                                                engine::RectTransform*& rectTransform) {
    engine::GameObject* go = engine::GameObject::CreateUI(nameObj);
    rectTransform = go->rectTransform();
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(renderMode);
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetScreenMatchMode(engine::CanvasScaler::ScreenMatchMode::Expand);
    go->AddComponent<engine::GraphicRaycaster>();
    return canvas;
}

engine::RectTransform* CanvasConstructor::CreateCanvas(const std::string& nameObj, engine::RenderMode renderMode,
                                                       int sortingOrder) {
    engine::RectTransform* rt = nullptr;
    engine::Canvas* canvas = CreateCanvas(nameObj, renderMode, rt);
    // Set on top of what the other overload builds, so canvases from both overloads have the same
    // scaler and raycaster.
    canvas->SetSortingOrder(sortingOrder);
    return rt;
}

// ---- plain rectangles --------------------------------------------------------------------------

engine::GameObject* CanvasConstructor::AddObject(const std::string& name, engine::Transform* parent,
                                                 engine::RectTransform*& rectTran) {
    engine::GameObject* go = engine::GameObject::CreateUI(name);
    go->transform().SetParent(parent, false);
    rectTran = go->rectTransform();
    return go;
}

engine::GameObject* CanvasConstructor::AddObject(const std::string& name, engine::RectTransform* parent,
                                                 engine::RectTransform*& rectTran, engine::Vector4 anchor,
                                                 engine::Rect rect, float pivotX, float pivotY) {
    // Creates and parents the object first, then places it. The size is added to the anchor span:
    // under a parent 200 wide, x anchors 0 and 1 with rect.width -10 give a width of 190, while
    // equal x anchors make rect.width the width itself.
    engine::GameObject* go = AddObject(name, static_cast<engine::Transform*>(parent), rectTran);
    rectTran->SetPivot({pivotX, pivotY});
    rectTran->SetAnchorMin({anchor.x, anchor.y});
    rectTran->SetAnchorMax({anchor.z, anchor.w});
    rectTran->SetAnchoredPosition({rect.x, rect.y});
    rectTran->SetSizeDelta({rect.width, rect.height});
    return go;
}

engine::GameObject* CanvasConstructor::AddObject(const std::string& name, engine::RectTransform* parent,
                                                 engine::Vector4 anchor, engine::Rect rect, float pivotX,
                                                 float pivotY) {
    engine::RectTransform* rt = nullptr;
    return AddObject(name, parent, rt, anchor, rect, pivotX, pivotY);
}

// ---- layouts -----------------------------------------------------------------------------------

engine::RectTransform* CanvasConstructor::AddHorizontal(engine::RectTransform* parent) {
    engine::RectTransform* rt = nullptr;
    engine::GameObject* go = AddObject("Horizontal", parent, rt);
    auto* group = go->AddComponent<engine::HorizontalLayoutGroup>();
    group->SetSpacing(kLayoutSpacing);
    group->SetPadding(engine::RectOffset(kLayoutPadding, kLayoutPadding, kLayoutPadding, kLayoutPadding));
    return rt;
}

engine::RectTransform* CanvasConstructor::AddVertical(engine::RectTransform* parent) {
    engine::RectTransform* rt = nullptr;
    engine::GameObject* go = AddObject("Vertical", parent, rt);
    auto* group = go->AddComponent<engine::VerticalLayoutGroup>();
    group->SetSpacing(kLayoutSpacing);
    group->SetPadding(engine::RectOffset(kLayoutPadding, kLayoutPadding, kLayoutPadding, kLayoutPadding));
    return rt;
}

// ---- widgets -----------------------------------------------------------------------------------

engine::Text* CanvasConstructor::AddText(engine::RectTransform* parent, float anchorMin_x, float anchorMin_y,
                                         float anchorMax_x, float anchorMax_y, float height) {
    // The height is added to the vertical anchor span. With both y anchors at 0.5 and a height of
    // 20, the text is 20 high and centred on the parent's middle line.
    return AddText(parent, engine::Vector4{anchorMin_x, anchorMin_y, anchorMax_x, anchorMax_y},
                   engine::Rect(0.0f, 0.0f, 0.0f, height), 0.5f, 0.5f);
}

engine::Text* CanvasConstructor::AddText(engine::RectTransform* parent, engine::Vector4 anchor, engine::Rect rect,
                                         float pivotX, float pivotY) {
    engine::GameObject* go = AddObject("Text", parent, anchor, rect, pivotX, pivotY);
    auto* text = go->AddComponent<engine::Text>();
    // The font may be null when it could not be loaded; the text is still created and returned.
    text->SetFont(DefaultFont());
    text->SetResizeTextForBestFit(true);
    text->SetColor(engine::Color::black());
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    text->SetText("");
    return text;
}

engine::Button* CanvasConstructor::AddButton(engine::RectTransform* parent, const std::string& label,
                                             engine::Action onClick) {
    engine::RectTransform* rt = nullptr;
    engine::GameObject* go = AddObject("Button", parent, rt);
    auto* image = go->AddComponent<engine::Image>();
    image->SetColor(kButtonColor);
    auto* button = go->AddComponent<engine::Button>();
    // Parented to the button's own rectangle with zero extra height, so the caption covers the
    // whole button and follows its size.
    engine::Text* text = AddText(rt, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
    text->SetText(label);
    button->onClick.AddListener(std::move(onClick));
    return button;
}

engine::Toggle* CanvasConstructor::AddToggle(engine::RectTransform* parent, const std::string& label, bool isOn,
                                             ChangeToggle::Handler onChange) {
    engine::RectTransform* rt = nullptr;
    engine::GameObject* go = AddObject("Toggle", parent, rt);
    auto* image = go->AddComponent<engine::Image>();
    image->SetColor(kToggleColor);
    auto* toggle = go->AddComponent<engine::Toggle>();
    // Without a transition the toggle does not tint its target graphic, which leaves the flag's
    // colour to OnChange.
    toggle->SetTransition(engine::Selectable::Transition::None);

    engine::RectTransform* flagRect = nullptr;
    engine::GameObject* flagObject = AddObject("Flag", rt, flagRect);
    // The anchors are left to OnChange, which does not touch the size. Zero here makes the flag
    // match its half exactly.
    flagRect->SetSizeDelta({0.0f, 0.0f});
    auto* flag = flagObject->AddComponent<engine::Image>();
    toggle->SetTargetGraphic(flag);

    // Added after the flag, so as a later sibling it is drawn over the flag's colour.
    engine::Text* text = AddText(rt, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);

    // The holder keeps references to the three parts so that OnChange can reach them after this
    // method returns.
    auto holder = std::make_shared<ChangeToggle>(flag, text, toggle);
    text->SetText(label);

    // Set before the listener is added, so this assignment does not reach the holder.
    toggle->SetIsOn(isOn);
    // The listener owns the holder, so the holder lives as long as the toggle.
    toggle->onValueChanged.AddListener(
        engine::Delegate<void(bool)>(holder.get(), [holder](bool on) { holder->OnChange(on); }));
    // Called by hand because the listener missed the initial state. With isOn false, the flag goes
    // to the right half in red at once.
    holder->OnChange(isOn);
    // Subscribed last, so the layout call above finds no subscriber and the caller hears nothing
    // during creation. Moving this line up would report the initial state as a change.
    holder->OnChangeEvent += std::move(onChange);
    return toggle;
}

engine::RectTransform* CanvasConstructor::AddRectView(engine::RectTransform* parent, float contentHeight,
                                                      engine::RectTransform*& viewTran) {
    engine::GameObject* view = AddObject("RectView", parent, viewTran);
    // The pivot at the top centre keeps the view's top edge in place when its height changes.
    viewTran->SetPivot({0.5f, 1.0f});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->SetHorizontal(false);
    scroll->SetVertical(true);
    scroll->SetViewport(viewTran);
    auto* background = view->AddComponent<engine::Image>();
    background->SetColor(kRectViewColor);
    // The mask clips children to the background image on the same object, so content taller than
    // the view shows just the part scrolled into it.
    view->AddComponent<engine::Mask>();

    engine::RectTransform* content = nullptr;
    // Both y anchors lie on the view's top edge, so the height is contentHeight whatever the
    // view's size, while the width follows the view. With contentHeight 600 in a view 200 high,
    // the content hangs from the top and 400 units remain to scroll.
    AddObject("Content", viewTran, content, engine::Vector4{0.0f, 1.0f, 1.0f, 1.0f},
              engine::Rect(0.0f, 0.0f, 0.0f, contentHeight), 0.5f, 1.0f);
    scroll->SetContent(content);
    return content;
}

engine::InputField* CanvasConstructor::AddInputField(engine::RectTransform* parent) {
    engine::RectTransform* rt = nullptr;
    engine::GameObject* go = AddObject("InputField", parent, rt);
    go->AddComponent<engine::Image>();
    auto* field = go->AddComponent<engine::InputField>();
    engine::Text* text = AddText(rt, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
    // With rich text off, markup typed by the user appears as plain characters instead of changing
    // the style.
    text->SetSupportRichText(false);
    field->SetTextComponent(text);
    field->SetTransition(engine::Selectable::Transition::None);
    return field;
}

}  // namespace Nuvik

/*
 * Brings the UI component types into the type registry and has the UI pass and the GUI set up
 * their frame hooks, all through one entry point. The list of types is passed to the registry as a
 * function pointer, and the registry decides when to run it.
 */
#include "engine/core/type_registry.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {

void RegisterEachUiType(TypeRegistry& registry) {
    Canvas::Register(registry);
    CanvasScaler::Register(registry);
    GraphicRaycaster::Register(registry);
    CanvasGroup::Register(registry);
    Image::Register(registry);
    Text::Register(registry);
    Shadow::Register(registry);
    Outline::Register(registry);
    Mask::Register(registry);
    RectMask2D::Register(registry);
    Button::Register(registry);
    ColorPicker::Register(registry);
    Toggle::Register(registry);
    ToggleGroup::Register(registry);
    ScrollRect::Register(registry);
    Scrollbar::Register(registry);
    InputField::Register(registry);
    HorizontalLayoutGroup::Register(registry);
    VerticalLayoutGroup::Register(registry);
    GridLayoutGroup::Register(registry);
    LayoutElement::Register(registry);
    ContentSizeFitter::Register(registry);
    EventSystem::Register(registry);
    StandaloneInputModule::Register(registry);
}

}  // namespace

void RegisterUiTypes() {
    UIPass::EnsureFrameHooks();
    GUI::EnsureFrameHooks();
    // The two hook calls run on every call of this function, while the type list goes through
    // RegisterOnce.
    TypeRegistry::Instance().RegisterOnce(&RegisterEachUiType);
}

}  // namespace engine

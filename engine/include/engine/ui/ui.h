#pragma once

// Everything of the UI module in one include.

#include "engine/ui/canvas.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/event_data.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/ui_types.h"

namespace engine {

/// Registers the UI component types under their plain names ("Canvas", "CanvasScaler",
/// "GraphicRaycaster", "CanvasGroup", "Image", "Text", "Shadow", "Outline", "Mask", "RectMask2D",
/// "Button", "Toggle", "ToggleGroup", "ScrollRect", "Scrollbar", "InputField",
/// "HorizontalLayoutGroup", "VerticalLayoutGroup", "GridLayoutGroup", "LayoutElement",
/// "ContentSizeFitter", "EventSystem", "StandaloneInputModule") with their data fields (the
/// camelCase property names: "renderMode", "sortingOrder", "color", "fillAmount", "onClick", ...)
/// and callable methods. Idempotent.
void RegisterUiTypes();

}  // namespace engine

/*
 * Declares UI types by name so headers can hold pointers, references and `Ref` handles to them
 * without including their definitions.
 */
#pragma once

namespace engine {

// The underlying type defaults to int, so the full definition must keep int too.
enum class RenderMode;
class Canvas;
class CanvasScaler;
class CanvasGroup;
class GraphicRaycaster;
class Graphic;
class Image;
class Text;
class Outline;
class Shadow;
class Mask;
class RectMask2D;
class Selectable;
class Button;
class Toggle;
class ToggleGroup;
class ScrollRect;
class Scrollbar;
class InputField;
class LayoutGroup;
class HorizontalLayoutGroup;
class VerticalLayoutGroup;
class GridLayoutGroup;
class LayoutElement;
class ContentSizeFitter;
class EventSystem;
class BaseInput;
class BaseInputModule;
class StandaloneInputModule;
class BaseEventData;
class PointerEventData;
struct RaycastResult;
struct RectOffset;
class UIDrawBuilder;
class Camera;
// Takes any number of argument types: `UIEvent<Color>` has one.
template <class... A>
class UIEvent;

}  // namespace engine

#pragma once

#include <memory>
#include <string>

#include "engine/core/fwd.h"
#include "engine/core/ref.h"
#include "engine/events/delegate.h"
#include "engine/events/event.h"
#include "engine/math/math.h"
#include "engine/ui/fwd.h"

namespace engine {
class Font;
}  // namespace engine

namespace Nuvik {

/// Builds UI from code, without templates: screen canvases, named UI rectangles, row and column
/// layouts, texts, buttons, toggles, a vertical scroll view and input fields, each with fixed sizes,
/// colours and fonts. The service canvas is made with it, and code-built windows derive from it.
///
/// "An object named N" below is a new scene object called N with a RectTransform, made a child of the
/// given parent without keeping its world position. Anchors are (minimum x, minimum y, maximum x,
/// maximum y) in fractions of the parent's rectangle; a rectangle argument is (position x, position y,
/// size x, size y), the position being the pivot's offset from the anchor point and the size being
/// added to the span of the anchors.
///
/// Everything returned is ready to be configured further (layout groups, anchors, listeners, texts).
/// @warning Main thread only.
class CanvasConstructor {
public:
    /// The state of a toggle made by `AddToggle`: its flag image, its text and the toggle, fixed at
    /// creation, and the event raised on every change after creation.
    class ChangeToggle {
    public:
        using Handler = engine::Delegate<void(ChangeToggle*, bool)>;

        ChangeToggle(engine::Image* background, engine::Text* label, engine::Toggle* toggle);

        /// The image of the toggle's flag.
        engine::Ref<engine::Image> background;
        /// The toggle's text.
        engine::Ref<engine::Text> label;
        /// The toggle.
        engine::Ref<engine::Toggle> toggle;
        /// Raised with the holder and the new state on every change (plain multicast: `+=`, `-=`).
        engine::Event<ChangeToggle*, bool> OnChangeEvent;

        /// Lays out the flag for the state: on covers the left half in green (150, 220, 160), off the
        /// right half in red (215, 160, 160); then raises `OnChangeEvent` when it has subscribers.
        void OnChange(bool isOn);
    };

    /// Builds the panel's root: an object named `nameObj` under `canvasRect`, stretched over it
    /// (anchors (0, 0) to (1, 1), size (0, 0)).
    CanvasConstructor(const std::string& nameObj, engine::RectTransform* canvasRect);
    virtual ~CanvasConstructor() = default;
    CanvasConstructor(const CanvasConstructor&) = delete;
    CanvasConstructor& operator=(const CanvasConstructor&) = delete;

    /// The panel's root object.
    engine::Ref<engine::GameObject> baseObject;
    /// The root object's rectangle.
    engine::Ref<engine::RectTransform> baseTran;

    /// The built-in font "Arial.ttf", loaded on the first text and kept (null until then, or when it
    /// could not be loaded).
    static std::shared_ptr<engine::Font> defaultFont;
    /// How many times the built-in font was loaded (once per run; tests read it).
    static int DefaultFontLoads();

    // ---- canvases --------------------------------------------------------------------------------

    /// A new root object named `nameObj` (no parent) with a RectTransform (handed out through
    /// `rectTransform`), a canvas in `renderMode`, a canvas scaler that scales with the screen size and
    /// matches by expanding, and a graphic raycaster for pointer events. Returns the canvas.
    static engine::Canvas* CreateCanvas(const std::string& nameObj, engine::RenderMode renderMode,
                                        engine::RectTransform*& rectTransform);
    /// The same, with the canvas's sorting order set; returns the canvas's rectangle.
    static engine::RectTransform* CreateCanvas(const std::string& nameObj, engine::RenderMode renderMode,
                                               int sortingOrder);

    // ---- plain rectangles ------------------------------------------------------------------------

    /// An object named `name` under `parent`; returns it and (through `rectTran`) its rectangle.
    static engine::GameObject* AddObject(const std::string& name, engine::Transform* parent,
                                         engine::RectTransform*& rectTran);
    /// As above, then: pivot (`pivotX`, `pivotY`), anchorMin (anchor.x, anchor.y), anchorMax
    /// (anchor.z, anchor.w), anchored position (rect.x, rect.y), size delta (rect.width, rect.height).
    static engine::GameObject* AddObject(const std::string& name, engine::RectTransform* parent,
                                         engine::RectTransform*& rectTran, engine::Vector4 anchor, engine::Rect rect,
                                         float pivotX, float pivotY);
    /// The same without handing out the rectangle.
    static engine::GameObject* AddObject(const std::string& name, engine::RectTransform* parent, engine::Vector4 anchor,
                                         engine::Rect rect, float pivotX, float pivotY);

    // ---- layouts ---------------------------------------------------------------------------------

    /// An object named "Horizontal" with a horizontal layout group (spacing 7, padding 3 on each side).
    static engine::RectTransform* AddHorizontal(engine::RectTransform* parent);
    /// An object named "Vertical" with a vertical layout group (spacing 7, padding 3 on each side).
    static engine::RectTransform* AddVertical(engine::RectTransform* parent);

    // ---- widgets ---------------------------------------------------------------------------------

    /// `AddText` with those anchors, position (0, 0), size (0, `height`) and pivot (0.5, 0.5): with
    /// anchors 0 to 1 and height 0 the text fills its parent exactly.
    static engine::Text* AddText(engine::RectTransform* parent, float anchorMin_x, float anchorMin_y, float anchorMax_x,
                                 float anchorMax_y, float height);
    /// An object named "Text" placed as `AddObject` does, with a text in `defaultFont`, best fit,
    /// black, aligned middle centre, and empty content.
    static engine::Text* AddText(engine::RectTransform* parent, engine::Vector4 anchor, engine::Rect rect, float pivotX,
                                 float pivotY);
    /// An object named "Button" with an image (white at alpha 175 of 255) and a button; a text child
    /// stretched over it shows `label`; `onClick` joins the button's click listeners.
    static engine::Button* AddButton(engine::RectTransform* parent, const std::string& label, engine::Action onClick);
    /// An object named "Toggle" with an image (0.8, 0.8, 0.8, 1) and a toggle without transition; a
    /// child "Flag" whose image is the toggle's target graphic; a text child stretched over it showing
    /// `label`. The state is set to `isOn` and the flag laid out for it; `onChange` is not called now,
    /// only for every later change, with the holder and the new state.
    static engine::Toggle* AddToggle(engine::RectTransform* parent, const std::string& label, bool isOn,
                                     ChangeToggle::Handler onChange);
    /// An object named "RectView" (pivot top centre) with a vertical-only scroll view using its own
    /// rectangle as viewport, a background image (0.8, 0.8, 0.8, 0.3) and a mask; its child "Content"
    /// (pivot (0.5, 1), anchors (0, 1) to (1, 1), size (0, `contentHeight`)) is the scroll content.
    /// Returns the content's rectangle, and the view's rectangle through `viewTran`.
    static engine::RectTransform* AddRectView(engine::RectTransform* parent, float contentHeight,
                                              engine::RectTransform*& viewTran);
    /// An object named "InputField" with an image and an input field without state transition; a text
    /// child stretched over it, without rich text, is the field's text.
    static engine::InputField* AddInputField(engine::RectTransform* parent);
};

}  // namespace Nuvik

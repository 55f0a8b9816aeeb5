#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/font.h"
#include "engine/render/text.h"
#include "engine/textures/texture2d.h"
#include "engine/ui/ui_types.h"

namespace engine {

/// The look of a control in one state.
struct GUIStyleState {
    /// Tints the style's background image (or fills the rectangle when the style has none); a
    /// transparent colour draws no background.
    Color background{0.0f, 0.0f, 0.0f, 0.0f};
    Color textColor = Color::black();
};

/// How a control looks: backgrounds per state, text settings and padding. Copyable: a component
/// copies a skin's style and changes its copy (font size, colours) without touching the skin.
struct GUIStyle {
    std::string name;
    /// Not pressed (and, for toggles, off).
    GUIStyleState normal;
    /// Pressed (the pointer went down on the control and is held).
    GUIStyleState active;
    /// A toggle that is on.
    GUIStyleState onNormal;
    /// A toggle that is on, pressed.
    GUIStyleState onActive;
    /// Background image drawn 9-sliced with `border` (texture pixels), tinted by the state's
    /// background colour; null draws a flat rectangle.
    std::shared_ptr<Texture2D> background;
    RectOffset border;
    /// Space between the rectangle's edge and its text (top is the top edge on screen).
    RectOffset padding;
    /// Font (null: the skin's font).
    std::shared_ptr<Font> font;
    /// Text size in pixels; 0 takes the skin's `fontSize`.
    int fontSize = 0;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    /// Break lines at spaces to fit the width (texts in one style; see GUI).
    bool wordWrap = false;
    /// Read <b>, <i>, <size=N> and <color=...> markup (see engine/ui/rich_text.h).
    bool richText = true;
    /// Width of a slider thumb in pixels; 0 makes it as wide as the slider is high.
    float fixedWidth = 0.0f;
    /// Draws the background as a square box at the left edge (a check box) instead of over the
    /// whole rectangle; the text starts after `padding.left`.
    bool checkBox = false;
};

/// A set of named styles and the default font. Names are matched without regard to case
/// ("Button" and "button" are the same style).
class GUISkin {
public:
    std::shared_ptr<Font> font;
    /// Text size of styles whose fontSize is 0.
    int fontSize = 24;
    GUIStyle box;
    GUIStyle button;
    GUIStyle label;
    GUIStyle toggle;
    GUIStyle window;
    GUIStyle horizontalSlider;
    GUIStyle horizontalSliderThumb;
    GUIStyle horizontalScrollbar;
    GUIStyle horizontalScrollbarThumb;
    GUIStyle verticalScrollbar;
    GUIStyle verticalScrollbarThumb;
    GUIStyle scrollView;

    /// The style of that name; an unknown name logs a warning naming it and gives an empty style.
    const GUIStyle& GetStyle(std::string_view styleName) const;
    /// The style of that name, or null.
    const GUIStyle* FindStyle(std::string_view styleName) const;
    /// The engine's default skin: the game's font, soft rounded boxes with a dark outline, sized
    /// for phones (text at 3.5 % of the shorter screen side, at least 14 px).
    static GUISkin MakeDefault();
};

/// How DrawTexture fits a texture into its rectangle.
enum class ScaleMode { StretchToFill = 0, ScaleAndCrop = 1, ScaleToFit = 2 };

/// One quad the GUI pass drew this frame, in screen pixels with the origin at the top left (y down).
struct GUIDrawCommand {
    Rect rect;
    /// Null for a flat quad.
    std::shared_ptr<Texture2D> texture;
    /// Texture pixels (bottom-left origin) shown.
    Rect source;
    Color color = Color::white();
    bool clipped = false;
    /// Top-left origin, y down.
    Rect clipRect;
    /// For text quads: the text shown (one run of one line, or a whole text in one style).
    std::string text;
};

/// The immediate-mode GUI: controls drawn and handled in the same call, from a component's `OnGUI`.
///
/// Coordinates are screen pixels with the origin at the top left and y growing downwards. Every
/// call draws for the current frame only; what the pass drew is drawn over everything else (after
/// the retained UI) in every render back end.
///
/// Input: the primary pointer (the first touch; on the desktop the mouse acts as it). A control
/// takes a press that goes down inside it (and inside the scroll views around it); when controls
/// overlap, the first one called in the pass takes it. A button reports its press on the frame the
/// pointer is released over it after going down on it (a press-and-release, as a tap); a toggle
/// flips then too. A slider follows the pointer from the moment it goes down on it: on the thumb it
/// keeps the grip, elsewhere on the track the thumb jumps under the pointer. A scroll view follows
/// a drag that starts inside it once the pointer has moved 12 pixels, taking the press from the
/// control under it (that control then reports nothing).
///
/// Text: with rich text on, markup is read as engine/ui/rich_text.h says; a text of several styles
/// is drawn run by run on its lines (no word wrap), a text in one style is laid out as a whole
/// (word wrap as the style says).
///
/// The state (pressed control, drags, `changed`, the skin) belongs to the world: it starts again
/// when a world is made. @warning Main thread only; call the controls only from `OnGUI`.
class GUI {
public:
    /// Set by a control that changed its value in the current pass (a pressed button, a flipped
    /// toggle, a moved slider); cleared when the pass starts. Components may clear it themselves to
    /// watch a group of controls.
    static inline bool changed = false;

    /// The skin the controls without a style use (the default skin until SetSkin).
    static GUISkin& skin();
    static void SetSkin(GUISkin value);

    static void Label(Rect position, std::string_view text);
    static void Label(Rect position, std::string_view text, const GUIStyle& style);
    static void Box(Rect position, std::string_view text);
    static void Box(Rect position, std::string_view text, const GUIStyle& style);
    /// True on the frame a press that began on the button is released over it.
    static bool Button(Rect position, std::string_view text);
    static bool Button(Rect position, std::string_view text, const GUIStyle& style);
    /// The new state: flipped on the frame it is pressed (as a button), else `value`.
    static bool Toggle(Rect position, bool value, std::string_view text);
    static bool Toggle(Rect position, bool value, std::string_view text, const GUIStyle& style);
    /// The new value, between `leftValue` (thumb at the left) and `rightValue`.
    static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue);
    static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue, const GUIStyle& slider,
                                  const GUIStyle& thumb);
    /// Starts a scroll view: `viewRect` (its content, in the view's own coordinates) is shown in
    /// `position`, moved by the scroll position and clipped; controls until EndScrollView are
    /// placed in the content's coordinates. Returns the scroll position, dragged and kept within
    /// the content (0 to content size − view size on each axis).
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect);
    static void EndScrollView();
    using WindowFunction = std::function<void(int)>;
    /// Draws a window (its style's box with `title` in the top padding) and calls `function` with
    /// `id` to draw its content in the window's coordinates, clipped to it. Returns the rectangle,
    /// moved when DragWindow was dragged in it.
    static Rect Window(int id, Rect clientRect, const WindowFunction& function, std::string_view title);
    static Rect Window(int id, Rect clientRect, const WindowFunction& function, std::string_view title,
                       const GUIStyle& style);
    /// Inside a window function: the window follows a drag that starts in `position` (window
    /// coordinates; the whole window without an argument).
    static void DragWindow();
    static void DragWindow(Rect position);
    /// Draws a texture (null draws nothing).
    static void DrawTexture(Rect position, const std::shared_ptr<Texture2D>& texture,
                            ScaleMode scaleMode = ScaleMode::StretchToFill);

    /// What the pass drew in the current frame, in order.
    static const std::vector<GUIDrawCommand>& drawnThisFrame();
    /// Makes every world run the pass (RegisterUiTypes calls it).
    static void EnsureFrameHooks();
};

}  // namespace engine

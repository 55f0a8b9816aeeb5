#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/data/enum_names.h"
#include "engine/input/key_code.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/routines/routine.h"
#include "engine/ui/event_data.h"
#include "engine/ui/text.h"

#include "framework/core/SafeEvent.h"
#include "framework/ui/DialoguePanel.h"
#include "framework/ui/PointerClick.h"

namespace engine {
class TypeRegistry;
}

namespace Nuvik {

/// The screen's edges in world units and the main camera (orthographic cameras).
class GetScreen {
public:
    /// The platform's main camera; else the first camera named "Main Camera"; else the first camera;
    /// else null.
    static engine::Camera* FindCamera();
    /// The world corners of the camera's view (camera position ∓ (size × aspect, size, 0)).
    static engine::Vector3 MinWorld(const engine::Camera& cam);
    static engine::Vector3 MaxWorld(const engine::Camera& cam);
    /// Edges and sizes of `FindCamera()`'s view; 0 without a camera.
    static float left();
    static float right();
    static float bottom();
    static float top();
    static float width();
    static float height();
    /// Conversions through `FindCamera()` (the point unchanged without a camera).
    static engine::Vector3 ScreenToWorldPoint(engine::Vector3 point);
    static engine::Vector2 WorldToScreenPoint(engine::Vector3 point);
};

/// Snaps its object once to a screen edge or the centre (on creation with `awakeApply`, else on start).
class Alignment : public engine::Behaviour {
public:
    /// Describes the type to the type registry as "Nuvik.Alignment" (and its older name).
    static void Register(engine::TypeRegistry& registry);

    enum class vAlignment : int { none = 0, top = 1, center = 2, bottom = 3, centerRelative = 4 };
    ENGINE_ENUM_NAMES_IN_CLASS(vAlignment, {vAlignment::none, "none"}, {vAlignment::top, "top"},
                               {vAlignment::center, "center"}, {vAlignment::bottom, "bottom"},
                               {vAlignment::centerRelative, "centerRelative"})
    enum class hAlignment : int { none = 0, left = 1, center = 2, right = 3, centerRelative = 4 };
    ENGINE_ENUM_NAMES_IN_CLASS(hAlignment, {hAlignment::none, "none"}, {hAlignment::left, "left"},
                               {hAlignment::center, "center"}, {hAlignment::right, "right"},
                               {hAlignment::centerRelative, "centerRelative"})

    bool awakeApply = true;
    /// Deprecated: both axes centerRelative.
    bool relative = false;
    vAlignment vAlign = vAlignment::none;
    hAlignment hAlign = hAlignment::none;
    /// World units, or fractions of the half-width / half-height for centerRelative.
    float xOffset = 0.0f;
    float yOffset = 0.0f;

    /// Moves the object to its aligned position.
    void SetAlignment();
    /// The aligned position of `current` (z unchanged); `current` itself without a camera.
    static engine::Vector3 CalculatePosition(engine::Vector3 current, const engine::Camera* mainCamera,
                                             hAlignment horizontal, vAlignment vertical, float xOffset, float yOffset);
    /// The offsets that reproduce `position`.
    static engine::Vector2 CalculateOffsetForPosition(engine::Vector3 position, const engine::Camera* mainCamera,
                                                      hAlignment horizontal, vAlignment vertical);

protected:
    void Awake() override;
    void Start() override;
};

/// Adapts the camera's orthographic size to the device's aspect ratio once, on creation, then
/// removes itself. Needs a camera on its object. Its type's execution order is -50: in a scene file
/// it wakes before ordinary components, so they see the adapted camera.
class SmartAspectRatio : public engine::Behaviour {
public:
    /// Describes the type to the type registry as "Nuvik.SmartAspectRatio" (and its older name).
    static void Register(engine::TypeRegistry& registry);

    static constexpr int kExecutionOrder = -50;

    struct Aspect {
        int x = 16;
        int y = 9;
        float type = 0;
    };
    int defaultAspectX = 16;
    int defaultAspectY = 9;
    std::vector<Aspect> aspects{{13, 6, 1},  {37, 18, 1}, {18, 9, 1}, {16, 9, 0},
                                {17, 10, 2}, {16, 10, 2}, {3, 2, 1},  {4, 3, 1}};

    /// size × defaultAspect / ((defaultAspect - aspect) × (1 - fraction / 2) + aspect).
    static float SizeForAspect(float size, float aspect, float fraction, float defaultAspect);
    /// The adaptation for a screen of `width` × `height` with this component's table.
    void Apply(engine::Camera& camera, int width, int height) const;
    /// The same with a given default aspect and table (for a layout that is redone later).
    static void Apply(engine::Camera& camera, int width, int height, int defaultAspectX, int defaultAspectY,
                      const std::vector<Aspect>& aspects);

    int executionOrder() const override { return kExecutionOrder; }

protected:
    void Awake() override;
};

/// A stepper over the platform's quality levels, saved in "QualitySettingsLevel".
class QualitySettingsMenu : public engine::Behaviour {
public:
    /// Describes the type to the type registry as "Nuvik.QualitySettingsMenu".
    static void Register(engine::TypeRegistry& registry);

    static constexpr const char* settingLevelPref = "QualitySettingsLevel";

    engine::Ref<engine::Text> levelName;
    /// Its right anchor shows the level.
    engine::Ref<engine::RectTransform> fillProgress;
    engine::Ref<PointerClickHandler> increaseLevel;
    engine::Ref<PointerClickHandler> decreaseLevel;
    /// The shown level.
    int targetLevel = 0;
    /// The highest level index.
    int levelCount = 0;

    void SetLevel(int level);
    void IncreaseLevel(engine::PointerEventData& data);
    void DecreseLevel(engine::PointerEventData& data);
    /// The platform's name of the level ("" outside the levels).
    virtual std::string GetLevelName(int level);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

namespace Utility {

/// A store screenshot size: `width` × `height` captured with a super-size factor `scale`.
struct ScreenResolution {
    int width = 1280;
    int height = 720;
    int scale = 1;

    /// "(W×scale x H×scale)" in landscape, the sides swapped in portrait.
    std::string ToString(bool isHorizontal) const;
    /// Sets the screen to this size (sides swapped in portrait), not full screen; with `lock_aspects`
    /// refuses (warning, false) when the ratio differs from `screenAspect` by more than 0.1.
    bool SetScreen(float screenAspect, bool isHorizontal, bool lock_aspects) const;
    /// No effect.
    static void SetScreenResolution(int index);
    /// 0.
    static int GetResolutionIndex();
};

/// A development aid: screenshots at store resolutions on a hotkey (a series of sizes on
/// `resizedCaptureHotkey`, one at the screen's own size on `defaultCaptureHotkey`), written as PNG
/// files named "Sccreenshot_<HH-mm-ss>..." into the persistent data folder.
/// @warning Its hotkey handlers end with it: a taker that is let go no longer hears its keys.
class ScreenShootTaker : public std::enable_shared_from_this<ScreenShootTaker>, public engine::LifeTracked {
public:
    ScreenShootTaker() = default;
    ScreenShootTaker(const ScreenShootTaker&) = delete;
    ScreenShootTaker& operator=(const ScreenShootTaker&) = delete;
    /// Unsubscribes its hotkey handlers from the key listener.
    ~ScreenShootTaker() override;

    /// Used only by editor tooling.
    static constexpr const char* editorHotkeyPref = "ScreenShotDefaultKey";

    std::vector<ScreenResolution> resolutions{{1280, 720, 1}, {1104, 621, 2}, {1366, 1024, 2}, {1344, 621, 2}};
    /// True when a series starts, false when it ends.
    SafeEvent<void(bool)> OnScreenShutter;
    bool lockingAspects = false;
    engine::KeyCode resizedCaptureHotkey = engine::KeyCode::None;
    engine::KeyCode defaultCaptureHotkey = engine::KeyCode::None;
    /// False while a series runs.
    bool canGetShot = true;

    /// A taker; only when `notResizedCapture` is a real key are both hotkeys kept and registered with
    /// the key listener.
    static std::shared_ptr<ScreenShootTaker> Create(engine::KeyCode resizedCapture, engine::KeyCode notResizedCapture,
                                                    bool lockingAspects);
    /// Appends a resolution.
    void AddКesolution(ScreenResolution resolution);
    /// Starts a series (only for `resizedCaptureHotkey`, while `canGetShot`).
    void TakeScreenShot(engine::KeyCode key);
    /// One screenshot at the screen's own size (only for `defaultCaptureHotkey`).
    void TakeDefaultScreenShot(engine::KeyCode key);

private:
    static std::string ShotName();
    static engine::Routine Series(std::shared_ptr<ScreenShootTaker> self);
};

}  // namespace Utility

}  // namespace Nuvik

namespace Nuvik::Linker {
class [[deprecated("Deprecated")]] Alignment : public Nuvik::Alignment {
public:
    LinkerWarning lm;
};
class [[deprecated("Deprecated")]] SmartAspectRatio : public Nuvik::SmartAspectRatio {
public:
    LinkerWarning lm;
};
}  // namespace Nuvik::Linker

#pragma once

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/ref.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/scenes/scene.h"
#include "engine/ui/event_system.h"
#include "engine/ui/gui.h"

#include "diagnostics/HiddenInformation.h"

/// The testers' heads-up display, drawn with the immediate-mode GUI over every scene: a draggable
/// button with the frame rate (it opens and closes the information block), the information block
/// (scene and time in it, interstitial delay and readiness, full-screen ads shown, banner time,
/// running time, frame rate), a time-scale slider with its label, and, once an error was logged, a
/// button that opens the list of captured errors (the UI's event system is off while it is open).
///
/// It lives on the persistent service object (`ServiceContainer::AddComponent`); rects are placed
/// when it is enabled and keep their places when the screen changes. The information text is built
/// at most once a second (unscaled time) and only while the block is open.
/// @warning Main thread only; log messages written on other threads are taken at the next frame.
class HiddenInformation::TestHelper : public engine::Behaviour {
public:
    /// Describes the type to the type registry as "HiddenInformation.TestHelper".
    static void Register(engine::TypeRegistry& registry);

    /// Entries kept in `errorsList`; older ones go (`errorsCount` still counts every entry).
    static constexpr int kMaxErrorEntries = 200;

    /// The main button (screen pixels, top-left origin); moved by dragging.
    engine::Rect mainBtnRect{};
    /// The information block.
    engine::Rect systemInfoRect{};
    /// The content area of the error list.
    engine::Rect errorContentRect{};
    /// The event system switched off while the error list is open.
    engine::Ref<engine::EventSystem> eventSystem;
    /// Copy of the skin's "Button" style, made at the first drawing.
    engine::GUIStyle btnStyle;
    /// Copy of the skin's "label" style, made at the first drawing.
    engine::GUIStyle labelStyle;
    /// Entries captured.
    std::int32_t errorsCount = 0;
    /// Ticks (seconds) during which the small banner was shown.
    std::int32_t bannerVisibleTime = 0;
    /// Full-screen ads shown, interstitial and rewarded together.
    std::int32_t interShownCount = 0;
    /// Frame rate measured at the last tick.
    std::int32_t lastFPS = 0;
    /// Unscaled time of the next tick.
    float nextUpdateTime = 0;
    /// Information block and slider shown.
    bool open = true;
    /// The error list is shown.
    bool openErrorsLog = false;
    /// The main button is being dragged.
    bool drag = false;
    /// The slider has been used once (sound pitch follows the time scale from then on).
    bool firstChange = false;
    std::string totalSystemInfo;
    /// The error list's text while it is shown.
    std::string errorContent;
    /// The captured entries, the last kMaxErrorEntries of them.
    std::string errorsList;
    engine::Vector2 scrollPosition{};
    /// Offset from the pointer to the button's centre, taken when a drag starts.
    engine::Vector2 startTouch{};

    /// Captures errors, assertions and exceptions: "-- " + message, then up to three lines of the
    /// stack trace as " > " + line, then an empty line. Warnings and plain messages are ignored.
    void HandleLog(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    /// Counts a shown interstitial or rewarded ad.
    void AdsManager_OnInterstitialShown();

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// The after-frame step: dragging the main button and the one-second tick.
    void LateUpdate() override;
    void OnGUI() override;

private:
    void Tick();
    void BuildInfo();
    void DrawErrorList();
    void OpenErrorList();
    void OnActiveSceneChanged(engine::Scene from, engine::Scene to);

    bool stylesMade_ = false;
    /// The last press on the main button moved it.
    bool dragMoved_ = false;
    int logListener_ = 0;
    /// Game time at which the active scene became active.
    float sceneStartTime_ = 0;
    std::thread::id mainThread_;
    /// Entry lengths of `errorsList`, oldest first, for the cap.
    std::vector<std::size_t> entryLengths_;
};

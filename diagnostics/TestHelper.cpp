/*
 * Draws a draggable overlay button that shows the frame rate and opens a block of scene, ad, time
 * and frame-rate information, a time scale slider and a list of captured errors. Enabling it
 * subscribes to log messages, shown ads and scene changes, and disabling it removes those
 * subscriptions. `LateUpdate` moves the button and about once a second calls `Tick`, which samples
 * the counters and rebuilds the cached text while the block is open; `OnGUI` only draws that text.
 * Errors go through `HandleLog` into a bounded list, which is copied when the list is opened.
 */
#include "diagnostics/TestHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

#include "engine/app/application.h"
#include "engine/core/type_registry.h"
#include "engine/events/delegate.h"
#include "engine/scenes/scene_manager.h"
#include "engine/time/time.h"

#include "ads/AdsManager.h"
#include "audio/AudioControllerBase.h"
#include "audio/AudioStreamContainer.h"
#include "framework/core/NextFrameCall.h"
#include "uikit/PointerInput.h"

namespace {

using Nuvik::AdsManager;
using Nuvik::ADS::AdType;

// Pads but never cuts: 7 gives "07" and 125 gives "125", so minutes past 99 stay complete.
std::string TwoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

/// A float as the game prints it: the shortest text that reads back the same ("1", "0.5").
std::string FloatText(float v) {
    // Default stream formatting gives up to six significant digits without trailing zeros, enough
    // for the slider's half steps: 2.5 prints "2.5" and 3 prints "3".
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

void HiddenInformation::TestHelper::Register(engine::TypeRegistry& registry) {
    registry.Register<TestHelper>("HiddenInformation.TestHelper");
}

// ---- enabling ------------------------------------------------------------------------------------

void HiddenInformation::TestHelper::OnEnable() {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const float longer = std::max(w, h);
    const float shorter = std::min(w, h);
    // Sized from the longer and shorter side, so rotation does not change it: 1920 by 1080 and
    // 1080 by 1920 both give 124.8 by 64.8. Each enabling puts a dragged button back here.
    mainBtnRect = {0.01f * w, 0.5f * h, 0.065f * longer, 0.06f * shorter};
    systemInfoRect = {5, 0, 0.5f * w, 0.5f * h};
    sceneStartTime_ = engine::Time::time();
    // Recorded before the listener is added, because the listener compares against it to decide
    // whether it may handle a message directly.
    mainThread_ = std::this_thread::get_id();

    logListener_ = engine::Debug::AddListener([self = engine::Ref<TestHelper>(this), this](const engine::LogEntry& e) {
        if (std::this_thread::get_id() == mainThread_) {
            if (self.get() != nullptr) HandleLog(e.message, e.stackTrace, e.type);
            return;
        }
        // Written on another thread: taken on the main thread at the next frame, while this lives.
        Nuvik::NextFrameCall::Add(engine::Action(this, [this, e] { HandleLog(e.message, e.stackTrace, e.type); }));
    });
    AdsManager::OnInterstitialShown += engine::Action::Bind<&TestHelper::AdsManager_OnInterstitialShown>(this);
    // Rewarded ads share the interstitial handler, so `interShownCount` is the sum of both kinds.
    AdsManager::OnRewardedShown += engine::Action::Bind<&TestHelper::AdsManager_OnInterstitialShown>(this);
    engine::SceneManager::activeSceneChanged() +=
        engine::Delegate<void(engine::Scene, engine::Scene)>::Bind<&TestHelper::OnActiveSceneChanged>(this);
}

void HiddenInformation::TestHelper::OnDisable() {
    if (logListener_ != 0) engine::Debug::RemoveListener(logListener_);
    // Zero stands for no listener, so a repeated call does not remove the same id twice.
    logListener_ = 0;
    AdsManager::OnInterstitialShown -= engine::Action::Bind<&TestHelper::AdsManager_OnInterstitialShown>(this);
    AdsManager::OnRewardedShown -= engine::Action::Bind<&TestHelper::AdsManager_OnInterstitialShown>(this);
    engine::SceneManager::activeSceneChanged() -=
        engine::Delegate<void(engine::Scene, engine::Scene)>::Bind<&TestHelper::OnActiveSceneChanged>(this);
}

void HiddenInformation::TestHelper::OnActiveSceneChanged(engine::Scene, engine::Scene) {
    sceneStartTime_ = engine::Time::time();
}

// ---- captured messages ---------------------------------------------------------------------------

void HiddenInformation::TestHelper::HandleLog(const std::string& condition, const std::string& stackTrace,
                                              engine::LogType type) {
    if (type == engine::LogType::Warning || type == engine::LogType::Log) return;
    // Counts every error, while the text below keeps only the latest entries; the button can
    // therefore show a larger number than the list holds.
    ++errorsCount;
    std::string entry = "-- " + condition + "\n";
    int lines = 0;
    std::size_t start = 0;
    // Takes the first three non-empty stack lines; blank ones are skipped without counting.
    // Without a final line break, `end` becomes the size and the step past it ends the loop.
    while (start < stackTrace.size() && lines < 3) {
        std::size_t end = stackTrace.find('\n', start);
        if (end == std::string::npos) end = stackTrace.size();
        if (end > start) {
            entry += " > " + stackTrace.substr(start, end - start) + "\n";
            ++lines;
        }
        start = end + 1;
    }
    entry += "\n";
    errorsList += entry;
    // The lengths mirror the entries in `errorsList`, oldest first, so the oldest can be cut off
    // the front without searching the text. One entry is added per call, so removing one restores
    // the limit.
    entryLengths_.push_back(entry.size());
    if (entryLengths_.size() > static_cast<std::size_t>(kMaxErrorEntries)) {
        errorsList.erase(0, entryLengths_.front());
        entryLengths_.erase(entryLengths_.begin());
    }
}

void HiddenInformation::TestHelper::AdsManager_OnInterstitialShown() { ++interShownCount; }

// ---- after the frame -----------------------------------------------------------------------------

void HiddenInformation::TestHelper::LateUpdate() {
    const pointer_input::Pointer p = pointer_input::ReadPointer();
    // The overlay's rects have their origin at the top left.
    const engine::Vector2 point{p.screen.x, static_cast<float>(engine::Screen::height()) - p.screen.y};
    if (p.down && mainBtnRect.Contains(point)) {
        // Keeps the grip point, so the button does not jump to the pointer: with the centre at
        // (100, 540) and a press at (110, 530) the offset is (-10, 10), and moving to (210, 530)
        // puts the centre at (200, 540).
        startTouch = mainBtnRect.center() - point;
        drag = true;
        // Cleared on the next press, not on release, because `OnGUI` still needs it to tell a drag
        // from a click.
        dragMoved_ = false;
    }
    if (drag && p.held) {
        const engine::Vector2 c = point + startTouch;
        if (c.x != mainBtnRect.center().x || c.y != mainBtnRect.center().y) dragMoved_ = true;
        mainBtnRect.x = c.x - mainBtnRect.width * 0.5f;
        mainBtnRect.y = c.y - mainBtnRect.height * 0.5f;
    }
    if (p.up) drag = false;
    // Unscaled time keeps the updates running when the slider sets the time scale to 0.
    if (engine::Time::unscaledTime() > nextUpdateTime) Tick();
}

void HiddenInformation::TestHelper::Tick() {
    // Counted from now, not from the missed deadline, so a long pause causes one tick and no burst
    // of them.
    nextUpdateTime = engine::Time::unscaledTime() + 1.0f;
    // A frame of no measurable length keeps the last rate rather than dividing by zero.
    const float dt = engine::Time::unscaledDeltaTime();
    // The cap keeps the conversion within 32 bits for tiny frame times. A frame of 0.016 seconds
    // gives 62.
    if (dt > 0.0f) lastFPS = static_cast<std::int32_t>(std::min(1.0f / dt, 2.0e9f));
    // Counts ticks with a visible banner, which makes the total approximate seconds.
    if (AdsManager::GetBannerVisible()) ++bannerVisibleTime;
    if (open) BuildInfo();
}

void HiddenInformation::TestHelper::BuildInfo() {
    std::string s = "Scene: <b>" + engine::SceneManager::GetActiveScene().name() +
                    "</b> : " + std::to_string(static_cast<int>(engine::Time::time() - sceneStartTime_)) + " sec";
    s += "\nInter: ";
    const float d = AdsManager::GetInterDelayLeft();
    // Any delay other than zero is printed with its fraction cut, so 0.4 shows "0 sec delay";
    // readiness is asked only at exactly zero.
    if (d != 0.0f) {
        s += std::to_string(static_cast<int>(d)) + " sec delay";
    } else {
        s += AdsManager::IsAdReady(AdType::Interstitial) ? "Ready" : "Loading";
    }
    s += " (Count " + std::to_string(interShownCount) + ") " + AdsManager::GetInfoLastActiveAd(AdType::Interstitial);
    s += "\nBanner: ";
    if (AdsManager::GetBannerVisible()) {
        s += std::to_string(bannerVisibleTime) + " sec visible";
    } else {
        s += "HIDDEN (Total " + std::to_string(bannerVisibleTime) + " sec)";
    }
    const int seconds = static_cast<int>(engine::Time::unscaledTime());
    s += "\nTime: " + TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60);
    // Below 15 is red, 15 to 49 orange, and from 50 no tag is opened. The closing test below must
    // use the same limit of 50 to keep the tags paired.
    if (lastFPS < 15) {
        s += "<color=red>";
    } else if (lastFPS < 50) {
        s += "<color=orange>";
    }
    s += " FPS: " + std::to_string(lastFPS);
    if (lastFPS < 50) s += "</color>";
    totalSystemInfo = std::move(s);
}

// ---- drawing -------------------------------------------------------------------------------------

void HiddenInformation::TestHelper::OnGUI() {
    engine::GUISkin& skin = engine::GUI::skin();
    if (!stylesMade_) {
        stylesMade_ = true;
        btnStyle = skin.GetStyle("Button");
        labelStyle = skin.GetStyle("label");
        // Half the button height, so the styles must wait until `OnEnable` has set the rect: a
        // height of 64.8 gives a font size of 32.
        const int size = static_cast<int>(mainBtnRect.height * 0.5f);
        btnStyle.fontSize = size;
        labelStyle.fontSize = size;
    }
    if (openErrorsLog) {
        DrawErrorList();
        return;
    }
    const bool wasOpen = open;
    open = engine::GUI::Toggle(mainBtnRect, open, open ? std::string("Hide") : std::to_string(lastFPS), btnStyle);
    // A press that dragged the button moved it; it does not also open or close the block.
    if (dragMoved_) open = wasOpen;
    const float x = mainBtnRect.x;
    const float y = mainBtnRect.y;
    const float w = mainBtnRect.width;
    const float h = mainBtnRect.height;
    if (open) {
        engine::GUI::Label(systemInfoRect, totalSystemInfo, labelStyle);
        // The slider works in half steps, 0 to 6 for scales 0 to 3. Truncating drops the part
        // between steps: 3.7 becomes 3, a scale of 1.5.
        const float value = engine::GUI::HorizontalSlider({x + 1.1f * w, y, 3 * w, h}, engine::Time::timeScale() * 2, 0,
                                                          6, skin.horizontalScrollbar, skin.horizontalScrollbarThumb);
        if (engine::GUI::changed) {
            engine::Time::SetTimeScale(std::trunc(value) * 0.5f);
            // The audio groups are told at the first change only; later changes skip the loop.
            if (!firstChange) {
                firstChange = true;
                for (const auto& group : Nuvik::Audio::AudioControllerBase::GetGroups()) {
                    if (group) group->HandleTimeScale(true);
                }
            }
        }
        engine::GUI::Label({x + 1.1f * w, y - h, 3 * w, h},
                           "<b>Scale x" + FloatText(engine::Time::timeScale()) + "</b>", labelStyle);
    }
    if (errorsCount > 0 &&
        engine::GUI::Button({x, y + h + 3, 2 * w, h}, "ERRORS: " + std::to_string(errorsCount), btnStyle)) {
        OpenErrorList();
    }
}

void HiddenInformation::TestHelper::DrawErrorList() {
    const float sw = static_cast<float>(engine::Screen::width());
    const float sh = static_cast<float>(engine::Screen::height());
    scrollPosition = engine::GUI::BeginScrollView({5, 0, sw - 15, sh}, scrollPosition, errorContentRect);
    const engine::Rect r = errorContentRect;
    // An unlabelled button under the text, so a click on the list closes it. The close waits until
    // after `EndScrollView`, which must pair with the begin call.
    const bool close = engine::GUI::Button({r.x, r.y, r.width - 20, r.height}, "", btnStyle);
    engine::GUI::Label(errorContentRect, errorContent, labelStyle);
    engine::GUI::EndScrollView();
    if (!close) return;
    errorContent.clear();
    if (engine::EventSystem* es = eventSystem.get()) es->SetEnabled(true);
    eventSystem.Reset();
    openErrorsLog = false;
}

void HiddenInformation::TestHelper::OpenErrorList() {
    // A copy, so errors arriving while the list is open alter neither the text nor the height
    // computed from it.
    errorContent = errorsList;
    const auto n = static_cast<float>(std::count(errorContent.begin(), errorContent.end(), '\n'));
    engine::Debug::Log("Font size = " + std::to_string(labelStyle.fontSize));
    // Allows 16 units per line break: a one-line message with three stack lines has five breaks,
    // counting the blank line after it, and takes 80.
    errorContentRect = {0, 0, 0.95f * static_cast<float>(engine::Screen::width()), 16 * n};
    // Starts at the bottom, where `HandleLog` appends the newest entries.
    scrollPosition.y = errorContentRect.height;
    engine::EventSystem* es = engine::EventSystem::current();
    // Remembered so that `DrawErrorList` re-enables this same event system; while it is off,
    // clicks on the list do not also reach the game's UI.
    eventSystem = engine::Ref<engine::EventSystem>(es);
    if (es != nullptr) es->SetEnabled(false);
    openErrorsLog = true;
}

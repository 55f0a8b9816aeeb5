/*
 * Works out what an orthographic camera sees and builds screen tools on it: placing objects
 * against the visible edges, adapting the camera size to the screen shape, choosing a quality
 * level and taking screenshots at several resolutions. Alignment takes its bounds from GetScreen,
 * while the aspect correction changes the camera size those bounds depend on, so an alignment done
 * before it uses the old bounds. The quality menu keeps a chosen level pending until it is
 * disabled. The screenshot series runs as a coroutine that changes the screen size and restores it
 * at the end.
 */
#include "framework/screen/ScreenHelpers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/app/application.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/data/date_time.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"
#include "engine/render/screen_capture.h"

#include "framework/core/CoroutineHandler.h"
#include "framework/ui/KeyListener.h"

namespace engine {
/// A row of the aspect table: {"x": 16, "y": 9, "type": 0} or [16, 9, 0].
template <>
struct FieldCodec<Nuvik::SmartAspectRatio::Aspect> {
    static bool Read(const Json& j, Nuvik::SmartAspectRatio::Aspect& out, const FieldContext& ctx,
                     const std::string& field) {
        static const char* const keys[] = {"x", "y", "type"};
        // Seeded with the current values, and `out` is assigned only after a successful read, so a
        // failed one leaves the row unchanged. `x` and `y` pass through float and lose any
        // fraction.
        float v[3] = {static_cast<float>(out.x), static_cast<float>(out.y), out.type};
        if (!detail::ReadFloats(j, v, 3, 3, keys, ctx, field)) return false;
        out = {static_cast<int>(v[0]), static_cast<int>(v[1]), v[2]};
        return true;
    }
    // Always writes the object form, so a row read from an array comes back with named keys.
    static Json Write(const Nuvik::SmartAspectRatio::Aspect& v, const FieldContext&) {
        return Json{{"x", v.x}, {"y", v.y}, {"type", v.type}};
    }
};
}  // namespace engine

namespace Nuvik {

namespace {

// Equal within the float's resolution at these magnitudes (as the engine's approximate comparison).
bool Approximately(float a, float b) {
    // The tolerance grows with the larger value, about 1.8e-6 for ratios near 1.78. The tiny lower
    // bound lets two zeros compare equal, since 0 < 0 would fail.
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::min() * 8.0f);
}

// Gives the shortest text that reads back as the same float, such as 1.5, independent of the
// locale. The buffer is not null-terminated, so the string is built up to `end`.
std::string Number(float v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

}  // namespace

// ---- GetScreen ------------------------------------------------------------------------------------

engine::Camera* GetScreen::FindCamera() {
    // Falls back to a camera named "Main Camera", then to the first one listed; the result is null
    // only when there is no camera at all.
    if (auto* cam = engine::Camera::main()) return cam;
    const auto all = engine::Camera::allCameras();
    for (auto* cam : all) {
        if (cam->gameObject().name() == "Main Camera") return cam;
    }
    return all.empty() ? nullptr : all.front();
}

engine::Vector3 GetScreen::MinWorld(const engine::Camera& cam) {
    const engine::Vector3 p = cam.transform().position();
    return {p.x - cam.orthographicSize * cam.aspect(), p.y - cam.orthographicSize, p.z};
}

engine::Vector3 GetScreen::MaxWorld(const engine::Camera& cam) {
    const engine::Vector3 p = cam.transform().position();
    return {p.x + cam.orthographicSize * cam.aspect(), p.y + cam.orthographicSize, p.z};
}

// Like the other getters below, this looks the camera up on every call and returns 0 without one,
// so a caller that divides by a size must check it first.
float GetScreen::left() {
    auto* c = FindCamera();
    return c != nullptr ? MinWorld(*c).x : 0.0f;
}
float GetScreen::right() {
    auto* c = FindCamera();
    return c != nullptr ? MaxWorld(*c).x : 0.0f;
}
float GetScreen::bottom() {
    auto* c = FindCamera();
    return c != nullptr ? MinWorld(*c).y : 0.0f;
}
float GetScreen::top() {
    auto* c = FindCamera();
    return c != nullptr ? MaxWorld(*c).y : 0.0f;
}
// With size 5 and aspect 1.6 the view is 16 wide and 10 high.
float GetScreen::width() {
    auto* c = FindCamera();
    return c != nullptr ? 2.0f * c->orthographicSize * c->aspect() : 0.0f;
}
float GetScreen::height() {
    auto* c = FindCamera();
    return c != nullptr ? 2.0f * c->orthographicSize : 0.0f;
}
// Without a camera the point comes back unconverted, still in screen coordinates.
engine::Vector3 GetScreen::ScreenToWorldPoint(engine::Vector3 point) {
    auto* c = FindCamera();
    return c != nullptr ? c->ScreenToWorldPoint(point) : point;
}
engine::Vector2 GetScreen::WorldToScreenPoint(engine::Vector3 point) {
    auto* c = FindCamera();
    const engine::Vector3 s = c != nullptr ? c->WorldToScreenPoint(point) : point;
    return {s.x, s.y};
}

// ---- Alignment ------------------------------------------------------------------------------------

void Alignment::Awake() {
    // `awakeApply` picks one of the two moments, so the alignment runs once by itself. Waiting for
    // Start lets changes made to the camera in other objects' Awake take effect first.
    if (awakeApply) SetAlignment();
}

void Alignment::Start() {
    if (!awakeApply) SetAlignment();
}

void Alignment::SetAlignment() {
    // `relative` overrides both alignments, even `none`, and turns the offsets into fractions of
    // the half view.
    const hAlignment h = relative ? hAlignment::centerRelative : hAlign;
    const vAlignment v = relative ? vAlignment::centerRelative : vAlign;
    auto& t = transform();
    t.SetPosition(CalculatePosition(t.position(), GetScreen::FindCamera(), h, v, xOffset, yOffset));
}

// Keeps z, and keeps an axis set to `none`. Offsets are added in world direction, so moving
// inwards from the right or top edge takes a negative one: with the right edge at 8, an `xOffset`
// of -1 gives 7.
engine::Vector3 Alignment::CalculatePosition(engine::Vector3 current, const engine::Camera* mainCamera,
                                             hAlignment horizontal, vAlignment vertical, float xOffset, float yOffset) {
    if (mainCamera == nullptr) return current;
    const engine::Vector3 c = mainCamera->transform().position();
    const engine::Vector3 mn = GetScreen::MinWorld(*mainCamera);
    const engine::Vector3 mx = GetScreen::MaxWorld(*mainCamera);
    engine::Vector3 r = current;
    switch (horizontal) {
        case hAlignment::none:
            break;
        case hAlignment::left:
            r.x = mn.x + xOffset;
            break;
        case hAlignment::center:
            r.x = c.x + xOffset;
            break;
        case hAlignment::right:
            r.x = mx.x + xOffset;
            break;
        case hAlignment::centerRelative:
            // An offset of 0 is the centre, 1 the right edge and -1 the left. With a half width of
            // 8 and the camera at 0, 0.5 gives 4.
            r.x = c.x + std::fabs(mx.x - c.x) * xOffset;
            break;
    }
    switch (vertical) {
        case vAlignment::none:
            break;
        case vAlignment::top:
            r.y = mx.y + yOffset;
            break;
        case vAlignment::center:
            r.y = c.y + yOffset;
            break;
        case vAlignment::bottom:
            r.y = mn.y + yOffset;
            break;
        case vAlignment::centerRelative:
            r.y = c.y + std::fabs(mx.y - c.y) * yOffset;
            break;
    }
    return r;
}

// The inverse of CalculatePosition: for the same camera and alignments, the offsets returned here
// lead back to the position. An axis set to `none` gives 0, as does a missing camera.
engine::Vector2 Alignment::CalculateOffsetForPosition(engine::Vector3 position, const engine::Camera* mainCamera,
                                                      hAlignment horizontal, vAlignment vertical) {
    if (mainCamera == nullptr) return {};
    const engine::Vector3 c = mainCamera->transform().position();
    const engine::Vector3 mn = GetScreen::MinWorld(*mainCamera);
    const engine::Vector3 mx = GetScreen::MaxWorld(*mainCamera);
    engine::Vector2 o{};
    switch (horizontal) {
        case hAlignment::none:
            break;
        case hAlignment::left:
            o.x = position.x - mn.x;
            break;
        case hAlignment::center:
            o.x = position.x - c.x;
            break;
        case hAlignment::right:
            o.x = position.x - mx.x;
            break;
        case hAlignment::centerRelative: {
            const float half = std::fabs(mx.x - c.x);
            // A view without width has no fraction to express, so the offset is 0 instead of a
            // division by zero.
            o.x = half != 0.0f ? (position.x - c.x) / half : 0.0f;
            break;
        }
    }
    switch (vertical) {
        case vAlignment::none:
            break;
        case vAlignment::top:
            o.y = position.y - mx.y;
            break;
        case vAlignment::center:
            o.y = position.y - c.y;
            break;
        case vAlignment::bottom:
            o.y = position.y - mn.y;
            break;
        case vAlignment::centerRelative: {
            const float half = std::fabs(mx.y - c.y);
            o.y = half != 0.0f ? (position.y - c.y) / half : 0.0f;
            break;
        }
    }
    return o;
}

// ---- SmartAspectRatio -----------------------------------------------------------------------------

float SmartAspectRatio::SizeForAspect(float size, float aspect, float fraction, float defaultAspect) {
    // `fraction` blends between keeping the height and keeping the width. For size 5, default
    // aspect 1.5 and aspect 2, a fraction of 0 gives 5, 1 gives about 4.29, and 2 gives 3.75,
    // where the visible width is 15 as in the default view.
    return size * defaultAspect / ((defaultAspect - aspect) * (1.0f - fraction / 2.0f) + aspect);
}

void SmartAspectRatio::Apply(engine::Camera& camera, int width, int height) const {
    Apply(camera, width, height, defaultAspectX, defaultAspectY, aspects);
}

void SmartAspectRatio::Apply(engine::Camera& camera, int width, int height, int defaultAspectX, int defaultAspectY,
                             const std::vector<Aspect>& aspects) {
    // Each of these values ends up as a divisor in one of the two orientations.
    if (width <= 0 || height <= 0 || defaultAspectX <= 0 || defaultAspectY <= 0) return;
    // In landscape the ratios are x / y and width / height; otherwise, square screens included,
    // both are inverted.
    const bool landscape = height < width;
    const float c = landscape ? static_cast<float>(defaultAspectX) / static_cast<float>(defaultAspectY)
                              : static_cast<float>(defaultAspectY) / static_cast<float>(defaultAspectX);
    float r = landscape ? static_cast<float>(width) / static_cast<float>(height)
                        : static_cast<float>(height) / static_cast<float>(width);
    // A screen with the default shape needs no correction, whatever the table says.
    if (Approximately(r, c)) return;
    // The screen ratio is rounded but the table ratios are cut to two decimals, so a matching
    // screen is not missed: 1920x1080 gives 1.78 and a 16:9 row gives 1.77.
    r = std::nearbyint(r * 100.0f) / 100.0f;
    for (const Aspect& entry : aspects) {
        if (entry.y == 0) continue;
        const float t = std::trunc(static_cast<float>(entry.x) / static_cast<float>(entry.y) * 100.0f) / 100.0f;
        // The first row the screen reaches wins and ends the search, so rows must run from the
        // widest to the narrowest. With 4:3 listed first, a 16:9 screen would stop there.
        if (!(r > t || Approximately(r, t))) continue;
        // A type of 0 matches but leaves the size alone, which also shields the screen from later
        // rows.
        if (entry.type != 0.0f) {
            const float a = camera.aspect();
            // The same blend as SizeForAspect, with `type` as the fraction. It scales the camera's
            // current size, so a second call would scale the already corrected one.
            camera.orthographicSize = c * camera.orthographicSize / (a + (1.0f - entry.type / 2.0f) * (c - a));
        }
        return;
    }
}

void SmartAspectRatio::Awake() {
    if (auto* camera = GetComponent<engine::Camera>()) {
        Apply(*camera, engine::Screen::width(), engine::Screen::height());
    } else {
        engine::Debug::LogError("SmartAspectRatio: no camera on \"" + gameObject().name() + "\"");
    }
    // The component has done its work after one run and removes itself, so the correction is not
    // applied again.
    engine::Object::Destroy(this);
}

// ---- QualitySettingsMenu --------------------------------------------------------------------------

void QualitySettingsMenu::Awake() {
    const int current = engine::QualitySettings::GetQualityLevel();
    // The current level is the fallback, so without a saved choice nothing changes.
    const int saved = engine::PlayerPrefs::GetInt(settingLevelPref, current);
    if (saved != current) engine::QualitySettings::SetQualityLevel(saved, false);
    // The highest level index, not the number of levels: 2 when there are three.
    levelCount = engine::QualitySettings::count() - 1;
    if (auto* up = increaseLevel.get()) {
        up->OnClick(PointerClickHandler::ClickHandler(this, [this](engine::PointerEventData& d) { IncreaseLevel(d); }));
    }
    if (auto* down = decreaseLevel.get()) {
        down->OnClick(
            PointerClickHandler::ClickHandler(this, [this](engine::PointerEventData& d) { DecreseLevel(d); }));
    }
}

// Starts from the level the engine really uses, which may have changed elsewhere since the menu
// was last open, and saves it as the preference too.
void QualitySettingsMenu::OnEnable() { SetLevel(engine::QualitySettings::GetQualityLevel()); }

// Clicks only move `targetLevel`; the engine switches here, once, however many levels the player
// stepped through. OnEnable must have set the target before.
void QualitySettingsMenu::OnDisable() { engine::QualitySettings::SetQualityLevel(targetLevel, true); }

// Updates the target, the bar, the label and the saved preference together. It does not check the
// range; the two click handlers keep the level between 0 and `levelCount`.
void QualitySettingsMenu::SetLevel(int level) {
    targetLevel = level;
    if (auto* fill = fillProgress.get()) {
        // A single level shows a full fill.
        const float fraction = levelCount > 0 ? static_cast<float>(level) / static_cast<float>(levelCount) : 1.0f;
        // The bar is sized by its right anchor: level 1 with a `levelCount` of 2 fills half.
        fill->SetAnchorMax({fraction, 1.0f});
    }
    if (auto* text = levelName.get()) text->SetText(GetLevelName(level));
    engine::PlayerPrefs::SetInt(settingLevelPref, level);
}

void QualitySettingsMenu::IncreaseLevel(engine::PointerEventData&) {
    if (targetLevel < levelCount) SetLevel(targetLevel + 1);
}

void QualitySettingsMenu::DecreseLevel(engine::PointerEventData&) {
    if (targetLevel > 0) SetLevel(targetLevel - 1);
}

std::string QualitySettingsMenu::GetLevelName(int level) {
    const auto& names = engine::QualitySettings::names();
    // The sign is tested before the cast, since a negative level would become a huge index. An
    // unknown level gives an empty name.
    return level >= 0 && level < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(level)]
                                                                : std::string();
}

namespace Utility {

// ---- ScreenResolution -----------------------------------------------------------------------------

std::string ScreenResolution::ToString(bool isHorizontal) const {
    // Names the size of the final image, scale included: 1920x1080 with scale 2 gives (3840x2160),
    // or (2160x3840) in portrait.
    const int w = width * scale;
    const int h = height * scale;
    return isHorizontal ? "(" + std::to_string(w) + "x" + std::to_string(h) + ")"
                        : "(" + std::to_string(h) + "x" + std::to_string(w) + ")";
}

bool ScreenResolution::SetScreen(float screenAspect, bool isHorizontal, bool lock_aspects) const {
    // `width` and `height` are stored for landscape and swapped for portrait. The scale is left
    // out here because it is handed to the capture instead.
    const int w = isHorizontal ? width : height;
    const int h = isHorizontal ? height : width;
    if (lock_aspects && h > 0) {
        const float ratio = static_cast<float>(w) / static_cast<float>(h);
        // On a 4:3 screen 1920x1080 differs by about 0.44 and is refused. The false result tells
        // the series to skip the entry without having touched the screen.
        if (std::fabs(ratio - screenAspect) > 0.1f) {
            engine::Debug::LogWarning("The current aspect ratio[" + Number(screenAspect) +
                                      "] is too different from the required (" + std::to_string(w) + "x" +
                                      std::to_string(h) + ")[" + Number(ratio) + "]");
            return false;
        }
    }
    engine::Screen::SetResolution(w, h, false);
    return true;
}

void ScreenResolution::SetScreenResolution(int) {}

int ScreenResolution::GetResolutionIndex() { return 0; }

// ---- ScreenShootTaker -----------------------------------------------------------------------------

std::shared_ptr<ScreenShootTaker> ScreenShootTaker::Create(engine::KeyCode resizedCapture,
                                                           engine::KeyCode notResizedCapture, bool lockingAspects) {
    // Must be owned by a shared_ptr, because TakeScreenShot calls shared_from_this.
    auto taker = std::make_shared<ScreenShootTaker>();
    taker->lockingAspects = lockingAspects;
    // This one key decides for both: when it is None, neither hotkey is stored or bound, and the
    // destructor tests the same field to know whether there is anything to unbind.
    if (notResizedCapture != engine::KeyCode::None) {
        taker->resizedCaptureHotkey = resizedCapture;
        taker->defaultCaptureHotkey = notResizedCapture;
        // Bound to the taker's life: a key pressed after the taker is gone calls nothing.
        KeyListener::AddKey(resizedCapture, KeyListener::Handler::Bind<&ScreenShootTaker::TakeScreenShot>(taker.get()));
        KeyListener::AddKey(notResizedCapture,
                            KeyListener::Handler::Bind<&ScreenShootTaker::TakeDefaultScreenShot>(taker.get()));
    }
    return taker;
}

ScreenShootTaker::~ScreenShootTaker() {
    if (defaultCaptureHotkey == engine::KeyCode::None) return;
    KeyListener::RemoveOnKeyPressed(KeyListener::Handler::Bind<&ScreenShootTaker::TakeScreenShot>(this));
    KeyListener::RemoveOnKeyPressed(KeyListener::Handler::Bind<&ScreenShootTaker::TakeDefaultScreenShot>(this));
}

void ScreenShootTaker::AddКesolution(ScreenResolution resolution) { resolutions.push_back(resolution); }

std::string ScreenShootTaker::ShotName() {
    // The name has a resolution of one second, so two shots of the same kind and size within a
    // second share a file name.
    const engine::DateTime now = engine::DateTime::Now();
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%02d-%02d-%02d", now.Hour(), now.Minute(), now.Second());
    const std::string name = std::string("Sccreenshot_") + buf;
    engine::Debug::Log("Screen shot taken: " + name);
    return name;
}

void ScreenShootTaker::TakeDefaultScreenShot(engine::KeyCode key) {
    // Each handler answers only to its own key, so calling it with another one does nothing.
    if (key != defaultCaptureHotkey) return;
    const std::string name = ShotName();
    engine::ScreenCapture::CaptureScreenshot(name + "(" + std::to_string(engine::Screen::width()) + "x" +
                                             std::to_string(engine::Screen::height()) + ")" + ".png");
}

void ScreenShootTaker::TakeScreenShot(engine::KeyCode key) {
    if (key != resizedCaptureHotkey || !canGetShot) return;
    // Closed before the coroutine starts, so a further key press cannot begin a second series
    // while the first is changing the resolution. Series opens it again at the end.
    canGetShot = false;
    (void)CoroutineHandler::Start(Series(shared_from_this()));
}

// `self` is passed by value so that the coroutine frame owns the taker across every wait, even if
// its creator lets go of it.
engine::Routine ScreenShootTaker::Series(std::shared_ptr<ScreenShootTaker> self) {
    const std::string name = ShotName();
    // Listeners get true before the first wait and false after the size is restored, so they can
    // prepare the screen for the whole series.
    self->OnScreenShutter.Invoke(true);
    // Size and aspect are read once, before the first change: they are needed for the restore, and
    // every entry must be compared with the real screen rather than with the previous entry's
    // size.
    const int w = engine::Screen::width();
    const int h = engine::Screen::height();
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const bool landscape = aspect > 1.0f;
    co_await engine::WaitEndOfFrame();
    // A copy, because AddКesolution may grow the list during a wait and invalidate the loop's
    // iterators; such an addition counts from the next series.
    const std::vector<ScreenResolution> list = self->resolutions;
    for (const ScreenResolution& entry : list) {
        if (!entry.SetScreen(aspect, landscape, self->lockingAspects)) continue;
        // Lets a frame end with the new size before the capture; the wait after it keeps the next
        // size change out of the captured frame.
        co_await engine::WaitEndOfFrame();
        engine::ScreenCapture::CaptureScreenshot(name + entry.ToString(landscape) + ".png", entry.scale);
        co_await engine::WaitEndOfFrame();
    }
    engine::Screen::SetResolution(w, h, false);
    self->OnScreenShutter.Invoke(false);
    // Last, so that a new series can only start once the original size is back and would not
    // record a temporary one.
    self->canGetShot = true;
}

}  // namespace Utility

// ---- registration ---------------------------------------------------------------------------------

namespace {
// One field list serves the current and the older type, so scene data uses the same field names
// under either.
template <class T>
void RegisterAlignment(engine::TypeRegistry& registry, const char* name) {
    registry.Register<T>(name)
        .Field("awakeApply", &T::awakeApply)
        .Field("relative", &T::relative)
        .EnumField("vAlign", &T::vAlign)
        .EnumField("hAlign", &T::hAlign)
        .Field("xOffset", &T::xOffset)
        .Field("yOffset", &T::yOffset)
        .Method("SetAlignment", &T::SetAlignment);
}
template <class T>
void RegisterSmartAspect(engine::TypeRegistry& registry, const char* name) {
    registry.Register<T>(name)
        .Field("defaultAspectX", &T::defaultAspectX)
        .Field("defaultAspectY", &T::defaultAspectY)
        .Field("aspects", &T::aspects);
}
}  // namespace

// The older names stay loadable from scene data.
void Alignment::Register(engine::TypeRegistry& registry) {
    RegisterAlignment<Alignment>(registry, "Nuvik.Alignment");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    RegisterAlignment<Linker::Alignment>(registry, "Nuvik.Linker.Alignment");
#pragma GCC diagnostic pop
}

void SmartAspectRatio::Register(engine::TypeRegistry& registry) {
    RegisterSmartAspect<SmartAspectRatio>(registry, "Nuvik.SmartAspectRatio");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    RegisterSmartAspect<Linker::SmartAspectRatio>(registry, "Nuvik.Linker.SmartAspectRatio");
#pragma GCC diagnostic pop
}

void QualitySettingsMenu::Register(engine::TypeRegistry& registry) {
    // Only the links to the scene's controls are described; the level values are set at run time
    // by Awake and OnEnable.
    registry.Register<QualitySettingsMenu>("Nuvik.QualitySettingsMenu")
        .Field("levelName", &QualitySettingsMenu::levelName)
        .Field("fillProgress", &QualitySettingsMenu::fillProgress)
        .Field("increaseLevel", &QualitySettingsMenu::increaseLevel)
        .Field("decreaseLevel", &QualitySettingsMenu::decreaseLevel);
}

}  // namespace Nuvik

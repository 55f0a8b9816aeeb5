// The canvas's per-frame tool dispatcher: the primary pointer (the mouse button or the first touch)
// becomes presses, held frames and releases of the drawing tools.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/animation/animator.h"
#include "engine/app/application.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/ui/ui.h"

#include "audio/AudioController.h"
#include "audio/AudioControllerBase.h"
#include "framework/screen/ScreenHelpers.h"
#include "painting/ColorItem.h"
#include "painting/Drawing.h"
#include "painting/EraserController.h"
#include "painting/PageRecords.h"
#include "painting/Painter.h"
#include "painting/PinchZoom.h"
#include "painting/TextureExtension.h"
#include "painting/TextureTarget.h"
#include "uikit/PointerInput.h"
#include "uikit/RectTransformExtension.h"

using engine::Color;
using engine::Color32;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {

// Turns the primary pointer into presses, holds and releases of the current tool, which paint into
// currentTex through a cached pixel view. Update works out the pointer's place on the picture and
// then calls PressTool, HoldTool and ReleaseTool in that order; CancelPressForPinch takes a press
// back when a second finger joins. Pointer positions count y downwards from the picture's corner
// and texture points count it upwards, with MapToCanvas converting between them. dragStart,
// dragEnd and preDrag carry a stroke from frame to frame, and the point (0, 0) in them means that
// there is none.
constexpr Vector2 kNoPoint{0.0f, 0.0f};
constexpr Color32 kPageBorder{0, 0, 0, 204};
constexpr float kBucketTolerance = 5.0f;
constexpr float kEraserSoundTravel = 10.0f;

// The brush's scraping sound; its clip is loaded at the first stroke of a run.
constexpr const char* kShovelSound = "shovel_loop3";
constexpr const char* kShovelClip = "Sounds/NonLanguage/shovel_loop3";

// The clip outlives a single stroke, and the hook below drops it when a world is created, so the
// next run loads its own.
engine::AudioClipPtr& ShovelClip() {
    static engine::AudioClipPtr clip;
    return clip;
}
[[maybe_unused]] const int kResetShovelPerRun =
    engine::World::WorldCreated().Add("Painter shovel sound", [] { ShovelClip().reset(); });

bool IsPlaying(const std::string& name) {
    return !name.empty() && Nuvik::Audio::AudioControllerBase::IsSoundPlaying(name, false);
}

// Starts the looping sound of a scene source in the effects group unless its clip is playing already.
void LoopUnlessPlaying(const engine::Ref<engine::AudioSource>& source) {
    // The scene source only supplies the clip; the sound itself is played and found again by the
    // clip's name.
    if (!source || !source->clip()) return;
    if (IsPlaying(source->clip()->name())) return;
    Nuvik::AudioController::PlaySound(source->clip(), Nuvik::StreamGroup::FX, 0.5f, true);
}

void StopIfPlaying(const engine::Ref<engine::AudioSource>& source) {
    if (!source || !source->clip()) return;
    const std::string& name = source->clip()->name();
    if (IsPlaying(name)) Nuvik::Audio::AudioControllerBase::StopSound(name);
}

// The clip is played without looping, and each held frame starts it again once it has ended. If
// loading fails the clip stays empty and the next held frame tries again.
void ScrapeUnlessPlaying() {
    if (IsPlaying(kShovelSound)) return;
    if (!ShovelClip()) ShovelClip() = engine::AudioClip::Load(kShovelClip);
    if (ShovelClip()) Nuvik::AudioController::PlaySound(ShovelClip(), Nuvik::StreamGroup::FX, 1.0f, false);
}

// One writable view per texture, kept while the texture keeps its pixel array: making a view marks
// the whole texture for upload, so a fresh view per stroke segment would upload the whole canvas.
struct ViewCache {
    std::optional<TextureTarget> target;
    // Together with the pixel pointer, the instance id and the layout version tell whether the
    // view still fits the texture.
    std::uint64_t id = 0;
    std::uint64_t layout = 0;
};

ViewCache& Views() {
    static ViewCache cache;
    return cache;
}

[[maybe_unused]] const int kResetViewsPerRun =
    engine::World::WorldCreated().Add("Painter views", [] { Views() = ViewCache{}; });

// A merge may put another texture in currentTex, and a texture may get a new pixel array; a stale
// view would then write to the wrong memory. Any difference in id, layout or data pointer
// therefore builds a new view. There is one slot, so switching between baseTex and currentTex
// rebuilds it.
PixelView ViewOf(engine::Texture2D& texture) {
    ViewCache& c = Views();
    if (!c.target || c.id != texture.GetInstanceID() || c.layout != texture.layoutVersion() ||
        c.target->view().pixels != texture.pixels().data()) {
        c.target.emplace(texture);
        c.id = texture.GetInstanceID();
        c.layout = texture.layoutVersion();
    }
    return c.target->view();
}

// A read-only view is made directly from the pixels, so it neither marks the texture for upload
// nor pushes the writable view out of the cache.
ConstPixelView ConstViewOf(const engine::Texture2D& texture) {
    return ConstPixelView(texture.pixels().data(), texture.width(), texture.height());
}

// Whether a control (a tool or option button, a stamp thumbnail, an item of a scrolling list, the
// colour picker on its panel, a UI button) takes the touch. Panels slide in over the picture's edges,
// and a touch meant for a button there must not also paint, stamp or fill under it; a blocker or a
// placed sticker is no button and leaves the touch to the tools.
bool PointerOverControl(Vector2 screen) {
    const Vector3 w = Nuvik::GetScreen::ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    return pointer_input::ControlUnderPointer(screen, Vector2(w.x, w.y)).button();
}

// Plays a state of, or sets a trigger on, the animator of a line marker (when it has one).
void MarkerPlay(engine::GameObject* star, const char* state) {
    if (star == nullptr) return;
    if (auto* animator = star->GetComponent<engine::Animator>()) animator->Play(state);
}
void MarkerTrigger(engine::GameObject* star, const char* trigger) {
    if (star == nullptr) return;
    if (auto* animator = star->GetComponent<engine::Animator>()) animator->SetTrigger(trigger);
}

Vector2 ClampToRect(Vector2 L, const Rect& r) {
    // Raising a negative side to 0 keeps the bounds of std::clamp in order, which it requires.
    return {std::clamp(L.x, 0.0f, std::max(r.width, 0.0f)), std::clamp(L.y, 0.0f, std::max(r.height, 0.0f))};
}

bool IsNoPoint(Vector2 p) { return p.x == 0.0f && p.y == 0.0f; }

// The bucket's and the fill's mapping: truncated, without zoom, kept within the last column and row.
Vector2 TruncatedPoint(const Rect& R, Vector2 L, int W, int H) {
    // With W = 1024 over a rectangle 512 wide, x = 100.7 scales to 201.4 and becomes column 201;
    // the right edge scales to 1024 and is held at 1023. Both callers have already checked that
    // the pointer is inside R.
    const Vector2 c = ClampToRect(L, R);
    const float x = std::trunc(std::fabs(static_cast<float>(W) / R.width) * c.x);
    const float y = std::trunc(std::fabs(static_cast<float>(H) / R.height) * (R.height - c.y));
    return {std::clamp(x, 0.0f, static_cast<float>(W - 1)), std::clamp(y, 0.0f, static_cast<float>(H - 1))};
}

}  // namespace

// Scales a point of R to a texture pixel and turns y upwards. A rectangle without area, a zoom of
// 0 or an empty texture gives the no-point value instead of a division by zero.
Vector2 Painter::MapToCanvas(Rect R, Vector2 L, int W, int H, float zoom) {
    if (!(std::fabs(R.width) > 0.0f) || !(std::fabs(R.height) > 0.0f) || zoom == 0.0f || W <= 0 || H <= 0) {
        return kNoPoint;
    }
    // Rounds to the nearest pixel, where TruncatedPoint cuts off. With W = 1024, R.width = 512 and
    // zoom 1, x = 100.3 gives 200.6 and so column 201; zoom 2 gives 100.3 and column 100.
    const float x = std::nearbyint(std::fabs(static_cast<float>(W) / R.width) * L.x / zoom);
    const float y = std::nearbyint(std::fabs(static_cast<float>(H) / R.height) * (R.height - L.y) / zoom);
    // A pointer on the right or top edge (or within half a pixel of it) is the last column or row.
    return {std::clamp(x, 0.0f, static_cast<float>(W - 1)), std::clamp(y, 0.0f, static_cast<float>(H - 1))};
}

// Gives the direction from vec1 to vec2 in degrees from the x axis, and 0 when the points
// coincide. The arc cosine covers only 0 to 180, so the sign comes from y: from (0, 0), (1, 1)
// gives 45 and (1, -1) gives -45.
float Painter::AngleBetweenVector2(Vector2 vec1, Vector2 vec2) {
    const Vector2 d(vec2.x - vec1.x, vec2.y - vec1.y);
    const float length = d.magnitude();
    if (!(length > 0.0f)) return 0.0f;
    // Rounding can push the quotient just past 1, for which acos would return NaN.
    const float cosine = std::clamp(d.x / length, -1.0f, 1.0f);
    const float angle = std::acos(cosine) * 57.29578f;
    return vec2.y < vec1.y ? -angle : angle;
}

void Painter::Brush(Vector2 p1, Vector2 p2, bool spray) {
    if (!currentTex) return;
    // NumSamples is shared by all drawing, so each stroke method sets it before it paints.
    Drawing::NumSamples = AntiAlias;
    // p2 is the point of the previous frame. Without one the segment shrinks to a dot at p1;
    // otherwise each stroke would begin with a streak from the corner (0, 0).
    if (IsNoPoint(p2)) p2 = p1;
    Drawing::PaintLine(p1, p2, brush.width, col, brush.hardness, ViewOf(*currentTex), spray);
    currentTex->Apply();
}

// Paints a single dot, slightly wider and harder than the stroke. PressTool uses it for the brush,
// so that a tap without any movement still leaves a mark.
void Painter::BrushSimple(Vector2 p1) {
    if (!currentTex) return;
    Drawing::NumSamples = AntiAlias;
    Drawing::Paint(p1, brush.width + 3.0f, col, brush.hardness + 10.0f, ViewOf(*currentTex));
    currentTex->Apply();
}

void Painter::Multipencil(Vector2 p1, Vector2 p2) {
    if (!currentTex || !contourTexture) return;
    Drawing::NumSamples = AntiAlias;
    if (IsNoPoint(p2)) p2 = p1;
    // The contour texture's view stands where the other strokes pass a colour, so the paint is
    // taken from that picture.
    Drawing::PaintLine(p1, p2, brush.width, ConstViewOf(*contourTexture), brush.hardness, ViewOf(*currentTex));
    currentTex->Apply();
}

void Painter::MultipencilClear(Vector2 p1, Vector2 p2) {
    if (!currentTex) return;
    Drawing::NumSamples = AntiAlias;
    if (IsNoPoint(p2)) p2 = p1;
    // randomColor is chosen once in PressTool, which keeps one colour for the whole stroke.
    Drawing::PaintLine(p1, p2, brush.width, randomColor, brush.hardness, ViewOf(*currentTex), false);
    currentTex->Apply();
}

void Painter::Eraser(Vector2 p1, Vector2 p2) {
    if (!currentTex) return;
    Drawing::NumSamples = AntiAlias;
    if (IsNoPoint(p2)) p2 = p1;
    // Erasing paints opaque white over the layer; it does not make pixels transparent.
    Drawing::PaintLine(p1, p2, brush.width, Color(1, 1, 1, 1), brush.hardness, ViewOf(*currentTex), false);
    currentTex->Apply();
}

void Painter::Update() {
    const int touches = engine::Input::touchCount();
    const pointer_input::Pointer pointer = pointer_input::ReadPointer();
    const bool down = pointer.down;
    const bool held = pointer.held;
    const bool up = pointer.up;
    // A pinch lasts until every finger is lifted: after the frame in which the last one ends.
    int alive = 0;
    for (const engine::Touch& t : engine::Input::touches()) {
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) ++alive;
    }
    // The destructor clears the flag on whichever return Update takes, and after the release has
    // been handled. The frame in which the last finger lifts therefore still counts as part of the
    // pinch and paints nothing. `held` is tested as well because a mouse button adds no touch.
    struct PinchEnd {
        bool& cancelled;
        bool over;
        ~PinchEnd() {
            if (over) cancelled = false;
        }
    } pinchEnd{pinchCancelled_, alive == 0 && !held};

    if (!paint) return;
    if (PinchZoom::instance != nullptr && PinchZoom::instance->inputEnabled) return;
    if (!image || !currentTex || !baseTex) return;

    imgRect = RectTransformExtension::GetScreenRect(image->rectTransform(), image->canvas());
    const Rect R = imgRect;
    // Screen positions count y from the bottom and the picture's rectangle from the top: on a
    // screen 1080 high, y = 300 becomes 780.
    const Vector2 P(pointer.screen.x, static_cast<float>(engine::Screen::height()) - pointer.screen.y);
    const Vector2 L(P.x - R.x, P.y - R.y);
    Vector3 marker(L.x, L.y, 0.0f);
    if (tool == Tool::Line || tool == Tool::MagicStick) {
        const engine::Rect ui = image->rectTransform().rect();
        const Vector2 c = ClampToRect(L, R);
        // The markers sit relative to the picture's centre, in UI units with y upwards. For 1000
        // by 800 units shown at 500 by 400 pixels, c = (100, 100) gives (2 * (100 - 250), 2 * (400
        // - 100 - 200)) = (-300, 200). Other tools do not use the marker.
        marker = Vector3(std::fabs(ui.width / R.width) * (c.x - R.width / 2.0f),
                         std::fabs(ui.height / R.height) * (R.height - c.y - R.height / 2.0f), 0.0f);
    }

    // Controls are looked up only on the frames of a press or a release, so a stroke begun on the
    // picture is not cut when it passes under a button.
    const bool overControl = (down || up) && PointerOverControl(pointer.screen);
    if (down) {
        pressSnapshot_ = false;
        pressLineTap_ = false;
        if (touches >= 2 || pinchCancelled_) {
            // A press that is part of a pinch paints nothing.
            pinchCancelled_ = true;
            dragStart = kNoPoint;
        } else {
            PressTool(L, marker, R, R.Contains(P) && !overControl);
        }
    }
    // This catches a second finger that joins a stroke already under way; a press that starts with
    // two fingers was marked above.
    if (held && touches >= 2 && !pinchCancelled_) CancelPressForPinch();
    if (held) {
        // dragStart has no point when the press began outside, so sliding onto the picture from
        // there paints nothing.
        if (pinchCancelled_ || IsNoPoint(dragStart)) return;
        HoldTool(L, marker, R);
    }
    if (up) {
        // The end of a pinch only hides the finger and silences the loops. ReleaseTool is skipped,
        // since it would stamp, fill or draw a line.
        if (pinchCancelled_) {
            if (finger) finger->SetActive(false);
            Nuvik::Audio::AudioControllerBase::StopSound(kShovelSound);
            for (const auto* looped : {&spraySound, &eraserSound, &lineSound}) StopIfPlaying(*looped);
            dragEnd = kNoPoint;
        } else {
            ReleaseTool(L, P, R, R.Contains(P) && !overControl);
        }
    }
    // Set last, so that HoldTool sees the previous frame's point here while dragEnd holds the new
    // one. A release that clears dragEnd clears this too, and the next stroke starts on its own.
    preDrag = dragEnd;
}

void Painter::PressTool(Vector2 L, Vector3 marker, Rect R, bool inside) {
    if (!inside) {
        dragStart = kNoPoint;
        return;
    }
    const int W = baseTex->width();
    const int H = baseTex->height();
    if (tool == Tool::Vector) {
        BezierPoint knot;
        knot.main = Vector2(L.x, R.height - L.y);
        // The two handles lie opposite each other on a line through the knot: a knot at (200, 300)
        // gets (150, 290) and (250, 310). The curve is then drawn from the whole list of knots.
        knot.control1 = Vector2(knot.main.x - 50.0f, knot.main.y - 10.0f);
        knot.control2 = Vector2(knot.main.x + 50.0f, knot.main.y + 10.0f);
        BezierPoints.push_back(knot);
        Drawing::DrawBezier(BezierPoints, lineTool.width, col, ViewOf(*baseTex));
    }
    dragStart = MapToCanvas(R, L, W, H, zoom);
    dragInter = dragStart;
    dragEnd = MapToCanvas(R, ClampToRect(L, R), W, H, zoom);
    // Tools that paint while held take their undo step now, before the first pixel changes; the
    // BrushSimple call below depends on that order. pressSnapshot_ records it so that a pinch can
    // take back exactly this step. The other painting tools take theirs at the release.
    switch (tool) {
        case Tool::Brush:
        case Tool::Eraser:
        case Tool::Spray:
        case Tool::Multipencil:
        case Tool::MachineGun:
        case Tool::MagicStick:
            AddHistoryStep();
            pressSnapshot_ = true;
            break;
        default:
            break;
    }
    if (tool == Tool::Brush) BrushSimple(dragEnd);
    // Outside page mode the multi-pencil paints in a colour drawn from the palette buttons.
    if (tool == Tool::Multipencil && paintMode != PaintMode::Contour) {
        if (colorItems.empty()) {
            LogOnce("palette", "Painter: there are no colour buttons; the multi-pencil keeps its colour");
        } else {
            const int count = static_cast<int>(colorItems.size());
            const auto& item = colorItems[static_cast<std::size_t>(std::clamp(draws.DrawInt(0, count), 0, count - 1))];
            if (item) randomColor = item->col;
        }
    }
    if (tool == Tool::Line) {
        // Never beyond the second tap: the second release inside draws the line and starts over.
        lineTapCount = std::min(lineTapCount + 1, 2);
        // Notes that this press counted a tap, which a release outside or a pinch may have to take
        // back.
        pressLineTap_ = true;
        engine::Debug::Log("lineTapCount: " + std::to_string(lineTapCount));
        // The first tap uses stars[0] and the second stars[1].
        engine::GameObject* star = stars[static_cast<std::size_t>(lineTapCount - 1)].get();
        if (star != nullptr) {
            star->SetActive(true);
            MarkerPlay(star, "StarFadeIn");
            star->transform().SetLocalPosition(marker);
        }
        // The preview bar gets the paint colour at the first tap, before the second tap stretches
        // it.
        if (lineTapCount == 1 && lineTransform) {
            if (auto* bar = lineTransform->gameObject().GetComponent<engine::Image>()) bar->SetColor(col);
        }
    }
    if (tool == Tool::MagicStick) PressMagicStick(marker);
}

void Painter::HoldTool(Vector2 L, Vector3 marker, Rect R) {
    // Clamping first lets a stroke that leaves the picture go on along its edge.
    dragEnd = MapToCanvas(R, ClampToRect(L, R), baseTex->width(), baseTex->height(), zoom);
    switch (tool) {
        case Tool::Brush:
            // The new point comes first and the previous frame's second, as the stroke methods
            // expect.
            Brush(dragEnd, preDrag, false);
            ScrapeUnlessPlaying();
            break;
        case Tool::BrushSimple:
            BrushSimple(dragEnd);
            break;
        case Tool::Multipencil:
            ScrapeUnlessPlaying();
            if (paintMode == PaintMode::Contour) {
                Multipencil(dragEnd, preDrag);
            } else {
                MultipencilClear(dragEnd, preDrag);
            }
            break;
        case Tool::Spray:
            Brush(dragEnd, preDrag, true);
            LoopUnlessPlaying(spraySound);
            break;
        case Tool::Eraser:
            Eraser(dragEnd, preDrag);
            if (eraserObj) {
                eraserObj->gameObject().SetActive(true);
                eraserObj->SetCanDrag(true);
            }
            // The distance is in texture pixels from the point where the sound was last asked for,
            // so a resting eraser stays silent while slow movement still adds up.
            if (Vector2::Distance(dragInter, dragEnd) > kEraserSoundTravel) {
                dragInter = dragEnd;
                LoopUnlessPlaying(eraserSound);
            }
            break;
        case Tool::MachineGun:
            HoldMachineGun(L, R);
            break;
        case Tool::MagicStick:
            HoldMagicStick(L, marker, R);
            break;
        case Tool::Line: {
            engine::GameObject* first = stars[0].get();
            engine::GameObject* second = stars[1].get();
            if (lineTapCount == 1 && first != nullptr) {
                first->transform().SetLocalPosition(marker);
            } else if (lineTapCount == 2 && first != nullptr && second != nullptr) {
                // The bar previews the line between the two markers. With a = (0, 0) and b = (300,
                // 400) it is 500 long, and the direction from b to a gives about -126.9 degrees.
                // The line painted at the release comes from lineStart and dragEnd instead.
                const Vector3 a = first->transform().localPosition();
                const Vector3 b = second->transform().localPosition();
                if (lineTransform) {
                    lineTransform->SetLocalRotation(
                        engine::Quaternion::Euler(0.0f, 0.0f, AngleBetweenVector2({b.x, b.y}, {a.x, a.y})));
                    lineTransform->SetSizeDelta({Vector2::Distance({a.x, a.y}, {b.x, b.y}), brush.width});
                }
                second->transform().SetLocalPosition(marker);
            }
            LoopUnlessPlaying(lineSound);
            break;
        }
        default:
            break;
    }
}

void Painter::ReleaseTool(Vector2 L, Vector2 P, Rect R, bool inside) {
    if (finger) finger->SetActive(false);
    Nuvik::Audio::AudioControllerBase::StopSound(kShovelSound);
    const int W = baseTex->width();
    const int H = baseTex->height();
    switch (tool) {
        case Tool::Bucket:
            if (!inside) break;
            engine::Debug::Log("Bucket!");
            dragEnd = TruncatedPoint(R, L, W, H);
            // The step is taken before the fill, so that undo brings back the unfilled picture.
            AddHistoryStep();
            // The outline can bound the fill only if its pixels match the layer one to one, hence
            // the size test. Otherwise the fill spreads over similar colours of the layer itself.
            if (paintMode == PaintMode::Contour && contourImage.consistent() && contourImage.width == W &&
                contourImage.height == H) {
                TextureExtension::FloodFillBorder32(ViewOf(*currentTex), contourImage, static_cast<int>(dragEnd.x),
                                                    static_cast<int>(dragEnd.y), Color32(col), kPageBorder);
            } else {
                TextureExtension::FloodFillArea(ViewOf(*currentTex), static_cast<int>(dragEnd.x),
                                                static_cast<int>(dragEnd.y), col, kBucketTolerance);
            }
            if (bucketSound) Nuvik::AudioController::PlaySound(bucketSound, Nuvik::StreamGroup::FX, 0.5f, false);
            currentTex->Apply();
            dragEnd = kNoPoint;
            break;
        case Tool::Fill:
            // FillPage gets the screen point P rather than L, because it measures against the
            // rectangle of another image.
            FillPage(P);
            break;
        case Tool::Line:
            if (!inside) {
                // A release outside takes back this press's tap, so the tool keeps working.
                if (pressLineTap_ && lineTapCount > 0) {
                    if (engine::GameObject* star = stars[static_cast<std::size_t>(lineTapCount - 1)].get()) {
                        star->SetActive(false);
                    }
                    --lineTapCount;
                }
                break;
            }
            if (lineTapCount == 1) {
                MarkerTrigger(stars[0].get(), "StartsIdle");
                dragEnd = MapToCanvas(R, ClampToRect(L, R), W, H, zoom);
                // lineStart has to last until the release of the second tap, while dragEnd is
                // overwritten on each held frame.
                lineStart = dragEnd;
            } else if (lineTapCount == 2) {
                for (const auto& star : stars) MarkerTrigger(star.get(), "Hide");
                dragEnd = MapToCanvas(R, ClampToRect(L, R), W, H, zoom);
                AddHistoryStep();
                Drawing::NumSamples = AntiAlias;
                // An outlined line uses the line tool's width with col2 for its border; a plain
                // one is painted with the brush's width and hardness.
                if (stroke.enabled) {
                    Drawing::DrawLine(lineStart, dragEnd, lineTool.width, col, ViewOf(*currentTex), true, col2,
                                      stroke.width);
                } else {
                    Drawing::PaintLine(lineStart, dragEnd, brush.width, col, brush.hardness, ViewOf(*currentTex),
                                       false);
                }
                currentTex->Apply();
                // Back at 0, the next tap places the first marker of a new line.
                lineTapCount = 0;
            }
            break;
        case Tool::Brush:
        case Tool::Eraser:
        case Tool::Spray:
        case Tool::Multipencil:
            if (eraserObj && eraserObj->gameObject().activeSelf()) eraserObj->gameObject().SetActive(false);
            // Without this the next stroke would be joined to the end of this one through preDrag.
            dragEnd = kNoPoint;
            break;
        case Tool::MagicStick:
            ReleaseMagicStick();
            break;
        case Tool::Stamp:
        case Tool::Blot:
        case Tool::Pistol:
        case Tool::Gun:
        case Tool::Toy:
        case Tool::MedInstrument:
        case Tool::HalloweenItem:
        case Tool::Candy:
            ReleaseStampTool(L, R, inside);
            break;
        case Tool::MachineGun:
            // At 0 the timer fires on the first held frame of the next press.
            machineGunTimeout = 0.0f;
            break;
        default:
            break;
    }
    for (const auto* looped : {&spraySound, &eraserSound, &lineSound}) StopIfPlaying(*looped);
    // The press is complete, so a later pinch must not take back its snapshot or its tap.
    pressSnapshot_ = false;
    pressLineTap_ = false;
}

void Painter::FillPage(Vector2 P) {
    auto* page = engine::Object::FindObjectOfType<ImagePropertiesComponent>();
    if (page == nullptr || !image) return;
    auto* pageImage = page->GetComponent<engine::Image>();
    if (pageImage == nullptr) return;
    // From here on imgRect is the page image's rectangle; Update sets it again from the canvas
    // image before it is next used there.
    imgRect = RectTransformExtension::GetScreenRect(pageImage->rectTransform(), image->canvas());
    const Rect R = imgRect;
    const Vector2 L(P.x - R.x, P.y - R.y);
    if (!R.Contains(P)) return;
    ImageProperties& colors = page->properties;
    // The colours are fetched before the checks, which then reject data whose size does not fit
    // before the fill indexes it.
    colors.GetColors();
    if (!colors.consistent() || colors.width <= 0 || colors.height <= 0) return;
    dragEnd = TruncatedPoint(R, L, colors.width, colors.height);
    // The same object is read and written, so the page's stored colours keep the fill and the next
    // one starts from them.
    TextureExtension::FloodFillBorderColors(colors, colors, static_cast<int>(dragEnd.x), static_cast<int>(dragEnd.y),
                                            Color32(col), borderColor);
    // The filled colours go into a new texture, and the page image is given a sprite made from it.
    auto texture = std::make_shared<engine::Texture2D>(colors.width, colors.height);
    texture->name = colors.name;
    texture->SetPixels32(colors.colors);
    texture->Apply();
    pageImage->SetSprite(WholeSprite(texture));
}

// Takes a press back when a second finger turns it into a pinch. Only what this press did is
// reversed, as recorded by pressSnapshot_ and pressLineTap_.
void Painter::CancelPressForPinch() {
    pinchCancelled_ = true;
    if (pressSnapshot_ && currentTex) {
        // The stroke so far goes, and with it the snapshot its press took.
        if (PopSnapshot()) --steps;
    }
    if (pressLineTap_ && lineTapCount > 0) {
        // With two taps counted, stars[1] is hidden and the count returns to 1, so the line's
        // first point remains.
        if (engine::GameObject* star = stars[static_cast<std::size_t>(lineTapCount - 1)].get()) star->SetActive(false);
        --lineTapCount;
    }
    pressSnapshot_ = false;
    pressLineTap_ = false;
    // Clearing both points stops further painting from this press and leaves no point for the next
    // stroke to join.
    dragStart = kNoPoint;
    dragEnd = kNoPoint;
}

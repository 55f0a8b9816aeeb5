#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/input/key_code.h"
#include "engine/math/math.h"
#include "engine/render/render_system.h"
#include "engine/testing/test_world.h"
#include "engine/textures/image.h"

namespace engine {

/// Rendering and input for a TestWorld (kept as one of its extensions): a software surface device
/// (the "sdl-surface" back end; needs no display), a RenderSystem drawing every stepped frame, the
/// input hook (Input::BeginFrame at every frame start, input state reset at set-up) and the
/// collider pointer events. The render and physics component types are registered.
class RenderTestKit {
public:
    RenderTestKit() = default;
    ~RenderTestKit();
    RenderTestKit(const RenderTestKit&) = delete;
    RenderTestKit& operator=(const RenderTestKit&) = delete;

    /// Sets up once (later calls do nothing); a size of 0 takes Screen's current size.
    void Setup(TestWorld& tw, int width, int height);
    bool ready() const { return system_ != nullptr; }
    RenderDevice& device() { return *device_; }
    RenderSystem& renderSystem() { return *system_; }
    /// Touch ids for the helpers.
    std::int64_t NextTouchId() { return ++touchId_; }

private:
    World* world_ = nullptr;
    std::unique_ptr<RenderDevice> device_;
    std::unique_ptr<RenderSystem> system_;
    int inputHook_ = 0;
    int mouseHook_ = 0;
    std::int64_t touchId_ = 1000;
};

/// Turns rendering and input on (see RenderTestKit). The helpers below call it themselves.
RenderTestKit& EnableRendering(TestWorld& tw, int width = 0, int height = 0);

/// The last drawn frame (rows bottom-up, origin bottom-left); draws one first when none was drawn.
Bitmap Screenshot(TestWorld& tw);
/// One pixel of Screenshot().
Color32 ReadPixel(TestWorld& tw, int x, int y);
/// Writes Screenshot() as PNG; false (logged) on failure.
bool SaveScreenshot(TestWorld& tw, const std::filesystem::path& file);

/// How two pictures differ: the number of pixels that differ by more than the tolerance in any
/// channel (a size mismatch counts every pixel), and the first such pixel in row order.
struct ImageDifference {
    bool sameSize = true;
    int mismatches = 0;
    Vector2Int first{-1, -1};
    Color32 actual{};
    Color32 expected{};
    bool matches() const { return sameSize && mismatches == 0; }
};
ImageDifference CompareImages(const Bitmap& actual, const Bitmap& expected, int tolerance = 0);

/// Where screenshot tests leave pictures: $ZP_TEST_OUTPUT_DIR when set, else "test-output" in the
/// working folder.
std::filesystem::path TestOutputFolder();

/// Compares the pictures; on a mismatch writes `<name>_actual.png` and `<name>_expected.png` into
/// `folder` (created when missing) and returns a message naming the first mismatching pixel, the
/// mismatch count and the files. Empty when the pictures match.
std::string DescribeImageMismatch(const Bitmap& actual, const Bitmap& expected, const std::string& name,
                                  const std::filesystem::path& folder, int tolerance = 0);

/// A picture of one colour (rows bottom-up), to build an expected picture in a test.
Bitmap SolidImage(int width, int height, Color32 colour);
/// Paints `area` (pixels from the bottom-left, clipped to the picture) in `colour`.
void FillRect(Bitmap& image, RectInt area, Color32 colour);

/// Whether ZP_UPDATE_REFERENCES is "1": reference comparisons then rewrite their pictures.
bool UpdatingReferenceImages();

/// Compares `actual` with the checked-in PNG `reference`. With ZP_UPDATE_REFERENCES=1 the reference
/// is written from `actual` instead (folders created) and the result is empty. A missing or
/// undecodable reference is a mismatch that leaves `<name>_actual.png` in `folder`; other
/// mismatches are described (and their pictures written) as by DescribeImageMismatch. Empty when
/// the pictures match.
std::string DescribeReferenceMismatch(const Bitmap& actual, const std::filesystem::path& reference,
                                      const std::string& name, const std::filesystem::path& folder, int tolerance = 0);

/// A finger down at the screen point for one frame, then up in the next (2 frames stepped).
void Tap(TestWorld& tw, Vector2 screenPoint);
/// A finger down at `from` (one frame), moved in `frames` equal steps to `to` (one frame each),
/// lifted there (one more frame): frames + 2 frames stepped.
void Drag(TestWorld& tw, Vector2 from, Vector2 to, int frames);
/// The key down for one frame, then up in the next (2 frames stepped).
void PressKey(TestWorld& tw, KeyCode key);

}  // namespace engine

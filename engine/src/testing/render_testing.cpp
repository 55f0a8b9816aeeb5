/*
 * Gives a TestWorld a render device, input hooks and helpers that take, compare and save pictures.
 * EnableRendering fetches the kit from the test world's extensions and sets it up on first use, so
 * screenshots and gestures need no earlier call. Gestures inject an event and then step a frame
 * for the world to process it. The comparison helpers return an empty string for a match and
 * otherwise a message, leaving PNG files behind for inspection.
 */
#include "engine/testing/render_testing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_hook.h"
#include "engine/io/file.h"
#include "engine/log/log.h"
#include "engine/physics/physics2d.h"

namespace engine {

// Runs while the world is still alive, since TestWorld clears its extensions before the world; the
// hooks could not be removed otherwise. The render system goes before the device because it was
// built on a reference to it.
RenderTestKit::~RenderTestKit() {
    if (world_ != nullptr) {
        world_->beforeFrame.Remove(inputHook_);
        world_->beforeFrame.Remove(mouseHook_);
    }
    system_.reset();
    device_.reset();
    Input::Reset();
}

// Once the kit is ready, further calls return at once and their size is ignored. If either side is
// not positive, both are replaced by the current screen size, so 800 x 0 does not keep the 800.
void RenderTestKit::Setup(TestWorld& tw, int width, int height) {
    if (ready()) return;
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    if (width <= 0 || height <= 0) {
        width = Screen::width();
        height = Screen::height();
    }
    Screen::SetSize(width, height);
    RenderDeviceConfig config;
    config.width = width;
    config.height = height;
    device_ = MakeRenderDevice("sdl-surface", config);
    if (!device_) {
        Debug::LogError("RenderTestKit: no software surface device; rendering falls back to recording");
        device_ = MakeRenderDevice("recording", config);
    }
    system_ = std::make_unique<RenderSystem>(*device_);
    world_ = &tw.world();
    system_->Attach(*world_);
    // Clears input left by earlier code before the hooks start to feed this world.
    Input::Reset();
    inputHook_ = AttachInput(*world_);
    mouseHook_ = AttachColliderMouseEvents(*world_);
}

RenderTestKit& EnableRendering(TestWorld& tw, int width, int height) {
    auto& kit = tw.Extension<RenderTestKit>();
    kit.Setup(tw, width, height);
    return kit;
}

// Draws a frame itself only if none has been rendered yet. Afterwards it reads back what the
// device holds, so a change made since the last rendered frame does not show until another frame
// is drawn.
Bitmap Screenshot(TestWorld& tw) {
    auto& kit = EnableRendering(tw);
    if (kit.renderSystem().framesRendered() == 0) kit.renderSystem().RenderFrame();
    Vector2Int size = kit.device().OutputSize();
    return kit.device().ReadPixels({0, 0, size.x, size.y});
}

// Reads back the whole screen for one pixel; to check many pixels, take one Screenshot and use
// GetPixel. A point outside logs an error and returns a default colour.
Color32 ReadPixel(TestWorld& tw, int x, int y) {
    Bitmap img = Screenshot(tw);
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) {
        Debug::LogError("ReadPixel: (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                        std::to_string(img.width) + " x " + std::to_string(img.height) + " screen");
        return {};
    }
    return img.GetPixel(x, y);
}

// False means that either the encoding or the file write failed.
bool SaveScreenshot(TestWorld& tw, const std::filesystem::path& file) {
    Bitmap img = Screenshot(tw);
    auto png = EncodePng(img);
    return !png.empty() && WriteFileAtomic(file, png);
}

// The tolerance is inclusive and applies to each channel, alpha included: with 2, values 100 and
// 102 match but 100 and 103 do not. Images of different sizes are not compared by pixel; the
// larger area becomes the count, so 4 x 4 against 2 x 10 reports 20.
ImageDifference CompareImages(const Bitmap& actual, const Bitmap& expected, int tolerance) {
    ImageDifference diff;
    if (actual.width != expected.width || actual.height != expected.height) {
        diff.sameSize = false;
        diff.mismatches = std::max(actual.width * actual.height, expected.width * expected.height);
        return diff;
    }
    auto far = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const Color32 a = actual.GetPixel(x, y);
            const Color32 e = expected.GetPixel(x, y);
            if (!far(a.r, e.r) && !far(a.g, e.g) && !far(a.b, e.b) && !far(a.a, e.a)) continue;
            // A pixel counts once however many channels differ. The old count is tested, so only
            // the first mismatch in row order is recorded.
            if (diff.mismatches++ == 0) {
                diff.first = {x, y};
                diff.actual = a;
                diff.expected = e;
            }
        }
    }
    return diff;
}

std::filesystem::path TestOutputFolder() {
    // An empty variable counts as unset.
    if (const char* dir = std::getenv("ZP_TEST_OUTPUT_DIR"); dir != nullptr && *dir != '\0') return dir;
    return std::filesystem::current_path() / "test-output";
}

namespace {

std::string Describe(Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

bool WritePng(const Bitmap& image, const std::filesystem::path& file) {
    auto png = EncodePng(image);
    return !png.empty() && WriteFileAtomic(file, png);
}

}  // namespace

std::string DescribeImageMismatch(const Bitmap& actual, const Bitmap& expected, const std::string& name,
                                  const std::filesystem::path& folder, int tolerance) {
    const ImageDifference diff = CompareImages(actual, expected, tolerance);
    if (diff.matches()) return {};
    std::string message;
    // The first differing pixel and its colours are filled in only for images of equal size, so a
    // size mismatch needs its own text.
    if (!diff.sameSize) {
        message = "size " + std::to_string(actual.width) + " x " + std::to_string(actual.height) + ", expected " +
                  std::to_string(expected.width) + " x " + std::to_string(expected.height);
    } else {
        message = std::to_string(diff.mismatches) + " pixels differ (tolerance " + std::to_string(tolerance) +
                  "); first at (" + std::to_string(diff.first.x) + ", " + std::to_string(diff.first.y) +
                  "): " + Describe(diff.actual) + ", expected " + Describe(diff.expected);
    }
    std::error_code ec;
    // The error code is not checked here: if the folder cannot be made, the writes below fail and
    // the message says so.
    std::filesystem::create_directories(folder, ec);
    const auto actualFile = folder / (name + "_actual.png");
    const auto expectedFile = folder / (name + "_expected.png");
    if (WritePng(actual, actualFile) && WritePng(expected, expectedFile)) {
        message += "; pictures: " + actualFile.string() + ", " + expectedFile.string();
    } else {
        message += "; the pictures could not be written to " + folder.string();
    }
    return message;
}

// Negative sides become 0 and give an image without pixels. Clamping comes before the casts, as a
// negative int would turn into a huge size.
Bitmap SolidImage(int width, int height, Color32 colour) {
    Bitmap image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), colour);
    return image;
}

// Clips the area to the image, with exclusive upper bounds: x -2 and width 5 fill columns 0 to 2.
// An area wholly outside leaves the loops empty.
void FillRect(Bitmap& image, RectInt area, Color32 colour) {
    const int x0 = std::max(area.x, 0), x1 = std::min(area.x + area.width, image.width);
    const int y0 = std::max(area.y, 0), y1 = std::min(area.y + area.height, image.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                         static_cast<std::size_t>(x)] = colour;
        }
    }
}

// Only the exact value "1" turns updating on; "true" or "0" does not.
bool UpdatingReferenceImages() {
    const char* value = std::getenv("ZP_UPDATE_REFERENCES");
    return value != nullptr && std::string_view(value) == "1";
}

// In update mode the actual picture replaces the reference and nothing is compared, so a
// successful write counts as a match. Otherwise an unusable reference is reported as a mismatch,
// and the actual picture is saved for inspection if possible.
std::string DescribeReferenceMismatch(const Bitmap& actual, const std::filesystem::path& reference,
                                      const std::string& name, const std::filesystem::path& folder, int tolerance) {
    std::error_code ec;
    if (UpdatingReferenceImages()) {
        std::filesystem::create_directories(reference.parent_path(), ec);
        if (!WritePng(actual, reference))
            return "the reference picture " + reference.string() + " could not be written";
        std::fprintf(stderr, "wrote the reference picture %s\n", reference.string().c_str());
        return {};
    }
    // A file that cannot be read and a decoding error both end up as text in `error`, which leads
    // to one shared message below.
    Bitmap expected;
    std::string error;
    if (const auto bytes = ReadFileBytes(reference); !bytes) {
        error = "the file is missing or cannot be read";
    } else {
        DecodePng(*bytes, expected, error);
    }
    if (!error.empty()) {
        std::string message = "the reference picture " + reference.string() + " is unusable (" + error +
                              "); run the test with ZP_UPDATE_REFERENCES=1 to write it";
        std::filesystem::create_directories(folder, ec);
        const auto actualFile = folder / (name + "_actual.png");
        if (WritePng(actual, actualFile)) message += "; picture: " + actualFile.string();
        return message;
    }
    std::string message = DescribeImageMismatch(actual, expected, name, folder, tolerance);
    if (!message.empty()) {
        message += " (reference " + reference.string() + "; ZP_UPDATE_REFERENCES=1 rewrites it)";
    }
    return message;
}

// The frame between Down and Up lets the world see the touch held before it ends. Each tap takes a
// new touch id, so it is not mistaken for an earlier one.
void Tap(TestWorld& tw, Vector2 screenPoint) {
    auto& kit = EnableRendering(tw);
    const std::int64_t id = kit.NextTouchId();
    Input::InjectTouch(id, TouchEvent::Down, screenPoint);
    tw.StepFrames(1);
    Input::InjectTouch(id, TouchEvent::Up, screenPoint);
    tw.StepFrames(1);
}

// Steps frames + 2 times in all: one for Down, one for each Move and one for Up. With 4 frames
// from x 0 to x 8 the moves land on 2, 4, 6 and 8, so the last is at `to`. A count below 1 becomes
// 1, which also keeps the division valid.
void Drag(TestWorld& tw, Vector2 from, Vector2 to, int frames) {
    auto& kit = EnableRendering(tw);
    const std::int64_t id = kit.NextTouchId();
    frames = std::max(frames, 1);
    Input::InjectTouch(id, TouchEvent::Down, from);
    tw.StepFrames(1);
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        Input::InjectTouch(id, TouchEvent::Move, from + (to - from) * t);
        tw.StepFrames(1);
    }
    Input::InjectTouch(id, TouchEvent::Up, to);
    tw.StepFrames(1);
}

// Holds the key for one frame and steps another for the release, so the world advances two frames.
void PressKey(TestWorld& tw, KeyCode key) {
    EnableRendering(tw);
    Input::InjectKey(key, true);
    tw.StepFrames(1);
    Input::InjectKey(key, false);
    tw.StepFrames(1);
}

}  // namespace engine

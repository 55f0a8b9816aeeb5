#pragma once

#include <vector>

#include "engine/render/render_device.h"

namespace engine {

/// A back end that draws nothing and remembers what it was asked to draw and upload, for logic
/// tests that want "what was drawn" without pixels.
///
/// No-ops: no pixels anywhere; ReadPixels gives a transparent black image of the clipped area's
/// size. Handles are validated exactly like the SDL back end.
class RecordingRenderDevice final : public RenderDevice {
public:
    /// One UpdateTexture call.
    struct Upload {
        TextureHandle texture;
        RectInt area;
    };

    explicit RecordingRenderDevice(int width = 1280, int height = 720);
    ~RecordingRenderDevice() override;

    std::string_view Name() const override { return "recording"; }
    TextureHandle CreateTexture(const TextureDesc& desc) override;
    void UpdateTexture(TextureHandle texture, const RectInt& area, std::span<const Color32> pixels,
                       int stride) override;
    void SetTextureFilter(TextureHandle texture, FilterMode filter) override;
    void DestroyTexture(TextureHandle texture) override;
    bool IsValid(TextureHandle texture) const override;
    void Execute(const DrawList& list) override;
    void Present() override;
    Bitmap ReadPixels(const RectInt& area) const override;
    Vector2Int OutputSize() const override { return {width_, height_}; }

    /// Lists executed since the last Present, in order.
    const std::vector<DrawList>& currentFrame() const { return current_; }
    /// Lists of the frame that was last presented.
    const std::vector<DrawList>& lastFrame() const { return last_; }
    /// Every upload since creation or ClearUploads, in order.
    const std::vector<Upload>& uploads() const { return uploads_; }
    void ClearUploads() { uploads_.clear(); }
    /// How many textures are alive.
    int liveTextureCount() const;
    /// The description a live texture was created with (null for an invalid handle).
    const TextureDesc* Describe(TextureHandle texture) const;
    int presentCount() const { return presents_; }

    struct Slots;

private:
    int width_;
    int height_;
    int presents_ = 0;
    std::vector<DrawList> current_;
    std::vector<DrawList> last_;
    std::vector<Upload> uploads_;
    std::unique_ptr<Slots> slots_;
};

}  // namespace engine

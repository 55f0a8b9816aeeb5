#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "engine/render/render_device.h"

/// A render device over another one that leaves out frames identical to the one on screen, so a
/// window showing a still picture costs next to nothing to keep up.
///
/// The draw lists of a frame are kept until Present. When they equal the previous frame's lists, no
/// texture was made, changed or freed in between, the output size is the same and the last frame
/// drawn is younger than `refresh`, the frame is dropped: nothing is drawn and nothing presented (the
/// window keeps its picture). Otherwise the lists are drawn and presented as usual. Texture calls go
/// through at once. ReadPixels draws the last frame again before reading, so it sees the picture on
/// screen even when the device's own read-back after Present is undefined.
/// @warning Main thread only, like every device.
class FrameSkipper final : public engine::RenderDevice {
public:
    explicit FrameSkipper(std::unique_ptr<engine::RenderDevice> inner,
                          std::chrono::milliseconds refresh = std::chrono::milliseconds(500));

    std::string_view Name() const override { return inner_->Name(); }
    engine::TextureHandle CreateTexture(const engine::TextureDesc& desc) override;
    void UpdateTexture(engine::TextureHandle texture, const engine::RectInt& area,
                       std::span<const engine::Color32> pixels, int stride) override;
    void SetTextureFilter(engine::TextureHandle texture, engine::FilterMode filter) override;
    void DestroyTexture(engine::TextureHandle texture) override;
    bool IsValid(engine::TextureHandle texture) const override { return inner_->IsValid(texture); }
    void Execute(const engine::DrawList& list) override;
    void Present() override;
    engine::Bitmap ReadPixels(const engine::RectInt& area) const override;
    engine::Vector2Int OutputSize() const override { return inner_->OutputSize(); }

    /// Frames drawn and frames left out since the device was made.
    long long framesDrawn() const { return drawn_; }
    long long framesSkipped() const { return skipped_; }

private:
    std::unique_ptr<engine::RenderDevice> inner_;
    std::chrono::milliseconds refresh_;
    std::vector<engine::DrawList> pending_;
    std::vector<engine::DrawList> shown_;
    engine::Vector2Int shownSize_{};
    std::chrono::steady_clock::time_point shownAt_{};
    bool texturesChanged_ = true;
    bool anyShown_ = false;
    long long drawn_ = 0;
    long long skipped_ = 0;
};

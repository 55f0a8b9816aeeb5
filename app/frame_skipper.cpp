/*
 * Holds back each frame's draw lists until Present, which either drops them or replays them on the
 * inner device and keeps them as the next reference. Texture calls reach the inner device at once
 * and set a flag that only a drawn frame clears.
 */
#include "app/frame_skipper.h"

#include <algorithm>

namespace {

bool SameItem(const engine::DrawItem& a, const engine::DrawItem& b) {
    // The clip rectangle counts only when clipping is on, so a stale one does not force a redraw.
    return a.texture == b.texture && a.source == b.source && a.quad == b.quad && a.color == b.color &&
           a.layer == b.layer && a.order == b.order && a.depth == b.depth && a.clip == b.clip &&
           (!a.clip || a.clipRect == b.clipRect);
}

bool SameList(const engine::DrawList& a, const engine::DrawList& b) {
    if (a.clear != b.clear || a.viewport != b.viewport || a.items.size() != b.items.size()) return false;
    if (a.clear && a.clearColor != b.clearColor) return false;
    return std::equal(a.items.begin(), a.items.end(), b.items.begin(), SameItem);
}

}  // namespace

FrameSkipper::FrameSkipper(std::unique_ptr<engine::RenderDevice> inner, std::chrono::milliseconds refresh)
    : inner_(std::move(inner)), refresh_(refresh) {}

engine::TextureHandle FrameSkipper::CreateTexture(const engine::TextureDesc& desc) {
    texturesChanged_ = true;
    return inner_->CreateTexture(desc);
}

void FrameSkipper::UpdateTexture(engine::TextureHandle texture, const engine::RectInt& area,
                                 std::span<const engine::Color32> pixels, int stride) {
    // The handle stays the same when its pixels change, so equal lists could still give a
    // different picture; the flag forces the next draw.
    texturesChanged_ = true;
    inner_->UpdateTexture(texture, area, pixels, stride);
}

void FrameSkipper::SetTextureFilter(engine::TextureHandle texture, engine::FilterMode filter) {
    texturesChanged_ = true;
    inner_->SetTextureFilter(texture, filter);
}

void FrameSkipper::DestroyTexture(engine::TextureHandle texture) {
    texturesChanged_ = true;
    inner_->DestroyTexture(texture);
}

void FrameSkipper::Execute(const engine::DrawList& list) { pending_.push_back(list); }

void FrameSkipper::Present() {
    const auto now = std::chrono::steady_clock::now();
    const engine::Vector2Int size = inner_->OutputSize();
    // The age runs from the last drawn frame, as skipping leaves shownAt_ alone: with 500 ms, an
    // identical frame is dropped at 499 ms and drawn at 500. The four-iterator equal also rejects
    // a different number of lists.
    const bool same = anyShown_ && !texturesChanged_ && size == shownSize_ && now - shownAt_ < refresh_ &&
                      std::equal(pending_.begin(), pending_.end(), shown_.begin(), shown_.end(), SameList);
    if (same) {
        ++skipped_;
        pending_.clear();
        return;
    }
    for (const auto& list : pending_) inner_->Execute(list);
    inner_->Present();
    ++drawn_;
    // The swap keeps the drawn lists for comparison and for ReadPixels; the clear then empties the
    // older ones.
    shown_.swap(pending_);
    pending_.clear();
    shownSize_ = size;
    shownAt_ = now;
    texturesChanged_ = false;
    anyShown_ = true;
}

engine::Bitmap FrameSkipper::ReadPixels(const engine::RectInt& area) const {
    // Lists still pending are left out, and no counter or reference state changes.
    for (const auto& list : shown_) inner_->Execute(list);
    return inner_->ReadPixels(area);
}

/*
 * A render device that draws nothing and keeps what it was asked to do: the draw lists, the
 * texture uploads and the number of presents. Lists gather in current_ until Present() moves them
 * to last_, so a finished frame can be looked at while the next one builds up.
 */
#include "engine/render/recording_render_device.h"

#include "engine/textures/texture2d.h"

#include "texture_slots.h"

namespace engine {

// The int payload is only a filler, since there is no device texture to store.
struct RecordingRenderDevice::Slots : render_detail::TextureSlots<int> {
    Slots() : TextureSlots<int>("recording") {}
};

// A width or height of zero or less falls back to 1280 or 720.
RecordingRenderDevice::RecordingRenderDevice(int width, int height)
    : width_(width > 0 ? width : 1280), height_(height > 0 ? height : 720), slots_(std::make_unique<Slots>()) {}

// Defined where Slots is complete, as the unique_ptr needs the full type to delete it.
RecordingRenderDevice::~RecordingRenderDevice() = default;

TextureHandle RecordingRenderDevice::CreateTexture(const TextureDesc& desc) { return slots_->Add(desc, 0); }

void RecordingRenderDevice::UpdateTexture(TextureHandle texture, const RectInt& area, std::span<const Color32> pixels,
                                          int stride) {
    auto* slot = slots_->Find(texture, "UpdateTexture");
    if (slot == nullptr || !render_detail::CheckUpload("recording", slot->desc, area, pixels, stride)) return;
    // Only the handle and area are kept, not the pixels, and only for uploads that pass the
    // checks.
    uploads_.push_back({texture, area});
}

void RecordingRenderDevice::SetTextureFilter(TextureHandle texture, FilterMode filter) {
    if (auto* slot = slots_->Find(texture, "SetTextureFilter")) slot->desc.filter = filter;
}

void RecordingRenderDevice::DestroyTexture(TextureHandle texture) {
    if (slots_->Find(texture, "DestroyTexture") != nullptr) slots_->Remove(texture);
}

bool RecordingRenderDevice::IsValid(TextureHandle texture) const { return slots_->IsValid(texture); }

void RecordingRenderDevice::Execute(const DrawList& list) {
    for (const auto& item : list.items) {
        // The lookup's result is dropped: the list is recorded whole even if a texture is not
        // found.
        if (item.texture.valid()) slots_->Find(item.texture, "Execute", true);
    }
    current_.push_back(list);
}

void RecordingRenderDevice::Present() {
    last_ = std::move(current_);
    // A moved-from vector has no specified contents, so it is emptied explicitly.
    current_.clear();
    ++presents_;
}

Bitmap RecordingRenderDevice::ReadPixels(const RectInt& area) const {
    RectInt r = IntersectRect(area, {0, 0, width_, height_});
    Bitmap image;
    image.width = r.width;
    image.height = r.height;
    // Blank pixels in the size of the requested area, clipped to the output.
    image.pixels.assign(static_cast<std::size_t>(r.width) * r.height, Color32{});
    return image;
}

int RecordingRenderDevice::liveTextureCount() const { return slots_->LiveCount(); }

const TextureDesc* RecordingRenderDevice::Describe(TextureHandle texture) const {
    if (!slots_->IsValid(texture)) return nullptr;
    return &slots_->Find(texture, "Describe")->desc;
}

}  // namespace engine

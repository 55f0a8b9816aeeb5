#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/containers/slot_table.h"
#include "engine/log/log.h"
#include "engine/render/render_device.h"

namespace engine::render_detail {

/// A device's texture handles: the engine's slot table with a payload per texture, plus the last
/// texture name of every slot, so that stale handles can be reported by name.
template <class Payload>
class TextureSlots {
public:
    struct Slot {
        TextureDesc desc;
        Payload payload{};
    };

    explicit TextureSlots(std::string deviceName) : deviceName_(std::move(deviceName)) {}

    TextureHandle Add(const TextureDesc& desc, Payload payload) {
        const auto key = table_.Add(Slot{desc, std::move(payload)});
        return {key.index, key.generation};
    }

    /// The live slot, or null after logging why the handle is bad. `what` names the operation.
    Slot* Find(TextureHandle h, const char* what, bool once = false) const {
        if (const Slot* s = table_.Find(h.index, h.generation)) return const_cast<Slot*>(s);
        Report(h, what, once);
        return nullptr;
    }

    bool IsValid(TextureHandle h) const { return table_.Contains(h.index, h.generation); }

    /// Frees the slot; every older handle reads as stale from now on.
    Payload Remove(TextureHandle h) {
        if (retired_.size() <= h.index) retired_.resize(h.index + 1);
        const Slot& s = table_.At(h.index);
        retired_[h.index] = {h.generation, s.desc.name.empty() ? std::string("<unnamed>") : s.desc.name};
        return table_.Remove(h.index).payload;
    }

    template <class F>
    void ForEachLive(F&& f) {
        table_.ForEachUsed([&f](std::uint32_t, Slot& s) { f(s); });
    }

    int LiveCount() const { return static_cast<int>(table_.LiveCount()); }

private:
    // The texture that last left a slot.
    struct Retired {
        std::uint32_t generation = 0;
        std::string name;
    };

    void Report(TextureHandle h, const char* what, bool once) const {
        if (once) {
            if (!reported_.insert({h.index, h.generation}).second) return;
        }
        std::string msg = "RenderDevice (" + deviceName_ + ") " + what + ": ";
        const Retired* retired = h.index < retired_.size() ? &retired_[h.index] : nullptr;
        if (!h.valid()) {
            msg += "no texture (empty handle)";
        } else if (h.index < table_.SlotCount() && retired != nullptr && h.generation <= retired->generation) {
            msg += "stale texture handle " + std::to_string(h.index) + ":" + std::to_string(h.generation) +
                   (h.generation == retired->generation ? " (texture \"" + retired->name + "\" was destroyed)"
                                                        : std::string(" (its texture was destroyed)"));
        } else {
            msg += "unknown texture handle " + std::to_string(h.index) + ":" + std::to_string(h.generation) +
                   " (not made by this device)";
        }
        Debug::LogError(msg);
    }

    std::string deviceName_;
    SlotTable<Slot> table_;
    std::vector<Retired> retired_;
    mutable std::set<std::pair<std::uint32_t, std::uint32_t>> reported_;
};

/// Checks an upload's area and pixel count; logs and returns false when they do not fit.
inline bool CheckUpload(const std::string& deviceName, const TextureDesc& desc, const RectInt& area,
                        std::span<const Color32> pixels, int stride) {
    bool inside = area.width > 0 && area.height > 0 && area.x >= 0 && area.y >= 0 &&
                  static_cast<long long>(area.x) + area.width <= desc.width &&
                  static_cast<long long>(area.y) + area.height <= desc.height;
    bool enough = stride >= area.width && static_cast<long long>(pixels.size()) >=
                                              static_cast<long long>(area.height - 1) * stride + area.width;
    if (!inside || !enough) {
        Debug::LogError("RenderDevice (" + deviceName + ") UpdateTexture: area (" + std::to_string(area.x) + ", " +
                        std::to_string(area.y) + ", " + std::to_string(area.width) + ", " +
                        std::to_string(area.height) + ") with " + std::to_string(pixels.size()) + " pixels (stride " +
                        std::to_string(stride) + ") does not fit texture \"" + desc.name + "\" of " +
                        std::to_string(desc.width) + " x " + std::to_string(desc.height));
        return false;
    }
    return true;
}

}  // namespace engine::render_detail

#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "engine/render/render_device.h"

namespace engine::render_detail {

/// The slot table behind device texture handles: a payload per slot, a generation that moves on
/// when the slot is freed, and the last texture name so that stale handles can be reported by name.
template <class Payload>
class TextureSlots {
public:
    struct Slot {
        std::uint32_t generation = 1;
        bool alive = false;
        TextureDesc desc;
        Payload payload{};
        // The texture that last left this slot, for naming stale handles.
        std::uint32_t retiredGeneration = 0;
        std::string retiredName;
    };

    explicit TextureSlots(std::string deviceName) : deviceName_(std::move(deviceName)) {}

    TextureHandle Add(const TextureDesc& desc, Payload payload) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& s = slots_[index];
        s.alive = true;
        s.desc = desc;
        s.payload = std::move(payload);
        return {index, s.generation};
    }

    /// The live slot, or null after logging why the handle is bad. `what` names the operation.
    Slot* Find(TextureHandle h, const char* what, bool once = false) const {
        if (h.index < slots_.size()) {
            const Slot& s = slots_[h.index];
            if (s.alive && s.generation == h.generation) return const_cast<Slot*>(&s);
        }
        Report(h, what, once);
        return nullptr;
    }

    bool IsValid(TextureHandle h) const {
        return h.index < slots_.size() && slots_[h.index].alive && slots_[h.index].generation == h.generation;
    }

    /// Frees the slot; the generation moves on so every older handle reads as stale. A generation
    /// that would wrap retires the slot instead of reusing it.
    Payload Remove(TextureHandle h) {
        Slot& s = slots_[h.index];
        Payload p = std::move(s.payload);
        s.payload = Payload{};
        s.alive = false;
        s.retiredGeneration = s.generation;
        s.retiredName = s.desc.name.empty() ? std::string("<unnamed>") : s.desc.name;
        if (s.generation != UINT32_MAX) {
            ++s.generation;
            free_.push_back(h.index);
        }
        return p;
    }

    template <class F>
    void ForEachLive(F&& f) {
        for (auto& s : slots_) {
            if (s.alive) f(s);
        }
    }

    int LiveCount() const {
        int n = 0;
        for (const auto& s : slots_) n += s.alive ? 1 : 0;
        return n;
    }

private:
    void Report(TextureHandle h, const char* what, bool once) const {
        if (once) {
            if (!reported_.insert({h.index, h.generation}).second) return;
        }
        std::string msg = "RenderDevice (" + deviceName_ + ") " + what + ": ";
        if (!h.valid()) {
            msg += "no texture (empty handle)";
        } else if (h.index < slots_.size() && h.generation <= slots_[h.index].retiredGeneration) {
            const Slot& s = slots_[h.index];
            msg += "stale texture handle " + std::to_string(h.index) + ":" + std::to_string(h.generation) +
                   (h.generation == s.retiredGeneration ? " (texture \"" + s.retiredName + "\" was destroyed)"
                                                        : std::string(" (its texture was destroyed)"));
        } else {
            msg += "unknown texture handle " + std::to_string(h.index) + ":" + std::to_string(h.generation) +
                   " (not made by this device)";
        }
        Debug::LogError(msg);
    }

    std::string deviceName_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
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

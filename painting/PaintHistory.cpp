#include "painting/PaintHistory.h"

#include <algorithm>
#include <cstring>

#include "engine/log/log.h"

using engine::Color32;

namespace {

bool SamePixel(const Color32& a, const Color32& b) { return std::memcmp(&a, &b, sizeof(Color32)) == 0; }

}  // namespace

PaintHistory::Delta PaintHistory::DiffAndAdopt(std::vector<Color32>& kept, std::span<const Color32> next, int width) {
    Delta delta;
    if (kept.size() != next.size() || width <= 0) {
        // A different size (a mask made or dropped between two snapshots): keep the old array whole.
        delta.whole = true;
        delta.pixels = kept;
        kept.assign(next.begin(), next.end());
        return delta;
    }
    const std::size_t w = static_cast<std::size_t>(width);
    const int rows = static_cast<int>(kept.size() / w);
    for (int y = 0; y < rows; ++y) {
        Color32* a = kept.data() + static_cast<std::size_t>(y) * w;
        const Color32* b = next.data() + static_cast<std::size_t>(y) * w;
        if (std::memcmp(a, b, w * sizeof(Color32)) == 0) continue;
        std::size_t first = 0;
        while (SamePixel(a[first], b[first])) ++first;
        std::size_t last = w - 1;
        while (SamePixel(a[last], b[last])) --last;
        const std::size_t count = last - first + 1;
        delta.spans.push_back({y, static_cast<std::int32_t>(first), static_cast<std::int32_t>(count)});
        delta.pixels.insert(delta.pixels.end(), a + first, a + first + count);
        std::memcpy(a + first, b + first, count * sizeof(Color32));
    }
    return delta;
}

void PaintHistory::Patch(std::vector<Color32>& target, const Delta& delta, int width) {
    if (delta.whole) {
        target = delta.pixels;
        return;
    }
    std::size_t offset = 0;
    for (const Span& s : delta.spans) {
        std::memcpy(target.data() + static_cast<std::size_t>(s.y) * static_cast<std::size_t>(width) + s.x,
                    delta.pixels.data() + offset, static_cast<std::size_t>(s.count) * sizeof(Color32));
        offset += static_cast<std::size_t>(s.count);
    }
}

void PaintHistory::Push(std::span<const Color32> picture, std::span<const Color32> mask, int width) {
    if (!hasNewest_) {
        newestPicture_.assign(picture.begin(), picture.end());
        newestMask_.assign(mask.begin(), mask.end());
        width_ = width;
        hasNewest_ = true;
        return;
    }
    if (width != width_) {
        // The canvas changed its width: older snapshots can no longer be rebuilt row by row.
        older_.clear();
        newestPicture_.assign(picture.begin(), picture.end());
        newestMask_.assign(mask.begin(), mask.end());
        width_ = width;
        return;
    }
    Older entry;
    entry.picture = DiffAndAdopt(newestPicture_, picture, width);
    entry.mask = DiffAndAdopt(newestMask_, mask, width);
    older_.push_back(std::move(entry));
    while (Count() > kLimit) older_.pop_front();
}

bool PaintHistory::Pop(std::span<Color32> picture, std::span<Color32> mask) {
    if (!hasNewest_) return false;
    if (picture.size() != newestPicture_.size() || mask.size() != newestMask_.size()) {
        engine::Debug::LogError("PaintHistory: the canvas no longer has the size of its snapshots; nothing is undone");
        return false;
    }
    std::copy(newestPicture_.begin(), newestPicture_.end(), picture.begin());
    std::copy(newestMask_.begin(), newestMask_.end(), mask.begin());
    if (older_.empty()) {
        hasNewest_ = false;
        newestPicture_ = {};
        newestMask_ = {};
        return true;
    }
    Older& previous = older_.back();
    Patch(newestPicture_, previous.picture, width_);
    Patch(newestMask_, previous.mask, width_);
    older_.pop_back();
    return true;
}

void PaintHistory::Clear() {
    older_.clear();
    newestPicture_ = {};
    newestMask_ = {};
    hasNewest_ = false;
}

std::size_t PaintHistory::ByteSize() const {
    std::size_t total = (newestPicture_.size() + newestMask_.size()) * sizeof(Color32);
    for (const Older& o : older_) total += o.picture.ByteSize() + o.mask.ByteSize();
    return total;
}

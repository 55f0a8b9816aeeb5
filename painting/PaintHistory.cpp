/*
 * Stores undo snapshots as one full copy of the newest state plus a chain of backward deltas. Push
 * compares the new arrays with the full copy, encodes the old pixels that are about to be lost,
 * and overwrites the copy. Pop hands the full copy out and then patches it with the last delta,
 * which turns it into the snapshot before. Picture and mask go through the same steps and must
 * stay in pace, since one entry of the deque holds a delta for each.
 */
#include "painting/PaintHistory.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/log/log.h"

using engine::Color32;

namespace {

// The top bit of a header tells a run from a stretch, which leaves 31 bits for the pixel count.
constexpr std::uint32_t kRunBit = 0x80000000u;
// Shorter runs of one colour stay inside a stretch: a run costs two words and ends the stretch.
constexpr std::size_t kMinRun = 3;

// Packs the four channels into one word so that a pixel is compared in one step. The byte order is
// irrelevant because words are only compared or copied back.
std::uint32_t Word(const Color32& c) {
    std::uint32_t w;
    std::memcpy(&w, &c, sizeof(w));
    return w;
}

/// Where the run of `v` that starts at `i` ends (at most `n`). Fills leave long runs, so eight pixels
/// are compared at a time as four 64-bit words.
std::size_t RunEnd(const std::uint32_t* w, std::size_t i, std::size_t n, std::uint32_t v) {
    constexpr std::size_t kBlock = 8;
    // Both halves hold the same word, so the comparison works on either byte order.
    const std::uint64_t pair = (static_cast<std::uint64_t>(v) << 32) | v;
    while (i + kBlock <= n) {
        std::uint64_t q0, q1, q2, q3;
        std::memcpy(&q0, w + i, sizeof(q0));
        std::memcpy(&q1, w + i + 2, sizeof(q1));
        std::memcpy(&q2, w + i + 4, sizeof(q2));
        std::memcpy(&q3, w + i + 6, sizeof(q3));
        // A mismatch only says that the run ends somewhere in this block; the single-pixel loop
        // below finds the exact place and also handles a tail shorter than eight.
        if (((q0 ^ pair) | (q1 ^ pair) | (q2 ^ pair) | (q3 ^ pair)) != 0) break;
        i += kBlock;
    }
    while (i < n && w[i] == v) ++i;
    return i;
}

/// Appends the tokens of `n` pixels from `p` to `out`.
void Encode(const Color32* p, std::size_t n, std::vector<std::uint32_t>& out) {
    // The pixels A A B B B B C become the words 2, A, A, then kRunBit|4, B, then 1, C. The two A's
    // are too short for a run and stay in the stretch, which is written out when the run of B is
    // found.
    static_assert(sizeof(Color32) == sizeof(std::uint32_t));
    const auto* w = reinterpret_cast<const std::uint32_t*>(static_cast<const void*>(p));
    std::size_t i = 0;
    std::size_t stretch = 0;  // where the pending stretch of differing colours starts
    const auto flush = [&](std::size_t to) {
        // Nothing is pending when runs follow each other directly or a run ends the data, and a
        // header with count zero must not be written.
        if (to == stretch) return;
        out.push_back(static_cast<std::uint32_t>(to - stretch));
        out.insert(out.end(), w + stretch, w + to);
    };
    while (i < n) {
        const std::uint32_t v = w[i];
        const std::size_t j = RunEnd(w, i + 1, n, v);
        if (j - i >= kMinRun) {
            flush(i);
            out.push_back(kRunBit | static_cast<std::uint32_t>(j - i));
            out.push_back(v);
            stretch = j;
        }
        i = j;
    }
    flush(n);
}

/// Writes `n` pixels to `dst` from the tokens at `w`, which it moves past them.
void Decode(const std::uint32_t*& w, Color32* dst, std::size_t n) {
    while (n > 0) {
        const std::uint32_t header = *w++;
        // Limiting the count to the pixels still wanted keeps the write inside dst.
        const std::size_t count = std::min<std::size_t>(header & ~kRunBit, n);
        if ((header & kRunBit) != 0) {
            Color32 c;
            std::memcpy(static_cast<void*>(&c), w++, sizeof(c));
            std::fill_n(dst, count, c);
        } else {
            std::memcpy(static_cast<void*>(dst), w, count * sizeof(Color32));
            w += count;
        }
        dst += count;
        n -= count;
    }
}

}  // namespace

PaintHistory::Delta PaintHistory::DiffAndAdopt(std::vector<Color32>& kept, std::span<const Color32> next, int width) {
    Delta delta;
    wordScratch_.clear();
    spanScratch_.clear();
    if (kept.size() != next.size() || width <= 0) {
        // A different size (a mask made or dropped between two snapshots): keep the old array whole.
        delta.whole = true;
        delta.wholeSize = kept.size();
        // The old pixels have to be encoded before kept is overwritten below.
        Encode(kept.data(), kept.size(), wordScratch_);
        delta.words.assign(wordScratch_.begin(), wordScratch_.end());
        kept.assign(next.begin(), next.end());
        return delta;
    }
    const std::size_t w = static_cast<std::size_t>(width);
    const int rows = static_cast<int>(kept.size() / w);
    for (int y = 0; y < rows; ++y) {
        Color32* a = kept.data() + static_cast<std::size_t>(y) * w;
        const Color32* b = next.data() + static_cast<std::size_t>(y) * w;
        // Skipping equal rows also guarantees that a differing pixel exists, which is what stops
        // the two scans below without a bounds check.
        if (std::memcmp(a, b, w * sizeof(Color32)) == 0) continue;
        std::size_t first = 0;
        while (Word(a[first]) == Word(b[first])) ++first;
        std::size_t last = w - 1;
        while (Word(a[last]) == Word(b[last])) --last;
        // If pixels 2 and 5 of a row differ, the span starts at 2 and has 4 pixels; the equal ones
        // between them are stored too.
        const std::size_t count = last - first + 1;
        spanScratch_.push_back({y, static_cast<std::int32_t>(first), static_cast<std::int32_t>(count)});
        // Encoding must precede the copy, because the delta needs the older pixels that the copy
        // replaces.
        Encode(a + first, count, wordScratch_);
        std::memcpy(a + first, b + first, count * sizeof(Color32));
    }
    delta.spans.assign(spanScratch_.begin(), spanScratch_.end());
    delta.words.assign(wordScratch_.begin(), wordScratch_.end());
    return delta;
}

void PaintHistory::Patch(std::vector<Color32>& target, const Delta& delta, int width) {
    const std::uint32_t* w = delta.words.data();
    if (delta.whole) {
        target.resize(delta.wholeSize);
        Decode(w, target.data(), delta.wholeSize);
        return;
    }
    // The words carry no positions, so spans must be decoded in the order they were recorded, with
    // w advancing from one to the next.
    for (const Span& s : delta.spans) {
        Decode(w, target.data() + static_cast<std::size_t>(s.y) * static_cast<std::size_t>(width) + s.x,
               static_cast<std::size_t>(s.count));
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
    // A delta depends only on the snapshot after it, so the oldest can be dropped without touching
    // the others.
    older_.push_back(std::move(entry));
    while (Count() > kLimit) older_.pop_front();
}

bool PaintHistory::Pop(std::span<Color32> picture, std::span<Color32> mask) {
    if (!hasNewest_) return false;
    // Both sizes are checked before anything is written, so a refused call leaves the arrays and
    // the history as they were.
    if (picture.size() != newestPicture_.size() || mask.size() != newestMask_.size()) {
        engine::Debug::LogError("PaintHistory: the canvas no longer has the size of its snapshots; nothing is undone");
        return false;
    }
    std::copy(newestPicture_.begin(), newestPicture_.end(), picture.begin());
    std::copy(newestMask_.begin(), newestMask_.end(), mask.begin());
    if (older_.empty()) {
        hasNewest_ = false;
        // Exchanging with an empty vector releases the memory, whereas clear() would keep the
        // capacity.
        std::exchange(newestPicture_, {});
        std::exchange(newestMask_, {});
        return true;
    }
    Older& previous = older_.back();
    // This must follow the copies above, since patching replaces the newest snapshot with the one
    // before it.
    Patch(newestPicture_, previous.picture, width_);
    Patch(newestMask_, previous.mask, width_);
    older_.pop_back();
    return true;
}

void PaintHistory::Clear() {
    older_.clear();
    std::exchange(spanScratch_, {});
    std::exchange(wordScratch_, {});
    std::exchange(newestPicture_, {});
    std::exchange(newestMask_, {});
    // width_ may keep its old value because the next Push takes the path that sets it.
    hasNewest_ = false;
}

std::size_t PaintHistory::ByteSize() const {
    // Capacity is counted rather than size, so reserved but unused memory is included.
    std::size_t total = (newestPicture_.capacity() + newestMask_.capacity()) * sizeof(Color32);
    for (const Older& o : older_) total += o.picture.ByteSize() + o.mask.ByteSize();
    total += spanScratch_.capacity() * sizeof(Span) + wordScratch_.capacity() * sizeof(std::uint32_t);
    return total;
}

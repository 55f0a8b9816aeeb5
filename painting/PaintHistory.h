#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "engine/math/math.h"

/// The canvas's undo snapshots, oldest first, at most `kLimit` of them.
///
/// A snapshot is the picture's pixels together with the bucket's outline mask (which may be empty,
/// as on a blank canvas). Only the newest snapshot is kept whole; every older one is kept as the
/// row spans in which it differs from the snapshot after it, so a stroke that touched a few rows
/// costs only those rows. The pixels of a span are kept as runs of one colour and stretches of
/// differing ones, so a bucket fill, which replaces areas of one colour, costs a few words per row.
/// What `Pop` gives back is always exactly what `Push` was given.
class PaintHistory {
public:
    static constexpr int kLimit = 10;

    /// Appends a snapshot of `picture` and `mask`, dropping the oldest when more than `kLimit` would
    /// be kept. `width` is the row length of both arrays (their sizes must be multiples of it).
    void Push(std::span<const engine::Color32> picture, std::span<const engine::Color32> mask, int width);
    /// Writes the newest snapshot into `picture` and `mask` and removes it. False (nothing written)
    /// when there is none or the arrays do not have the snapshot's sizes.
    bool Pop(std::span<engine::Color32> picture, std::span<engine::Color32> mask);
    /// Forgets every snapshot.
    void Clear();
    /// Number of snapshots.
    int Count() const { return static_cast<int>(older_.size()) + (hasNewest_ ? 1 : 0); }
    bool empty() const { return Count() == 0; }
    /// Bytes held by the snapshots (pixel data, span records and the encoding buffers).
    std::size_t ByteSize() const;

private:
    struct Span {
        std::int32_t y = 0;
        std::int32_t x = 0;
        std::int32_t count = 0;
    };
    /// How an older snapshot differs from the one after it: spans of its own pixels, encoded.
    ///
    /// `words` holds, span after span, tokens covering the span's pixels: a header word whose top bit
    /// marks a run (its low bits are the pixel count), then the run's one colour, or the stretch's
    /// colours one a word.
    struct Delta {
        /// True when `words` encodes the whole older array of `wholeSize` pixels (the sizes differed).
        bool whole = false;
        std::size_t wholeSize = 0;
        std::vector<Span> spans;
        std::vector<std::uint32_t> words;
        std::size_t ByteSize() const {
            return spans.capacity() * sizeof(Span) + words.capacity() * sizeof(std::uint32_t);
        }
    };
    struct Older {
        Delta picture;
        Delta mask;
    };

    /// Records the spans where `kept` differs from `next` (kept's pixels), and makes `kept` equal to
    /// `next` on the way.
    Delta DiffAndAdopt(std::vector<engine::Color32>& kept, std::span<const engine::Color32> next, int width);
    static void Patch(std::vector<engine::Color32>& target, const Delta& delta, int width);

    int width_ = 0;
    bool hasNewest_ = false;
    std::vector<engine::Color32> newestPicture_;
    std::vector<engine::Color32> newestMask_;
    std::deque<Older> older_;  // oldest first
    // Reused while a step is encoded, so that each delta is allocated once at its final size.
    std::vector<Span> spanScratch_;
    std::vector<std::uint32_t> wordScratch_;
};

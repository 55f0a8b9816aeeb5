#pragma once

#include <functional>
#include <span>
#include <vector>

#include "engine/math/math.h"

#include "painting/BezierCurve.h"
#include "painting/PixelImage.h"
#include "painting/Samples.h"
#include "painting/ToolRecords.h"

/// The painting engine's raster primitives. Each call reads one rectangular block of the target
/// pixels as float colours, computes the new colours and writes the block back (8-bit, byte =
/// round(clamp01(v) * 255)). Positions and radii are texture pixels, origin at the bottom-left.
/// `Paint` and both `PaintLine` variants leave the upload to the caller; `DrawLine` and `DrawBezier`
/// call the view's upload hook themselves.
class Drawing {
public:
    /// The pattern that `Sample` returns; Samples4 until something sets it. The canvas copies its
    /// anti-alias setting here before each brush call.
    static Samples NumSamples;

    /// Source of the spray's draws, each an integer 0..99 (uniform). An empty function means the
    /// engine's random generator (`engine::Random::Generator()`, so `engine::Random::InitState`
    /// makes the spray repeatable too).
    using SprayRandom = std::function<int()>;
    /// Replaces the spray's random source (tests make it repeatable); pass {} to restore the default.
    static void SetSprayRandom(SprayRandom draw);

    /// Soft round dab of `col` centred at `pos`, supersampled with `NumSamples`. Not applied.
    static PixelView Paint(engine::Vector2 pos, float rad, engine::Color col, float hardness, PixelView tex);

    /// Soft segment in `col`: the rgb channels take the brush colour within rad + 1 of the segment, the
    /// alpha follows the falloff. A segment of length at most 0.00001 changes nothing. With `spray`
    /// only pixels whose draw is 91 or more are written (about 9 in 100), each moved towards `col` on
    /// all four channels by the falloff times the hardness, and a segment without length sprays
    /// around its start point. Not applied.
    static PixelView PaintLine(engine::Vector2 from, engine::Vector2 to, float rad, engine::Color col, float hardness,
                               PixelView tex, bool spray);

    /// Soft segment whose colours come from `referenceColors` at the same pixels (the multi-pencil).
    /// `referenceColors` should be at least as large as `tex`; pixels it does not cover are left alone.
    /// Not applied.
    static PixelView PaintLine(engine::Vector2 from, engine::Vector2 to, float rad, ConstPixelView referenceColors,
                               float hardness, PixelView tex);

    /// Supersampled line of half width `w` (rounded), optionally with a band of `strokeCol` of width
    /// `strokeWidth` (rounded) centred on its edge. Applies `tex`.
    static PixelView DrawLine(engine::Vector2 from, engine::Vector2 to, float w, engine::Color col, PixelView tex,
                              bool stroke, engine::Color strokeCol, float strokeWidth);
    /// The same without a stroke band.
    static PixelView DrawLine(engine::Vector2 from, engine::Vector2 to, float w, engine::Color col, PixelView tex);

    /// Supersampled curve chain of radius `rad` (rounded) through the knots; links each pair of
    /// adjacent knots by a new curve (`curve2` / `curve1`). Fewer than two knots draw nothing and do
    /// not apply. Applies `tex`.
    static void DrawBezier(std::span<BezierPoint> points, float rad, engine::Color col, PixelView tex);

    /// The sample points of the pixel whose lower-left corner is `p`, by `NumSamples`.
    static std::vector<engine::Vector2> Sample(engine::Vector2 p);
    /// The offsets of a pattern from a pixel's lower-left corner, in order.
    static std::span<const engine::Vector2> SampleOffsets(Samples pattern);
};

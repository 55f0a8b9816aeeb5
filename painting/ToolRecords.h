#pragma once

/// Brush settings of the canvas; the painting scene's data supplies the values.
struct BrushTool {
    /// The brush radius in pixels.
    float width = 1.0f;
    float hardness = 0.0f;
    /// Carried with the record; no drawing operation reads it.
    float spacing = 10.0f;
};

/// Line settings of the canvas.
struct LineTool {
    /// The line's half width for `Drawing::DrawLine`.
    float width = 1.0f;
};

/// The line tool's optional stroke band.
struct Stroke {
    bool enabled = false;
    /// Width of the stroke band, centred on the line's edge.
    float width = 1.0f;
};

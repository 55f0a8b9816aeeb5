#pragma once

/// Record of a colouring-page template: the scale (size, size) that the album menu gives the page's
/// thumbnail.
struct ImageResourceParams {
    float size = 0.76f;
};

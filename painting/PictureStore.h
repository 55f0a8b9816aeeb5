#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Where the canvas's save hands a finished picture: the gallery's picture store registers itself
/// here when it is created (the painting engine does not know the game screens that keep pictures).
class PictureStore {
public:
    virtual ~PictureStore();

    /// Keeps the PNG bytes as a new picture; the path written, or empty when it could not be kept
    /// (the store logs why).
    virtual std::string SaveImage(const std::vector<std::uint8_t>& bytes) = 0;

    /// The run's store; null until one is created. Reset for every world.
    static PictureStore* current;
};

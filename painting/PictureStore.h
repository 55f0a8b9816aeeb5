#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Where the canvas's save hands a finished picture: the gallery's picture store registers itself
/// here when it is created (the painting engine does not know the game screens that keep pictures).
class PictureStore {
public:
    /// Empties `current` when it is this store.
    virtual ~PictureStore();

    /// Keeps the PNG bytes as a new picture; the path written, or empty when it could not be kept
    /// (the store logs why).
    virtual std::string SaveImage(const std::vector<std::uint8_t>& bytes) = 0;

    /// The run's store; null until one is created. It never owns the store: a store empties it when
    /// it is destroyed (see the destructor), and every new world starts without one. It is a plain
    /// pointer rather than a `Nuvik::SceneInstance` because a store need not be an engine object
    /// (the gallery's reader is one, a test's store is not), and engine handles only reach those.
    static PictureStore* current;
};

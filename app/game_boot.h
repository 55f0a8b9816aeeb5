#pragma once

#include <string>

/// Registers every component type of the game's own libraries with the engine's type registry, so
/// scenes and templates can name them. Idempotent.
void RegisterGameTypes();

/// The start of a run: the boot scene, and the scene asked for on the command line once the game
/// has reached its first scene.
class GameBoot {
public:
    static constexpr const char* kBootScene = "InitScene";

    explicit GameBoot(std::string requestedScene) : requested_(std::move(requestedScene)) {}
    /// Called after every frame: asks for the requested scene once the boot sequence has left the
    /// boot scene and no scene change is running.
    void AfterFrame();

private:
    std::string requested_;
    bool done_ = false;
};

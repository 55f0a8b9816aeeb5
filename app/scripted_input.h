#pragma once

#include <vector>

#include "engine/math/math.h"

#include "app/options.h"

/// Presses the scripted taps, keys, drags and pinches due at frame `frame`, moves the fingers of
/// those under way and lets go of those that end. `screenHeight` turns the scripts' points (counted
/// from the top) into input points (counted from the bottom).
void FeedScriptedInput(const std::vector<ScriptedInput>& inputs, int frame, float screenHeight);

/// Sets the preferences given on the command line, each with its type.
void ApplyPrefOptions(const std::vector<PrefOption>& prefs);

/// In a window, the right mouse button held down stands for two fingers, so that pinch zoom and
/// two-finger sticker scaling can be tried by hand: they go down side by side, `kStartDistance`
/// apart, centred on the point where the button went down, and move mirrored about it: finger one
/// by the pointer's movement, finger two by the opposite. Letting go of the button lifts both.
class MouseFingers {
public:
    static constexpr float kStartDistance = 60.0f;

    /// Once a frame, before the world steps: whether the right button is held and where the pointer
    /// is (input points: pixels from the bottom-left).
    void Feed(bool held, engine::Vector2 pointer);

private:
    bool down_ = false;
    engine::Vector2 anchor_{};
    engine::Vector2 last_{};
};

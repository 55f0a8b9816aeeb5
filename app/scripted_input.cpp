/*
 * Feeds command-line input and mouse-made pinches to engine::Input as injected events, and hands
 * the --pref values to PlayerPrefs. FeedScriptedInput keeps no state: it works out what is due
 * from the frame number alone, so it must run once for every frame, or a press or release is lost.
 * MouseFingers instead remembers the press point and the last pointer position between calls. The
 * two use separate finger ids, so both can have fingers down together.
 */
#include "app/scripted_input.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/input/input.h"
#include "engine/io/player_prefs.h"

namespace {

// Finger ids of scripted touches (two a script, for a pinch) and of the mouse's two fingers.
constexpr std::int64_t kScriptedFingers = 1000;
constexpr std::int64_t kMouseFingers = 900;

engine::Vector2 Lerp(engine::Vector2 a, engine::Vector2 b, float t) { return a + (b - a) * t; }

}  // namespace

void FeedScriptedInput(const std::vector<ScriptedInput>& inputs, int frame, float screenHeight) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const ScriptedInput& in = inputs[i];
        // Script 3 gets the ids 1006 and 1007. The id comes from the position in the list, so the
        // list must keep its order during a run, or a finger would go down and up under different
        // ids.
        const std::int64_t id = kScriptedFingers + 2 * static_cast<std::int64_t>(i);
        // Input counts from the bottom of the screen.
        const auto point = [screenHeight](float x, float y) { return engine::Vector2{x, screenHeight - y}; };
        if (in.kind == ScriptedInput::Kind::Text) {
            if (in.frame == frame) engine::Input::InjectText(in.text);
            continue;
        }
        if (in.kind == ScriptedInput::Kind::Key || in.kind == ScriptedInput::Kind::Tap) {
            const bool down = in.frame == frame;
            if (!down && in.frame + 1 != frame) continue;
            if (in.kind == ScriptedInput::Kind::Key) {
                engine::Input::InjectKey(static_cast<engine::KeyCode>(in.key), down);
            } else {
                engine::Input::InjectTouch(id, down ? engine::TouchEvent::Down : engine::TouchEvent::Up,
                                           point(in.x, in.y));
            }
            continue;
        }
        // A drag or a pinch: down at its frame, moving over the next moveFrames, up one frame later.
        const int step = frame - in.frame;
        if (step < 0 || step > in.moveFrames + 1) continue;
        const engine::TouchEvent event = step == 0               ? engine::TouchEvent::Down
                                         : step <= in.moveFrames ? engine::TouchEvent::Move
                                                                 : engine::TouchEvent::Up;
        // For a script at frame 10 with 5 moving frames, frame 12 gives t = 0.4 and frame 15 gives
        // 1. The min keeps t at 1 on frame 16, so the finger is lifted where it arrived.
        const float t = static_cast<float>(std::min(step, in.moveFrames)) / static_cast<float>(in.moveFrames);
        if (in.kind == ScriptedInput::Kind::Drag) {
            engine::Input::InjectTouch(id, event, Lerp(point(in.x, in.y), point(in.x2, in.y2), t));
        } else {
            // From 100 to 200 pixels, t = 0.4 gives a distance of 140, so each finger is 70 from
            // the centre.
            const float half = (in.distance1 + (in.distance2 - in.distance1) * t) * 0.5f;
            engine::Input::InjectTouch(id, event, point(in.x - half, in.y));
            engine::Input::InjectTouch(id + 1, event, point(in.x + half, in.y));
        }
    }
}

void ApplyPrefOptions(const std::vector<PrefOption>& prefs) {
    for (const PrefOption& pref : prefs) {
        switch (pref.type) {
            case PrefOption::Type::Int:
                engine::PlayerPrefs::SetInt(pref.key, pref.intValue);
                break;
            case PrefOption::Type::Float:
                engine::PlayerPrefs::SetFloat(pref.key, pref.floatValue);
                break;
            case PrefOption::Type::Text:
                engine::PlayerPrefs::SetString(pref.key, pref.text);
                break;
        }
    }
}

void MouseFingers::Feed(bool held, engine::Vector2 pointer) {
    const engine::Vector2 half{kStartDistance * 0.5f, 0.0f};
    if (!held) {
        if (down_) {
            // The lift uses the last position reported, not `pointer`, so the release itself adds
            // no movement.
            const engine::Vector2 moved = last_ - anchor_;
            engine::Input::InjectTouch(kMouseFingers, engine::TouchEvent::Up, anchor_ + half + moved);
            engine::Input::InjectTouch(kMouseFingers + 1, engine::TouchEvent::Up, anchor_ - half - moved);
        }
        down_ = false;
        return;
    }
    if (!down_) {
        down_ = true;
        anchor_ = pointer;
        last_ = pointer;
        engine::Input::InjectTouch(kMouseFingers, engine::TouchEvent::Down, anchor_ + half);
        engine::Input::InjectTouch(kMouseFingers + 1, engine::TouchEvent::Down, anchor_ - half);
        return;
    }
    if (pointer.x == last_.x && pointer.y == last_.y) return;
    last_ = pointer;
    // Pressed at x = 200, the fingers start at 230 and 170; a pointer 10 further right puts them
    // at 240 and 160, now 80 apart.
    const engine::Vector2 moved = pointer - anchor_;
    engine::Input::InjectTouch(kMouseFingers, engine::TouchEvent::Move, anchor_ + half + moved);
    engine::Input::InjectTouch(kMouseFingers + 1, engine::TouchEvent::Move, anchor_ - half - moved);
}

/*
 * Maps a progress fraction to an eased fraction by running the one tweeny curve that belongs to
 * the given Ease value. The input is clamped first, the switch then runs the curve from 0 to 1,
 * and the exponential cases pin their ends by hand. No state is kept between calls.
 */
#include <algorithm>

#include <tweeny/easing.h>

#include "engine/animation/tween.h"

namespace engine {

// The curves come from tweeny's easing functions, run over the fraction 0..1.
float EaseValue(Ease ease, float t) {
    // A fraction past either end is pulled back, so 1.04 on a last frame becomes 1.0 and the tween
    // rests on its end value.
    t = std::clamp(t, 0.0f, 1.0f);
    using e = tweeny::easing;
    switch (ease) {
        case Ease::Linear:
            return e::linear.run(t, 0.0f, 1.0f);
        case Ease::InSine:
            return e::sinusoidalIn.run(t, 0.0f, 1.0f);
        case Ease::OutSine:
            return e::sinusoidalOut.run(t, 0.0f, 1.0f);
        case Ease::InOutSine:
            return e::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::InQuad:
            // At t = 0.5 this gives 0.25 and OutQuad gives 0.75; InOutQuad at t = 0.25 gives
            // 0.125.
            return e::quadraticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuad:
            return e::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuad:
            return e::quadraticInOut.run(t, 0.0f, 1.0f);
        case Ease::InCubic:
            return e::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::OutCubic:
            return e::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCubic:
            return e::cubicInOut.run(t, 0.0f, 1.0f);
        case Ease::InQuart:
            return e::quarticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuart:
            return e::quarticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuart:
            return e::quarticInOut.run(t, 0.0f, 1.0f);
        case Ease::InQuint:
            return e::quinticIn.run(t, 0.0f, 1.0f);
        case Ease::OutQuint:
            return e::quinticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutQuint:
            return e::quinticInOut.run(t, 0.0f, 1.0f);
        case Ease::InExpo:
            // The usual curve, 2^(10(t - 1)), is still about 0.001 at t = 0, so the start is
            // returned exactly.
            return t <= 0.0f ? 0.0f : e::exponentialIn.run(t, 0.0f, 1.0f);
        case Ease::OutExpo:
            return t >= 1.0f ? 1.0f : e::exponentialOut.run(t, 0.0f, 1.0f);
        case Ease::InOutExpo:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return e::exponentialInOut.run(t, 0.0f, 1.0f);
        case Ease::InCirc:
            return e::circularIn.run(t, 0.0f, 1.0f);
        case Ease::OutCirc:
            return e::circularOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCirc:
            return e::circularInOut.run(t, 0.0f, 1.0f);
        case Ease::InElastic:
            return e::elasticIn.run(t, 0.0f, 1.0f);
        case Ease::OutElastic:
            return e::elasticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutElastic:
            return e::elasticInOut.run(t, 0.0f, 1.0f);
        case Ease::InBack:
            // Back curves, like the elastic ones, leave the 0..1 range on their way, so callers
            // must accept results below 0 or above 1.
            return e::backIn.run(t, 0.0f, 1.0f);
        case Ease::OutBack:
            return e::backOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBack:
            return e::backInOut.run(t, 0.0f, 1.0f);
        case Ease::InBounce:
            return e::bounceIn.run(t, 0.0f, 1.0f);
        case Ease::OutBounce:
            return e::bounceOut.run(t, 0.0f, 1.0f);
        case Ease::InOutBounce:
            return e::bounceInOut.run(t, 0.0f, 1.0f);
    }
    // Reached only by an Ease value without a case above; it then behaves as linear.
    return t;
}

}  // namespace engine

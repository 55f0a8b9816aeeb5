/*
 * Parses numbers out of object names, draws a random float and tests whether a point is on screen.
 * Each function stands alone and keeps no state; failed parsing gives 0 and an absent transform or
 * camera gives false, rather than an error.
 */
#include "uikit/Extensions.h"

#include <charconv>
#include <string>

#include "engine/render/camera.h"

int Extensions::GetNumberFromName(std::string_view name) {
    const std::size_t open = name.find('(');
    std::string digits;
    for (char c : open == std::string_view::npos ? name : name.substr(open + 1)) {
        if (c != ')') digits.push_back(c);
    }
    // Blanks around the number are allowed, as a decimal parse of a name like "Item ( 3 )" expects.
    const std::size_t first = digits.find_first_not_of(" \t");
    if (first == std::string::npos) return 0;
    const std::size_t last = digits.find_last_not_of(" \t");
    std::string_view text(digits.data() + first, last - first + 1);
    // std::from_chars accepts a leading minus but not a plus, so one plus is dropped.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Leftover text and overflow also count as unreadable: "12a" and "99999999999" both give 0.
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

float Extensions::DoRandomValue(const engine::Component* cur, float min, float max) {
    (void)cur;
    return engine::Random::Range(min, max);
}

bool Extensions::IsVisible(const engine::Transform* trans) {
    if (trans == nullptr) return false;
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return false;
    const engine::Vector3 p = camera->WorldToViewportPoint(trans->position());
    return p.x > 0.0f && p.x < 1.0f && p.y > 0.0f && p.y < 1.0f && p.z > 0.0f;
}

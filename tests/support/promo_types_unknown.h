#pragma once

#include <string>

#include "engine/log/log.h"
#include "engine/testing/test_world.h"

namespace zp_tests {

/// The title scene's promotion badge and daily reminder are promotion components; a test program that
/// does not link the promotion library loads that scene with them as unknown types.
inline void ExpectPromoTypesUnknown(engine::TestWorld& world) {
    for (const char* type : {"Nuvik.Linker.PromoAnimatedUI", "Nuvik.Linker.MovableIcon", "Nuvik.Linker.PromoButton",
                             "PromoPlugin.Linker.RotatableObject", "NotificationBuilder"}) {
        world.ExpectLog(engine::LogType::Error, std::string("unknown component type '") + type + "'");
    }
}

}  // namespace zp_tests

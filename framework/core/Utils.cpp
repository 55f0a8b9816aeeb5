#include "framework/core/Utils.h"

#include <cmath>
#include <cstdlib>

#include "engine/crypto/crypto.h"
#include "engine/log/log.h"
#include "framework/core/CatchedException.h"

namespace Nuvik {

void Utils::LogException(const std::exception& e, const std::string& prefix) {
    try {
        const CatchedException wrapped(prefix, e);
        engine::Debug::LogException(wrapped);
    } catch (...) {
        // The exception log must never throw across the boundary that called it.
    }
}

void Utils::LogException(std::exception_ptr e, const std::string& prefix) {
    try {
        const CatchedException wrapped(prefix, e);
        engine::Debug::LogException(wrapped);
    } catch (...) {
    }
}

engine::RuntimePlatform Utils::GetTargetPlatform() { return engine::Application::platform(); }

std::string Utils::Md5Sum(const std::string& strToEncrypt) { return engine::Md5Hex(strToEncrypt); }

float Utils::CalcMultiplier(float current, float target, float duration) {
    if (duration == 0.0f) return 0.0f;
    return std::fabs(target - current) / duration;
}

float Utils::CalcMultiplier(engine::Vector3 current, engine::Vector3 target, float duration) {
    if (duration == 0.0f) return 0.0f;
    return engine::Vector3::Distance(current, target) / duration;
}

}  // namespace Nuvik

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

namespace {
// Exceptions the engine catches at its own boundaries (component calls, routine steps, frame hooks)
// are logged in the framework's exception format too, with the boundary as the prefix and the
// place it happened at the end of the trace.
[[maybe_unused]] const bool kBoundaryFormat = [] {
    engine::Debug::SetBoundaryLogger([](const std::string& boundary, std::exception_ptr e, const std::string& context) {
        try {
            const CatchedException wrapped(boundary, e);
            engine::Debug::Write(engine::LogType::Exception, wrapped.TypeName() + ": " + wrapped.Message(),
                                 context.empty() ? wrapped.StackTrace() : context + "\n" + wrapped.StackTrace());
        } catch (...) {
        }
    });
    return true;
}();
}  // namespace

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

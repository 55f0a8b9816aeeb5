#include "framework/core/AwakeStatic.h"

#include "engine/core/world.h"

namespace Nuvik {

AwakeStatic::SkipAwakeStatic::SkipAwakeStatic() : engine::Exception("by Nuvik Settings.") {
    stackTrace_.clear();
    source_.clear();
}

void AwakeStatic::Done(const std::type_info& target) {
    (void)target;
    if (!enabled) throw SkipAwakeStatic();
}

namespace {
// Each world is one run of the app: the switch starts on again.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("Nuvik.AwakeStatic", [] { AwakeStatic::enabled = true; });
}  // namespace

}  // namespace Nuvik

#include "audio/ClipLookup.h"

#include "engine/core/world.h"

#include "audio/AudioControllerBase.h"

namespace Nuvik::Audio {

const bool ClipLookup::worldHook_ = [] {
    engine::World::WorldCreated().Add("Nuvik.Audio.ClipLookup", [] { resolver_ = nullptr; });
    return true;
}();

engine::AudioClipPtr ClipLookup::GetSound(const std::string& name) {
    (void)worldHook_;
    if (!resolver_) {
        AudioControllerBase::LogMessage("Sound [" + name + "] not found!", true);
        return nullptr;
    }
    return resolver_(name);
}

void ClipLookup::SetResolver(Resolver resolver) { resolver_ = std::move(resolver); }

}  // namespace Nuvik::Audio

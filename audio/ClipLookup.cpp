#include "audio/ClipLookup.h"

#include "engine/core/world.h"

#include "audio/AudioControllerBase.h"
#include "framework/localization/LocalizationManager.h"

namespace Nuvik::Audio {

const bool ClipLookup::worldHook_ = [] {
    // Every world starts with the localization's lookup: the current language's clip, else the
    // language-independent one.
    engine::World::WorldCreated().Add("Nuvik.Audio.ClipLookup", [] {
        resolver_ = [](const std::string& name) { return LocalizationManager::GetSound(name); };
    });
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

#include "framework/settings/NuvikSettings.h"

#include "engine/core/world.h"
#include "engine/data/json.h"
#include "engine/io/resources.h"

#include "framework/core/AwakeStatic.h"
#include "framework/core/Utils.h"

namespace Nuvik {

const std::shared_ptr<NuvikSettingsData>& NuvikSettings::settings() {
    if (!settings_) Init();
    return settings_;
}

void NuvikSettings::Init() {
    // The stored asset overrides the defaults key by key; a missing resource leaves them all.
    auto asset = Utils::CreateScriptableAsset<NuvikSettingsData>(kResourcePath, false);
    const std::vector<std::string> endings{".json"};
    if (auto file = engine::Resources::Resolve(kResourcePath, endings)) {
        if (auto text = engine::Resources::LoadText(kResourcePath, endings)) {
            engine::JsonUtility::FromJsonOverwrite(std::string_view(*text), *asset, file->string());
            asset->CheckRanges(file->string());
        }
    }
    settings_ = std::move(asset);
    AwakeStatic::enabled = settings_->static_awake_initialization;
}

bool NuvikSettings::AllowedAssetBundles() { return settings()->asset_bundle_storage_enabled; }

void NuvikSettings::SetForTests(std::shared_ptr<NuvikSettingsData> asset) {
    settings_ = asset ? std::move(asset) : std::make_shared<NuvikSettingsData>();
    AwakeStatic::enabled = settings_->static_awake_initialization;
}

void NuvikSettings::ResetForNewWorld() { settings_.reset(); }

namespace {
// Each world is one run of the app: the asset is loaded again from that run's content.
[[maybe_unused]] const int kResetPerRun =
    engine::World::WorldCreated().Add("Nuvik.NuvikSettings", [] { NuvikSettings::ResetForNewWorld(); });
}  // namespace

}  // namespace Nuvik

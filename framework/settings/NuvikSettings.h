#pragma once

#include <memory>

#include "framework/settings/NuvikSettingsData.h"

namespace Nuvik {

/// Holds the project settings asset: loaded on first use from the resource "ProjectSettings" and the
/// same object for the rest of the run (each engine world is one run).
///
/// A missing resource is no error: an in-memory asset with the defaults is used and nothing is logged.
/// A resource that is not valid JSON is logged as an error naming the file, and the defaults are used;
/// a field of the wrong type is logged naming the field, which keeps its default; keys the file lacks
/// keep their defaults.
/// @warning Main thread only.
class NuvikSettings {
public:
    /// The resource path of the asset.
    static constexpr const char* kResourcePath = "ProjectSettings";

    /// The loaded asset; the first access runs Init. Never null.
    static const std::shared_ptr<NuvikSettingsData>& settings();
    /// Loads the asset (see the class comment) and copies its `static_awake_initialization` into
    /// `AwakeStatic::enabled`.
    static void Init();
    /// The asset's `asset_bundle_storage_enabled`.
    static bool AllowedAssetBundles();

    /// Replaces the loaded asset (tests), copying its start-up flag like Init.
    static void SetForTests(std::shared_ptr<NuvikSettingsData> asset);
    /// Forgets the loaded asset; the next access loads it again.
    static void ResetForNewWorld();

private:
    static inline std::shared_ptr<NuvikSettingsData> settings_;
};

}  // namespace Nuvik

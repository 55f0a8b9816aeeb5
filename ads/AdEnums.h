#pragma once

#include <cstdint>

#include "engine/data/enum_names.h"

namespace Nuvik::ADS {

/// The rating filter of the ad content.
enum class ContentRating : std::int32_t { None = 0, G = 1, PG = 2, T = 3, MA = 4 };
ENGINE_ENUM_NAMES(ContentRating, {ContentRating::None, "None"}, {ContentRating::G, "G"}, {ContentRating::PG, "PG"},
                  {ContentRating::T, "T"}, {ContentRating::MA, "MA"})

}  // namespace Nuvik::ADS

namespace Nuvik::ADS::Core {

/// The state of one waterfall row.
enum class AdStatus : std::uint8_t {
    Idle = 0,
    Loading = 1,
    Timeout = 2,
    Error = 3,
    Pending = 4,
    InitFailed = 5,
    NotSupportedType = 6,
    Ignored = 7,
    Skiped = 8,
    FirstStart = 9,
    Cached = 10,
};
ENGINE_ENUM_NAMES(AdStatus, {AdStatus::Idle, "Idle"}, {AdStatus::Loading, "Loading"}, {AdStatus::Timeout, "Timeout"},
                  {AdStatus::Error, "Error"}, {AdStatus::Pending, "Pending"}, {AdStatus::InitFailed, "InitFailed"},
                  {AdStatus::NotSupportedType, "NotSupportedType"}, {AdStatus::Ignored, "Ignored"},
                  {AdStatus::Skiped, "Skiped"}, {AdStatus::FirstStart, "FirstStart"}, {AdStatus::Cached, "Cached"})

/// How eagerly the waterfalls request ads (the settings' `loadingMode`; 255 marks an unset value in
/// a downloaded record).
enum class LoadingManagerMode : std::int32_t {
    FastestRequests = 0,
    FastRequests = 1,
    Optimal = 2,
    HighePerformance = 3,
    HighestPerformance = 4,
};
ENGINE_ENUM_NAMES(LoadingManagerMode, {LoadingManagerMode::FastestRequests, "FastestRequests"},
                  {LoadingManagerMode::FastRequests, "FastRequests"}, {LoadingManagerMode::Optimal, "Optimal"},
                  {LoadingManagerMode::HighePerformance, "HighePerformance"},
                  {LoadingManagerMode::HighestPerformance, "HighestPerformance"})

/// The banner size choice of the settings: Adaptive, or Standard 320x50 (there is no value 1).
enum class AdSizeName : std::int32_t { Standard = 0, Adaptive = 2 };
ENGINE_ENUM_NAMES(AdSizeName, {AdSizeName::Standard, "Standard"}, {AdSizeName::Adaptive, "Adaptive"})

}  // namespace Nuvik::ADS::Core

namespace Nuvik::ADS::Mediation {

/// The loading mode of one waterfall row.
enum class LoadingNetMode : std::int32_t { Unknown = 0, Default = 1, SingleRequest = 2, SingleCache = 3 };
ENGINE_ENUM_NAMES(LoadingNetMode, {LoadingNetMode::Unknown, "Unknown"}, {LoadingNetMode::Default, "Default"},
                  {LoadingNetMode::SingleRequest, "SingleRequest"}, {LoadingNetMode::SingleCache, "SingleCache"})

}  // namespace Nuvik::ADS::Mediation

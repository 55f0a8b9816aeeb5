#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/routines/routine.h"

#include "ads/mediation/AdBaseManager.h"

namespace Nuvik::ADS::Core {

/// The small banner's waterfall: every banner is loaded for one position and size, so only a row
/// loaded for the banner's current ones can be shown. The manager chooses the visible banner,
/// hides the one it replaces and switches to a better row no sooner than 5 s after the last show.
/// It follows the ads facade's banner-refresh event from its making until a newer manager takes
/// over.
/// @warning Main thread only.
class BannerManager : public AdBaseManager {
public:
    static constexpr float minimum_visible_time = 5.0f;

    static std::shared_ptr<BannerManager> Create(const std::vector<std::int32_t>* settings,
                                                 const std::vector<Mediation::MediationInfo>* all_providers,
                                                 const std::shared_ptr<AdBaseManager>& source) {
        return Make<BannerManager>(AdType::Small, settings, all_providers, source);
    }
    ~BannerManager() override;

    AdPosition position = AdPosition::Bottom_Centered;
    AdSize size = AdSize::Standard_banner_320x50();
    /// The banner is wanted on screen.
    bool visible = false;
    /// Game time of the current banner's show; 0 after a reset.
    float last_shown_timestamp = 0;
    engine::RoutineHandle update_visible_delayed;
    /// When not empty, only rows of this network may be shown.
    std::string target_network;

    AdPosition GetPosition() override { return position; }
    AdSize GetSize() override { return size; }
    bool IsReady(std::int32_t index) override;
    void BeforeRequest(std::int32_t index) override;
    bool Show(const std::string& network) override;
    bool Show() override;
    bool Hide() override;
    void OnLoaded(const std::shared_ptr<Mediation::AdAgent>& agent) override;
    void OnFailedToLoad(const std::shared_ptr<Mediation::AdAgent>& agent) override;

    void RefreshBannerAd(AdPosition ad_pos, AdSize ad_size);
    void UpdateVisible();
    void DelayedUpdateVisible();
    void CancelDelayedUpdateVisible();
    /// The row's agent is a banner agent loaded for the current position and size.
    bool Matches(std::int32_t index) const;

protected:
    void Construct(const std::vector<std::int32_t>* settings,
                   const std::vector<Mediation::MediationInfo>* all_providers,
                   const std::shared_ptr<AdBaseManager>& source) override;
    void UpdateStatus(StackInfo& stack) override;

private:
    friend class AdBaseManager;
    BannerManager() = default;
    bool IsDelayPending() const;
    bool subscribed_ = false;
};

}  // namespace Nuvik::ADS::Core

/*
 * Simulates an ad network, from request to reward, without any real ads. The Init methods make
 * agents that point back to the provider; their requests go through StartRequestDelay, which
 * answers with a load or a failure. Showing an ad mostly sets the agent's visible flag, which
 * OnGUI reads to draw it and LateUpdate reads to switch the touch blocker. Button presses clear
 * the flag and report the click, reward or close to the agent. The provider holds its agents
 * weakly, so whoever received them from the Init methods decides how long they live.
 */
#include "ads/mediation/DummyProvider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/app/application.h"
#include "engine/core/object.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui.h"

#include "ads/mediation/AdNetwork.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/DelayedCallHandler.h"
#include "framework/core/NextFrameCall.h"
#include "framework/screen/CanvasConstructor.h"

namespace Nuvik::ADS::Mediation {

namespace {

const char* BoolText(bool value) { return value ? "True" : "False"; }

// Removes the entries whose agent no longer exists; the lists hold weak pointers and do not shrink
// by themselves.
template <class T>
void Prune(std::vector<std::weak_ptr<T>>& list) {
    std::erase_if(list, [](const std::weak_ptr<T>& w) { return w.expired(); });
}

// The full-screen ads' backing: opaque, so the game does not show through.
void DrawBacking(engine::Rect area) {
    engine::GUIStyle backing;
    backing.normal.background = engine::Color(0.86f, 0.9f, 0.98f, 1.0f);
    engine::GUI::Box(area, "", backing);
}

}  // namespace

// ---- registration and making ---------------------------------------------------------------------

void DummyProvider::Register() {
    // Four names let a waterfall hold several test networks side by side.
    AdsProviderRegistry::Register<DummyProvider>(
        "Nuvik.ADS.Mediation.DummyProvider",
        {AdsProviderNetAttribute(AdNetwork::Dummy), AdsProviderNetAttribute("Dummy1"),
         AdsProviderNetAttribute("Dummy2"), AdsProviderNetAttribute("Dummy3")});
}

// The returned pointer is built on an empty owner: it points to the component, but releasing the
// last copy deletes nothing.
std::shared_ptr<IAdProvider> DummyProvider::Create() {
    engine::GameObject* go = engine::GameObject::Create("[Editor] Ads Provider");
    engine::Object::DontDestroyOnLoad(go);
    DummyProvider* provider = go->AddComponent<DummyProvider>();
    // Not owning: the component belongs to its object, which lives for the run.
    return std::shared_ptr<IAdProvider>(std::shared_ptr<void>(), static_cast<IAdProvider*>(provider));
}

void DummyProvider::InitMain(IAdProviderListener* listener_) {
    listener = listener_;
    // A listener that is not LifeTracked gives no token, so it is used without a check and has to
    // outlive its use here.
    const auto* tracked = dynamic_cast<const engine::LifeTracked*>(listener_);
    listenerTracked_ = tracked != nullptr;
    listenerLife_ = tracked != nullptr ? tracked->LifeToken() : std::weak_ptr<const void>();
    AdsSettings::AddOptionsListener(this);
    AdsSettings::Content::AddFiltersListener(this);
    // Called last, so the listener and both subscriptions are in place if it calls back into the
    // provider.
    if (listener) listener->OnInitializeDone();
}

// The caller receives the owning pointer, while the list keeps a weak one. The provider has to be
// set, because RequestAd starts no answer without it.
std::shared_ptr<AdAgent> DummyProvider::InitBanner(const IMediationInfo& info) {
    auto agent = std::make_shared<BannerAgent>();
    agent->label = info.label();
    agent->net = info.network();
    agent->provider = this;
    banners.push_back(agent);
    return agent;
}

std::shared_ptr<AdAgent> DummyProvider::InitInterstitial(const IMediationInfo& info) {
    auto agent = std::make_shared<InterstitialAgent>();
    agent->label = info.label();
    agent->net = info.network();
    agent->provider = this;
    interstitials.push_back(agent);
    return agent;
}

std::shared_ptr<AdAgent> DummyProvider::InitRewarded(const IMediationInfo& info) {
    auto agent = std::make_shared<RewardedAgent>();
    agent->label = info.label();
    agent->net = info.network();
    agent->provider = this;
    rewardeds.push_back(agent);
    return agent;
}

// ---- settings listeners --------------------------------------------------------------------------

void DummyProvider::ListenerLog(const std::string& text) {
    // An expired token says that a tracked listener is gone, so the raw pointer must not be
    // touched. An untracked listener never has a valid token, which is why the flag is tested
    // first.
    if (listener == nullptr || (listenerTracked_ && listenerLife_.expired())) return;
    listener->Log(text);
}

void DummyProvider::OnConsentChanged(bool consent) {
    ListenerLog(std::string("Dummy Update consent ") + BoolText(consent));
}
void DummyProvider::OnNativeDebugChanged(bool debug) {
    ListenerLog(std::string("Dummy Update debug mode ") + BoolText(debug));
}
void DummyProvider::OnMuteAdSoundsChanged(bool muted) {
    ListenerLog(std::string("Dummy Update muted sounds ") + BoolText(muted));
}
void DummyProvider::OnTaggedForChildrenChanged(bool forChildren) {
    ListenerLog(std::string("Dummy Tagged For Children Changed ") + BoolText(forChildren));
}
void DummyProvider::OnDesignedForFamiliesChanged(bool forFamilies) {
    ListenerLog(std::string("Dummy Designed For Families Changed ") + BoolText(forFamilies));
}
void DummyProvider::OnRatingFilterChanged(ContentRating rating) {
    ListenerLog("Dummy Rating Filter Changed " + engine::EnumNames<ContentRating>::ToString(rating));
}
void DummyProvider::OnLocationChanged(const std::string& location) { ListenerLog("Dummy Update Location " + location); }

// ---- requests ------------------------------------------------------------------------------------

void DummyProvider::StartRequestDelay(const std::shared_ptr<AdAgent>& agent) {
    // With fail_percent at 0.3, a draw of 0.25 fails and a draw of 0.3 or more loads. At 0 even a
    // draw of 0 loads, so no request fails.
    const bool success = fail_percent <= engine::Random::value();
    // The delayed answer must not keep a dropped agent alive; if the agent is gone by then, the
    // answer is discarded.
    std::weak_ptr<AdAgent> weak = agent;
    const engine::Action answer([weak, success]() {
        std::shared_ptr<AdAgent> a = weak.lock();
        if (!a) return;
        if (success)
            a->OnAdLoaded();
        else
            a->OnAdFailedToLoad("No Fill", -1);
    });
    // A delay shorter than a frame is answered on the next frame.
    (void)DelayedCallHandler::Invoke(this, answer, request_delay, true, true);
}

std::string DummyProvider::BannerAgent::RequestAd() {
    // The position and size are recorded at the request and not at the answer.
    // BannerManager::Matches compares them with the current ones, so a change in between marks
    // this ad as out of date.
    loadedPosition = GetPosition();
    loadedSize = GetSize();
    if (provider != nullptr) provider->StartRequestDelay(shared_from_this());
    return {};
}

std::string DummyProvider::InterstitialAgent::RequestAd() {
    if (provider != nullptr) provider->StartRequestDelay(shared_from_this());
    return {};
}

std::string DummyProvider::RewardedAgent::RequestAd() {
    if (provider != nullptr) provider->StartRequestDelay(shared_from_this());
    return {};
}

// ---- shows ---------------------------------------------------------------------------------------

void DummyProvider::BannerAgent::ShowAd() {
    // Nothing is drawn here; the next OnGUI pass sees the flag.
    visible = true;
    lastShowCall = engine::CaptureStackTrace();
}

void DummyProvider::BannerAgent::HideAd() {
    visible = false;
    lastHideCall = engine::CaptureStackTrace();
}

void DummyProvider::BannerAgent::OnOrientationChanged() {
    OnAdShouldReload();
    AdBannerOrientationAgent::OnOrientationChanged();
}

void DummyProvider::InterstitialAgent::ShowAd() {
    // Set before the report, so code that reacts to OnAdShown already finds the ad visible.
    visible = true;
    OnAdShown();
}

void DummyProvider::RewardedAgent::ShowAd() {
    visible = true;
    OnAdShown();
}

void DummyProvider::InterstitialAgent::PressClose() {
    // Ignores a second press, so one show gives one click and one close.
    if (!visible) return;
    visible = false;
    OnAdClicked();
    // The close is left for the next frame, outside the drawing pass that the press came from; the
    // weak pointer lets the agent go away before then.
    std::weak_ptr<AdAgent> weak = weak_from_this();
    NextFrameCall::Add(engine::Action([weak]() {
        if (auto a = weak.lock()) a->OnAdClosed();
    }));
}

void DummyProvider::RewardedAgent::PressClose() {
    if (!visible) return;
    visible = false;
    // Neither a click nor a completion is reported, so this way out gives no reward. Unlike the
    // interstitial's close, it is reported at once.
    OnAdClosed();
}

void DummyProvider::RewardedAgent::PressComplete() {
    if (!visible) return;
    visible = false;
    OnAdClicked();
    // The completion is reported before the close, so a listener that settles the result on
    // closing already knows of the reward.
    OnAdCompleted();
    std::weak_ptr<AdAgent> weak = weak_from_this();
    NextFrameCall::Add(engine::Action([weak]() {
        if (auto a = weak.lock()) a->OnAdClosed();
    }));
}

// ---- drawing -------------------------------------------------------------------------------------

int DummyProvider::FontSize() {
    // On a 1080x1920 screen the shorter side gives 43.2, which is cut to 43.
    return static_cast<int>(std::trunc(std::min(engine::Screen::width(), engine::Screen::height()) * 0.04f));
}

// The blocker's state is worked out anew from the visible flags of living agents, so an agent
// dropped while on screen cannot leave the game blocked.
void DummyProvider::UpdateTouchBlocker() {
    bool fullScreen = false;
    for (const auto& w : interstitials) {
        if (auto a = w.lock(); a && a->visible) fullScreen = true;
    }
    for (const auto& w : rewardeds) {
        if (auto a = w.lock(); a && a->visible) fullScreen = true;
    }
    engine::GameObject* go = blocker_.get();
    if (!fullScreen) {
        if (go != nullptr) go->SetActive(false);
        return;
    }
    // Made when the first full-screen ad needs it, then kept and only switched on and off.
    if (go == nullptr) {
        engine::RectTransform* rect = CanvasConstructor::CreateCanvas("[Editor] Test Ads Touch Blocker",
                                                                      engine::RenderMode::ScreenSpaceOverlay, 32767);
        go = &rect->gameObject();
        engine::Object::DontDestroyOnLoad(go);
        go->AddComponent<engine::Image>()->SetColor(engine::Color::clear());
        blocker_ = engine::Ref<engine::GameObject>(go);
    }
    go->SetActive(true);
}

void DummyProvider::LateUpdate() { UpdateTouchBlocker(); }

void DummyProvider::OnGUI() {
    if (!btnStyleMade_) {
        btnStyleMade_ = true;
        btnStyle = engine::GUI::skin().GetStyle("Button");
    }
    // Set on each pass, after the style copy, so the text follows a change of screen size or
    // orientation.
    btnStyle.fontSize = FontSize();
    Prune(banners);
    Prune(interstitials);
    Prune(rewardeds);
    // Copies: a press may end an agent, and its list with it.
    for (const auto& w : std::vector(banners)) {
        // The locked pointer keeps the agent alive until its drawing and any press in it are done.
        if (auto a = w.lock()) DrawBanner(*a);
    }
    for (const auto& w : std::vector(interstitials)) {
        if (auto a = w.lock()) DrawInterstitial(*a);
    }
    for (const auto& w : std::vector(rewardeds)) {
        if (auto a = w.lock()) DrawRewarded(*a);
    }
}

void DummyProvider::DrawBanner(BannerAgent& agent) {
    // A banner that is being loaded again has no cached ad and disappears until the answer, even
    // though its visible flag stays set.
    if (!agent.visible || !agent.IsAdCached()) return;
    const float sw = static_cast<float>(engine::Screen::width());
    const float sh = static_cast<float>(engine::Screen::height());
    const engine::Vector2 px = AdSize::ConvertToPixels(agent.loadedSize);
    const int pos = static_cast<int>(agent.loadedPosition);
    // Relies on the order of AdPosition: the top positions come first, up to Top_Right, and each
    // group of three runs centre, left, right.
    const bool top = pos <= static_cast<int>(AdPosition::Top_Right);
    const int column = pos % 3;  // 0 centre, 1 left, 2 right
    // On a 1080 pixel wide screen a 320 pixel banner starts at 380 in the centre, 0 on the left
    // and 760 on the right.
    const float x = column == 0 ? (sw - px.x) * 0.5f : (column == 1 ? 0.0f : sw - px.x);
    // The origin is the upper left corner, so a 50 pixel high banner at the bottom of a 1920 pixel
    // screen starts at 1870.
    const float y = top ? 0.0f : sh - px.y;
    engine::GUI::Box({x, y, px.x, px.y}, agent.label + " BANNER_AD ", btnStyle);
}

void DummyProvider::DrawInterstitial(InterstitialAgent& agent) {
    if (!agent.visible) return;
    const float sw = static_cast<float>(engine::Screen::width());
    const float sh = static_cast<float>(engine::Screen::height());
    // Drawn before the button, which would otherwise be covered by it.
    DrawBacking({0, 0, sw, sh});
    if (engine::GUI::Button({0, 0, sw, sh}, agent.label + " Close\n\nInterstitial Ad", btnStyle)) agent.PressClose();
}

void DummyProvider::DrawRewarded(RewardedAgent& agent) {
    if (!agent.visible) return;
    const float sw = static_cast<float>(engine::Screen::width());
    const float sh = static_cast<float>(engine::Screen::height());
    DrawBacking({0, 0, sw, sh});
    // Both buttons are drawn in the pass that one of them is pressed in, as a real pair would be.
    const bool close =
        engine::GUI::Button({0, 0, sw, sh * 0.5f}, agent.label + " Close\n\nRewarded Video Ad", btnStyle);
    const bool complete =
        engine::GUI::Button({0, sh * 0.5f, sw, sh * 0.5f}, agent.label + " Complete\n\nRewarded Video Ad", btnStyle);
    // One press is handled per pass, and the close wins if both report one.
    if (close) {
        agent.PressClose();
    } else if (complete) {
        agent.PressComplete();
    }
}

// Undoes the two subscriptions from InitMain, so the settings do not call a destroyed component.
// The blocker is a separate object kept across scene loads and would outlive the provider if it
// were not destroyed here.
void DummyProvider::OnDestroy() {
    AdsSettings::RemoveOptionsListener(this);
    AdsSettings::Content::RemoveFiltersListener(this);
    if (engine::GameObject* go = blocker_.get()) engine::Object::Destroy(go);
}

}  // namespace Nuvik::ADS::Mediation

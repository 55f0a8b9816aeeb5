#include "ads/mediation/DummyProvider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/app/application.h"
#include "engine/core/object.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"

#include "ads/mediation/AdNetwork.h"
#include "framework/ads_facade/AdsInterop.h"
#include "framework/core/DelayedCallHandler.h"
#include "framework/core/NextFrameCall.h"
#include "framework/screen/CanvasConstructor.h"

namespace Nuvik::ADS::Mediation {

namespace {

// Above every game and service canvas, so a test ad covers the fade and the dialogs as a real one does.
constexpr int kLayerOrder = 32767;

const char* BoolText(bool value) { return value ? "True" : "False"; }

template <class T>
void Prune(std::vector<std::weak_ptr<T>>& list) {
    std::erase_if(list, [](const std::weak_ptr<T>& w) { return w.expired(); });
}

void DestroyView(engine::Ref<engine::GameObject>& view) {
    if (engine::GameObject* go = view.get()) engine::Object::Destroy(go);
    view.Reset();
}

// A button stretched over the anchors, with a text at the test ads' font size.
engine::Button* AddPanelButton(engine::RectTransform* parent, const std::string& label, engine::Vector2 min,
                               engine::Vector2 max, engine::Action onClick) {
    engine::Button* button = CanvasConstructor::AddButton(parent, label, std::move(onClick));
    engine::RectTransform* rect = button->gameObject().rectTransform();
    rect->SetAnchorMin(min);
    rect->SetAnchorMax(max);
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
    if (auto* text = button->GetComponentInChildren<engine::Text>()) {
        text->SetResizeTextForBestFit(false);
        text->SetFontSize(DummyProvider::FontSize());
    }
    return button;
}

// The full-screen ad's backing: over the whole screen and opaque, so the game does not show through.
void StretchOpaque(engine::GameObject* go, engine::RectTransform* panel) {
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({1, 1});
    panel->SetSizeDelta({0, 0});
    go->AddComponent<engine::Image>()->SetColor(engine::Color(0.86f, 0.9f, 0.98f, 1.0f));
}

}  // namespace

// ---- registration and making ---------------------------------------------------------------------

void DummyProvider::Register() {
    AdsProviderRegistry::Register<DummyProvider>(
        "Nuvik.ADS.Mediation.DummyProvider",
        {AdsProviderNetAttribute(AdNetwork::Dummy), AdsProviderNetAttribute("Dummy1"),
         AdsProviderNetAttribute("Dummy2"), AdsProviderNetAttribute("Dummy3")});
}

std::shared_ptr<IAdProvider> DummyProvider::Create() {
    engine::GameObject* go = engine::GameObject::Create("[Editor] Ads Provider");
    engine::Object::DontDestroyOnLoad(go);
    DummyProvider* provider = go->AddComponent<DummyProvider>();
    // Not owning: the component belongs to its object, which lives for the run.
    return std::shared_ptr<IAdProvider>(std::shared_ptr<void>(), static_cast<IAdProvider*>(provider));
}

void DummyProvider::InitMain(IAdProviderListener* listener_) {
    listener = listener_;
    const auto* tracked = dynamic_cast<const engine::LifeTracked*>(listener_);
    listenerTracked_ = tracked != nullptr;
    listenerLife_ = tracked != nullptr ? tracked->LifeToken() : std::weak_ptr<const void>();
    AdsSettings::AddOptionsListener(this);
    AdsSettings::Content::AddFiltersListener(this);
    if (listener) listener->OnInitializeDone();
}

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

void DummyProvider::OnDestroy() {
    AdsSettings::RemoveOptionsListener(this);
    AdsSettings::Content::RemoveFiltersListener(this);
}

// ---- settings listeners --------------------------------------------------------------------------

void DummyProvider::ListenerLog(const std::string& text) {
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
    const bool success = fail_percent <= engine::Random::value();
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
    visible = true;
    OnAdShown();
}

void DummyProvider::RewardedAgent::ShowAd() {
    visible = true;
    OnAdShown();
}

void DummyProvider::InterstitialAgent::PressClose() {
    if (!visible) return;
    visible = false;
    OnAdClicked();
    std::weak_ptr<AdAgent> weak = weak_from_this();
    NextFrameCall::Add(engine::Action([weak]() {
        if (auto a = weak.lock()) a->OnAdClosed();
    }));
}

void DummyProvider::RewardedAgent::PressClose() {
    if (!visible) return;
    visible = false;
    OnAdClosed();
}

void DummyProvider::RewardedAgent::PressComplete() {
    if (!visible) return;
    visible = false;
    OnAdClicked();
    OnAdCompleted();
    std::weak_ptr<AdAgent> weak = weak_from_this();
    NextFrameCall::Add(engine::Action([weak]() {
        if (auto a = weak.lock()) a->OnAdClosed();
    }));
}

DummyProvider::BannerAgent::~BannerAgent() { DestroyView(view); }
DummyProvider::InterstitialAgent::~InterstitialAgent() { DestroyView(view); }
DummyProvider::RewardedAgent::~RewardedAgent() { DestroyView(view); }

// ---- drawing -------------------------------------------------------------------------------------

int DummyProvider::FontSize() {
    return static_cast<int>(std::trunc(std::min(engine::Screen::width(), engine::Screen::height()) * 0.04f));
}

engine::RectTransform* DummyProvider::Layer() {
    if (engine::GameObject* go = layer_.get()) return go->rectTransform();
    engine::RectTransform* rect =
        CanvasConstructor::CreateCanvas("[Editor] Test Ads", engine::RenderMode::ScreenSpaceOverlay, kLayerOrder);
    engine::Object::DontDestroyOnLoad(&rect->gameObject());
    layer_ = engine::Ref<engine::GameObject>(&rect->gameObject());
    return rect;
}

void DummyProvider::LateUpdate() {
    Prune(banners);
    Prune(interstitials);
    Prune(rewardeds);
    for (const auto& w : banners) {
        if (auto a = w.lock()) DrawBanner(*a);
    }
    for (const auto& w : interstitials) {
        if (auto a = w.lock()) DrawInterstitial(*a);
    }
    for (const auto& w : rewardeds) {
        if (auto a = w.lock()) DrawRewarded(*a);
    }
}

void DummyProvider::DrawBanner(BannerAgent& agent) {
    const bool show = agent.visible && agent.IsAdCached();
    if (!show) {
        if (engine::GameObject* go = agent.view.get()) go->SetActive(false);
        return;
    }
    if (!agent.view.get()) {
        engine::RectTransform* box = nullptr;
        engine::GameObject* go = CanvasConstructor::AddObject("Banner", Layer(), box);
        auto* image = go->AddComponent<engine::Image>();
        image->SetColor(engine::Color(0.95f, 0.85f, 0.35f, 1.0f));
        engine::Text* text = CanvasConstructor::AddText(box, 0, 0, 1, 1, 0);
        text->SetText(agent.label + " BANNER_AD ");
        agent.view = engine::Ref<engine::GameObject>(go);
    }
    engine::GameObject* go = agent.view.get();
    go->SetActive(true);
    engine::RectTransform* rect = go->rectTransform();
    const engine::Vector2 px = AdSize::ConvertToPixels(agent.loadedSize);
    const int pos = static_cast<int>(agent.loadedPosition);
    const bool top = pos <= static_cast<int>(AdPosition::Top_Right);
    const int column = pos % 3;  // 0 centre, 1 left, 2 right
    const float x = column == 0 ? 0.5f : (column == 1 ? 0.0f : 1.0f);
    const float y = top ? 1.0f : 0.0f;
    rect->SetAnchorMin({x, y});
    rect->SetAnchorMax({x, y});
    rect->SetPivot({x, y});
    rect->SetAnchoredPosition({0, 0});
    // The canvas scales with the screen: a pixel size is turned into the canvas's units.
    engine::RectTransform* layer = Layer();
    const float scale =
        engine::Screen::width() > 0 ? layer->rect().width / static_cast<float>(engine::Screen::width()) : 1;
    rect->SetSizeDelta({px.x * scale, px.y * scale});
    if (auto* text = go->GetComponentInChildren<engine::Text>()) {
        text->SetResizeTextForBestFit(false);
        text->SetFontSize(static_cast<int>(std::max(1.0f, std::min<float>(FontSize(), px.y * scale * 0.6f))));
    }
}

void DummyProvider::DrawInterstitial(InterstitialAgent& agent) {
    if (!agent.visible) {
        DestroyView(agent.view);
        return;
    }
    if (agent.view.get()) return;
    engine::RectTransform* panel = nullptr;
    engine::GameObject* go = CanvasConstructor::AddObject("Interstitial", Layer(), panel);
    StretchOpaque(go, panel);
    std::weak_ptr<AdAgent> weak = agent.weak_from_this();
    AddPanelButton(panel, agent.label + " Close\n\nInterstitial Ad", {0, 0}, {1, 1}, engine::Action([weak]() {
                       if (auto a = std::dynamic_pointer_cast<InterstitialAgent>(weak.lock())) a->PressClose();
                   }));
    agent.view = engine::Ref<engine::GameObject>(go);
}

void DummyProvider::DrawRewarded(RewardedAgent& agent) {
    if (!agent.visible) {
        DestroyView(agent.view);
        return;
    }
    if (agent.view.get()) return;
    engine::RectTransform* panel = nullptr;
    engine::GameObject* go = CanvasConstructor::AddObject("Rewarded", Layer(), panel);
    StretchOpaque(go, panel);
    std::weak_ptr<AdAgent> weak = agent.weak_from_this();
    AddPanelButton(panel, agent.label + " Close\n\nRewarded Video Ad", {0, 0.5f}, {1, 1}, engine::Action([weak]() {
                       if (auto a = std::dynamic_pointer_cast<RewardedAgent>(weak.lock())) a->PressClose();
                   }));
    AddPanelButton(panel, agent.label + " Complete\n\nRewarded Video Ad", {0, 0}, {1, 0.5f}, engine::Action([weak]() {
                       if (auto a = std::dynamic_pointer_cast<RewardedAgent>(weak.lock())) a->PressComplete();
                   }));
    agent.view = engine::Ref<engine::GameObject>(go);
}

}  // namespace Nuvik::ADS::Mediation

/*
 * Answers the SDK's bridge and settings calls in C++, matching a method by its name and argument
 * types and keeping the results in memory. Callers script the replies through the setters on the
 * bridge object, and `OnCall` then serves them or stores what a native call passes in. Show
 * outcomes and status reports become lists of proxy calls, which `Spawn` runs on a separate
 * thread, as the SDK calls back on threads of its own. `stateMutex_` guards the bridge object's
 * state and is released before `Spawn` or a join. `RegisterOvraStandIns` makes both classes
 * available under their Java names.
 */
#include "ads/native/OvraStandIn.h"

#include <utility>

#include "ads/native/OvraBridge.h"

namespace Nuvik::ADS::Android {

namespace {

using engine::JavaArgs;
using engine::JavaType;
using engine::JavaValue;

// Gives 0 for a missing argument as well as for one that isn't an int, so a result of 0 doesn't
// prove that the argument was passed. This lets `OnCall` read its first argument before it knows
// the method.
int IntArg(const JavaArgs& args, std::size_t i) {
    const auto* v = i < args.size() ? args[i].Get<std::int32_t>() : nullptr;
    return v != nullptr ? *v : 0;
}

/// A value of one of the SDK's enums: `ordinal()` gives its number.
class EnumStandIn : public engine::StandInObject {
public:
    EnumStandIn(std::string className, int ordinal) : StandInObject(std::move(className)), ordinal_(ordinal) {}

protected:
    JavaValue OnCall(const std::string& method, const JavaArgs& args) override {
        if (method == "ordinal" && args.empty()) return JavaValue::Int(ordinal_);
        ThrowNoSuchMethod(method, args);
    }

private:
    int ordinal_;
};

}  // namespace

// ---- the bridge object --------------------------------------------------------------------------

OvraBridgeObjectStandIn::OvraBridgeObjectStandIn(const JavaArgs& constructorArgs)
    : StandInObject(AndroidClasses::ovraBridge), constructorArgs_(constructorArgs) {
    // Argument 2 is the enabled-ad mask, one bit per ad type. A mask of 5 (binary 101) enables
    // types 0 and 2 and disables 1 and 3.
    const int mask = IntArg(constructorArgs, 2);
    for (int type = 0; type < 4; ++type) enabled_[type] = (mask & (1 << type)) != 0;
}

// The callback threads use `this`, and destroying a joinable `std::thread` ends the process, so
// they must be joined before the members go.
OvraBridgeObjectStandIn::~OvraBridgeObjectStandIn() { Drain(); }

JavaArgs OvraBridgeObjectStandIn::constructorArgs() const {
    std::lock_guard lock(stateMutex_);
    return constructorArgs_;
}

// The outcome stays in force for later shows of that type until it is replaced. The message is
// used only by `Outcome::Failed`.
void OvraBridgeObjectStandIn::SetShowOutcome(int type, Outcome outcome, std::string message) {
    std::lock_guard lock(stateMutex_);
    outcomes_[type] = {outcome, std::move(message)};
}

void OvraBridgeObjectStandIn::SetReady(int type, bool ready) {
    std::lock_guard lock(stateMutex_);
    ready_[type] = ready;
}

void OvraBridgeObjectStandIn::SetLastActive(int type, std::string network) {
    std::lock_guard lock(stateMutex_);
    lastActive_[type] = std::move(network);
}

void OvraBridgeObjectStandIn::SetLists(int type, std::string status, std::string order) {
    std::lock_guard lock(stateMutex_);
    lists_[type] = {std::move(status), std::move(order)};
}

void OvraBridgeObjectStandIn::SetAdaptiveSize(int width, int height) {
    std::lock_guard lock(stateMutex_);
    adaptiveWidth_ = width;
    adaptiveHeight_ = height;
}

void OvraBridgeObjectStandIn::ReportStatus(std::string statusData) {
    std::vector<std::pair<JavaValue, std::pair<std::string, JavaArgs>>> calls;
    {
        // Copies the listeners and releases the lock at the end of this block, because `Spawn`
        // takes the same mutex. A listener removed after the copy still gets this status.
        std::lock_guard lock(stateMutex_);
        for (const auto& listener : listeners_)
            calls.push_back({listener, {"onAdStatusChanged", {JavaValue::String(statusData)}}});
    }
    Spawn(std::move(calls));
}

// Runs one batch on one new thread, so the calls within it keep their order, while two batches may
// overlap. An empty batch starts no thread.
void OvraBridgeObjectStandIn::Spawn(std::vector<std::pair<JavaValue, std::pair<std::string, JavaArgs>>> calls) {
    if (calls.empty()) return;
    std::lock_guard lock(stateMutex_);
    threads_.emplace_back([this, calls = std::move(calls)] {
        {
            // Waits until the spawning call has stored the thread and let go of the mutex. One id
            // is recorded per batch, not per call.
            std::lock_guard inner(stateMutex_);
            callbackThreads_.push_back(std::this_thread::get_id());
        }
        // Runs without the lock, so a callback may call back into this object without deadlock.
        for (const auto& [proxy, call] : calls) (void)engine::InvokeProxy(proxy, call.first, call.second);
    });
}

void OvraBridgeObjectStandIn::Drain() {
    std::vector<std::thread> running;
    {
        // Takes the threads out under the lock but joins them outside it: a new thread needs this
        // mutex to record its id, so joining while holding it could hang. Batches spawned after
        // the swap are left for the next call. Must not run on a callback thread, which can't join
        // itself.
        std::lock_guard lock(stateMutex_);
        running.swap(threads_);
    }
    for (auto& thread : running)
        if (thread.joinable()) thread.join();
}

std::vector<std::thread::id> OvraBridgeObjectStandIn::CallbackThreads() const {
    std::lock_guard lock(stateMutex_);
    return callbackThreads_;
}

int OvraBridgeObjectStandIn::ListenerCount() const {
    std::lock_guard lock(stateMutex_);
    return static_cast<int>(listeners_.size());
}

// Both sides must be the marker -1; a size of -1 by 50 is reported as it is. Takes no lock, since
// `OnCall` already holds it when asking.
bool OvraBridgeObjectStandIn::IsAdaptive() const { return width_ == -1 && height_ == -1; }

JavaValue OvraBridgeObjectStandIn::OnCall(const std::string& method, const JavaArgs& args) {
    const int type = IntArg(args, 0);
    if (method == "show" && args.size() == 2) {
        std::pair<Outcome, std::string> outcome{Outcome::Nothing, {}};
        {
            // The show branch comes before the lock that covers the rest of `OnCall` and holds its
            // own just for this copy, as `Spawn` locks again. A type with no scripted outcome
            // keeps `Nothing`.
            std::lock_guard lock(stateMutex_);
            if (const auto it = outcomes_.find(type); it != outcomes_.end()) outcome = it->second;
        }
        const JavaValue& callback = args[1];
        if (callback.IsNull()) return JavaValue::Null();
        std::vector<std::pair<JavaValue, std::pair<std::string, JavaArgs>>> calls;
        switch (outcome.first) {
            case Outcome::Nothing:
                break;
            case Outcome::Closed:
                calls = {{callback, {"onShown", {JavaValue::Null()}}}, {callback, {"onClosed", {}}}};
                break;
            case Outcome::Completed:
                calls = {{callback, {"onShown", {JavaValue::Null()}}},
                         {callback, {"onComplete", {}}},
                         {callback, {"onClosed", {}}}};
                break;
            case Outcome::Failed:
                calls = {{callback, {"onShowFailed", {JavaValue::String(outcome.second)}}}};
                break;
        }
        Spawn(std::move(calls));
        return JavaValue::Null();
    }
    std::lock_guard lock(stateMutex_);
    if (method == "hideBanner" && args.empty()) return JavaValue::Null();
    if (method == "isAdReady" && ArgsAre(args, {JavaType::Int})) return JavaValue::Bool(ready_[type]);
    if (method == "isEnabled" && ArgsAre(args, {JavaType::Int})) return JavaValue::Bool(enabled_[type]);
    if (method == "enableAd" && ArgsAre(args, {JavaType::Int, JavaType::Bool})) {
        enabled_[type] = *args[1].Get<bool>();
        return JavaValue::Null();
    }
    if (method == "getEnabledAdTypes" && args.empty()) {
        int mask = 0;
        // Types outside 0 to 7 can be stored but are left out of the mask, which also keeps the
        // shift valid. Types 0 and 3 enabled give 1 | 8 = 9.
        for (const auto& [t, on] : enabled_)
            if (on && t >= 0 && t < 8) mask |= 1 << t;
        return JavaValue::Int(mask);
    }
    if (method == "getLastActiveMediation" && ArgsAre(args, {JavaType::Int}))
        return JavaValue::String(lastActive_[type]);
    if (method == "getMediationStatus" && ArgsAre(args, {JavaType::Int})) return JavaValue::String(lists_[type].first);
    if (method == "getMediationOrder" && ArgsAre(args, {JavaType::Int})) return JavaValue::String(lists_[type].second);
    if (method == "toggleIgnoreModeFor" && ArgsAre(args, {JavaType::Int, JavaType::String})) return JavaValue::Null();
    if (method == "setBannerPositionId" && ArgsAre(args, {JavaType::Int})) {
        position_ = type;
        return JavaValue::Null();
    }
    if (method == "getBannerPositionId" && args.empty()) return JavaValue::Int(position_);
    if ((method == "refreshBannerView" && ArgsAre(args, {JavaType::Int, JavaType::Int, JavaType::Int})) ||
        (method == "setBannerSize" && ArgsAre(args, {JavaType::Int, JavaType::Int}))) {
        // The size starts at argument 1 when a position comes first. `refreshBannerView(2, 320,
        // 50)` sets position 2 and size 320 by 50; `setBannerSize(320, 50)` leaves the position
        // alone.
        const std::size_t first = method == "refreshBannerView" ? 1 : 0;
        if (first == 1) position_ = type;
        width_ = IntArg(args, first);
        height_ = IntArg(args, first + 1);
        return JavaValue::Null();
    }
    if (method == "getBannerWidth" && args.empty()) return JavaValue::Int(IsAdaptive() ? adaptiveWidth_ : width_);
    if (method == "getBannerHeight" && args.empty()) return JavaValue::Int(IsAdaptive() ? adaptiveHeight_ : height_);
    if (method == "addStatusChangedListener" && ArgsAre(args, {JavaType::Object})) {
        // Duplicates are kept: a listener added twice gets each status twice, and one removal
        // erases both entries.
        listeners_.push_back(args[0]);
        return JavaValue::Null();
    }
    if (method == "removeStatusChangedListener" && ArgsAre(args, {JavaType::Object})) {
        std::erase(listeners_, args[0]);
        return JavaValue::Null();
    }
    // A known method name with other argument types ends here too, so a wrong signature isn't
    // silently accepted.
    ThrowNoSuchMethod(method, args);
}

// ---- the classes --------------------------------------------------------------------------------

OvraBridgeStandIn::OvraBridgeStandIn() : StandInClass(AndroidClasses::ovraBridge) {}

std::shared_ptr<engine::StandInObject> OvraBridgeStandIn::OnNew(const JavaArgs& args) {
    if (!ArgsAre(args, {JavaType::Object, JavaType::String, JavaType::Int, JavaType::String, JavaType::String,
                        JavaType::Int}))
        ThrowNoSuchMethod("<init>", args);
    auto made = std::make_shared<OvraBridgeObjectStandIn>(args);
    std::lock_guard lock(madeMutex_);
    // Shares ownership, so the newest bridge object stays alive after its caller lets go, until
    // another one replaces it.
    last_ = made;
    return made;
}

std::shared_ptr<OvraBridgeObjectStandIn> OvraBridgeStandIn::last() const {
    std::lock_guard lock(madeMutex_);
    return last_;
}

OvraSettingsStandIn::OvraSettingsStandIn() : StandInClass(AndroidClasses::ovraSettings) {}

// Looked up by the setter's name, not the getter's. Null means the setter hasn't been called.
JavaValue OvraSettingsStandIn::Value(const std::string& setter) const {
    std::lock_guard lock(valuesMutex_);
    const auto it = values_.find(setter);
    return it != values_.end() ? it->second : JavaValue::Null();
}

JavaValue OvraSettingsStandIn::OnCall(const std::string& method, const JavaArgs& args) {
    // Maps each setter to its getter and argument type. An empty getter name marks a setting that
    // can be read back only through `Value`.
    static const std::map<std::string, std::pair<std::string, JavaType>> setters{
        {"setAnalyticsCollectionEnabled", {"", JavaType::Bool}},
        {"setLoadingMode", {"getLoadingMode", JavaType::Int}},
        {"setNativeDebug", {"getNativeDebug", JavaType::Bool}},
        {"setTaggedForChildren", {"getTaggedForChildren", JavaType::Bool}},
        {"setRefreshBannerDelay", {"", JavaType::Int}},
        {"setConsent", {"getConsent", JavaType::Bool}},
        {"setMutedAdSounds", {"getMutedAdSounds", JavaType::Bool}},
        {"setContentRating", {"getContentRating", JavaType::Int}},
    };
    if (const auto it = setters.find(method); it != setters.end() && ArgsAre(args, {it->second.second})) {
        std::lock_guard lock(valuesMutex_);
        values_[method] = args[0];
        return JavaValue::Null();
    }
    if (args.empty()) {
        for (const auto& [setter, getter] : setters) {
            if (getter.first != method) continue;
            // `Value` locks `valuesMutex_` itself, so it must not be held here.
            const JavaValue value = Value(setter);
            if (getter.second == JavaType::Bool) {
                const auto* b = value.Get<bool>();
                return JavaValue::Bool(b != nullptr && *b);
            }
            // Int settings are read back as enum objects: after `setLoadingMode(2)`,
            // `getLoadingMode` returns an object whose `ordinal()` is 2. An unset one gives 0, as
            // an unset flag gives false.
            const auto* i = value.Get<std::int32_t>();
            return JavaValue::Object(std::make_shared<EnumStandIn>(
                method == "getLoadingMode" ? "com.ovramedia.ads.LoadingMode" : "com.ovramedia.ads.ContentRating",
                i != nullptr ? *i : 0));
        }
    }
    ThrowNoSuchMethod(method, args);
}

// Passes factories rather than instances; each run of one makes a class with no stored values and
// no last bridge object.
void RegisterOvraStandIns() {
    engine::StandInBridge::AddFactory(AndroidClasses::ovraBridge, [] { return std::make_shared<OvraBridgeStandIn>(); });
    engine::StandInBridge::AddFactory(AndroidClasses::ovraSettings,
                                      [] { return std::make_shared<OvraSettingsStandIn>(); });
}

}  // namespace Nuvik::ADS::Android

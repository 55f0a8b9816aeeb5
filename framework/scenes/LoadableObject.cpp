/*
 * Takes a piece of content from being scheduled to being done. The scheduling methods put the
 * object in SceneLoaderBase's waiting list or among its offers, or start a DefaultLoader in the
 * background. GetEnumerator then hands out either a loader or a wait on one that has already
 * begun. The shared flags loadPrepared, loadMode_ and isDone_ tell each path how far the others
 * have got, and the helpers at the end turn progress into text.
 */
#include "framework/scenes/LoadableObject.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <string_view>
#include <utility>

#include "engine/log/log.h"
#include "engine/net/web_request.h"
#include "engine/scenes/scene_manager.h"
#include "engine/time/time.h"

#include "framework/core/CoroutineHandler.h"
#include "framework/core/Utils.h"
#include "framework/scenes/RoutineStack.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/scenes/TransitionHandler.h"

namespace Nuvik::SceneManagement {

// The default loader: marks the loader started, runs the subclass's routine (yielded as a nested
// routine, so whoever runs this one runs it to its end), then marks the loadable done.
class LoadableObject::DefaultLoader : public engine::Enumerator {
public:
    explicit DefaultLoader(std::shared_ptr<LoadableObject> owner) : owner_(std::move(owner)) {}

    bool MoveNext() override {
        switch (state_) {
            case 0: {
                state_ = 1;
                // Set on the first step, not on construction. From here on GetEnumerator answers
                // with a WaitUntilDone instead of a second loader.
                owner_->loadPrepared = true;
                owner_->isDone_ = false;
                std::shared_ptr<engine::Enumerator> instruction;
                try {
                    instruction = owner_->GetInstruction();
                } catch (...) {
                    // Nothing would ever finish this loadable: it counts as done.
                    Utils::LogException(std::current_exception(), std::string(SceneLoaderBase::log_tag) + "Loadable");
                    SceneLoaderBase::LogError("Loadable " + owner_->identifier() +
                                              " could not start loading and counts as done.");
                    owner_->isDone_ = true;
                    state_ = 2;
                    return false;
                }
                // On a RoutineStack the nested routine is pushed above this one, so state 1 is
                // reached after it has ended or thrown.
                current_ = engine::YieldValue(std::move(instruction));
                return true;
            }
            case 1:
                state_ = 2;
                current_ = {};
                // The flag is public: if it is cleared while the routine runs, the loadable is not
                // marked done here and GetEnumerator can hand out a fresh loader.
                if (owner_->loadPrepared) owner_->isDone_ = true;
                return false;
            default:
                return false;
        }
    }
    engine::YieldValue Current() const override { return current_; }

private:
    // A strong reference, so the loadable stays alive as long as its loader does.
    std::shared_ptr<LoadableObject> owner_;
    engine::YieldValue current_;
    int state_ = 0;
};

LoadableObject::LoadableObject(std::string identifier) : identifier_(std::move(identifier)) {}

// With progress 0.5 and content_length 2097152 the current count is 1048576 and the text is "1/2
// Mb".
std::string LoadableObject::GetProgressBytesString() const {
    if (content_length == 0) return {};
    const float current = progress() * static_cast<float>(content_length);
    return BytesToString(static_cast<std::int64_t>(current), content_length);
}

std::shared_ptr<engine::Enumerator> LoadableObject::GetEnumerator() {
    // Leaving modeNotLoad makes a later LoadAsync return early, so it cannot start a background
    // loader beside the one handed out here.
    loadMode_ = modeLoadForNextScene;
    if (!loadPrepared) return GetDefaultLoader();
    return std::make_shared<WaitUntilDone>(shared_from_this());
}

// Sets the flag without stopping a running routine; a WaitUntilDone over this object ends at its
// next step.
void LoadableObject::Dispose() { isDone_ = true; }

std::shared_ptr<engine::Enumerator> LoadableObject::GetDefaultLoader() {
    return std::make_shared<DefaultLoader>(shared_from_this());
}

bool LoadableObject::IsValid() { return !isDone_ && dependent_scenes.has_value(); }

bool LoadableObject::IsNeededFor(const std::string& target_scene) const {
    return dependent_scenes.has_value() && (dependent_scenes->empty() || dependent_scenes->contains(target_scene));
}

// Skipped lets the following offers be asked, so this offer adds work to a transition without
// redirecting or holding it.
OfferReply LoadableObject::TryShow(const std::string& current_scene, const std::string& target_scene) {
    if (current_scene != target_scene && IsNeededFor(target_scene)) SceneLoaderBase::AddLoadable(shared_from_this());
    return OfferReply::Skipped;
}

// The pointer leads into this object: SetNecessaryFor replaces the set behind it and
// ClearNecessaryAll destroys it.
const SceneNames* LoadableObject::ScenesList() { return dependent_scenes ? &*dependent_scenes : nullptr; }

LoadableObject& LoadableObject::LoadForNextScene() {
    if (isDone_) {
        engine::Debug::LogError("LoadableObject already loaded, but you try call LoadForNextScene().");
        return *this;
    }
    SceneLoaderBase::AddLoadable(shared_from_this());
    return *this;
}

LoadableObject& LoadableObject::LoadAsync() {
    if (isDone_ || loadMode_ != modeNotLoad) return *this;
    // Set before the runner starts, so a repeated call returns early even if the loader has not
    // taken its first step.
    loadMode_ = modeLoadAsync;
    // Run on a stack of its own: a failing routine ends the loader (which marks the loadable done)
    // instead of stopping it half-way.
    auto runner =
        std::make_shared<RoutineStack>(GetDefaultLoader(), std::string(SceneLoaderBase::log_tag) + "Loadable", false);
    CoroutineHandler::Start(std::shared_ptr<engine::Enumerator>(std::move(runner)));
    return *this;
}

LoadableObject& LoadableObject::LoadOnZeroScene() {
    if (isDone_) {
        engine::Debug::LogError("LoadableObject already loaded, but you try call LoadOnZeroScene().");
        return *this;
    }
    // In the zero scene nothing starts here; the loader begins when GetEnumerator is used.
    // Elsewhere loading is already under way, and the waiting list entry makes the transition wait
    // for it.
    if (loadMode_ == modeNotLoad && engine::SceneManager::GetActiveScene().name() != SceneLoaderBase::zero_scene) {
        LoadAsync();
    }
    SceneLoaderBase::AddLoadable(shared_from_this());
    return *this;
}

LoadableObject& LoadableObject::SetNecessaryFor(SceneNames necessary_for_scenes) {
    if (isDone_) return *this;
    const bool declaredBefore = dependent_scenes.has_value();
    auto transition = SceneLoaderBase::GetTransitionHandler();
    // Tests the new set, because dependent_scenes still holds the old one until the end of the
    // method. With a transition heading for "B", the sets {"A", "B"} and {} both match, while
    // {"A"} does not.
    const bool neededNow =
        transition && (necessary_for_scenes.empty() || necessary_for_scenes.contains(transition->target_scene));
    if (neededNow) {
        SceneLoaderBase::AddLoadable(shared_from_this());
        if (declaredBefore) SceneLoaderBase::RemoveOffer(shared_from_this());
    } else if (!declaredBefore) {
        SceneLoaderBase::AddOffer(shared_from_this());
    }
    dependent_scenes = std::move(necessary_for_scenes);
    return *this;
}

LoadableObject& LoadableObject::ClearNecessaryAll() {
    if (isDone_) return *this;
    SceneLoaderBase::RemoveOffer(shared_from_this());
    auto self = shared_from_this();
    // Compares by object identity, so another loadable with the same identifier stays in the list.
    // A routine that is already running goes on, and loadMode_ keeps its value.
    std::erase_if(SceneLoaderBase::loaddable_list, [&](const std::shared_ptr<ILoadable>& l) { return l == self; });
    dependent_scenes.reset();
    return *this;
}

bool LoadableObject::IsValidURL() const { return engine::IsWellFormedHttpsUrl(identifier_); }

namespace {
// Writes the fewest digits that read back as the same value, so 2.5 gives "2.5" and 3.0 gives "3",
// whatever the locale.
std::string ShortestNumber(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    std::string text(buffer, end);
    // Rounding a tiny negative value leaves a negative zero, which would otherwise show its sign.
    if (text == "-0") text = "0";
    return text;
}
// In the default rounding mode ties go to the even digit: 0.125 becomes 12.5, then 12, then 0.12.
double RoundTwoDecimals(double value) { return std::nearbyint(value * 100.0) / 100.0; }
}  // namespace

// The total picks the unit for both numbers, so they can be compared: 1536 of 3072 has power 1 and
// gives "1.5/3 Kb".
std::string LoadableObject::BytesToString(std::int64_t current, std::int64_t total) {
    const float logarithm = std::log(static_cast<float>(total)) / std::log(1024.0f);
    // A total of 0 has a logarithm of minus infinity; the lower bound turns it into power 0, so
    // the divisor is 1 and the text ends in "0 b".
    const float power = std::max(0.0f, std::floor(logarithm));
    const double divisor = std::pow(1024.0, static_cast<double>(power));
    const double c = RoundTwoDecimals(static_cast<double>(current) / divisor);
    const double t = RoundTwoDecimals(static_cast<double>(total) / divisor);
    const char* unit = "b";
    if (power == 1.0f)
        unit = "Kb";
    else if (power == 2.0f)
        unit = "Mb";
    else if (power == 3.0f)
        unit = "Gb";
    return ShortestNumber(c) + "/" + ShortestNumber(t) + " " + unit;
}

// GetInstruction returns this one stored routine at every call, not a new one, so a second loader
// would go on from wherever the first left it.
LoadableObject::LoadableEnumerator::LoadableEnumerator(std::shared_ptr<engine::Enumerator> instruction_,
                                                       std::string identifier)
    : LoadableObject(std::move(identifier)), instruction(std::move(instruction_)) {}

// Follows the game clock, not the wrapped routine: at 5 seconds the product is 1.5 and the result
// about 0.5, and it wraps roughly every 3.3 seconds.
float LoadableObject::LoadableEnumerator::progress() const { return std::fmod(engine::Time::time() * 0.3f, 1.0f); }

}  // namespace Nuvik::SceneManagement

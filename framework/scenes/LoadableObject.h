#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/routines/routine.h"

#include "framework/scenes/ILoadable.h"
#include "framework/scenes/ISceneOffer.h"

namespace Nuvik::SceneManagement {

/// The base of loadables: content that must be finished before some scenes are shown (the current
/// language's text file, for one).
///
/// A loadable can be scheduled three ways:
/// - `LoadForNextScene` (also `Preload`, `SetNecessaryAll`) puts it in the scene loader's waiting
///   list: the next transition finishes it;
/// - `LoadAsync` starts loading at once in the background; `LoadOnZeroScene` does so outside the
///   boot scene and always puts it in the waiting list too;
/// - `SetNecessaryFor(scenes)` declares the scenes that need it (an empty set: every scene): it waits
///   as a scene offer of priority 40 and joins the waiting list when a transition heads for one of
///   them.
///
/// Its loader (`GetDefaultLoader`) runs the subclass's routine (`GetInstruction`) and marks the
/// loadable done when that routine has ended, also when it failed. A loadable whose routine cannot
/// even be created counts as done too (logged), so nothing waits for it for ever. A done loadable
/// never becomes undone and refuses further scheduling.
///
/// @warning Create loadables with `std::make_shared`: they hand out shared references to themselves.
/// Main thread only.
class LoadableObject : public ILoadable, public ISceneOffer, public std::enable_shared_from_this<LoadableObject> {
public:
    /// Values of `loadMode`.
    static constexpr std::uint8_t modeNotLoad = 0;
    static constexpr std::uint8_t modeLoadAsync = 1;
    static constexpr std::uint8_t modeLoadForNextScene = 2;

    /// A loadable over a plain routine, under an identifier. Its progress is a sawtooth:
    /// (game time x 0.3) modulo 1.
    class LoadableEnumerator;
    /// A wait step that goes on while a loadable is not done. It yields nothing; reset does nothing.
    class WaitUntilDone : public engine::Enumerator {
    public:
        explicit WaitUntilDone(std::shared_ptr<const ILoadable> loadable_) : loadable(std::move(loadable_)) {}
        bool MoveNext() override { return loadable && !loadable->isDone(); }
        void Reset() override {}
        std::shared_ptr<const ILoadable> loadable;
    };

    explicit LoadableObject(std::string identifier);
    ~LoadableObject() override = default;

    // ---- ILoadable ----------------------------------------------------------------------------

    std::string identifier() const override { return identifier_; }
    bool isDone() const override { return isDone_; }
    /// Empty when `content_length` is 0; otherwise `BytesToString(progress x content_length,
    /// content_length)` (the product in single precision, truncated).
    std::string GetProgressBytesString() const override;
    /// The loader routine the loadables pass runs: sets `loadMode` to 2; a new default loader when
    /// the default loader has not started, otherwise a `WaitUntilDone` over this loadable.
    std::shared_ptr<engine::Enumerator> GetEnumerator() override;
    /// `isDone` = true.
    void Dispose() override;

    // ---- ISceneOffer --------------------------------------------------------------------------

    /// False.
    bool IsEmpty() override { return false; }
    /// Not done and scenes declared.
    bool IsValid() override;
    /// 40.
    int priority() override { return 40; }
    /// When the scenes differ and the target needs this loadable, joins the waiting list. Always
    /// Skipped.
    OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override;
    /// `dependent_scenes` (null when none were declared).
    const SceneNames* ScenesList() override;
    /// None.
    std::optional<std::string> OfferScene() override { return std::nullopt; }

    // ---- scheduling ---------------------------------------------------------------------------

    /// Done: the error "LoadableObject already loaded, but you try call LoadForNextScene()."; else
    /// joins the waiting list.
    LoadableObject& LoadForNextScene();
    LoadableObject& Preload() { return LoadForNextScene(); }
    LoadableObject& SetNecessaryAll() { return LoadForNextScene(); }
    /// Starts the default loader on the persistent routine host, unless done or started already
    /// (`loadMode` becomes 1).
    LoadableObject& LoadAsync();
    /// Done: the error "LoadableObject already loaded, but you try call LoadOnZeroScene()."; else
    /// `LoadAsync` when not started and the active scene is not "InitScene", then joins the waiting
    /// list.
    LoadableObject& LoadOnZeroScene();
    /// Declares the scenes that need this loadable (empty: every scene). Nothing when done. During a
    /// transition whose target needs it: joins the waiting list (and leaves the offers when it had
    /// declared scenes before); otherwise, when it had declared none, registers as an offer.
    LoadableObject& SetNecessaryFor(SceneNames necessary_for_scenes);
    /// Nothing when done; otherwise leaves the offers and the waiting list and forgets its scenes.
    LoadableObject& ClearNecessaryAll();

    /// A new default loader routine: marks the loader started, runs `GetInstruction()` to its end,
    /// then marks the loadable done (also when that routine failed; see the class comment).
    std::shared_ptr<engine::Enumerator> GetDefaultLoader();

    /// True when `identifier` is a well-formed absolute "https" address.
    bool IsValidURL() const;

    /// "c/t unit": the byte counts divided by 1024 to the power floor(log1024(total)) (at least 0),
    /// each rounded to 2 decimals (half to even), in their shortest form, with "b", "Kb", "Mb" or
    /// "Gb" ("512/1000 b", "0/3 Mb").
    static std::string BytesToString(std::int64_t current, std::int64_t total);

    // ---- state --------------------------------------------------------------------------------

    std::uint8_t loadMode() const { return loadMode_; }
    /// The default loader has started.
    bool loadPrepared = false;
    /// The scenes that need this loadable: empty means every scene, none means none declared.
    std::optional<SceneNames> dependent_scenes;
    /// Total size in bytes when known (subclasses that download set it); 0 = unknown.
    std::int64_t content_length = 0;

    // `progress()` (abstract) comes from ILoadable.

protected:
    /// The subclass's own loading routine.
    virtual std::shared_ptr<engine::Enumerator> GetInstruction() = 0;

    void SetIsDone(bool done) { isDone_ = done; }
    void SetLoadMode(std::uint8_t mode) { loadMode_ = mode; }
    /// Whether the target scene needs this loadable (scenes declared, and empty or holding it).
    bool IsNeededFor(const std::string& target_scene) const;

private:
    class DefaultLoader;

    std::string identifier_;
    bool isDone_ = false;
    std::uint8_t loadMode_ = modeNotLoad;
};

class LoadableObject::LoadableEnumerator : public LoadableObject {
public:
    LoadableEnumerator(std::shared_ptr<engine::Enumerator> instruction_, std::string identifier);
    float progress() const override;
    /// The wrapped routine.
    std::shared_ptr<engine::Enumerator> instruction;

protected:
    std::shared_ptr<engine::Enumerator> GetInstruction() override { return instruction; }
};

}  // namespace Nuvik::SceneManagement

#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/routines/routine.h"

#include "framework/scenes/SceneLoaderBase.h"
#include "framework/screen/ServiceMessage.h"
#include "framework/settings/Languages.h"

namespace Nuvik::SceneManagement {

/// The loadables pass of a transition: a step object that finishes the waiting loadables one by one.
///
/// Each step while `continueLoad`: finds the first waiting entry that is not done, sets
/// `done_percent` to its index / the number of entries and runs it (`HandleLoadable`, nested, so the
/// runner steps the pass again once it has ended). A step that finds none yields nothing (one
/// frame). The step after that hides the download message (when this pass showed one), empties the
/// waiting list, writes the debug line "Load resources for scene done!" and ends.
///
/// Progress moves towards `done_percent` + the running loadable's progress / the number of entries by
/// at most one frame's game time per report, starting from 0. While a loadable reports byte counts,
/// the service message shows them with `loading_message` at the lower centre of the screen.
class SceneLoaderBase::LoadResources : public engine::Enumerator,
                                       public std::enable_shared_from_this<SceneLoaderBase::LoadResources> {
public:
    /// Picks the message for the current language and writes the debug line "Load resources for scene
    /// count: " with the number of waiting entries.
    LoadResources();

    /// The last reported progress (starts at 0).
    float load_percent = 0.0f;
    /// " Пожалуйста, подождите, скачивается обновление." in Russian, else " Please wait, the update
    /// is downloading.".
    std::string loading_message;
    /// The service message while this pass shows it, else empty.
    engine::Ref<ServiceMessage> service_mes;
    /// True while loadables may remain.
    bool continueLoad = true;
    /// The share of the waiting list before the running loadable.
    float done_percent = 0.0f;

    bool MoveNext() override;
    engine::YieldValue Current() const override { return current_; }

    /// Moves `load_percent` towards `done_percent` + progress / the number of waiting entries (by at
    /// most the last frame's game time) and reports it.
    void UpdateLoadPercent(float progress);
    /// Shows, updates or hides the download message for a byte-count text (see the class comment).
    void HandleMessage(const std::string& progressBytes);

    /// The message text for a language (Russian, or any other).
    static std::string LoadingMessageFor(Languages::Language language);

    /// The current language, as the localization reports it; installed by the localization at its
    /// start. Until then (or when it is empty) the message is the English one.
    static inline std::function<Languages::Language()> currentLanguage;

private:
    engine::YieldValue current_;
    bool messageShown_ = false;
    bool finished_ = false;
};

}  // namespace Nuvik::SceneManagement

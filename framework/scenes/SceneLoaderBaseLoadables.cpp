// The scene loader's waiting list of loadables and the loadables pass.

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/render/text.h"
#include "engine/time/time.h"

#include "framework/core/Utils.h"
#include "framework/scenes/LoadResources.h"
#include "framework/scenes/RoutineStack.h"
#include "framework/scenes/SceneLoaderBase.h"
#include "framework/screen/ServiceMessage.h"

namespace Nuvik::SceneManagement {

// ---- waiting list --------------------------------------------------------------------------------

void SceneLoaderBase::AddLoadable(const std::shared_ptr<ILoadable>& loadable) {
    // Checked only on arrival. A loadable may still finish while it waits, which is why the pass
    // tests isDone again.
    if (!loadable || loadable->isDone()) return;
    loaddable_list.push_back(loadable);
}

void SceneLoaderBase::RemoveLoadable(const std::shared_ptr<ILoadable>& loadable) {
    if (!loadable || loadable->isDone()) return;
    // Removal goes by identifier, so other waiting loadables with the same identifier are disposed
    // and removed too.
    RemoveLoadable(loadable->identifier());
}

void SceneLoaderBase::RemoveLoadable(const std::string& identifier) {
    if (identifier.empty()) return;
    const std::string prefix = std::string(log_tag) + "Loadable";
    for (auto it = loaddable_list.begin(); it != loaddable_list.end();) {
        if (*it && (*it)->identifier() == identifier) {
            // A Dispose that throws is logged and the entry is still erased, so one failure does
            // not keep the remaining matches in the list.
            try {
                (*it)->Dispose();
            } catch (...) {
                Utils::LogException(std::current_exception(), prefix);
            }
            // erase returns the following entry, so the iterator advances only in the other
            // branch.
            it = loaddable_list.erase(it);
        } else {
            ++it;
        }
    }
}

bool SceneLoaderBase::IsResourcesAreWaiting() {
    for (const auto& l : loaddable_list) {
        if (l && !l->isDone()) return true;
    }
    // The query has a side effect, but only when nothing waits. With three entries and one done it
    // returns true and keeps all three, so the finished one still counts in the progress share.
    if (!loaddable_list.empty()) loaddable_list.clear();
    return false;
}

std::shared_ptr<SceneLoaderBase::LoadResources> SceneLoaderBase::LoadResourcesAction() {
    if (!IsResourcesAreWaiting()) {
        LogDebug("Not found waiting respurces for target scene");
        return nullptr;
    }
    return std::make_shared<LoadResources>();
}

// The loadable must not be null, which MoveNext checks before calling. The returned runner drives
// the loadable's own routine and feeds its progress and byte text back to the pass.
std::shared_ptr<engine::Enumerator> SceneLoaderBase::HandleLoadable(std::shared_ptr<ILoadable> loadable,
                                                                    std::shared_ptr<LoadResources> loader) {
    LogDebug("Load resources for scene: " + loadable->identifier());
    std::shared_ptr<engine::Enumerator> routine = loadable->GetEnumerator();
    auto runner = std::make_shared<RoutineStack>(std::move(routine), std::string(log_tag) + "Loadable", true);
    // The callbacks hold weak references because the pass keeps the runner in current_; a strong
    // reference back to the pass would form a cycle and neither would be freed.
    std::weak_ptr<ILoadable> weakLoadable = loadable;
    std::weak_ptr<LoadResources> weakLoader = loader;
    runner->onStep = [weakLoadable, weakLoader] {
        auto l = weakLoadable.lock();
        auto pass = weakLoader.lock();
        if (l && pass) pass->UpdateLoadPercent(l->progress());
    };
    runner->onResume = [weakLoadable, weakLoader] {
        auto l = weakLoadable.lock();
        auto pass = weakLoader.lock();
        if (l && pass) pass->HandleMessage(l->GetProgressBytesString());
    };
    return runner;
}

// ---- the loadables pass --------------------------------------------------------------------------

std::string SceneLoaderBase::LoadResources::LoadingMessageFor(Languages::Language language) {
    // Languages other than Russian get the English text. The leading space separates it from the
    // byte text that HandleMessage puts in front.
    if (language == Languages::Language::Russian) return " Пожалуйста, подождите, скачивается обновление.";
    return " Please wait, the update is downloading.";
}

SceneLoaderBase::LoadResources::LoadResources() {
    continueLoad = true;
    // Falls back to English when no language source is set.
    const Languages::Language language = currentLanguage ? currentLanguage() : Languages::Language::English;
    loading_message = LoadingMessageFor(language);
    LogDebug("Load resources for scene count: " + std::to_string(loaddable_list.size()));
}

// With two waiting loadables, the first call yields A's runner, the second B's, the third finds
// none and yields an empty step, and the fourth cleans up and returns false. Each scan starts at
// the front, so entries appended before the last scan are picked up, and an entry is passed over
// only once it reports done.
bool SceneLoaderBase::LoadResources::MoveNext() {
    if (finished_) return false;
    if (continueLoad) {
        // Lowered before the scan and raised again only when an unfinished entry is found; if it
        // stays false, the next call goes to the clean-up.
        continueLoad = false;
        const auto count = loaddable_list.size();
        std::size_t index = 0;
        for (const auto& entry : loaddable_list) {
            if (entry && !entry->isDone()) {
                continueLoad = true;
                // The share of entries in front of this one: if the third of four is the first
                // unfinished, the base is 2 / 4 = 0.5.
                done_percent = static_cast<float>(index) / static_cast<float>(count);
                // shared_from_this needs a pass owned by a shared_ptr, as LoadResourcesAction
                // creates it. Returning at once also ends the list iteration, so the list may
                // change while the loadable runs.
                current_ = engine::YieldValue(HandleLoadable(entry, shared_from_this()));
                return true;
            }
            ++index;
        }
        // Nothing left to wait on: one frame, then the end.
        current_ = {};
        return true;
    }
    finished_ = true;
    current_ = {};
    if (messageShown_) {
        messageShown_ = false;
        service_mes.Reset();
        ServiceMessage::Hide(0.0f);
    }
    loaddable_list.clear();
    LogDebug("Load resources for scene done!");
    return false;
}

void SceneLoaderBase::LoadResources::UpdateLoadPercent(float progress) {
    // At least 1, because the list can be emptied while a loadable is running, and the division
    // below needs a divisor.
    const auto count = std::max<std::size_t>(loaddable_list.size(), 1);
    const float target = done_percent + progress / static_cast<float>(count);
    // The bar moves by at most the frame time per call. With a base of 0.5, four entries and
    // progress 0.4 the target is 0.6; from 0.5 and a frame of 0.02 s the bar goes to 0.52.
    const float step = engine::Time::deltaTime();
    if (target > load_percent) {
        load_percent = std::min(target, load_percent + step);
    } else {
        // The target can drop, for instance when a loadable is added and each share shrinks; the
        // bar then slides back at the same pace without passing the target.
        load_percent = std::max(target, load_percent - step);
    }
    ReportProgress(load_percent);
}

void SceneLoaderBase::LoadResources::HandleMessage(const std::string& progressBytes) {
    if (progressBytes.empty()) {
        // Hides only a message that this pass has shown, and only once.
        if (messageShown_) {
            messageShown_ = false;
            service_mes.Reset();
            ServiceMessage::Hide(0.0f);
        }
        return;
    }
    // Position and alignment are set once, when the message appears; later calls change only the
    // text.
    if (!messageShown_) {
        messageShown_ = true;
        service_mes = ServiceMessage::Show(loading_message, 0.0f);
        if (ServiceMessage* message = service_mes.get()) {
            message->SetPosition(engine::TextAnchor::LowerCenter);
            message->SetAlligment(engine::TextAnchor::UpperRight);
        }
    }
    if (ServiceMessage* message = service_mes.get()) message->SetMessage(progressBytes + loading_message);
}

}  // namespace Nuvik::SceneManagement

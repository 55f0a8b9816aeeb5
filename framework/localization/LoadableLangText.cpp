/*
 * Fetches one language's text table and reports it through onDone. Load tries the sources in
 * order: a plain resource path is read at once, while an address goes through the cache file, then
 * the download, with the copy in the pack as the fallback. A slow download is handed to
 * FinishInBackground, so onDone can be called a second time with the newer table. The coroutines
 * are static and hold a shared pointer to the object, which keeps it alive while they are
 * suspended.
 */
#include "framework/localization/LoadableLangText.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "engine/io/file.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include "framework/core/CoroutineHandler.h"
#include "framework/core/Utils.h"
#include "framework/localization/LocalizationManager.h"

namespace Nuvik::Localization {

namespace {
// Each world is one run of the app: downloads get the standard time-out again.
[[maybe_unused]] const int kResetPerRun = engine::World::WorldCreated().Add("Nuvik.Localization.LoadableLangText", [] {
    LoadableLangText::download_timeout = 30;
    LoadableLangText::startup_wait = 3;
});

// Works byte by byte, so a slash or a space becomes one '_' and a two-byte UTF-8 letter becomes
// two.
std::string SafeFileName(std::string text) {
    for (char& c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_';
        if (!ok) c = '_';
    }
    return text;
}
}  // namespace

LoadableLangText::LoadableLangText(const PathInfo& path, TextFormat format_, LoadResult onDone_,
                                   Languages::Language targetLang_)
    : LoadableObject(path.PathResource(targetLang_, true, false)), path_(path) {
    if (format_ == TextFormat::none || format_ == TextFormat::Obsolete) {
        engine::Debug::LogError("LoadableLangText: are not supported text format " +
                                engine::EnumNames<TextFormat>::ToString(format_));
        // With format still none, Load ends at once without reporting anything.
        return;
    }
    format = format_;
    onDone = std::move(onDone_);
    targetLang = targetLang_;
}

float LoadableLangText::progress() const { return std::fmod(engine::Time::time(), 1.0f); }

std::string LoadableLangText::CachePath() const {
    const std::string address = identifier();
    const auto slash = address.rfind('/');
    const std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
    // The version is part of the name, so an updated app does not find the old file and downloads
    // again. Example: last segment "en" and version 1.2 give "en1.2.t".
    return engine::Paths::TemporaryCachePath() + cacheFolder + SafeFileName(name + engine::Application::version()) +
           ".t";
}

std::shared_ptr<engine::Enumerator> LoadableLangText::GetInstruction() {
    // shared_from_this needs the object to be owned by a shared_ptr already, so a loadable must
    // not live on the stack.
    return std::make_shared<engine::Routine>(Load(std::static_pointer_cast<LoadableLangText>(shared_from_this())));
}

void LoadableLangText::Done(std::shared_ptr<LocalizationText> table, bool successfully) {
    if (onDone) onDone(std::move(table), successfully, targetLang);
}

// Reports success itself. A missing or unparsable file gives false without a report, so the caller
// must try another source or report the failure.
bool LoadableLangText::LoadFromResources(const std::string& resourcePath) {
    try {
        const auto text = engine::Resources::LoadText(resourcePath, {LocalizationManager::FileExtension(format)});
        if (!text) return false;
        std::shared_ptr<LocalizationText> table;
        if (!LocalizationText::TryParse(*text, format, table, resourcePath)) return false;
        result = table;
        Done(table, true);
        return true;
    } catch (...) {
        Utils::LogException(std::current_exception(),
                            "LoadableLangText: could not read resources " + identifier() + "\n");
        return false;
    }
}

bool LoadableLangText::LoadFromCache() {
    const std::filesystem::path file = CachePath();
    // With an error code, exists and remove report file system trouble here instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return false;
    std::string content;
    try {
        auto read = engine::ReadFile(file);
        if (!read) throw std::runtime_error("could not read " + file.string());
        content = std::move(*read);
    } catch (...) {
        Utils::LogException(std::current_exception(), "LoadableLangText: Read cache error:");
        // Empty content skips the parsing and leads to the deletion below, so an unreadable file
        // is treated like a broken one.
        content.clear();
    }
    if (!content.empty()) {
        std::shared_ptr<LocalizationText> table;
        // A table without entries (cached by an older version) is no text: it is fetched again.
        if (LocalizationText::TryParse(content, format, table, file.string()) && table && !table->data.empty()) {
            result = table;
            Done(table, true);
            return true;
        }
    }
    // Reached by a file that was unreadable, empty, unparsable or without entries. Removing it
    // keeps later loads from trying it again; this load goes on to the download.
    std::filesystem::remove(file, ec);
    if (ec) {
        Utils::LogException(std::runtime_error("could not delete " + file.string() + ": " + ec.message()),
                            "LoadableLangText: Delete cache error:");
    }
    return false;
}

void LoadableLangText::WriteCache(const std::string& text) {
    const std::filesystem::path file = CachePath();
    try {
        if (!engine::EnsureDirectory(file.parent_path()) || !engine::WriteFileAtomic(file, text)) {
            // Caught just below, so a failed folder and a failed write are logged the same way.
            // Neither affects the text in use.
            throw std::runtime_error("could not write " + file.string());
        }
    } catch (...) {
        Utils::LogException(std::current_exception(), "LoadableLangText: Write cache error:");
    }
}

// Differs from the constructor's path only in the last argument, which selects the pack's own
// copy.
bool LoadableLangText::LoadPackCopy() { return LoadFromResources(path_.PathResource(targetLang, true, true)); }

// Only judges the answer; storing, reporting and caching are left to Finish.
std::shared_ptr<LocalizationText> LoadableLangText::ParseAnswer(const engine::WebRequest& request,
                                                                const std::string& url) const {
    if (request.result() != engine::WebRequestResult::Success || request.text().empty()) {
        engine::Debug::LogWarning("LoadableLangText: download of " + url + " failed: " +
                                  (request.error().empty() ? std::string("empty answer") : request.error()));
        return nullptr;
    }
    std::shared_ptr<LocalizationText> table;
    if (!LocalizationText::TryParse(request.text(), format, table, url) || !table) return nullptr;
    if (table->data.empty()) {
        // Serving or caching it would blank every text for as long as the app version stays the same.
        engine::Debug::LogWarning("LoadableLangText: the text downloaded from " + url + " has no entries");
        return nullptr;
    }
    return table;
}

engine::Routine LoadableLangText::Load(std::shared_ptr<LoadableLangText> self) {
    if (self->format == TextFormat::none) co_return;
    // An identifier that is no valid address is taken as a resource path, which involves neither
    // cache nor download.
    if (!self->IsValidURL()) {
        if (!self->LoadFromResources(self->identifier())) self->Done(nullptr, false);
        co_return;
    }
    if (self->LoadFromCache()) co_return;

    // The file ending is added for the download only; the cache name is built from the bare
    // identifier.
    const std::string url = self->identifier() + LocalizationManager::FileExtension(self->format);
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
    request->timeout = download_timeout;
    request->SendWebRequest();
    // The start waits for the download only briefly; after that the pack's copy serves and the download
    // goes on in the background.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(startup_wait);
    // Measured on the steady clock, so pausing or scaling game time does not stretch the wait. A
    // startup_wait of 0 skips the loop, and a request that is not done yet goes straight to the
    // pack's copy.
    while (!request->isDone() && std::chrono::steady_clock::now() < giveUp) {
        self->content_length = request->contentLength();
        co_await engine::WaitNextFrame();
    }
    if (!request->isDone()) {
        engine::Debug::LogWarning("LoadableLangText: " + url + " is slow to answer; the game starts with the text " +
                                  "of its own content and takes the download when it arrives");
        // The load is reported here, before the download ends, so that the start can go on. onDone
        // must therefore accept a second call for the same language.
        if (!self->LoadPackCopy()) self->Done(nullptr, false);
        CoroutineHandler::Start(FinishInBackground(self, request, url));
        co_return;
    }
    // Awaited, so the load counts as finished only after the cache has been written.
    co_await Finish(self, request, url, true);
}

engine::Routine LoadableLangText::FinishInBackground(std::shared_ptr<LoadableLangText> self,
                                                     std::shared_ptr<engine::WebRequest> request, std::string url) {
    while (!request->isDone()) co_await engine::WaitNextFrame();
    // Passing false for starting means a failed download causes no further report: the pack's
    // copy, or its absence, was already reported by Load.
    co_await Finish(self, request, url, false);
}

engine::Routine LoadableLangText::Finish(std::shared_ptr<LoadableLangText> self,
                                         std::shared_ptr<engine::WebRequest> request, std::string url, bool starting) {
    std::shared_ptr<LocalizationText> table = self->ParseAnswer(*request, url);
    // Copied before Dispose, because WriteCache needs the text a frame later. It stays empty when
    // the answer was rejected.
    const std::string text = table ? request->text() : std::string();
    request->Dispose();
    if (starting) {
        if (table) {
            self->result = table;
            self->Done(table, true);
        } else if (!self->LoadPackCopy()) {
            // Whatever went wrong, the pack's own copy serves when it has one.
            self->Done(nullptr, false);
        }
    } else if (table && LocalizationManager::GetLanguage() == self->targetLang &&
               LocalizationManager::loaded_text_lang() == self->targetLang) {
        // Still the language shown: the downloaded text replaces the pack's copy.
        self->result = table;
        // Comes only after both language checks: a player who has switched language meanwhile must
        // not get the old language's table installed over the new one.
        self->Done(table, true);
    }
    // A rejected answer must not reach the cache. An accepted one is written even if the language
    // has changed since, so the next load of that language can use it.
    if (!table) co_return;
    co_await engine::WaitNextFrame();
    self->WriteCache(text);
}

}  // namespace Nuvik::Localization

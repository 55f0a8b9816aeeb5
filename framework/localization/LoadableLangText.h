#pragma once

#include <memory>
#include <string>

#include "engine/events/delegate.h"
#include "engine/net/web_request.h"

#include "framework/localization/LocalizationText.h"
#include "framework/scenes/LoadableObject.h"
#include "framework/settings/Languages.h"
#include "framework/settings/PathInfo.h"
#include "framework/settings/TextFormat.h"

namespace Nuvik::Localization {

/// The loadable that reads one language's text file, from the resources or, for a well-formed https
/// address, from the download cache or the web.
///
/// - A resources path: the text resource is read and parsed; a missing or broken file gives
///   `onDone(null, false, lang)`.
/// - An https address: the cache file (temporary cache folder + "/CachedText/" + the address's last
///   path segment + the app's version + ".t") is used when it parses into a table with entries; a cache
///   file that does not is deleted. Otherwise the address plus the format's file ending is downloaded
///   (polled once a frame; at most 4 MiB within `download_timeout` seconds). The load waits for it at
///   most `startup_wait` seconds; after that the pack's copy of the same path (the address's last two
///   path components) is installed and the download goes on in the background: when it arrives and the
///   language is still the one shown, its table replaces the pack's copy. Any failed download (refused
///   connection or certificate, an error status, time-out, oversized, an answer that does not parse or
///   holds no entries) is logged as a warning, and the pack's copy serves when there is one (else
///   `onDone(null, false, lang)`). One frame after a download with entries, its text is written to the
///   cache; nothing else is ever cached.
///
/// The cache file's name comes from the settings' address only, never from downloaded content;
/// characters that are not letters, digits, '.', '-' or '_' become '_'.
class LoadableLangText : public SceneManagement::LoadableObject {
public:
    using LoadResult =
        engine::Delegate<void(std::shared_ptr<LocalizationText> result, bool successfully, Languages::Language lang)>;

    static constexpr const char* cacheFolder = "/CachedText/";
    /// Seconds a download may take (30 at the start of every run).
    static inline int download_timeout = 30;
    /// Seconds the load waits for a download before the pack's copy serves (3 at the start of every run);
    /// the download goes on and replaces that copy when it arrives.
    static inline double startup_wait = 3;

    /// `identifier` = `path.PathResource(targetLang, true, false)`. Format none or Obsolete logs the error
    /// "LoadableLangText: are not supported text format <name>" and keeps format none, no language and no
    /// callback.
    LoadableLangText(const PathInfo& path, TextFormat format, LoadResult onDone, Languages::Language targetLang);

    TextFormat format = TextFormat::none;
    Languages::Language targetLang = Languages::Language::None;
    LoadResult onDone;
    /// The parsed table of the last load.
    std::shared_ptr<LocalizationText> result;

    /// The game time modulo 1 s (a looping indicator).
    float progress() const override;

    /// The cache file of this loadable's address.
    std::string CachePath() const;

protected:
    std::shared_ptr<engine::Enumerator> GetInstruction() override;

private:
    static engine::Routine Load(std::shared_ptr<LoadableLangText> self);
    static engine::Routine FinishInBackground(std::shared_ptr<LoadableLangText> self,
                                              std::shared_ptr<engine::WebRequest> request, std::string url);
    static engine::Routine Finish(std::shared_ptr<LoadableLangText> self, std::shared_ptr<engine::WebRequest> request,
                                  std::string url, bool starting);
    /// The pack's own text of the same path (the address's last two path components).
    bool LoadPackCopy();
    /// The table of a finished download; null (logged as a warning) for a failed request, an answer that
    /// does not parse and a table without entries.
    std::shared_ptr<LocalizationText> ParseAnswer(const engine::WebRequest& request, const std::string& url) const;
    bool LoadFromResources(const std::string& resourcePath);
    bool LoadFromCache();
    void Done(std::shared_ptr<LocalizationText> table, bool successfully);
    void WriteCache(const std::string& text);

    PathInfo path_;
};

}  // namespace Nuvik::Localization

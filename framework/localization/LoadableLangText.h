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
///   path segment + the app's version + ".t") is used when it parses; a cache file that does not is
///   deleted. Otherwise the address plus the format's file ending is downloaded (polled once a frame;
///   at most 4 MiB within `download_timeout` seconds). The downloaded text is parsed and handed to
///   `onDone` (not parsed: successfully false); one frame later a text that parsed is written to the
///   cache. A download that is too large or too slow is abandoned with a warning, and the resource
///   text of the same path (the address's last two path components) is used when there is one.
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
    bool LoadFromResources(const std::string& resourcePath);
    bool LoadFromCache();
    void Done(std::shared_ptr<LocalizationText> table, bool successfully);
    void WriteCache(const std::string& text);

    PathInfo path_;
};

}  // namespace Nuvik::Localization

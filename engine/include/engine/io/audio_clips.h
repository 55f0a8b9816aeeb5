#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A sound resource as the resource listing knows it: its name (the file name without its ending,
/// as written), its resource path and what its header tells (length, rate, channels). Decoding and
/// playing belong to the audio module.
struct AudioClipInfo {
    std::string name;
    std::string resourcePath;
    /// Seconds; 0 for a file whose header could not be read.
    double length = 0;
    int frequency = 0;
    int channels = 0;
    std::int64_t samples = 0;
};

/// A shared, immutable clip description.
using AudioClipInfoRef = std::shared_ptr<const AudioClipInfo>;

/// The sound endings looked for: ".ogg" and ".wav".
const std::vector<std::string>& AudioClipExtensions();

/// The sound resource at `path` (without its ending), or null when there is none. A file whose header
/// cannot be read is logged as a warning naming it and still returned, with length 0.
AudioClipInfoRef LoadAudioClipInfo(std::string_view path);

/// Every sound resource in the resource folder `folder` and its sub-folders (a trailing '/' is
/// allowed), sorted by resource path; empty for a missing or refused folder.
std::vector<AudioClipInfoRef> LoadAllAudioClips(std::string_view folder);

}  // namespace engine

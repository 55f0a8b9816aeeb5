/*
 * Finds sound resources by name and reads their rate, channels, frame count and duration through
 * libsndfile, leaving the samples unread. LoadAllAudioClips lists a folder and hands each path to
 * LoadAudioClipInfo, and both use one extension list, so they agree on what counts as a clip. A
 * path that resolves to nothing gives null, while a file that cannot be opened still gives a clip
 * with its path and name.
 */
#include "engine/io/audio_clips.h"

#include <sndfile.h>

#include "engine/io/resources.h"
#include "engine/log/log.h"

namespace engine {

const std::vector<std::string>& AudioClipExtensions() {
    static const std::vector<std::string> extensions{".ogg", ".wav"};
    return extensions;
}

AudioClipInfoRef LoadAudioClipInfo(std::string_view path) {
    const auto file = Resources::Resolve(path, AudioClipExtensions());
    if (!file) return nullptr;
    auto clip = std::make_shared<AudioClipInfo>();
    clip->resourcePath = std::string(path);
    const auto slash = clip->resourcePath.rfind('/');
    // The path "music/boss" gives "boss"; one without a slash is its own name.
    clip->name = slash == std::string::npos ? clip->resourcePath : clip->resourcePath.substr(slash + 1);
    SF_INFO info{};
    SNDFILE* sound = sf_open(file->c_str(), SFM_READ, &info);
    if (sound == nullptr) {
        Debug::LogWarning("Audio clip '" + file->string() + "' is not a readable sound (" + sf_strerror(nullptr) +
                          "); it has no length");
        return clip;
    }
    sf_close(sound);
    clip->frequency = info.samplerate;
    clip->channels = info.channels;
    clip->samples = info.frames;
    // The cast keeps the fraction: 72000 frames at 48000 Hz give 1.5 seconds.
    clip->length = info.samplerate > 0 ? static_cast<double>(info.frames) / info.samplerate : 0.0;
    return clip;
}

std::vector<AudioClipInfoRef> LoadAllAudioClips(std::string_view folder) {
    while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
    std::vector<AudioClipInfoRef> clips;
    for (const std::string& path : Resources::ListFolder(folder, AudioClipExtensions(), true)) {
        if (auto clip = LoadAudioClipInfo(path)) clips.push_back(std::move(clip));
    }
    return clips;
}

}  // namespace engine

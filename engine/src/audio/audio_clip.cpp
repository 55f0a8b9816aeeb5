/*
 * Turns sound files into 16-bit samples and then into OpenAL buffers, each stage put off until it
 * is needed. Load finds the file, reads its bytes and caches the clip by path; the first question
 * about length, format or buffer decodes them through libsndfile. BufferId uploads the samples and
 * does so again after the device has been replaced. Decode and Create build a clip with its
 * samples at once and bypass the cache. A file that does not decode still gives a clip, which has
 * no buffer and plays as silence.
 */
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <AL/al.h>
#include <sndfile.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/io/content_file.h"
#include "engine/io/file.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"

#include "audio_backend.h"

namespace engine {
namespace {

const std::vector<std::string>& ClipExtensions() {
    static const std::vector<std::string> ext{".ogg", ".wav"};
    return ext;
}

/// Clips by resource path for the current world: each file is decoded once per world.
std::map<std::string, AudioClipPtr, std::less<>>& Cache() {
    // Allocated once and not freed, so it can still be used while other statics are being
    // destroyed at exit.
    static auto* cache = new std::map<std::string, AudioClipPtr, std::less<>>();
    return *cache;
}

/// Missing clips already reported in the current world.
std::set<std::string, std::less<>>& ReportedMissing() {
    static auto* reported = new std::set<std::string, std::less<>>();
    return *reported;
}

[[maybe_unused]] const int kCacheReset = [] {
    World::WorldDestroying().Add("engine.audio.clips", [] {
        // Drops the cache's share in each clip; a clip held elsewhere lives on, and a later Load
        // of its path makes a new one.
        Cache().clear();
        ReportedMissing().clear();
    });
    return 0;
}();

std::string FileName(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

/// libsndfile reads the file from memory.
struct MemoryFile {
    // Borrowed, not copied: the bytes must outlive the libsndfile handle that reads them.
    std::span<const std::uint8_t> bytes;
    sf_count_t pos = 0;

    static sf_count_t Length(void* user) {
        return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
    }
    static sf_count_t Seek(sf_count_t offset, int whence, void* user) {
        auto* f = static_cast<MemoryFile*>(user);
        const auto size = static_cast<sf_count_t>(f->bytes.size());
        sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : size;
        // Keeps pos within 0 and size, so that Read never finds a negative remainder. With 100
        // bytes, SEEK_END and -10 give 90, and SEEK_SET with 150 gives 100.
        f->pos = std::clamp<sf_count_t>(base + offset, 0, size);
        return f->pos;
    }
    static sf_count_t Read(void* out, sf_count_t count, void* user) {
        auto* f = static_cast<MemoryFile*>(user);
        const auto left = static_cast<sf_count_t>(f->bytes.size()) - f->pos;
        // A request past the end is cut short: at 90 of 100 bytes, asking for 32 copies 10, and
        // the next read returns 0, which ends the file.
        const sf_count_t n = std::clamp<sf_count_t>(count, 0, left);
        if (n > 0) std::memcpy(out, f->bytes.data() + f->pos, static_cast<std::size_t>(n));
        f->pos += n;
        return n;
    }
    static sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->pos; }
};

// Clips longer than this are refused as undecodable rather than filling memory.
constexpr sf_count_t kMaxFrames = sf_count_t{48000} * 60 * 20;

}  // namespace

AudioClip::~AudioClip() {
    // A buffer number means something only on the device that made it. After a replacement the
    // same number may name another clip's buffer, and after shutdown there is no context to call
    // into.
    if (buffer_ != 0 && audio_detail::Alive() && bufferDevice_ == audio_detail::Generation()) {
        alDeleteBuffers(1, &buffer_);
    }
}

int AudioClip::samples() const {
    // This getter and those below decode first, as the fields are not filled in before that; the
    // first one called pays for decoding the whole file.
    DecodePending();
    return frames_;
}
int AudioClip::frequency() const {
    DecodePending();
    return frequency_;
}
int AudioClip::channels() const {
    DecodePending();
    return channels_;
}
bool AudioClip::decoded() const {
    DecodePending();
    return decoded_;
}

float AudioClip::length() const {
    DecodePending();
    // Divides in double before narrowing: 66150 frames at 44100 Hz give 1.5 seconds. The test
    // avoids a division by zero.
    return frequency_ > 0 ? static_cast<float>(static_cast<double>(frames_) / frequency_) : 0.0f;
}

// Gives the OpenAL buffer for the current device, making it on first use, or 0 when there is
// nothing to play. Callers take 0 as silence and must not keep the number across a device change.
unsigned AudioClip::BufferId() const {
    DecodePending();
    if (!decoded_ || frames_ == 0 || !audio_detail::Ready()) return 0;
    if (buffer_ != 0 && bufferDevice_ == audio_detail::Generation()) return buffer_;
    // OpenAL holds an error until it is read; clearing an old one makes the check below speak for
    // alGenBuffers alone.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    // OpenAL copies the samples. pcm_ is kept all the same, as a later device needs them uploaded
    // again.
    alBufferData(id, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm_.data(),
                 static_cast<ALsizei>(pcm_.size() * sizeof(std::int16_t)), frequency_);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        Debug::LogError("Audio: clip \"" + name_ + "\" could not be handed to the mixer; it plays as silence");
        // buffer_ is left as it was, so the next call tries the upload again.
        return 0;
    }
    buffer_ = id;
    bufferDevice_ = audio_detail::Generation();
    return buffer_;
}

AudioClipPtr AudioClip::Create(std::string name, std::vector<std::int16_t> interleaved, int channels, int frequency) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    // A count other than 2 is taken as mono, which keeps the division below from meeting zero.
    clip->channels_ = channels == 2 ? 2 : 1;
    clip->frequency_ = frequency > 0 ? frequency : 44100;
    // Rounds down to whole frames, and the resize cuts the rest: 7 stereo samples become 3 frames
    // and 6 samples.
    clip->frames_ = static_cast<int>(interleaved.size() / static_cast<std::size_t>(clip->channels_));
    interleaved.resize(static_cast<std::size_t>(clip->frames_) * static_cast<std::size_t>(clip->channels_));
    clip->pcm_ = std::move(interleaved);
    clip->decoded_ = true;
    return clip;
}

namespace {

/// Opens the encoded file and checks what the mixer can play; with `pcm` also decodes the samples
/// into it. The problem in words, or empty when it went well.
std::string ReadFile(std::span<const std::uint8_t> bytes, SF_INFO& info, std::vector<std::int16_t>* pcm) {
    MemoryFile file{bytes};
    // The empty slot is the write callback, which SFM_READ does not use.
    SF_VIRTUAL_IO io{&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, nullptr, &MemoryFile::Tell};
    info = SF_INFO{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    std::string problem;
    if (sf == nullptr) {
        // With no handle to ask, libsndfile reports the failure of the last open through null.
        problem = sf_strerror(nullptr);
    } else if (info.channels < 1 || info.channels > 2) {
        problem = std::to_string(info.channels) + " channels (mono or stereo expected)";
    } else if (info.samplerate <= 0 || info.frames < 0 || info.frames > kMaxFrames) {
        // The limit counts frames, not time: 57,600,000 frames are 20 minutes at 48000 Hz but
        // nearly 22 at 44100 Hz.
        problem = "unusable sample rate or length";
    } else if (pcm != nullptr) {
        pcm->resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
        const sf_count_t got = sf_readf_short(sf, pcm->data(), info.frames);
        if (got < 0) {
            problem = sf_strerror(sf);
        } else {
            // The header's length may be more than the data holds. If it promises 1000 stereo
            // frames and 900 are read, the 2000 values shrink to 1800, so no false silence is left
            // at the end.
            pcm->resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(info.channels));
        }
    }
    if (sf != nullptr) sf_close(sf);
    return problem;
}

/// The file starts as an OGG or a RIFF WAVE file does.
bool LooksLikeSound(std::span<const std::uint8_t> bytes) {
    const auto starts = [&](std::size_t at, std::string_view magic) {
        // The size is tested before the bytes are compared; the "WAVE" check thus needs at least
        // 12 bytes.
        return bytes.size() >= at + magic.size() && std::memcmp(bytes.data() + at, magic.data(), magic.size()) == 0;
    };
    return starts(0, "OggS") || (starts(0, "RIFF") && starts(8, "WAVE"));
}

void LogUndecodable(std::string_view origin, const std::string& problem) {
    Debug::LogError("Audio: \"" + std::string(origin) + "\" does not decode (" + problem + "); it plays as silence");
}

}  // namespace

AudioClipPtr AudioClip::Decode(std::string name, std::span<const std::uint8_t> bytes, std::string_view origin) {
    SF_INFO info{};
    std::vector<std::int16_t> pcm;
    // Decodes at once, so `bytes` need not outlive this call.
    const std::string problem = ReadFile(bytes, info, &pcm);
    if (!problem.empty()) {
        LogUndecodable(origin, problem);
        std::shared_ptr<AudioClip> silent(new AudioClip());
        silent->name_ = std::move(name);
        return silent;
    }
    return Create(std::move(name), std::move(pcm), info.channels, info.samplerate);
}

void AudioClip::DecodePending() const {
    if (encoded_.empty()) return;
    // Taken out before decoding, so a second call returns at once whether or not this one
    // succeeds: a bad file is logged once, and the encoded bytes are freed on return.
    const std::vector<std::uint8_t> bytes = std::move(encoded_);
    encoded_ = {};
    SF_INFO info{};
    const std::string problem = ReadFile(bytes, info, &pcm_);
    if (!problem.empty()) {
        LogUndecodable(origin_, problem);
        // ReadFile may have sized the vector before it failed.
        pcm_ = {};
        return;
    }
    channels_ = info.channels;
    frequency_ = info.samplerate;
    // Counted from the samples really read, not from info.frames. ReadFile has let through 1 or 2
    // channels, so the divisor is not zero.
    frames_ = static_cast<int>(pcm_.size() / static_cast<std::size_t>(channels_));
    decoded_ = true;
}

AudioClipPtr AudioClip::Load(std::string_view resourcePath) {
    auto& cache = Cache();
    // The key is the path as given, so two spellings that resolve to the same file make two clips.
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    const auto file = Resources::Resolve(resourcePath, ClipExtensions());
    if (!file) return nullptr;
    // Read from the file just resolved (as the resources read it), without resolving it again.
    auto bytes = ReadRegularFileBytes(*file, kMaxContentFileBytes);
    // A failure is not cached: the next Load of this path looks for the file again.
    if (!bytes) return nullptr;
    // Nothing is decoded now: decoding every clip at start-up costs time and memory that the lines a
    // visit never plays do not repay. A file that is plainly no sound is still told at once.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = FileName(resourcePath);
    clip->origin_ = file->string();
    if (!LooksLikeSound(*bytes)) {
        // encoded_ stays empty here, so nothing tries to decode the clip later; being cached
        // below, it is also not reported again in this world.
        LogUndecodable(clip->origin_, "neither OGG nor WAV");
    } else {
        clip->encoded_ = std::move(*bytes);
    }
    cache.emplace(std::string(resourcePath), clip);
    return clip;
}

AudioClipPtr AudioClip::LoadExpected(std::string_view resourcePath, std::string_view who) {
    AudioClipPtr clip = Load(resourcePath);
    // emplace tells whether the path is new to the set, so one error is logged per path and world,
    // naming whoever asked first.
    if (!clip && ReportedMissing().emplace(resourcePath).second) {
        Debug::LogError(std::string(who) + ": no sound clip at \"" + std::string(resourcePath) + "\"");
    }
    return clip;
}

std::vector<AudioClipPtr> AudioClip::LoadAll(std::string_view folder) {
    while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
    std::vector<AudioClipPtr> out;
    for (const std::string& path : Resources::ListFolder(folder, ClipExtensions(), true)) {
        // Files that cannot be read are left out, but undecodable ones stay in as silent clips.
        if (auto clip = Load(path)) out.push_back(std::move(clip));
    }
    return out;
}

}  // namespace engine

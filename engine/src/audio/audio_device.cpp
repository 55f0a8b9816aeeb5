/*
 * Owns the one OpenAL device and context. The first use opens a loopback device, which makes no
 * audible sound and mixes when told to; OpenHardware swaps it for a sound card. While the loopback
 * is in use, a hook at the start of each world frame has Advance render as many samples as the
 * elapsed time is worth, which moves the sounds on. Every close and every new context raises the
 * generation number, by which clips and sources see that their OpenAL numbers are out of date.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include "audio_backend.h"

namespace engine {
namespace {

struct Backend {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = true;
    // Set before the first attempt, so a failed open is not repeated on each call to Ready().
    bool tried = false;
    bool alive = true;
    // Compared for equality only. A swap raises it twice: 1 for the loopback, 2 after Close, 3 for
    // the card.
    std::uint64_t generation = 0;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    std::vector<float> scratch;
    double pendingFrames = 0;  // fraction of a frame carried from one advance to the next
    float lastPeak = 0;
    std::uint64_t framesMixed = 0;
};

Backend& B() {
    // Never destroyed: the device is closed by the exit handler below, after which clips and
    // sources that are still around only forget their handles.
    static Backend* backend = new Backend();
    return *backend;
}

// The order matters: a context must not be current when it is destroyed, and must be gone before
// its device is closed.
void Close() {
    Backend& b = B();
    if (b.context != nullptr) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(b.context);
        b.context = nullptr;
    }
    if (b.device != nullptr) {
        alcCloseDevice(b.device);
        b.device = nullptr;
    }
    ++b.generation;
}

void CloseAtExit() {
    // Cleared first, so clips and sources destroyed after this make no more OpenAL calls.
    B().alive = false;
    Close();
}

const ALCint* ContextAttributes(bool loopback) {
    // Pairs of name and value, ended by 0. A loopback device must be told its output format, and
    // Advance and Render rely on this one: two float channels at kSampleRate. A card chooses its
    // own format, so the second list leaves it out.
    static const ALCint loop[] = {ALC_FORMAT_CHANNELS_SOFT,
                                  ALC_STEREO_SOFT,
                                  ALC_FORMAT_TYPE_SOFT,
                                  ALC_FLOAT_SOFT,
                                  ALC_FREQUENCY,
                                  AudioDevice::kSampleRate,
                                  ALC_HRTF_SOFT,
                                  ALC_FALSE,
                                  ALC_MONO_SOURCES,
                                  480,
                                  ALC_STEREO_SOURCES,
                                  32,
                                  0};
    static const ALCint card[] = {ALC_HRTF_SOFT, ALC_FALSE, ALC_MONO_SOURCES, 480, ALC_STEREO_SOURCES, 32, 0};
    return loopback ? loop : card;
}

bool MakeContext(ALCdevice* device, bool loopback) {
    Backend& b = B();
    ALCcontext* context = alcCreateContext(device, ContextAttributes(loopback));
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr) alcDestroyContext(context);
        // Nothing in the backend has changed at this point, and the device still belongs to the
        // caller, who must close it.
        return false;
    }
    b.device = device;
    b.context = context;
    b.loopback = loopback;
    ++b.generation;
    // Part of the context, so it is set again for each new one; distance does not change the
    // loudness.
    alDistanceModel(AL_NONE);
    return true;
}

bool OpenLoopback() {
    Backend& b = B();
    // Loopback is an extension, so its functions are looked up at run time; a null means this
    // OpenAL does not have it.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    b.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (open == nullptr || b.render == nullptr) return false;
    ALCdevice* device = open(nullptr);
    if (device == nullptr) return false;
    if (!MakeContext(device, true)) {
        alcCloseDevice(device);
        return false;
    }
    return true;
}

void EnsureOpen() {
    Backend& b = B();
    if (b.tried || !b.alive) return;
    b.tried = true;
    // Registered even if the loopback then fails, as OpenHardware may still open a card that has
    // to be closed at exit.
    std::atexit(CloseAtExit);
    if (!OpenLoopback()) Debug::LogError("Audio: no audio mixer could be made; the game plays without sound");
}

/// Runs `fn` with the process's standard error pointed at nothing: the sound libraries write their
/// own diagnostics there while they look for a card, and we report the outcome in one line.
template <class F>
auto Quietly(F fn) {
    // Sends text already buffered to the real stderr before the descriptor is switched.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    // Switches only when the way back is saved; otherwise `fn` runs with its messages visible.
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    auto result = fn();
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return result;
}

// Only a mixer that exists is touched: worlds that play nothing never open one.
void ResetListener() {
    if (B().context == nullptr || !B().alive) return;
    alListenerf(AL_GAIN, 1.0f);
}

}  // namespace

namespace audio_detail {

bool Ready() {
    EnsureOpen();
    return B().context != nullptr && B().alive;
}

std::uint64_t Generation() { return B().generation; }

bool Alive() { return B().alive; }

std::vector<AudioSource*>& Sources() {
    static auto* sources = new std::vector<AudioSource*>();
    return *sources;
}

void AdvanceThisFrame() { AudioDevice::Advance(Time::unscaledDeltaTime()); }

}  // namespace audio_detail

bool AudioDevice::OpenHardware() {
    Backend& b = B();
    if (!b.alive) return false;
    if (b.context != nullptr && !b.loopback) return true;
    // Registers the exit handler if nothing has yet. The loopback stays in use until a card is
    // found, so finding none changes nothing.
    EnsureOpen();
    ALCdevice* device = Quietly([] { return alcOpenDevice(nullptr); });
    std::string name;
    if (device != nullptr) {
        const ALCchar* spec = alcGetString(device, ALC_DEVICE_SPECIFIER);
        name = spec != nullptr ? spec : "";
    }
    // OpenAL's last resort writes into nothing; that is no sound card either.
    if (device == nullptr || name == "No Output") {
        if (device != nullptr) alcCloseDevice(device);
        Debug::LogWarning("Audio: no sound device found; the game plays silently");
        return false;
    }
    // A new context starts with a listener gain of 1, so the volume is noted here and set again
    // after the swap.
    const float gain = AudioListener::volume();
    Close();
    if (!MakeContext(device, false)) {
        alcCloseDevice(device);
        Debug::LogWarning("Audio: the sound device \"" + name + "\" could not be used; the game plays silently");
        // The old mixer is already closed, so a new loopback is needed for sounds to keep
        // advancing.
        OpenLoopback();
        AudioListener::SetVolume(gain);
        return false;
    }
    AudioListener::SetVolume(gain);
    Debug::Log("Audio: playing on \"" + name + "\"");
    return true;
}

bool AudioDevice::UsingHardware() { return B().context != nullptr && !B().loopback; }

void AudioDevice::Advance(double seconds) {
    Backend& b = B();
    // Cleared before the checks, so LastPeak() reads 0 after an advance that mixes nothing.
    b.lastPeak = 0;
    if (b.context == nullptr || !b.loopback || !b.alive) return;
    // Written this way round to turn away NaN as well as zero and negative times.
    if (!(seconds > 0)) return;
    // At most 10 seconds are mixed at once, so a long stall does not cause a still longer one. The
    // fraction is carried over: 800.4 frames mix 800 and leave 0.4, which keeps sound and clock
    // from drifting apart.
    b.pendingFrames += std::min(seconds, 10.0) * kSampleRate;
    auto frames = static_cast<std::uint64_t>(b.pendingFrames);
    b.pendingFrames -= static_cast<double>(frames);
    constexpr std::uint64_t kChunk = 4096;
    b.scratch.resize(kChunk * 2);
    float peak = 0;
    while (frames > 0) {
        // Mixing in pieces keeps the scratch buffer at 8192 floats: 10000 frames go as 4096, 4096
        // and 1808.
        const std::uint64_t n = std::min(frames, kChunk);
        b.render(b.device, b.scratch.data(), static_cast<ALCsizei>(n));
        for (std::uint64_t i = 0; i < n * 2; ++i) peak = std::max(peak, std::fabs(b.scratch[i]));
        frames -= n;
        b.framesMixed += n;
    }
    b.lastPeak = peak;
}

float AudioDevice::LastPeak() { return B().lastPeak; }

std::uint64_t AudioDevice::FramesMixed() { return B().framesMixed; }

void AudioDevice::Render(std::span<float> out) {
    if (!audio_detail::Ready() || !B().loopback) return;
    // Two floats make a frame, so an odd last one is left untouched. This moves the sounds on just
    // as Advance does, but is not counted in FramesMixed or LastPeak.
    B().render(B().device, out.data(), static_cast<ALCsizei>(out.size() / 2));
}

namespace {

// Every world mixes each frame's real delta at the start of the frame, and starts with the listener
// at full volume and not paused.
[[maybe_unused]] const int kWorldHooks = [] {
    World::WorldCreated().Add("engine.audio", [] {
        // Resets the gain inside OpenAL; the stored volume and pause are reset by the listener's
        // own hook.
        ResetListener();
        if (World* w = World::Current()) w->beforeFrame.Add("Audio mix", audio_detail::AdvanceThisFrame);
    });
    return 0;
}();

}  // namespace
}  // namespace engine

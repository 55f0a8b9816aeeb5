/*
 * Maps StreamGroup values to the integer group indexes of AudioControllerBase and forwards to it.
 * Calls on a group look it up first and, when there is none, do nothing or return 0, false or
 * null. The PlaySound forms each build one play request, set it up and start it; they differ in
 * taking clips or names and in whether the sound runs on the caller's own AudioSource. Those with
 * a custom source share StartOn and return a float, the others a PlayingSound.
 */
#include "audio/AudioController.h"

namespace Nuvik {

namespace {
int Index(StreamGroup group) { return static_cast<int>(group); }
}  // namespace

Audio::AudioStreamContainer* AudioController::GetGroup(StreamGroup group) {
    return AudioControllerBase::GetGroup(Index(group));
}

float AudioController::GetGroupVolume(StreamGroup group) {
    auto* g = GetGroup(group);
    // A missing group also reads as 0, so the result cannot tell it from a group turned down to 0.
    return g != nullptr ? g->Volume() : 0.0f;
}

void AudioController::MuteStreams(StreamGroup group, bool param, bool save_settings) {
    if (auto* g = GetGroup(group)) g->Mute(param, save_settings);
}

void AudioController::StopSound(const std::string& snd_name, StreamGroup group) {
    if (auto* g = GetGroup(group)) g->StopSound(snd_name, 0.0f);
}

void AudioController::Release(StreamGroup group) {
    if (auto* g = GetGroup(group)) g->StopSounds(0.0f);
}

bool AudioController::IsSoundPlaying(const std::string& snd_name, StreamGroup group) {
    auto* g = GetGroup(group);
    return g != nullptr && g->IsSoundPlaying(snd_name, false);
}

void AudioController::SetStreamsVolume(StreamGroup group, float volume) {
    if (auto* g = GetGroup(group)) g->Volume(volume);
}

float AudioController::GetStreamVolume(StreamGroup group) { return GetGroupVolume(group); }

// The bool chooses between the music and the sounds volume. A StreamGroup as second argument picks
// the overload in the header instead, which sets that one group.
void AudioController::SetStreamsVolume(float volume, bool is_music) {
    if (is_music) {
        SetMusicVolume(volume, false);
    } else {
        SetSoundsVolume(volume, false);
    }
}

void AudioController::EnableMusic(bool param) {
    // The meaning is reversed on the way: enabling is Mute(false). The second argument is the
    // save_settings that MuteStreams leaves to its caller; here it is always true.
    if (auto* g = GetGroup(StreamGroup::MUSIC)) g->Mute(!param, true);
}

Audio::PlayingSound AudioController::PlaySound(engine::AudioClipPtr clip, StreamGroup group, float volume_override,
                                               bool loop) {
    // Play takes a list, so a single clip is wrapped in a vector of one. Start has to come last,
    // after the request has its settings.
    return Play(std::vector<engine::AudioClipPtr>{std::move(clip)})
        .Group(Index(group))
        .Volume(volume_override)
        .Loop(loop)
        .Start();
}

Audio::PlayingSound AudioController::PlaySound(const std::string& snd_name, StreamGroup group, float volume_override,
                                               bool loop) {
    return Play(std::vector<std::string>{snd_name}).Group(Index(group)).Volume(volume_override).Loop(loop).Start();
}

Audio::PlayingSound AudioController::PlaySound(std::vector<engine::AudioClipPtr> clips, StreamGroup group,
                                               std::vector<float> intervals, float volume_override, bool loop) {
    return Play(std::move(clips))
        .Group(Index(group))
        .Volume(volume_override)
        .Loop(loop)
        .Intervals(std::move(intervals))
        .Start();
}

namespace {
std::vector<float> EachSlot(std::size_t count, float interval) { return std::vector<float>(count, interval); }

// The settings every custom-source form shares, then the start on that source.
float StartOn(Audio::AudioHandler request, StreamGroup group, float volume_override, bool loop,
              engine::AudioSource* custom_src, float pitch, engine::Action on_complete) {
    // The setters are chained on the request this call owns, and the cast turns the result of
    // Start into the float that the custom-source forms return.
    return static_cast<float>(request.Group(Index(group))
                                  .Volume(volume_override)
                                  .Loop(loop)
                                  .Pitch(pitch)
                                  .OnComplete(std::move(on_complete))
                                  .Start(custom_src));
}
}  // namespace

Audio::PlayingSound AudioController::PlaySound(std::vector<std::string> snd_name, StreamGroup group, float interval,
                                               float volume_override, bool loop) {
    // Read before the move below, which leaves snd_name with an unspecified size.
    const std::size_t n = snd_name.size();
    Audio::AudioHandler request = Play(std::move(snd_name));
    request.Group(Index(group)).Volume(volume_override).Loop(loop);
    // One interval for each name: three names and 0.5 add {0.5, 0.5, 0.5}. At 0 or below nothing
    // is added.
    if (interval > 0) request.AddIntervals(EachSlot(n, interval));
    return request.Start();
}

float AudioController::PlaySound(engine::AudioClipPtr clip, StreamGroup group, float volume_override, bool loop,
                                 engine::AudioSource* custom_src, float pitch, engine::Action on_complete) {
    return StartOn(Play(std::vector<engine::AudioClipPtr>{std::move(clip)}), group, volume_override, loop, custom_src,
                   pitch, std::move(on_complete));
}

float AudioController::PlaySound(const std::string& snd_name, StreamGroup group, float volume_override, bool loop,
                                 engine::AudioSource* custom_src, float pitch, engine::Action on_complete) {
    return StartOn(Play(std::vector<std::string>{snd_name}), group, volume_override, loop, custom_src, pitch,
                   std::move(on_complete));
}

float AudioController::PlaySound(std::vector<engine::AudioClipPtr> clips, StreamGroup group,
                                 std::vector<float> intervals, float volume_override, bool loop,
                                 engine::AudioSource* custom_src, float pitch, engine::Action on_complete) {
    Audio::AudioHandler request = Play(std::move(clips));
    // Set before StartOn, which covers only the shared settings and then starts the sound.
    request.Intervals(std::move(intervals));
    return StartOn(std::move(request), group, volume_override, loop, custom_src, pitch, std::move(on_complete));
}

float AudioController::PlaySound(std::vector<std::string> snd_name, StreamGroup group, float interval,
                                 float volume_override, bool loop, engine::AudioSource* custom_src, float pitch,
                                 engine::Action on_complete) {
    const std::size_t n = snd_name.size();
    Audio::AudioHandler request = Play(std::move(snd_name));
    if (interval > 0) request.AddIntervals(EachSlot(n, interval));
    return StartOn(std::move(request), group, volume_override, loop, custom_src, pitch, std::move(on_complete));
}

Audio::AudioStreamContainer* AudioHandlerExtensions::Container(StreamGroup type) {
    const auto& groups = Audio::AudioControllerBase::GetGroups();
    // Unlike GetGroup, this reads the list itself and gives null for an index outside it. A
    // negative value becomes a huge one in the cast to size_t and fails the same test. The list
    // keeps ownership of the returned container.
    const auto index = static_cast<std::size_t>(Index(type));
    return index < groups.size() ? groups[index].get() : nullptr;
}

Audio::AudioHandler& AudioHandlerExtensions::Group(Audio::AudioHandler& handler, StreamGroup group) {
    // The header's overload for temporaries comes through here too; the reference it returns holds
    // only until the end of the full expression, so such a chain must be finished in one
    // statement.
    return handler.Group(Index(group));
}

}  // namespace Nuvik

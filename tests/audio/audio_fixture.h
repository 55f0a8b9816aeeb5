#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/io/player_prefs.h"
#include "engine/testing/world_test.h"

#include "audio/AudioController.h"
#include "audio/AudioControllerBase.h"
#include "audio/AudioStream.h"
#include "audio/AudioStreamContainer.h"
#include "audio/ClipLookup.h"
#include "framework/settings/NuvikSettings.h"

namespace zp_tests {

using Nuvik::AudioController;
using Nuvik::StreamGroup;
using Nuvik::Audio::AudioControllerBase;
using Nuvik::Audio::AudioHandler;
using Nuvik::Audio::AudioStream;
using Nuvik::Audio::AudioStreamContainer;
using Nuvik::Audio::PlayingSound;

/// A mono 48 kHz clip of `seconds`, audible (a quiet square wave).
inline engine::AudioClipPtr ToneClip(const std::string& name, double seconds) {
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(seconds * 48000));
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = (i / 40) % 2 == 0 ? 6000 : -6000;
    return engine::AudioClip::Create(name, std::move(pcm), 1, 48000);
}

/// The audio library on the default settings (FX 0.8, VOICE 1.0, MUSIC music-like and solo 0.3), with
/// clips "A" and "B" (0.5 s), "Long" (1 s), "Three" (3 s) and "Loop" (0.25 s) found by name.
class AudioLibraryTest : public engine::WorldTest {
protected:
    void SetUp() override {
        engine::WorldTest::SetUp();
        settings = std::make_shared<Nuvik::NuvikSettingsData>();
        Nuvik::NuvikSettings::SetForTests(settings);
        for (auto [name, seconds] : std::vector<std::pair<std::string, double>>{
                 {"A", 0.5}, {"B", 0.5}, {"Long", 1.0}, {"Three", 3.0}, {"Loop", 0.25}}) {
            clips[name] = ToneClip(name, seconds);
        }
        Nuvik::Audio::ClipLookup::SetResolver([this](const std::string& name) -> engine::AudioClipPtr {
            auto it = clips.find(name);
            return it != clips.end() ? it->second : nullptr;
        });
    }

    AudioStreamContainer& Group(int index) { return *AudioControllerBase::GetGroup(index); }
    /// Sources on a group's own object.
    int PoolSize(int index) {
        auto* parent = Group(index).src_parent.get();
        return parent != nullptr ? static_cast<int>(parent->GetComponents<engine::AudioSource>().size()) : -1;
    }
    /// The source a live handle plays on.
    static engine::AudioSource* SourceOf(const PlayingSound& s) {
        auto stream = s.stream();
        return stream ? stream->src.get() : nullptr;
    }

    std::shared_ptr<Nuvik::NuvikSettingsData> settings;
    std::map<std::string, engine::AudioClipPtr> clips;
};

}  // namespace zp_tests

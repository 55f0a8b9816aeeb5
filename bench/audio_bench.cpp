// Audio: mixing 32 sources on the frame-stepped device, beside a plain copy of as many samples,
// decoding an OGG voice line with libsndfile (what the engine uses) beside libvorbisfile, and the
// first play of a voice line loaded by path (clips are decoded when first played; goal under 5 ms).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/io/resources.h"

namespace {

constexpr int kSources = 32;
constexpr int kRate = engine::AudioDevice::kSampleRate;

engine::AudioClipPtr Tone(int frequency, double seconds) {
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(seconds * 44100));
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * frequency * static_cast<double>(i) / 44100));
    }
    return engine::AudioClip::Create("tone", std::move(pcm), 1, 44100);
}

// One second of 48 kHz stereo output with 32 sources playing at once: 44.1 kHz mono clips, every
// source at its own pitch (resampled), half of them looping (the others restart when they end).
void BM_Mix32SourcesOneSecond(benchmark::State& state) {
    engine::World world;
    std::vector<engine::AudioSource*> sources;
    for (int i = 0; i < kSources; ++i) {
        auto* s = engine::GameObject::Create("Source")->AddComponent<engine::AudioSource>();
        s->SetClip(Tone(200 + 20 * i, 1.5));
        s->SetPitch(0.75f + 0.02f * static_cast<float>(i));
        s->SetLoop(i % 2 == 0);
        s->SetVolume(0.03f);
        s->Play();
        sources.push_back(s);
    }
    std::vector<float> out(static_cast<std::size_t>(kRate) * 2);
    for (auto _ : state) {
        for (auto* s : sources) {
            if (!s->isPlaying()) s->Play();
        }
        engine::AudioDevice::Render(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Mix32SourcesOneSecond)->Unit(benchmark::kMillisecond);

// The same number of samples as the mix reads and writes, copied: 32 stereo float streams of one second.
void BM_CopySameSamplesOneSecond(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(kRate) * 2 * kSources;
    std::vector<float> from(n, 0.25f), to(n);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), n * sizeof(float));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopySameSamplesOneSecond)->Unit(benchmark::kMillisecond);

struct Memory {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

engine::Bytes VoiceLine() {
    auto bytes = engine::Resources::LoadBytes("Sounds/MultiLanguage/Russian/qv-53", {".ogg"});
    return bytes ? *bytes : engine::Bytes{};
}

void BM_DecodeOggSndfile(benchmark::State& state) {
    const engine::Bytes bytes = VoiceLine();
    for (auto _ : state) {
        auto clip = engine::AudioClip::Decode("qv-53", bytes, "qv-53");
        benchmark::DoNotOptimize(clip->samples());
    }
}
BENCHMARK(BM_DecodeOggSndfile)->Unit(benchmark::kMicrosecond);

void BM_DecodeOggVorbisfile(benchmark::State& state) {
    const engine::Bytes bytes = VoiceLine();
    ov_callbacks io{};
    io.read_func = [](void* out, std::size_t size, std::size_t count, void* user) -> std::size_t {
        auto* m = static_cast<Memory*>(user);
        const std::size_t n = std::min(size * count, m->size - m->pos);
        std::memcpy(out, m->data + m->pos, n);
        m->pos += n;
        return size > 0 ? n / size : 0;
    };
    io.seek_func = [](void* user, ogg_int64_t offset, int whence) -> int {
        auto* m = static_cast<Memory*>(user);
        const auto base = whence == SEEK_SET   ? 0
                          : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->pos)
                                               : static_cast<ogg_int64_t>(m->size);
        m->pos = static_cast<std::size_t>(std::clamp<ogg_int64_t>(base + offset, 0, static_cast<ogg_int64_t>(m->size)));
        return 0;
    };
    io.tell_func = [](void* user) -> long { return static_cast<long>(static_cast<Memory*>(user)->pos); };
    for (auto _ : state) {
        Memory m{bytes.data(), bytes.size(), 0};
        OggVorbis_File vf;
        if (ov_open_callbacks(&m, &vf, nullptr, 0, io) != 0) {
            state.SkipWithError("not an OGG file");
            break;
        }
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(ov_pcm_total(&vf, -1) * ov_info(&vf, -1)->channels));
        std::size_t got = 0;
        int section = 0;
        long n = 0;
        while ((n = ov_read(&vf, reinterpret_cast<char*>(pcm.data()) + got, static_cast<int>(pcm.size() * 2 - got), 0,
                            2, 1, &section)) > 0) {
            got += static_cast<std::size_t>(n);
        }
        ov_clear(&vf);
        benchmark::DoNotOptimize(pcm.data());
    }
}
BENCHMARK(BM_DecodeOggVorbisfile)->Unit(benchmark::kMicrosecond);

// Loading the longest voice lines by path (the file is read, nothing decoded) and their first play,
// which decodes them; beside them a music loop (8 s of 44.1 kHz mono). Each round is a fresh
// world, so no clip is cached from the round before.
void BM_LoadAndFirstPlayOfAVoiceLine(benchmark::State& state) {
    const char* const lines[] = {"Sounds/MultiLanguage/English/qv-16", "Sounds/MultiLanguage/Russian/qv-5",
                                 "Sounds/Music/menu_music"};
    const char* const path = lines[state.range(0)];
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<engine::World>();
        auto* source = engine::GameObject::Create("Voice")->AddComponent<engine::AudioSource>();
        state.ResumeTiming();
        engine::AudioClipPtr clip = engine::AudioClip::Load(path);
        if (!clip) {
            state.SkipWithError("the voice line is missing");
            break;
        }
        source->SetClip(clip);
        source->Play();
        benchmark::DoNotOptimize(clip->samples());
        state.PauseTiming();
        clip.reset();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAndFirstPlayOfAVoiceLine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

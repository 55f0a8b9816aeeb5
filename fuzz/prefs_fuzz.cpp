// Feeds arbitrary bytes to the preference loader as the stored preference file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/io/player_prefs.h"
#include "engine/log/log.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = [] {
        engine::Debug::SetEchoToStderr(false);
        fs::path d = fs::temp_directory_path() / ("zp_prefs_fuzz_" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    // A corrupt file is moved aside: start from an empty folder each run.
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    {
        std::ofstream out(dir / engine::PlayerPrefs::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::PlayerPrefs::UseFolder(dir);
    (void)engine::PlayerPrefs::GetInt("counter", 1);
    (void)engine::PlayerPrefs::GetFloat("volume", 0.5f);
    (void)engine::PlayerPrefs::GetString("SpriteName", "none");
    (void)engine::PlayerPrefs::HasKey("CurrentLanguage");
    engine::PlayerPrefs::SetInt("counter", 2);
    engine::PlayerPrefs::Save();
    return 0;
}

#pragma once

// Shared set-up of the fuzz targets: quiet logs and a private scratch folder per process.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/log/log.h"

namespace fuzz {

/// Silences the log's echo once.
inline void Quiet() {
    static const bool quiet = [] {
        engine::Debug::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
}

/// A scratch folder of this process (made once).
inline const std::filesystem::path& Scratch(const char* name) {
    static const std::filesystem::path dir = [name] {
        std::filesystem::path d =
            std::filesystem::temp_directory_path() / (std::string("zp_") + name + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

/// Writes bytes to a file, parents made.
inline void Put(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz

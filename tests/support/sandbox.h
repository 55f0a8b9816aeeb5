#pragma once

// A throw-away content folder and data folder, for tests that need no test world: it starts a new
// run of the app (every module's per-run reset), points resources, paths and preferences at its
// folders while it lives, and puts the defaults back afterwards. No world stays current.

#include <filesystem>
#include <string>

#include "engine/io/paths.h"
#include "engine/io/player_prefs.h"
#include "engine/io/resources.h"

#include "tests/support/next_run.h"
#include "tests/support/temp_folder.h"

namespace zp_tests {

class Sandbox {
public:
    Sandbox() : root_("zp-fw"), content_(root_ / "content"), data_(root_ / "data") {
        std::filesystem::create_directories(content_);
        std::filesystem::create_directories(data_);
        StartNextRun();
        engine::Resources::SetContentRoot(content_);
        engine::Paths::SetPersistentDataPath(data_);
        engine::Paths::SetTemporaryCachePath(root_ / "cache");
        engine::PlayerPrefs::UseFolder(data_);
    }
    ~Sandbox() {
        StartNextRun();
        engine::PlayerPrefs::UseFolder();
        engine::Resources::SetContentRoot({});
        engine::Paths::SetPersistentDataPath({});
        engine::Paths::SetTemporaryCachePath({});
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::filesystem::path& content() const { return content_; }
    const std::filesystem::path& data() const { return data_; }

    /// Writes a file below the content folder.
    void WriteContent(const std::string& relative, const std::string& text) const { Write(content_ / relative, text); }

    static void Write(const std::filesystem::path& path, const std::string& text) { TempFolder::WriteFile(path, text); }

private:
    TempFolder root_;
    std::filesystem::path content_;
    std::filesystem::path data_;
};

}  // namespace zp_tests

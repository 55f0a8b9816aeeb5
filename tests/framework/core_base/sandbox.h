/*
 * Points the engine's global state at a fresh temporary directory for the lifetime of one object
 * and resets it when that object dies. The constructor creates the folders, redirects the content,
 * preference and cache paths into them and clears the shared state; the destructor resets the same
 * state and then deletes the directory tree. That state is process-wide, so two instances alive at
 * once would overwrite each other's paths.
 */
#pragma once

// A throw-away content folder, data folder and clean app state for framework tests.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/app/application.h"
#include "engine/io/paths.h"
#include "engine/io/player_prefs.h"
#include "engine/io/resources.h"
#include "engine/native/stand_ins.h"

#include "framework/core/AwakeStatic.h"
#include "framework/core/ConstSettings.h"
#include "framework/settings/NuvikSettings.h"

namespace frameworktest {

class Sandbox {
public:
    Sandbox() {
        // mkdtemp replaces the six X characters in place, so it needs a writable string and yields
        // a directory name that did not exist before.
        std::string pattern = (std::filesystem::temp_directory_path() / "zp-fw-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        content_ = root_ / "content";
        data_ = root_ / "data";
        std::filesystem::create_directories(content_);
        std::filesystem::create_directories(data_);
        engine::Resources::SetContentRoot(content_);
        engine::Paths::SetPersistentDataPath(data_);
        engine::Paths::SetTemporaryCachePath(root_ / "cache");
        engine::PlayerPrefs::ResetForTests(data_);
        engine::Application::ResetForTests();
        engine::StandInBridge::ResetForTests();
        Nuvik::NuvikSettings::ResetForTests();
        Nuvik::IdentifierIOS::ResetForTests();
        Nuvik::AwakeStatic::enabled = true;
    }
    ~Sandbox() {
        Nuvik::NuvikSettings::ResetForTests();
        Nuvik::IdentifierIOS::ResetForTests();
        Nuvik::AwakeStatic::enabled = true;
        engine::Application::ResetForTests();
        engine::StandInBridge::ResetForTests();
        engine::PlayerPrefs::ResetForTests();
        engine::Resources::ResetForTests();
        engine::Paths::ResetForTests();
        // The error_code overload keeps a failed delete from throwing out of the destructor, which
        // would end the process.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // A copy would delete the same directory tree a second time and reset the state while the
    // first object still relies on it.
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::filesystem::path& content() const { return content_; }
    const std::filesystem::path& data() const { return data_; }

    /// Writes a file below the content folder.
    void WriteContent(const std::string& relative, const std::string& text) const { Write(content_ / relative, text); }

    static void Write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

private:
    std::filesystem::path root_;
    std::filesystem::path content_;
    std::filesystem::path data_;
};

}  // namespace frameworktest

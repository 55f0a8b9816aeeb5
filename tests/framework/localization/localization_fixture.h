/*
 * Gives the localization tests a content folder on disk, settings that refer to it and a way to
 * wait for loads. The constructor writes the sounds and texts before SetUp starts the world on
 * that folder, and the destructor removes them. Tests change the shared settings object and then
 * start or switch a language.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include "engine/app/application.h"
#include "engine/io/file.h"
#include "engine/io/player_prefs.h"
#include "engine/net/web_request.h"

#include "../core/framework_world_test.h"
#include "framework/localization/InitLocalization.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/NuvikSettings.h"

namespace zp_tests {

using Lang = Languages::Language;

/// Writes a short silent WAV file (`seconds` long at 8 kHz, mono).
inline void WriteWav(const std::filesystem::path& file, double seconds) {
    // sf_open does not create missing folders.
    std::filesystem::create_directories(file.parent_path());
    // Zeroed first, since only three of the fields are filled in below.
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << file;
    // 0.25 seconds give 0.25 * 8000 = 2000 samples.
    std::vector<short> samples(static_cast<std::size_t>(seconds * 8000), 0);
    sf_write_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(f);
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    ASSERT_TRUE(engine::WriteFileAtomic(file, text)) << file;
}

/// A JSON text table.
inline std::string JsonTable(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Keys and texts are inserted without escaping, so a quote or a backslash in them would break
    // the JSON. One entry gives {"data": [{"key": "play_btn", "text": "Play"}]}.
    std::string out = R"({"data": [)";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out += ", ";
        out += R"({"key": ")" + entries[i].first + R"(", "text": ")" + entries[i].second + R"("})";
    }
    return out + "]}";
}

/// A test world over a content folder of its own: language-independent clips "Button - Click" and
/// "Pop", English clips "qv-17" and "Hello" (one in a sub-folder), Russian "qv-17", and JSON text files
/// for English and Russian. The settings: languages English and Russian, texts as JSON.
class LocalizationTest : public FrameworkWorldTest {
protected:
    LocalizationTest() {
        static std::atomic<int> counter{0};
        // The process id separates test processes running at once, the counter the tests within
        // one process.
        content = std::filesystem::temp_directory_path() /
                  ("zp-localization-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Clears what an earlier process with the same id may have left.
        std::filesystem::remove_all(content);
        WriteWav(content / "Sounds/NonLanguage/Button - Click.wav", 0.25);
        WriteWav(content / "Sounds/NonLanguage/Pop.wav", 0.1);
        WriteWav(content / "Sounds/MultiLanguage/English/qv-17.wav", 0.5);
        WriteWav(content / "Sounds/MultiLanguage/English/lines/Hello.wav", 0.2);
        WriteWav(content / "Sounds/MultiLanguage/Russian/qv-17.wav", 0.75);
        // The key "twice" is there twice on purpose, as a table with a duplicate key.
        WriteText(content / "LanguageText/Textenglish.json",
                  JsonTable({{"play_btn", "Play"}, {"twice", "first"}, {"twice", "second"}}));
        WriteText(content / "LanguageText/Textrussian.json", JsonTable({{"play_btn", "Играть"}}));
    }
    ~LocalizationTest() override {
        // With an error code remove_all reports a failed removal there instead of throwing out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(content, ec);
    }
    engine::TestWorldOptions Options() const override {
        engine::TestWorldOptions o = FrameworkWorldTest::Options();
        o.contentDir = content;
        return o;
    }
    void SetUp() override {
        FrameworkWorldTest::SetUp();
        settings = std::make_shared<Nuvik::NuvikSettingsData>();
        settings->available_languages = {Lang::English, Lang::Russian};
        settings->locale_text_format = Nuvik::TextFormat::JsonSingleRoot;
        // The settings are shared, not fixed here: tests go on changing them through the same
        // pointer.
        Nuvik::NuvikSettings::SetForTests(settings);
        // Makes detection independent of the machine the tests run on.
        engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
    }

    /// Steps frames (with a little real time between them, for downloads) until `done()` holds.
    template <class F>
    bool StepUntil(F done, int maxFrames = 3000) {
        // The condition is checked before each step, so no frame passes when it already holds. The
        // default of 3000 steps means at least 3 seconds of real time.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            tw().StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Checks once more, because the last step may have fulfilled the condition.
        return done();
    }
    static bool TextIn(Lang lang) { return Nuvik::LocalizationManager::loaded_text_lang() == lang; }

    std::filesystem::path content;
    std::shared_ptr<Nuvik::NuvikSettingsData> settings;
};

}  // namespace zp_tests
